// The direction pad: its reading of points, touches that drag out and back, the keys held and let
// go, the reports, and its listeners going with it.
#include <gtest/gtest.h>

#include "libraries/runtime/runtime.h"
#include "scripts/class/Joystick.h"
#include "scripts/class/global.h"
#include "support/temp_folder.h"

namespace {

struct PadTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    std::vector<Joystick::Report> reports;
    Joystick::PadPtr pad;

    PadTest() {
        game::buildGlobal();
        pad = Joystick::new_([this](const Joystick::Report& r) { reports.push_back(r); });
        pad->x = 300, pad->y = 400;
        rt.stage()->insert(pad);
        pad->start();
    }
    // The last report of the next frame, and how many "ended" came in it.
    Joystick::Report frame() {
        reports.clear();
        rt.step();
        EXPECT_EQ(reports.size(), 1u);
        return reports.empty() ? Joystick::Report{} : reports.back();
    }
    void touch(const char* phase, double dx, double dy) { rt.input().touch(phase, 300 + dx, 400 + dy); }
    void key(const std::string& name, const char* phase, const char* type = "motion") {
        engine::Event e;
        e.name = "keyController";
        e.keyName = name;
        e.phase = phase;
        e.extra.set("keyType", type);
        rt.dispatchEvent(e);
    }
    static std::string said(const Joystick::Report& r) {
        return r.direction.value_or("-") + "/" + r.side.value_or("-") + (r.phase ? "/" + *r.phase : "");
    }
};

// Offsets from the centre: with _dyScale 1 the centre line lies 20 above the centre, the up and
// down strips are 28 either side of x 0, and 14 either side of it nothing turns.
TEST_F(PadTest, ReadTable) {
    struct Case {
        double dx, dy;
        const char* want;
    };
    const Case cases[] = {
        {0, -100, "up/left"},  {10, -100, "up/right"}, {-28, -49, "up/left"}, {0, 60, "down/right"},
        {-5, 60, "down/left"}, {-40, 0, "left/-"},     {40, 0, "right/-"},    {29, -100, "right/-"},
        {-14, 0, "-/-"},       {14, 0, "-/-"},         {-15, 0, "left/-"},    {140, 140, "right/-"},
        {0, -20, "-/-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        touch("began", 0, -130); // up
        touch("moved", c.dx, c.dy);
        auto r = frame();
        EXPECT_EQ(said(r).substr(0, std::string(c.want).size()), c.want);
        touch("ended", c.dx, c.dy);
        frame();
    }
}

TEST_F(PadTest, ATouchBegunInTheMiddleSaysNothingAndADragOutEndsOnce) {
    touch("began", 0, -20);
    EXPECT_EQ(said(frame()), "-/-");
    touch("moved", -60, 0);
    EXPECT_EQ(said(frame()), "left/-");
    touch("moved", -200, 0); // out of the square, the finger still down
    EXPECT_EQ(said(frame()), "-/-/ended");
    touch("moved", -220, 10);
    touch("moved", -240, 20);
    EXPECT_EQ(said(frame()), "-/-");
    EXPECT_EQ(said(frame()), "-/-");
    touch("moved", 60, 0); // back in: it reads again
    EXPECT_EQ(said(frame()), "right/-");
    touch("ended", 60, 0);
    EXPECT_EQ(said(frame()), "-/-/ended");
    EXPECT_EQ(said(frame()), "-/-");
    // A release after the finger left the square has nothing more to end.
    touch("began", 60, 0);
    touch("moved", 300, 0);
    EXPECT_EQ(said(frame()), "-/-/ended");
    touch("ended", 300, 0);
    EXPECT_EQ(said(frame()), "-/-");
}

TEST_F(PadTest, KeysTheLastPressedRulesAndAReleaseHandsBackToTheEarliestHeld) {
    key("left", "began");
    EXPECT_EQ(said(frame()), "left/-");
    key("up", "began");
    EXPECT_EQ(said(frame()), "up/left");
    key("down", "began");
    EXPECT_EQ(said(frame()), "down/right");
    key("up", "ended");
    EXPECT_EQ(said(frame()), "left/-"); // the earliest still held
    key("left", "ended");
    EXPECT_EQ(said(frame()), "down/right");
    key("down", "ended");
    EXPECT_EQ(said(frame()), "-/-/ended");
    EXPECT_EQ(said(frame()), "-/-");
    // A key pressed twice goes with one release; keys of another type are not the pad's.
    key("right", "began");
    key("right", "began");
    key("left", "began", "button");
    key("right", "ended");
    EXPECT_EQ(said(frame()), "-/-/ended");
    EXPECT_TRUE(pad->heldKeys().empty());
}

TEST_F(PadTest, DisabledItTakesTouchesButReadsNothingAndStoppedItReportsNothing) {
    bool below = false;
    auto under = std::make_shared<engine::Rect>(600, 600);
    under->x = 300, under->y = 400;
    under->addEventListener("touch", [&](engine::Event&) { return below = true; });
    rt.stage()->insert(0, under);
    pad->setEnabled(false);
    touch("began", 60, 0);
    key("left", "began");
    EXPECT_EQ(said(frame()), "-/-");
    EXPECT_FALSE(below); // the invisible area still swallows the touch
    pad->setEnabled(true);
    pad->stop();
    reports.clear();
    rt.step();
    EXPECT_TRUE(reports.empty());
    pad->start();
    pad->start(); // once, however often
    reports.clear();
    rt.step();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].target.lock(), pad);
    pad->removeSelf();
    reports.clear();
    rt.step();
    key("left", "began");
    EXPECT_TRUE(reports.empty());
}

} // namespace
