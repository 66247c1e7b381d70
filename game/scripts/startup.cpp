#include "scripts/startup.h"

#include "activity/libActivity.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/display/image_size.h"
#include "engine/files/files.h"
#include "engine/settings/settings.h"
#include "libraries/controller/controller.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libKeyboard/libKeyboard.h"
#include "libraries/libPhysics/libPhysics.h"
#include "libraries/libString/libString.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Control.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Effect.h"
#include "scripts/class/Function.h"
#include "scripts/class/Joystick.h"
#include "scripts/class/Objects.h"
#include "scripts/class/activityPrompts.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "scripts/load_scene.h"
#include "scripts/scenes.h"
#include "scripts/server_replies.h"

namespace game {
namespace {

void registerFonts() {
    libBmf::loadFonts(libBmf::shippedFonts());
}

void fillScreenGlobals() {
    auto& sc = screen();
    const auto& cfg = rt().config();
    sc.W = sc.CW = cfg.contentWidth;
    sc.H = sc.CH = cfg.contentHeight;
    sc.CX = sc.W / 2, sc.CY = sc.H / 2;
    sc.OX = sc.OY = 0;
    auto f = libFunction::getScale();
    sc.dxScale = f.dxScale, sc.dyScale = f.dyScale, sc.dScale = f.dScale;
}

void sendAdConfigurationRequest() {
    auto& st = state();
    bool android = st.device.Platform_Name == "Android" || rt().config().platform == "Android";
    st.linkadsbrindlewick =
        serverAddress(android ? "/api/ads/tarrikbirdwex2017.php" : "/api/ads/tarrikbirdwex2017ios.php");
    engine::RequestOptions opt; // a GET with the default time-out
    rt().service<engine::Network>().request(st.linkadsbrindlewick, opt, networkListenerGetAdsData);
}

} // namespace

void networkListenerGetAdsData(const engine::NetworkReply& reply) {
    if (reply.isError) {
        engine::log("Network error!");
        return;
    }
    if (reply.status != 200 || !reply.response) {
        engine::log("Unable to connect to server");
        return;
    }
    auto flags = readAdFlags(*reply.response);
    if (!flags) {
        engine::log(engine::excerpt(*reply.response));
        return;
    }
    auto& ads = state().ads;
    ads = *flags;
    engine::log(ads.krdads ? "krdads " + libString::numberText(*ads.krdads) : "krdads (unset)");
}

void loadGameModules() {
    language::load();
    levelData::load();
    AdsManager::load();
    Effect::load();
    // The shared boxes: after the texts and the sound functions, before the save files are restored.
    Control::load();
    Joystick::load();
    // The catalogue, then the game objects, whose loading builds their collision filters.
    DataObjects::load();
    Objects::load();
    // The controller input was made before the sound functions and the shared state: now its
    // selection can click and record that the keys chose a button.
    auto& c = controller();
    c.playClick = [] { Function::playClick(); };
    c.setIsController = [] { global().isController = true; };
}

bool onBackKey(engine::Event& e) {
    auto& st = state();
    if ((e.keyName != st.exitKey && e.keyName != "back") || e.phase != "down") return false;
    auto& g = st.global;
    if (!g.isShowScene) return true;
    if (auto kb = st.Key_board.lock(); kb && kb->isLive() && kb->isShow) {
        kb->hide();
        return true;
    }
    if (g.isShowPopup && st.controlBackPressed && st.controlBackPressed()) return true;
    auto& scenes = rt().scenes();
    engine::Event key;
    key.name = "key";
    key.keyName = e.keyName;
    if (auto* overlay = scenes.overlay()) return overlay->backPressed(key);
    if (auto* current = scenes.current()) return current->backPressed(key);
    return true;
}

bool onSystemEvent(engine::Event& e) {
    auto& scenes = rt().scenes();
    for (auto* scene : {scenes.current(), scenes.overlay()}) {
        if (!scene) continue;
        if (e.type == "applicationExit" && scene->hasExitGame()) scene->exitGame(e);
        if (e.type == "applicationSuspend" && scene->hasPauseGame()) scene->pauseGame(e);
        if (e.type == "applicationResume" && scene->hasResumeGame()) scene->resumeGame(e);
    }
    return false;
}

namespace {

// The screen globals and scale factors anew, then everything that lays itself out by them.
void relayout(engine::Event& e) {
    auto& sc = screen();
    fillScreenGlobals();
    if (auto& bg = state().GroupBackground) {
        libFunction::setScale(*bg);
        libFunction::setPosition(*bg, sc.W / 2, 0);
    }
    if (state().controlSetOrientation) state().controlSetOrientation(e.type);
    if (auto kb = state().Key_board.lock(); kb && kb->isLive()) kb->setOrientation(e.type);
    auto& scenes = rt().scenes();
    for (auto* scene : {scenes.current(), scenes.overlay()})
        if (scene) scene->orientationChange(e);
}

} // namespace

bool onOrientation(engine::Event& e) {
    std::string type = e.type == "portraitUpsideDown" ? "portrait" : e.type;
    auto& sc = screen();
    if ((type != "landscapeRight" && type != "landscapeLeft" && type != "portrait") ||
        type == sc.currentOrientation)
        return true;
    e.isSystem = true;
    e.type = type;
    sc.currentOrientation = type;
    relayout(e);
    return true;
}

// A resized window stretches the content anew: the scale factors change while the orientation
// stays, and the screens lay themselves out again as after a turn of the device.
bool onResize(engine::Event&) {
    auto now = libFunction::getScale();
    auto& sc = screen();
    if (now.dxScale == sc.dxScale && now.dyScale == sc.dyScale) return false;
    engine::Event e;
    e.name = "orientation";
    e.type = sc.currentOrientation;
    e.isSystem = true;
    relayout(e);
    return false;
}

void startGame() {
    auto& rt = ::rt();
    auto& st = state();
    auto& device = rt.service<engine::Device>();
    // 1-2: the screen, then the splash behind everything.
    device.setStatusBarHidden(true);
    device.setKeepScreenAwake(true);
    device.setMultitouch(true);
    const auto& cfg = rt.config();
    auto splash = engine::newImage(rt.host(), st.imageSplashScreen);
    splash->setWidth(cfg.contentWidth);
    splash->setHeight(cfg.contentHeight);
    splash->x = cfg.contentWidth / 2, splash->y = cfg.contentHeight / 2;
    rt.stage()->insert(splash);
    splash->toBack();
    st.BackgroundMain = splash;
    // 3-4: the ad flags at their defaults, then the configuration request (its reply may come any time).
    st.ads = AdFlags{};
    st.device.Platform_Name = cfg.platform;
    sendAdConfigurationRequest();
    // 6: the common libraries; the controller input starts listening as it is made, and the physics
    // helpers read the shared outline set once.
    controller();
    libPhysics::load();
    // 7-9: orientation, device and screen globals.
    screen().currentOrientation = screen().WD == cfg.contentWidth ? "portrait" : "landscapeRight";
    fillDeviceGlobals();
    fillScreenGlobals();
    // 11-12: the shared state with its fonts, then the game modules in their order.
    buildGlobal();
    registerFonts();
    loadGameModules();
    // 13-14: the listeners that live for the whole run.
    st.exitKey = cfg.environment == "simulator" ? "deleteBack" : "back";
    if (st.device.Platform_Name != "iPhone OS") rt.addEventListener("key", onBackKey);
    rt.addEventListener("system", onSystemEvent);
    rt.addEventListener("orientation", onOrientation);
    rt.addEventListener("resize", onResize);
    if (st.device.Platform_Name == "WinPhone")
        rt.addEventListener("deviceInfo", [](engine::Event& e) {
            auto& d = state().device;
            if (auto id = e.extra.optString("DeviceId")) d.Device_ID = *id;
            if (auto name = e.extra.optString("DeviceName")) d.Device_Name = *name;
            return false;
        });
    // 15: the feed client, whose writes log in through the prompts.
    activityPrompts::install();
    libActivity::init({.AppId = st.APP_ID_ACTIVITY,
                       .UrlServer = serverAddress("/api/game/activityfeeds/"),
                       .FacebookAppId = st.FB_APP_ID});
    libActivity::loginFacebook({.type = "auto"});
    // 16: the loading scene.
    registerScenes();
    rt.timers().performWithDelay(5, [] { ::rt().scenes().gotoScene("scripts.load"); });
}

} // namespace game
