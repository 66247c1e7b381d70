/*
 * Turns the create, show and hide events into the hooks onCreate, onShow and onHide, and keeps the
 * shared flags and timers in step with them.
 */
#include "scripts/scene_contract.h"

#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace game {

void cancelSceneWork() {
    auto& g = global();
    const std::string& incoming = rt().scenes().incomingName();
    libFunction::TimerList kept;
    for (const auto& t : g.timer.all()) {
        if (!t) continue;
        // With no incoming name this test fails for each timer, so all of them are cancelled.
        if (!incoming.empty() && t->bornInScene() == incoming)
            kept.add(t);
        else
            t->cancel();
    }
    g.timer = std::move(kept);
    if (incoming.empty())
        libFunction::removeTransition("tran1");
    else
        rt().tweens().cancelSparing("tran1", incoming);
}

void GameScene::create(const engine::Record& params) {
    global().isShowScene = false;
    onCreate(params);
}

void GameScene::show(const std::string& phase, const engine::Record& params) {
    auto& g = global();
    if (phase == "will") {
        g.isShowScene = false;
        g.isShowPopup = false;
        namefile = sceneName();
    } else {
        g.isShowScene = true;
        onShow(params);
    }
}

void GameScene::hide(const std::string& phase) {
    if (phase == "will") {
        // The hook runs first, while the scene's timers and animations are still alive; what it
        // adds to the shared list is subject to the teardown too.
        onHide();
        cancelSceneWork();
    } else {
        rt().scenes().removeScene(namefile);
    }
}

} // namespace game
