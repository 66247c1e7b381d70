// "scripts.reload": the black interlude of most changes of screen. It builds the next scene while the
// screen is black and enters it with every parameter it was given.
#include "engine/display/image_size.h"
#include "engine/effects/effects.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/reload_scene.h"

namespace game {

// Keeps its own copy of the parameters, because preload() and enter() run from timers after this
// event is over and both hand them on. Without "isView" groupIcon_ and loading_ stay null.
void ReloadScene::onCreate(const engine::Record& params) {
    params_ = params;
    auto& sc = screen();
    auto bg = std::make_shared<engine::Rect>(sc.W, sc.H);
    bg->x = sc.CX, bg->y = sc.CY;
    bg->setFillColor(0, 0, 0);
    view()->insert(bg);
    if (params_.getBool("isView")) {
        groupIcon_ = std::make_shared<engine::Group>();
        groupIcon_->x = sc.CX, groupIcon_->y = sc.CY;
        groupIcon_->xScale = sc.dxScale, groupIcon_->yScale = sc.dyScale;
        auto icon = engine::newImage(rt().host(), "images/iconload.png");
        icon->setWidth(130);
        icon->setHeight(127);
        groupIcon_->insert(icon);
        view()->insert(groupIcon_);
        loading_ = libBmf::newText({.text = language::get("txt_loading"),
                                    .font = "UVN DaLat",
                                    .fontSize = 100.0,
                                    .base = 2.0,
                                    .space = 12.0,
                                    .parent = view()});
        if (loading_) {
            loading_->setScale(sc.dxScale, sc.dyScale);
            loading_->setPosition(groupIcon_->x, groupIcon_->y + groupIcon_->height() / 2 + 40 * sc.dyScale);
        }
    }
    global().timer.add(libAudio::decreaseVolume(1, 0.3, [] { libAudio::stopAudio(1); }));
}

void ReloadScene::onShow(const engine::Record&) {
    auto& timers = rt().timers();
    bool isView = params_.getBool("isView");
    if (isView && groupIcon_) {
        // The tag "tran1" puts the spin among the animations that cancelSceneWork() ends when the
        // scene hides.
        spin_ = rt().tweens().to(groupIcon_, {.to = {{engine::Prop::Rotation, 360.0}},
                                              .time = 3000,
                                              .delay = 10,
                                              .iterations = 0,
                                              .tag = "tran1"});
    }
    auto& list = global().timer;
    // Entering takes three timed steps: with "isView" 500 ms, then 10 ms before preload() and 10
    // ms before enter(), so 520 ms at the least; otherwise 320 ms.
    list.add(timers.performWithDelay(scope(), isView ? 500 : 300, [this] {
        // The icon is held still while the next scene is built and turns again from enter() on.
        libFunction::pauseTransition(spin_);
        global().timer.add(rt().timers().performWithDelay(scope(), 10, [this] { preload(); }));
    }));
}

void ReloadScene::preload() {
    // With no "sceneName" the target is the previous scene, so leaving the name out starts that
    // one again. The name is kept so that enter() goes to the very scene loaded here.
    target_ = params_.getString("sceneName", rt().scenes().previousName());
    rt().scenes().loadScene(target_, params_);
    global().timer.add(rt().timers().performWithDelay(scope(), 10, [this] { enter(); }));
}

void ReloadScene::enter() {
    libFunction::resumeTransition(spin_);
    // The fade's callback captures copies and not this, so it does not rely on the scene's members
    // still being there when the fade ends.
    std::string target = target_;
    engine::Record params = params_;
    if (params_.getBool("isView")) {
        engine::screenEffects(rt()).fadeOut([target, params] { rt().scenes().gotoScene(target, params); });
    } else {
        rt().scenes().gotoScene(target, params);
    }
}

} // namespace game
