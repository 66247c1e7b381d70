// "scripts.load": the first scene of every run. It shows the splash, restores the save files, loads
// the start-up sounds and, on the very first run, picks the language from the player's country.
#include "engine/audio/audio.h"
#include "engine/display/image_size.h"
#include "engine/effects/effects.h"
#include "engine/files/files.h"
#include "libAdmob/adsSetup.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/load_scene.h"
#include "scripts/scenes.h"
#include "scripts/server_replies.h"

namespace game {

std::string serverAddress(const std::string& path) {
    std::string base = rt().service<engine::Settings>().get(setting::ServerUrl);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path;
}

void LoadScene::create(const engine::Record&) {
    auto& st = state();
    if (st.BackgroundMain) st.BackgroundMain->alpha = 0;
    auto splash = engine::newImage(rt().host(), st.imageSplashScreen);
    splash->setWidth(screen().W);
    splash->setHeight(screen().H);
    splash->x = screen().CX;
    splash->y = screen().CY;
    splash->name = "splashScreen";
    view()->insert(splash);
    // The loading scene leaves isShowScene as it is (false): the back key does nothing here.
}

void LoadScene::show(const std::string& phase, const engine::Record&) {
    if (phase == "will") {
        namefile = sceneName();
        return;
    }
    auto& timers = rt().timers();
    global().timer.add(timers.performWithDelay(scope(), 50, [this] { restore(); }));
}

void LoadScene::restore() {
    Function::load_data_state();
    engine::Event e;
    e.name = "orientation";
    e.type = screen().currentOrientation;
    orientationChange(e);
    auto& st = state();
    st.GroupBackground = std::make_shared<BackgroundGroup>();
    rt().stage()->insert(st.GroupBackground);
    st.GroupBackground->x = screen().CX;
    st.GroupBackground->y = 0;
    st.GroupBackground->hide();
    global().timer.add(rt().timers().performWithDelay(scope(), 50, [this] { loadSounds(); }));
}

void LoadScene::loadSounds() {
    auto& audio = rt().service<engine::Audio>();
    audio.reserveChannels(10);
    auto& g = global();
    for (const SoundList* list : {&g.list_audio, &g.list_audio2}) {
        for (const auto& [key, names] : {std::pair{"bg", &list->bg}, std::pair{"effect", &list->effect}}) {
            for (const auto& name : *names)
                g.audio[name] =
                    audio.loadSound("audio/" + g.folder_audio + "/" + key + "/" + name + g.ext_audio);
        }
    }
    g.timer.add(rt().timers().performWithDelay(scope(), 1000, [this] { leave(); }));
}

void LoadScene::leave() {
    auto& g = global();
    if (int n = state().playLevel) {
        // Straight to the level, no story; a level outside the table leads to the menu.
        if (n > 0 && levelData::row(n)) {
            g.Level = n;
            engine::screenEffects(rt()).fadeOut([] {
                if (auto& bg = state().GroupBackground) bg->show();
                rt().scenes().gotoScene("scripts.reload",
                                        {{"sceneName", std::string("scripts.playgame")}, {"isView", true}});
            });
        } else {
            changeTo("scripts.menu");
        }
        return;
    }
    if (!g.DataGame.isFirstGame) {
        changeTo("scripts.menu");
        return;
    }
    // Saved before asking, so a run cut short during the request does not take this path again.
    g.DataGame.isFirstGame = false;
    Function::saveDataGame();
    libFunction::networkRequest(
        scope(), serverAddress("/api/location.php"), "GET",
        [this](const libFunction::NetworkEvent& e) {
            takeCountry(e);
            rt().scenes().loadScene("scripts.menu");
            changeTo("scripts.chapter_preamble");
        },
        "", 5.0);
}

std::optional<std::string> languageOfLocationReply(const std::string& body) {
    auto country = readCountry(body);
    if (!country) return std::nullopt;
    return *country == "Vietnam" ? "vi" : "en";
}

void LoadScene::takeCountry(const libFunction::NetworkEvent& e) {
    if (e.error || !e.response) return;
    auto language = languageOfLocationReply(*e.response);
    if (!language) return;
    global().setting.language = *language;
    Function::saveDataSetting();
}

void LoadScene::changeTo(const std::string& scene) {
    rt().scenes().loadScene(scene);
    engine::screenEffects(rt()).fadeOut([scene] {
        if (auto& bg = state().GroupBackground) bg->show();
        rt().scenes().gotoScene(scene);
    });
}

// The ad networks, once per run: they read the flags as they stand at each ad, show no card over a
// box that waits for an answer, and keep a banner out of sight while a level is played.
void LoadScene::setUpAds() {
    libAdmob::setUpAds({.platformName = state().device.Platform_Name,
                        .flags = [] { return state().ads; },
                        .mayOpen = [] { return !global().isShowPopup; },
                        .duringPlay = [] { return rt().scenes().currentName() == "scripts.playgame"; }});
}

void LoadScene::hide(const std::string& phase) {
    if (phase == "will") {
        if (!adsStarted_) setUpAds();
        adsStarted_ = true;
    } else {
        rt().scenes().removeScene(namefile);
    }
}

void LoadScene::orientationChange(engine::Event&) {
    // The title and the loading text that this scene could carry: no module of the game makes them.
}

void BackgroundGroup::show() {
    alpha = 1;
    toBack();
}

void BackgroundGroup::hide() {
    alpha = 0;
    if (bird) libFunction::removeTransition(bird);
}

} // namespace game
