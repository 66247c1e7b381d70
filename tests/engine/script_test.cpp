#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/app.h"
#include "engine/app/script.h"
#include "engine/runtime/runtime.h"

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
    };
    for (const auto& c : cases) {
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
    ASSERT_TRUE(s.parse("drag 200 200 220 200 50\nwait 100\nkey back\nscene\nquit\nwait 1000", err)) << err;
    std::ostringstream out;
    EXPECT_TRUE(s.run(
        rt, out, [&] { rt.step(); }, [](const std::string&) { return true; }));
    EXPECT_EQ(seen.front(), "began");
    EXPECT_EQ(seen[seen.size() - 3], "ended");
    EXPECT_EQ(seen[seen.size() - 2], "back down");
    EXPECT_EQ(seen.back(), "back up");
    EXPECT_EQ(out.str(), "scene:  overlay: \n");
    EXPECT_LT(rt.now(), 1000); // quit stopped the script
}

TEST(AppArgs, OptionsAndErrors) {
    auto ok = parseArgs({"--headless", "--frames", "120", "--set", "server=http://x", "--platform", "tvOS"});
    ASSERT_TRUE(ok.ok);
    EXPECT_TRUE(ok.options.headless);
    EXPECT_EQ(ok.options.frames, 120);
    EXPECT_EQ(ok.options.platform, "tvOS");
    ASSERT_EQ(ok.options.settings.size(), 1u);
    EXPECT_EQ(ok.options.settings[0].second, "http://x");
    EXPECT_FALSE(parseArgs({"--frames", "-3"}).ok);
    EXPECT_FALSE(parseArgs({"--frames"}).ok);
    EXPECT_FALSE(parseArgs({"--set", "novalue"}).ok);
    auto bench =
        parseArgs({"--bench", "render", "--sprites", "20000", "--scale", "0.125", "--bodies", "1000"});
    ASSERT_TRUE(bench.ok);
    EXPECT_EQ(bench.options.benchScene,
              (std::map<std::string, double>{{"bodies", 1000}, {"scale", 0.125}, {"sprites", 20000}}));
    EXPECT_FALSE(parseArgs({"--scale", "big"}).ok);
    EXPECT_EQ(parseArgs({"--wat"}).error, "unknown option --wat (see --help)");
}
