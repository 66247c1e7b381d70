/*
 * Runs small scripts against a headless runtime and checks how the app's command line is read. A
 * script test goes in two stages: parse turns text into steps or gives an error that names the
 * line, then run plays the steps against the runtime, gets time moving through the callback that
 * calls rt.step, and writes its reports to a stream. Scenes, timers, key and touch listeners are
 * set up on the runtime beforehand, so the steps have something to act on. The later tests pass
 * argument lists to parseArgs and one complete command line to runApp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/app/app.h"
#include "engine/app/script.h"
#include "engine/runtime/runtime.h"
#include "engine/textfield/text_field.h"

using namespace engine;

TEST(Script, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 10\nhop 1", "line 2: unknown step \"hop\""},
        {"tap 1", "line 1: \"tap\" takes 2 arguments, got 1"},
        {"# note\n\ntouch slide 1 2", "line 3: touch phase must be began, moved, ended or cancelled"},
        {"wait -5", "line 1: a wait cannot be negative"},
        {"drag 1 2 3 x 100", "line 1: \"x\" is not a number"},
        {"key back sideways", "line 1: key phase must be down or up"},
        {"until screen scripts.menu", "line 1: \"until\" waits for a scene: until scene NAME [MS]"},
        {"until scene scripts.menu soon", "line 1: \"soon\" is not a number"},
        {"touch began 1 2 1e20", "line 1: touch id must be a whole number from 0"}, // no int holds it
        {"touch began 1 2 -1", "line 1: touch id must be a whole number from 0"},
    };
    for (const auto& c : cases) {
        // A new Script and error string for each case, so no message can be left over from the one
        // before.
        Script s;
        std::string err;
        EXPECT_FALSE(s.parse(c.text, err)) << c.text;
        EXPECT_EQ(err, c.error);
    }
}

TEST(Script, StepsDriveTheRuntime) {
    Runtime rt;
    std::vector<std::string> seen;
    auto r = std::make_shared<Rect>(100, 100);
    // The drag below starts at this position and moves 20 units, little against a width of 100, so
    // its end still reaches the rect.
    r->x = r->y = 200;
    r->addEventListener("touch", [&](Event& e) {
        seen.push_back(e.phase);
        return true;
    });
    rt.stage()->insert(r);
    rt.addEventListener("key", [&](Event& e) {
        seen.push_back(e.keyName + " " + e.phase);
        return true;
    });
    Script s;
    std::string err;
    // "key back" names no phase and is expected to give both a down and an up. The last wait
    // stands after quit and must not be played.
    ASSERT_TRUE(s.parse("drag 200 200 220 200 50\nwait 100\nkey back\nscene\nquit\nwait 1000", err)) << err;
    std::ostringstream out;
    EXPECT_TRUE(s.run(
        rt, out, [&] { rt.step(); }, [](const std::string&) { return true; }));
    // How many "moved" phases the drag sends is left open, so the fixed events are counted from
    // the end: ended, back down, back up.
    EXPECT_EQ(seen.front(), "began");
    EXPECT_EQ(seen[seen.size() - 3], "ended");
    EXPECT_EQ(seen[seen.size() - 2], "back down");
    EXPECT_EQ(seen.back(), "back up");
    // No scene was registered or entered, so both names are printed empty.
    EXPECT_EQ(out.str(), "scene:  overlay: \n");
    // The drag and the first wait take about 150 ms; the wait of 1000 ms after quit would push the
    // clock past this limit.
    EXPECT_LT(rt.now(), 1000); // quit stopped the script
}

TEST(Script, TypeWritesTheRestOfItsLineIntoTheFocusedField) {
    Runtime rt;
    auto field = std::make_shared<TextField>(rt.host(), TextFieldOptions{.width = 300});
    rt.stage()->insert(field);
    Script s;
    std::string err;
    // A bare "type" is refused when parsed, before any field is involved.
    EXPECT_FALSE(s.parse("type", err));
    EXPECT_EQ(err, "line 1: \"type\" takes the text to type");
    // With no field focused the text goes nowhere, yet the run still counts as a success.
    ASSERT_TRUE(s.parse("type nothing focused\n", err)) << err;
    std::ostringstream out;
    EXPECT_TRUE(s.run(
        rt, out, [&] { rt.step(); }, [](const std::string&) { return true; }));
    EXPECT_EQ(field->text(), "");
    rt.service<TextInput>().setFocus(field);
    // Spaces before the step are skipped, while the double space inside the text must survive.
    // Parsing again also replaces the earlier steps: had they stayed, the field would now begin
    // with "nothing focused".
    ASSERT_TRUE(s.parse("  type Gửi  hai chữ", err)) << err;
    EXPECT_TRUE(s.run(
        rt, out, [&] { rt.step(); }, [](const std::string&) { return true; }));
    EXPECT_EQ(field->text(), "Gửi  hai chữ");
}

// A scene reached in time lets the script go on; one not reached fails the run after its time-out,
// in game time, and the steps after it do not run.
TEST(Script, UntilSceneWaitsForTheSceneInGameTime) {
    Runtime rt;
    rt.scenes().registerScene("menu", [] { return std::make_unique<Scene>(); });
    // The timer runs on game time, so the scene changes only as the script's own steps move the
    // runtime on.
    rt.timers().performWithDelay(500, [&] { rt.scenes().gotoScene("menu"); });
    Script s;
    std::string err;
    // The first wait may take 2000 ms and is met at about 500. The second gives up 300 ms later,
    // since nothing goes to "chapter".
    ASSERT_TRUE(s.parse("until scene menu 2000\nscene\nuntil scene chapter 300\nscene", err)) << err;
    std::ostringstream out;
    EXPECT_FALSE(s.run(
        rt, out, [&] { rt.step(); }, [](const std::string&) { return true; }));
    // One "scene:" line proves that the last step did not run. The time-out message goes to the
    // same stream and names the line, the limit and the current scene.
    EXPECT_EQ(out.str(),
              "scene: menu overlay: \nline 3: scene chapter not reached in 300 ms (current: menu)\n");
    // 500 ms until the menu plus the 300 ms time-out. Had the first wait used up its whole limit,
    // the clock would be near 2300. Two frames of slack cover the rounding to whole frames.
    EXPECT_NEAR(rt.now(), 500 + 300, 2 * Runtime::kFrameMs);
}

// A box shown over the scene is waited for by its name as well.
TEST(Script, UntilSceneStopsAtAnOverlayShownOverTheScene) {
    Runtime rt;
    for (const char* name : {"chapter", "box"})
        rt.scenes().registerScene(name, [] { return std::make_unique<Scene>(); });
    // "chapter" stays the current scene throughout; the box comes up over it, so a wait that
    // compared just the current scene's name would time out.
    rt.scenes().gotoScene("chapter");
    rt.timers().performWithDelay(400, [&] { rt.scenes().showOverlay("box"); });
    Script s;
    std::string err;
    ASSERT_TRUE(s.parse("until scene box 2000\nscene", err)) << err;
    std::ostringstream out;
    EXPECT_TRUE(s.run(
        rt, out, [&] { rt.step(); }, [](const std::string&) { return true; }));
    EXPECT_EQ(out.str(), "scene: chapter overlay: box\n");
    // The wait ends when the overlay appears, at about 400 ms, not at its limit of 2000.
    EXPECT_NEAR(rt.now(), 400, 2 * Runtime::kFrameMs);
}

TEST(AppArgs, OptionsAndErrors) {
    // parseArgs takes the arguments without the program name, unlike runApp, whose argv starts
    // with it.
    auto ok = parseArgs({"--headless", "--frames", "120", "--set", "server=http://x", "--platform", "tvOS"});
    ASSERT_TRUE(ok.ok);
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.frames, 120);
    EXPECT_EQ(ok.options.platform, "tvOS");
    ASSERT_EQ(ok.options.settings.size(), 1u);
    // A setting is split at its "=", leaving the value in second; "novalue" below has no "=" and
    // is refused.
    EXPECT_EQ(ok.options.settings[0].second, "http://x");
    EXPECT_FALSE(parseArgs({"--frames", "-3"}).ok);
    EXPECT_FALSE(parseArgs({"--frames"}).ok);
    EXPECT_FALSE(parseArgs({"--set", "novalue"}).ok);
    EXPECT_FALSE(parseArgs({"--frames", "1e300"}).ok); // past what the frame count holds
    EXPECT_FALSE(parseArgs({"--seed", "1e20"}).ok);
    // 4294967295 is the largest 32-bit unsigned value, so it must come through unchanged.
    EXPECT_EQ(parseArgs({"--seed", "4294967295"}).options.seed, 4294967295u);
    auto bench =
        parseArgs({"--bench", "render", "--sprites", "20000", "--scale", "0.125", "--bodies", "1000"});
    ASSERT_TRUE(bench.ok);
    // The scene's numbers are stored under the option names without their dashes. A map compares
    // by key, so the order on the command line does not matter.
    EXPECT_EQ(bench.options.benchScene,
              (std::map<std::string, double>{{"bodies", 1000}, {"scale", 0.125}, {"sprites", 20000}}));
    EXPECT_FALSE(parseArgs({"--scale", "big"}).ok);
    EXPECT_EQ(parseArgs({"--wat"}).error, "unknown option --wat (see --help)");
    // The game's own options: kept in order with their values; one that takes a value needs it.
    std::vector<GameOption> game = {{"--play", true, ""}, {"--autopilot", false, ""}};
    // The engine's own --headless may stand among the game's options and is not listed with them.
    // An option that takes no value is kept with an empty one.
    auto withGame = parseArgs({"--autopilot", "--play", "3", "--headless"}, game);
    ASSERT_TRUE(withGame.ok);
    EXPECT_EQ(withGame.options.gameOptions,
              (std::vector<std::pair<std::string, std::string>>{{"--autopilot", ""}, {"--play", "3"}}));
    EXPECT_EQ(parseArgs({"--play"}, game).error, "--play needs a value");
    EXPECT_FALSE(parseArgs({"--play", "3"}).ok); // not the game's option here
    // Whole numbers are whole and in range, or refused with a reason; nothing is cut or wrapped.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--frames", "1.5"},
                                         {"--frames", "1e3"},
                                         {"--frames", "99999999999999999999"},
                                         {"--seed", "1e99"},
                                         {"--seed", "4294967296"},
                                         {"--seed", "-1"}}) {
        auto r = parseArgs(bad);
        EXPECT_FALSE(r.ok) << bad[0] << " " << bad[1];
        // rfind with position 0 matches only at the start, so the message must begin with the
        // option's name; what follows is left open.
        EXPECT_EQ(r.error.rfind(bad[0] + " needs a whole number", 0), 0u) << r.error;
    }
    auto edge = parseArgs({"--seed", "4294967295", "--realtime"});
    ASSERT_TRUE(edge.ok);
    EXPECT_EQ(edge.options.seed, 4294967295u);
    EXPECT_TRUE(edge.options.realtime);
}

// A missing resource folder is said once, naming it, and the program stops before the game boots
// or a window opens.
TEST(AppRun, AMissingResourceFolderStopsTheRunBeforeTheGameBoots) {
    AppDescription app;
    bool booted = false;
    // Boot does nothing but record that it was called.
    app.boot = [&](Runtime&, const AppOptions&) { booted = true; };
    std::vector<std::string> args{"tz", "--headless", "--frames", "1", "--res", "/nonexistent/tz-res"};
    std::vector<char*> argv;
    // By reference, because argv must point into the strings held by args; pointers into loop
    // copies would dangle. args must also outlive the call.
    for (auto& a : args)
        argv.push_back(a.data());
    testing::internal::CaptureStderr();
    int code = runApp(int(argv.size()), argv.data(), app);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(code, 0);
    EXPECT_FALSE(booted);
    EXPECT_NE(said.find("/nonexistent/tz-res"), std::string::npos) << said;
    // One newline means the message is a single line and is not repeated further up.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}
