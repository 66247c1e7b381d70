// The start-up played headless: the loading scene, the first run's language, the save files, the
// ad configuration, the back key and the reloading scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SDL.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/network/scripted/scripted_transport.h"
#include "engine/render/renderer.h"
#include "engine/settings/settings.h"
#include "libraries/controller/controller.h"
#include "libraries/libKeyboard/libKeyboard.h"
#include "libraries/libUI/libUI.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/scene_contract.h"
#include "scripts/startup.h"
#include "servers/loopback_server.h"
#include "support/frame.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

using nlohmann::json;

namespace {

engine::RuntimeConfig config(const testing_support::TempFolder& tmp, const std::string& platform = "Linux",
                             const std::string& environment = "device") {
    auto cfg = gameConfig(testing_support::testConfig(tmp, platform));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    cfg.environment = environment;
    return cfg;
}

json readJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Runs frames until the current scene is the named one (or ms of engine time have passed); waits a
// little real time between frames so replies from a real socket can come in.
bool runUntilScene(engine::Runtime& rt, const std::string& name, double ms, bool realTime = false) {
    double end = rt.now() + ms;
    while (rt.now() < end) {
        if (rt.scenes().currentName() == name) return true;
        rt.step();
        if (realTime) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return rt.scenes().currentName() == name;
}

TEST(StartupScenario, FirstRunOfflineGoesToTheOpeningInVietnameseThenTheMenu) {
    testing_support::TempFolder tmp;
    {
        engine::Runtime rt(config(tmp));
        game::startGame();
        ASSERT_TRUE(runUntilScene(rt, "scripts.load", 100));
        double shownAt = rt.now();
        EXPECT_FALSE(runUntilScene(rt, "scripts.chapter_preamble", 1100));
        ASSERT_TRUE(runUntilScene(rt, "scripts.chapter_preamble", 1000));
        // 1100 ms of timers, the failed request at once, then the 500 ms fade.
        EXPECT_NEAR(rt.now() - shownAt, 1600, 60);
        EXPECT_EQ(game::global().setting.language, "vi");
        EXPECT_EQ(game::global().audio.size(), 33u);
        EXPECT_TRUE(game::global().audio["click"]);
        for (const char* f : {"setting.sys", "data_game.sys", "data_level.sys"})
            EXPECT_TRUE(std::filesystem::exists(tmp.file("documents/") + f)) << f;
        EXPECT_EQ(readJson(tmp.file("documents/data_game.sys"))["isFirstGame"], false);
        EXPECT_EQ(rt.scenes().find("scripts.load"), nullptr); // removed once hidden
    }
    engine::Runtime again(config(tmp));
    game::startGame();
    EXPECT_TRUE(runUntilScene(again, "scripts.menu", 2500));
}

TEST(StartupScenario, TheLocationReplyPicksTheLanguage) {
    struct Case {
        std::string reply, language;
        bool saved;
    } cases[] = {
        {R"({"country":"Vietnam"})", "vi", true},
        {R"({"country":"France"})", "en", true},
        {R"({"country":"vietnam"})", "en", true},
        {R"({})", "vi", false},
        {R"({"country":null})", "vi", false},
        {R"({"country":false})", "vi", false},
        {R"("Vietnam")", "vi", false},
        {R"({"country":)" + std::string(100000, '[') + std::string(100000, ']') + "}", "vi", false},
        {R"({"country":["France"]})", "vi", false}, // a country that is no text names none
    };
    for (const auto& c : cases) {
        std::string what = c.reply.substr(0, 40);
        testing_support::LoopbackServer server;
        testing_support::TempFolder tmp;
        std::string settingFile = tmp.file("documents/setting.sys");
        server.server().Get("/api/location.php", [&](const httplib::Request&, httplib::Response& res) {
            // The file exists from the start-up's restore on; only a save after the reply brings it back.
            std::filesystem::remove(settingFile);
            res.set_content(c.reply, "application/json");
        });
        ASSERT_TRUE(server.start());
        {
            engine::Runtime rt(config(tmp));
            rt.service<engine::Settings>().set(setting::ServerUrl, server.url());
            game::startGame();
            ASSERT_TRUE(runUntilScene(rt, "scripts.chapter_preamble", 8000, true)) << what;
            EXPECT_EQ(game::global().setting.language, c.language) << what;
            ASSERT_EQ(std::filesystem::exists(settingFile), c.saved) << what;
            if (c.saved) {
                EXPECT_EQ(readJson(settingFile)["language"], c.language) << what;
            }
            EXPECT_NE(rt.scenes().find("scripts.menu"), nullptr) << what; // preloaded for the opening's end
        }
        bool asked = false;
        for (const auto& r : server.requests())
            asked = asked || r.path == "/api/location.php";
        EXPECT_TRUE(asked) << what;
        server.stop();
    }
}

struct AdConfigTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{config(tmp)};
    engine::ScriptedTransport* transport;
    AdConfigTest() {
        auto t = std::make_unique<engine::ScriptedTransport>(rt);
        transport = t.get();
        rt.service<engine::Network>().setTransport(std::move(t));
        rt.service<engine::Settings>().set(setting::ServerUrl, "http://game.test");
    }
    const game::AdFlags& run(engine::ScriptedReply reply) {
        transport->on("http://game.test/api/ads/", reply);
        game::startGame();
        rt.advance(100);
        return game::state().ads;
    }
};

TEST_F(AdConfigTest, AFullReplySetsEveryFlag) {
    auto& ads = run(
        {.body = std::string(
             R"({"jAdsNetwork":"3","jAdmob":"2","jChartboost":"1","jRevmod":"0","jrdads":"4","jpro":"true"})")});
    EXPECT_EQ(ads.kAdsNetwork, "3");
    EXPECT_EQ(ads.kAdmob, "2");
    EXPECT_EQ(ads.kChartboost, "1");
    EXPECT_EQ(ads.kRevmod, "0");
    EXPECT_EQ(ads.krdads, 4);
    EXPECT_EQ(ads.kpro, "true");
    EXPECT_EQ(transport->sent()[0].url, "http://game.test/api/ads/tarrikbirdwex2017ios.php");
}

TEST_F(AdConfigTest, MissingKeysAndNonNumbersLeaveFlagsUnset) {
    auto& ads = run({.body = std::string(R"({"jAdsNetwork":"1","jrdads":"lots"})")});
    EXPECT_EQ(ads.kAdsNetwork, "1");
    EXPECT_FALSE(ads.kAdmob.has_value());
    EXPECT_FALSE(ads.kChartboost.has_value());
    EXPECT_FALSE(ads.krdads.has_value());
}

TEST_F(AdConfigTest, FailuresKeepTheDefaults) {
    auto& ads = run({.status = 500, .body = std::string("oops")});
    EXPECT_EQ(ads.kAdsNetwork, "1");
    EXPECT_EQ(ads.kAdmob, "0");
    EXPECT_EQ(ads.krdads, 1);
    game::networkListenerGetAdsData({.isError = true});
    game::networkListenerGetAdsData({.status = 200, .response = std::string("[1,2]")});
    EXPECT_EQ(ads.kAdmob, "0");
    // A reply nested past the JSON bound is no record: nothing walks it, and the console gets a
    // short excerpt of it, not the whole body.
    testing_support::LogCapture log;
    game::networkListenerGetAdsData(
        {.status = 200,
         .response = R"({"jAdsNetwork":)" + std::string(100000, '[') + std::string(100000, ']') + "}"});
    EXPECT_EQ(ads.kAdsNetwork, "1");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_LT(log.lines[0].size(), 250u);
}

TEST_F(AdConfigTest, AListOrARecordIsNoFlag) {
    auto& ads =
        run({.body = std::string(R"({"jAdsNetwork":2,"jAdmob":{"a":[1]},"jpro":[true],"jRevmod":false})")});
    EXPECT_EQ(ads.kAdsNetwork, "2");
    EXPECT_FALSE(ads.kAdmob.has_value());
    EXPECT_FALSE(ads.kpro.has_value());
    EXPECT_EQ(ads.kRevmod, "false");
}

// A reply that is no record is printed, as the Part says, but only its first 200 bytes, with control
// characters escaped: 6 MB lines and terminal escapes never reach the console.
TEST_F(AdConfigTest, ABodyThatIsNoRecordIsLoggedCutAndEscaped) {
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    std::string body = "\x1b]0;owned\x07\x1b[2J\xc2\x9b" + std::string(6 * 1024 * 1024, 'A') + "\r\n";
    run({.body = body});
    engine::setLogSink(previous);
    auto shown = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.find("owned") != l.npos; });
    ASSERT_NE(shown, lines.end());
    EXPECT_EQ(shown->rfind("\\x1b]0;owned\\x07\\x1b[2J\\xc2\\x9bAAA", 0), 0u) << *shown;
    EXPECT_LT(shown->size(), 300u);
    EXPECT_NE(shown->find("(" + std::to_string(body.size()) + " bytes)"), std::string::npos);
    for (unsigned char c : *shown)
        EXPECT_GE(c, 0x20);
}

