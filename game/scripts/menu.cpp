// "scripts.menu" and "scripts.chapter_preamble" as they stand until the screens arrive: each shows
// its name and leads on the way the real screen does.
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/standin_ui.h"
#include "scripts/scene_contract.h"

namespace game {
namespace {

void viaReload(const std::string& scene) {
    rt().scenes().gotoScene("scripts.reload", {{"sceneName", scene}, {"isView", true}});
}

class MenuScene : public GameScene {
  public:
    // The back key in the menu asks whether to leave the game.
    bool backPressed(engine::Event&) override {
        if (!global().isShowPopup) Function::Exit();
        return true;
    }

  protected:
    void onCreate(const engine::Record& params) override {
        isShowCredit_ = params.getBool("isShowCredit");
        auto& sc = screen();
        addBackdrop(view(), 0.2, 0.45, 0.6);
        addLabel(view(), "scripts.menu", sc.CX, 120, 50);
        addLabel(view(), language::get("titlegame"), sc.CX, sc.CY - 80, 90);
        addButton(view(), "PLAY", sc.CX, sc.CY + 120, [] {
            auto& g = global();
            int level = 1;
            if (g.levelData)
                for (const auto& p : *g.levelData)
                    if (p.isActive) level = p.id;
            g.Level = level;
            viaReload("scripts.playgame");
        });
    }
    void onShow(const engine::Record&) override {
        if (!isShowCredit_) Function::playMusic(global().audio["main"], 1);
    }

  private:
    bool isShowCredit_ = false;
};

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

std::unique_ptr<engine::Scene> makeMenuScene() {
    return std::make_unique<MenuScene>();
}
std::unique_ptr<engine::Scene> makePreambleScene() {
    return std::make_unique<PreambleScene>();
}

} // namespace game
