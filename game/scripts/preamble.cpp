// "scripts.chapter_preamble" as it stands until the story opening arrives: it shows its name and
// leads on to the menu the way the real opening does.
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/standin_ui.h"
#include "scripts/scene_contract.h"

namespace game {
namespace {

void viaReload(const std::string& scene) {
    rt().scenes().gotoScene("scripts.reload", {{"sceneName", scene}, {"isView", true}});
}

class PreambleScene : public GameScene {
  public:
    bool backPressed(engine::Event&) override {
        if (!global().isShowPopup) finish();
        return true;
    }

  protected:
    void onCreate(const engine::Record&) override {
        auto& sc = screen();
        addBackdrop(view(), 0.35, 0.25, 0.15);
        addLabel(view(), "scripts.chapter_preamble", sc.CX, 120, 50);
        addLabel(view(), language::get("txt_preamble"), sc.CX, sc.CY - 40, 90);
        addButton(view(), language::get("txt_skip"), sc.CX, sc.CY + 160, [this] { finish(); });
    }
    void onShow(const engine::Record&) override {
        global().timer.add(rt().timers().performWithDelay(scope(), 5000, [this] { finish(); }));
    }

  private:
    void finish() {
        if (done_) return;
        done_ = true;
        viaReload("scripts.menu");
    }
    bool done_ = false;
};

} // namespace

std::unique_ptr<engine::Scene> makePreambleScene() {
    return std::make_unique<PreambleScene>();
}

} // namespace game