// A scene that counts the back keys it gets and notes the orientation changes and system hooks that
// reach it; of the three hooks it offers only pauseGame.
struct Probe : game::GameScene {
    int* count;
    std::vector<std::string>* seen;
    Probe(int* c, std::vector<std::string>* s) : count(c), seen(s) {}
    bool backPressed(engine::Event&) override {
        ++*count;
        return true;
    }
    void orientationChange(engine::Event& e) override {
        seen->push_back(sceneName() + " " + e.type + (e.isSystem ? " (system)" : ""));
    }
    bool hasPauseGame() const override { return true; }
    void pauseGame(engine::Event&) override { seen->push_back(sceneName() + " pause"); }
    void resumeGame(engine::Event&) override { seen->push_back(sceneName() + " resume"); }
    void exitGame(engine::Event&) override { seen->push_back(sceneName() + " exit"); }
};

struct BackKeyTest : ::testing::Test {
    testing_support::TempFolder tmp;
    int scene = 0, overlay = 0;
    std::vector<std::string> seen;
    std::unique_ptr<engine::Runtime> rt;
    void boot(const std::string& platform = "Linux", const std::string& environment = "device") {
        rt = std::make_unique<engine::Runtime>(config(tmp, platform, environment));
        game::startGame();
        rt->advance(50); // into the loading scene
        rt->scenes().registerScene("probe", [this] { return std::make_unique<Probe>(&scene, &seen); });
        rt->scenes().registerScene("probe.overlay",
                                   [this] { return std::make_unique<Probe>(&overlay, &seen); });
    }
    bool press(const std::string& key = "back") { return rt->input().key(key, "down"); }
};

