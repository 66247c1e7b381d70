// The runtime as a whole: the order of a frame's stages, the host its trees report to, and two
// runtimes in one process that share nothing.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/display/image_size.h"
#include "engine/display/text.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/settings/settings.h"
#include "support/log_capture.h"

using namespace engine;

namespace {

// A PNG header (signature and IHDR) of the given size: all the size reader looks at.
void writePngHeader(const std::string& path, unsigned char w, unsigned char h) {
    const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    w,    0, 0, 0, h};
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

using testing_support::LogCapture;

} // namespace

TEST(FrameStages, RunInTheirOwnOrderWhateverOrderTheyWereAddedIn) {
    Runtime rt;
    std::vector<std::string> seen;
    auto note = [&](const char* what) { return [&seen, what] { seen.push_back(what); }; };
    rt.addFrameHook(FrameStage::Present, note("present"));
    rt.addFrameHook(FrameStage::Audio, note("audio"));
    rt.addFrameHook(FrameStage::Network, note("network"));
    rt.addFrameHook(FrameStage::Emitters, note("emitters"));
    rt.addFrameHook(FrameStage::Physics, note("physics"));
    rt.addFrameHook(FrameStage::Typing, note("typing"));
    auto pump = rt.addFrameHook(FrameStage::Pump, note("pump"));
    rt.addEventListener("enterFrame", [&](Event&) { return seen.push_back("enterFrame"), false; });
    rt.timers().performWithDelay(0, [&] { seen.push_back("timer"); });
    rt.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"pump", "typing", "timer", "physics", "emitters", "enterFrame",
                                              "network", "audio", "present"}));
    rt.removeFrameHook(pump);
    seen.clear();
    rt.step();
    EXPECT_EQ(seen.front(), "typing");
}

TEST(FrameStages, ThePumpRunsBeforeTheClockMoves) {
    // Input gathered at the start of a frame carries the time of the frame that ended, as it did
    // when the runner pumped before stepping.
    Runtime rt;
    std::vector<double> at;
    rt.addFrameHook(FrameStage::Pump, [&] { at.push_back(rt.now()); });
    rt.addFrameHook(FrameStage::Typing, [&] { at.push_back(rt.now()); });
    rt.step();
    EXPECT_EQ(at, (std::vector<double>{0, Runtime::kFrameMs}));
}

TEST(DisplayHost, ObjectsLearnItWhereTheyArePlacedAndKeepIt) {
    std::vector<DisplayObject*> removed; // outlives the runtime, whose teardown still removes things
    Runtime rt;
    rt.addRemovalHook([&](DisplayObject* o) { removed.push_back(o); });
    auto group = std::make_shared<Group>();
    auto box = std::make_shared<Rect>(10, 10);
    group->insert(box);
    EXPECT_EQ(box->host(), nullptr); // nowhere near a runtime yet
    rt.stage()->insert(group);
    EXPECT_EQ(box->host(), rt.host());
    // Taken out of the tree, it still reports its removal.
    auto holder = std::make_shared<Group>();
    holder->insert(box);
    EXPECT_EQ(box->host(), rt.host());
    box->removeSelf();
    EXPECT_EQ(removed, std::vector<DisplayObject*>{box.get()});
    // A loose object that gets a tween takes the runtime as its host, so its removal drops the tween.
    auto loose = std::make_shared<Rect>(5, 5);
    rt.tweens().to(loose, {.to = {{Prop::X, 50}}, .time = 100});
    EXPECT_EQ(loose->host(), rt.host());
    EXPECT_EQ(rt.tweens().activeCount(), 1u);
    loose->removeSelf();
    EXPECT_EQ(rt.tweens().activeCount(), 0u);
    // The same for a body.
    auto& world = rt.service<physics::World>();
    world.start();
    auto ball = std::make_shared<Circle>(5);
    auto body = world.addBody(ball, physics::BodyType::Dynamic);
    ASSERT_TRUE(body);
    ball->removeSelf();
    EXPECT_FALSE(body->isValid());
}

