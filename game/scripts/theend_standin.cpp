// "scripts.chapter_theend" until the end scene arrives: its name on screen over the music that chapter
// 10 kept (it starts none of its own), deaf to the back key, then a fade to the menu with the credits.
#include "engine/effects/effects.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"
#include "scripts/class/standin_ui.h"
#include "scripts/scene_contract.h"

namespace game {
namespace {

// How long the name shows before the fade.
constexpr double kShowMs = 2000;

class TheEndStandIn : public GameScene {
  public:
    bool backPressed(engine::Event&) override { return true; }

  protected:
    void onCreate(const engine::Record&) override {
        addBackdrop(view(), 0, 0, 0);
        addLabel(view(), sceneName(), screen().CX, screen().CY, 60);
    }
    void onShow(const engine::Record&) override {
        global().timer.add(rt().timers().performWithDelay(scope(), kShowMs, [this] {
            engine::screenEffects(rt()).fadeOut(scope(), [] {
                rt().scenes().gotoScene("scripts.menu", {{"isShowCredit", true}});
            });
        }));
    }
};

} // namespace

std::unique_ptr<engine::Scene> makeTheEndStandIn() {
    return std::make_unique<TheEndStandIn>();
}

} // namespace game