TEST_F(BackKeyTest, IgnoredWhileTheLoadingSceneShows) {
    boot();
    ASSERT_TRUE(runUntilScene(*rt, "scripts.load", 100));
    EXPECT_TRUE(press());
    EXPECT_FALSE(game::global().isShowScene);
    EXPECT_EQ(rt->scenes().currentName(), "scripts.load");
}

TEST_F(BackKeyTest, GoesToTheOverlayFirstAndStopsAtTheMessageBox) {
    boot();
    rt->scenes().gotoScene("probe");
    rt->step();
    ASSERT_TRUE(game::global().isShowScene);
    EXPECT_TRUE(press());
    EXPECT_EQ(scene, 1);
    EXPECT_FALSE(rt->input().key("back", "up"));
    rt->scenes().showOverlay("probe.overlay");
    rt->step();
    press();
    EXPECT_EQ(overlay, 1);
    EXPECT_EQ(scene, 1);
    // With a pop-up up, the shared message box takes the key when it is shown, else the key goes on.
    bool messageShown = true;
    game::state().controlBackPressed = [&] { return messageShown; };
    game::global().isShowPopup = true;
    press();
    EXPECT_EQ(overlay, 1);
    messageShown = false;
    press();
    EXPECT_EQ(overlay, 2);
    EXPECT_FALSE(press("deleteBack")); // only in the simulator
}

TEST_F(BackKeyTest, SimulatorAlsoTakesDeleteBack) {
    boot("Linux", "simulator");
    rt->scenes().gotoScene("probe");
    rt->step();
    press("deleteBack");
    press("back");
    EXPECT_EQ(scene, 2);
}