TEST(DisplayHost, ATextFromItsFactoryMeasuresBeforeItIsPlaced) {
    Runtime rt;
    auto text = std::make_shared<Text>(rt.host(), TextOptions{.text = "Play", .fontSize = 20});
    EXPECT_GT(text->width(), 20);
    auto placedLater = std::make_shared<Text>(nullptr, TextOptions{.text = "Play", .fontSize = 20});
    EXPECT_EQ(placedLater->width(), 0); // no fonts to lay it out with
    rt.stage()->insert(placedLater);
    EXPECT_EQ(placedLater->width(), text->width());
}

TEST(DisplayHost, ObjectsOutliveTheirRuntimeHarmlessly) {
    auto onStage = std::make_shared<Rect>(10, 10);
    auto loose = std::make_shared<Rect>(10, 10);
    {
        Runtime first;
        first.stage()->insert(onStage);
        first.tweens().to(loose, {.to = {{Prop::X, 50}}, .time = 100});
    }
    EXPECT_FALSE(onStage->isLive()); // the stage went, and all on it
    EXPECT_EQ(loose->host(), nullptr);
    // The next runtime takes the survivor over.
    Runtime second;
    second.stage()->insert(loose);
    EXPECT_EQ(loose->host(), second.host());
    second.tweens().to(loose, {.to = {{Prop::X, 50}}, .time = 100});
    loose->removeSelf();
    EXPECT_EQ(second.tweens().activeCount(), 0u);
}

TEST(TwoRuntimes, ShareNothing) {
    std::string dir = ::testing::TempDir();
    writePngHeader(dir + "/two-runtimes.png", 30, 20);
    Runtime a{{.resourceDir = dir}};
    Runtime b{{.resourceDir = dir}}; // the newer one
    EXPECT_EQ(imageFileSize(a.host(), "two-runtimes.png")->width, 30);
    writePngHeader(dir + "/two-runtimes.png", 40, 20);
    EXPECT_EQ(imageFileSize(a.host(), "two-runtimes.png")->width, 30); // a read it once
    EXPECT_EQ(imageFileSize(b.host(), "two-runtimes.png")->width, 40); // b reads for itself

    LogCapture log;
    for (Runtime* rt : {&a, &b, &a})
        rt->logOnce("missing", "one line per runtime");
    EXPECT_EQ(log.lines.size(), 2u);

    // An object of the older runtime reports its removal there, not to the newer one.
    auto box = std::make_shared<Rect>(10, 10);
    a.stage()->insert(box);
    a.tweens().to(box, {.to = {{Prop::X, 50}}, .time = 100});
    auto other = std::make_shared<Rect>(10, 10);
    b.stage()->insert(other);
    b.tweens().to(other, {.to = {{Prop::X, 50}}, .time = 100});
    box->removeSelf();
    EXPECT_EQ(a.tweens().activeCount(), 0u);
    EXPECT_EQ(b.tweens().activeCount(), 1u);
}

TEST(RuntimeHooks, StartedAndEndedFrameTheRuntimesLife) {
    std::vector<std::string> seen;
    {
        RuntimeConfig cfg;
        cfg.started = [&](Runtime& rt) { seen.push_back(rt.stage() ? "started" : "no stage"); };
        cfg.ended = [&](Runtime& rt) { seen.push_back("ended"); };
        Runtime rt(cfg);
        seen.push_back("running");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"started", "running", "ended"}));
}

TEST(SettingsKeys, OnlyRegisteredKeysAreKept) {
    Runtime rt{{.app = {.folder = "some-game"}}};
    auto& settings = rt.service<Settings>();
    EXPECT_FALSE(settings.set("serverUrl", "http://x")); // the engine knows no key of its own
    settings.registerKeys({{"serverUrl", "SOME_SERVER", "the server"}, {"key", "SOME_KEY", "a key", true}});
    settings.registerKeys({{"serverUrl", "OTHER", "again"}});
    ASSERT_EQ(settings.keys().size(), 2u);
    EXPECT_STREQ(settings.keys()[0].env, "SOME_SERVER");
    EXPECT_TRUE(settings.set("serverUrl", "http://x"));
    EXPECT_EQ(settings.get("serverUrl"), "http://x");
    EXPECT_NE(settings.defaultFilePath().find("/some-game/config.json"), std::string::npos);
    std::string help = settingsHelp(settings.keys(), "some-game");
    EXPECT_NE(help.find("SOME_KEY"), std::string::npos);
    EXPECT_NE(help.find("(secret)"), std::string::npos);
}
