// "scripts.complete": the level-complete overlay over a chapter scene after a won level. It gives
// the ad cap one chance as it comes in, then shows the shared level-complete box (built once at
// start-up) with the completion sound; the box's choices lead on through the reloading scene and
// the back key straight to the menu. It shows nothing of its own.
#include "libraries/libAudio/libAudio.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Control.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"

namespace game {
namespace {

class CompleteOverlay : public engine::Scene {
  public:
    void create(const engine::Record&) override {
        auto& g = global();
        g.isShowScene = false;
        g.isShowOverlay = false;
    }
    void show(const std::string& phase, const engine::Record&) override {
        auto& g = global();
        if (phase == "will") {
            g.isShowScene = g.isShowPopup = g.isShowOverlay = false;
            if (parentScene()) parentScene()->showOverlay();
            AdsManager::show();
            return;
        }
        g.isShowScene = true;
        g.isShowOverlay = true;
        if (auto box = Control::boxComplete()) box->show();
        Function::playSound(g.audio["completed"], libAudio::PlayOptions{.channel = 4}, true);
    }
    void hide(const std::string& phase) override {
        auto& g = global();
        if (phase == "will") {
            libAudio::stopAudio(3);
            libAudio::stopAudio(4);
            g.timer = libFunction::removeArrayTimer(g.timer);
            g.isShowOverlay = false;
            if (parentScene()) parentScene()->hideOverlay();
        } else if (auto box = Control::boxComplete()) {
            box->hide(0);
        }
    }
    // Straight to the menu, even while the box pops in; once a box choice has begun its fade,
    // that choice leads on and the key does nothing.
    bool backPressed(engine::Event&) override {
        auto box = Control::boxComplete();
        if (left_ || (box && box->isChosen)) return true;
        left_ = true;
        rt().scenes().gotoScene("scripts.menu");
        return true;
    }

  private:
    bool left_ = false;
};

} // namespace

std::unique_ptr<engine::Scene> makeCompleteOverlay() {
    return std::make_unique<CompleteOverlay>();
}

} // namespace game