TEST_F(BackKeyTest, AShownGlobalKeyboardIsOnlyHidden) {
    boot();
    rt->scenes().gotoScene("probe");
    rt->step();
    auto kb = libKeyboard::new_();
    rt->stage()->insert(kb);
    kb->isShow = true;
    game::state().Key_board = kb;
    EXPECT_TRUE(press());
    EXPECT_EQ(scene, 0);
    rt->advance(300);
    EXPECT_FALSE(kb->isShow);
    press();
    EXPECT_EQ(scene, 1);
}

TEST_F(BackKeyTest, DeviceInformationReplacesTheIdentifiersOnWinPhone) {
    boot("WinPhone");
    engine::Event info;
    info.name = "deviceInfo";
    info.extra.set("DeviceId", std::string("abc-1"));
    info.extra.set("DeviceName", std::string("Lumia"));
    rt->dispatchEvent(info);
    EXPECT_EQ(game::state().device.Device_ID, "abc-1");
    EXPECT_EQ(game::state().device.Device_Name, "Lumia");
}

TEST_F(BackKeyTest, NoListenerOnIPhoneOS) {
    boot("iPhone OS");
    rt->scenes().gotoScene("probe");
    rt->step();
    EXPECT_FALSE(press());
    EXPECT_EQ(scene, 0);
}

// An orientation is acted on only when it differs from the current one (upside-down portrait is
// portrait): the globals are set again and the scene, then the overlay, hear of it.
TEST_F(BackKeyTest, OrientationChangesReachTheScenesOnlyWhenTheyChangeSomething) {
    boot();
    rt->scenes().gotoScene("probe");
    rt->step();
    rt->scenes().showOverlay("probe.overlay");
    rt->step();
    auto& sc = game::screen();
    ASSERT_EQ(sc.currentOrientation, "landscapeRight");
    sc.W = 1; // a stale global, to see it set again
    auto turn = [&](const char* type) {
        engine::Event e;
        e.name = "orientation";
        e.type = type;
        return rt->dispatchEvent(e);
    };
    for (const char* same : {"landscapeRight", "faceUp"})
        EXPECT_TRUE(turn(same));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(sc.W, 1);
    EXPECT_TRUE(turn("portraitUpsideDown"));
    EXPECT_TRUE(turn("portrait"));
    EXPECT_EQ(sc.currentOrientation, "portrait");
    EXPECT_EQ(sc.W, 1280);
    EXPECT_EQ(seen, (std::vector<std::string>{"probe portrait (system)", "probe.overlay portrait (system)"}));
}

// A resized window stretches the content anew: the scale factors follow the window and the scene is
// laid out again, its orientation kept.
TEST_F(BackKeyTest, AResizedWindowSetsTheScaleFactorsAgain) {
    boot();
    ASSERT_TRUE(testing_support::startOffscreenVideo(*rt, engine::VideoOptions{.driver = "software"}));
    rt->scenes().gotoScene("probe");
    rt->step();
    auto& sc = game::screen();
    ASSERT_EQ(sc.dyScale, 1);
    SDL_Window* window = rt->service<engine::Renderer>().window();
    SDL_SetWindowSize(window, 1280, 360); // 720 content units on 360 points: stretched twice as tall
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    SDL_PushEvent(&e);
    engine::pumpVideoEvents(*rt);
    EXPECT_DOUBLE_EQ(sc.dxScale, 0.5);
    EXPECT_DOUBLE_EQ(sc.dyScale, 1);
    EXPECT_DOUBLE_EQ(sc.dScale, 0.5);
    EXPECT_EQ(sc.currentOrientation, "landscapeRight");
    EXPECT_EQ(seen, std::vector<std::string>{"probe landscapeRight (system)"});
}

// Each system event reaches a scene only through the hook of its own that the scene offers.
TEST_F(BackKeyTest, SystemEventsCallOnlyTheHooksTheScenesOffer) {
    boot();
    rt->scenes().gotoScene("probe");
    rt->step();
    for (const char* type :
         {"applicationSuspend", "applicationResume", "applicationExit", "applicationStart"}) {
        engine::Event e;
        e.name = "system";
        e.type = type;
        rt->dispatchEvent(e);
    }
    EXPECT_EQ(seen, std::vector<std::string>{"probe pause"});
}

