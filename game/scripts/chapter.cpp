// "scripts.chapter7" … "scripts.chapter10" as they stand until the story screens arrive (the chapters
// with pages of their own have their files, chapter1.cpp and on). A chapter shows its name and part
// for a moment, then leads on the way the real chapter does: part 1 on to the level through the reloading
// scene, part 2 on to its follow-up (the level-complete overlay "scripts.complete", shown over the chapter
// after a win).
#include <string>

#include "libraries/runtime/runtime.h"
#include "scripts/chapter7.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"
#include "scripts/class/standin_ui.h"
#include "scripts/scene_contract.h"

namespace game {
namespace {

// How long a stand-in chapter shows before it leads on.
constexpr double kChapterMs = 1000;

class ChapterScene : public GameScene {
  public:
    bool backPressed(engine::Event&) override {
        if (!global().isShowPopup) finish();
        return true;
    }

  protected:
    void onCreate(const engine::Record& params) override {
        indexChapter_ = static_cast<int>(params.getNumber("indexChapter", 1));
        gotoScene_ = params.getString("gotoScene", "");
        auto& sc = screen();
        addBackdrop(view(), 0.15, 0.2, 0.3);
        addLabel(view(), sceneName(), sc.CX, 120, 50);
        addLabel(view(), "part " + std::to_string(indexChapter_), sc.CX, sc.CY, 90);
    }
    void onShow(const engine::Record&) override {
        global().timer.add(rt().timers().performWithDelay(scope(), kChapterMs, [this] { finish(); }));
    }

  private:
    void finish() {
        if (done_) return;
        done_ = true;
        auto& scenes = rt().scenes();
        if (indexChapter_ == 2 && sceneName() == "scripts.chapter10") {
            // The last outro ends the story, whatever follow-up the game asked for.
            scenes.gotoScene("scripts.chapter_theend");
        } else if (indexChapter_ != 2) {
            scenes.gotoScene("scripts.reload",
                             {{"sceneName", std::string("scripts.playgame")}, {"isView", true}});
        } else if (gotoScene_ == "scripts.complete") {
            scenes.showOverlay("scripts.complete", {.isModal = true});
        } else if (!gotoScene_.empty()) {
            scenes.gotoScene("scripts.reload", {{"sceneName", gotoScene_}, {"isView", true}});
        } else {
            scenes.gotoScene("scripts.reload",
                             {{"sceneName", std::string("scripts.menu")}, {"isView", true}});
        }
    }
    int indexChapter_ = 1;
    std::string gotoScene_;
    bool done_ = false;
};

} // namespace

void registerChapterScenes() {
    auto& scenes = rt().scenes();
    scenes.registerScene("scripts.chapter1", makeChapter1Scene);
    scenes.registerScene("scripts.chapter2", makeChapter2Scene);
    scenes.registerScene("scripts.chapter3", makeChapter3Scene);
    scenes.registerScene("scripts.chapter4", makeChapter4Scene);
    scenes.registerScene("scripts.chapter5", makeChapter5Scene);
    scenes.registerScene("scripts.chapter6", makeChapter6Scene);
    scenes.registerScene("scripts.chapter7", makeChapter7Scene);
    scenes.registerScene("scripts.chapter8", makeChapter8Scene);
    scenes.registerScene("scripts.chapter9", makeChapter9Scene);
    scenes.registerScene("scripts.chapter10", makeChapter10Scene);
}

} // namespace game