// On the booted game, keys move a selection over a button list the test sets (no screen sets one):
// the selection clicks, marks the controller in use, and an action key presses the button.
TEST(StartupScenario, ControllerKeysSelectAndPressAButtonOfTheBootedGame) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(config(tmp));
    game::startGame();
    ASSERT_TRUE(runUntilScene(rt, "scripts.chapter_preamble", 2500));
    std::vector<std::string> phases;
    std::vector<engine::ObjectPtr> buttons;
    for (double x : {400.0, 800.0}) {
        auto b = libUI::newButton({.shape = "rect",
                                   .width = 200,
                                   .height = 80,
                                   .x = x,
                                   .y = 360,
                                   .onEvent = [&phases](engine::Event& e) {
                                       phases.push_back(e.phase);
                                       return true;
                                   }});
        rt.stage()->insert(b);
        buttons.push_back(b);
    }
    auto& controller = game::controller();
    controller.setVisualButtons(buttons);
    ASSERT_FALSE(game::global().isController);
    rt.input().key("right", "down");
    EXPECT_EQ(controller.activeVisualButton(), buttons[0]);
    EXPECT_TRUE(game::global().isController);
    EXPECT_TRUE(rt.service<engine::Audio>().isPlaying(2)); // the click
    rt.input().key("enter", "down");
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
}

// A target that records the parameters it was built and entered with.
struct Target : game::GameScene {
    std::vector<engine::Record>* seen;
    explicit Target(std::vector<engine::Record>* s) : seen(s) {}
    void onCreate(const engine::Record& p) override { seen->push_back(p); }
    void onShow(const engine::Record& p) override { seen->push_back(p); }
};

struct ReloadTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{config(tmp)};
    std::vector<engine::Record> seen;
    ReloadTest() {
        game::startGame();
        rt.advance(50); // into the loading scene, which the target then replaces
        rt.scenes().registerScene("target", [this] { return std::make_unique<Target>(&seen); });
        rt.scenes().gotoScene("target");
        rt.advance(50);
        seen.clear();
    }
};

TEST_F(ReloadTest, ParametersReachTheTargetAtItsPreloadAndItsEntry) {
    engine::Record params{{"sceneName", std::string("target")}, {"isView", true}, {"indexChapter", 2.0}};
    rt.scenes().gotoScene("scripts.reload", params);
    rt.step();
    double start = rt.now();
    ASSERT_TRUE(runUntilScene(rt, "scripts.reload", 50));
    ASSERT_TRUE(runUntilScene(rt, "target", 2000));
    EXPECT_NEAR(rt.now() - start, 520 + 500, 60); // the wait, two 10 ms steps, the fade
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].getNumber("indexChapter"), 2);
    EXPECT_EQ(seen[1].getNumber("indexChapter"), 2);
}

TEST_F(ReloadTest, WithoutSceneNameThePreviousSceneIsRebuiltWithoutAFade) {
    rt.scenes().gotoScene("scripts.reload", {{"isNotLoadAudio", true}});
    rt.step();
    double start = rt.now();
    ASSERT_TRUE(runUntilScene(rt, "scripts.reload", 50));
    ASSERT_TRUE(runUntilScene(rt, "target", 2000));
    EXPECT_NEAR(rt.now() - start, 320, 40);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].getBool("isNotLoadAudio"));
}

} // namespace

namespace {

TEST(StartupScenario, TheBackKeyInTheMenuAsksToQuitAndAgainClosesTheBox) {
    testing_support::TempFolder tmp;
    {
        engine::Runtime first(config(tmp));
        game::startGame();
        ASSERT_TRUE(runUntilScene(first, "scripts.chapter_preamble", 2500));
    }
    engine::Runtime rt(config(tmp));
    game::startGame();
    ASSERT_TRUE(runUntilScene(rt, "scripts.menu", 2500));
    rt.advance(1000);
    ASSERT_TRUE(game::global().isShowScene);
    rt.input().key("back", "down");
    rt.advance(400);
    auto box = Control::boxMessage();
    ASSERT_TRUE(box && box->isShow);
    EXPECT_EQ(box->title->text(), language::get("txt_quitgame"));
    rt.input().key("back", "down"); // closes the box and goes no further
    rt.advance(400);
    EXPECT_FALSE(box->isVisible);
    EXPECT_FALSE(rt.quitRequested());
    EXPECT_EQ(rt.scenes().currentName(), "scripts.menu");
}

} // namespace
