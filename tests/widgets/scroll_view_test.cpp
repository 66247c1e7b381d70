// The scroll view under a finger: the rubber band, the fling and its 500 ms rule, and the pinch.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/runtime/runtime.h"
#include "libraries/scrollView/scrollView.h"

using namespace scrollView;

namespace {

// A 400 x 300 view at the screen's centre (its top-left at 440, 210) over 1200 x 1200 of content.
struct ScrollViewTest : ::testing::Test {
    engine::Runtime rt{gameConfig()};
    ScrollViewPtr sv;
    std::vector<std::string> events;
    int touchEvents = 0, withTargetAndView = 0; // touch events carry the scroll view and its content

    void make(ScrollViewOptions o = {}) {
        o.width = 400;
        o.height = 300;
        o.listener = [this](ScrollViewEvent& e) {
            if (!e.phase.empty()) {
                ++touchEvents;
                withTargetAndView += e.targetObject() == sv && e.view && e.view == sv->view;
            }
            events.push_back(e.phase.empty()
                                 ? (e.extra.getBool("limitReached") ? "edge " + e.extra.getString("direction")
                                                                    : std::string("stop"))
                                 : e.phase);
        };
        sv = newScrollView(o);
        sv->x = 640, sv->y = 360;
        rt.stage()->insert(sv);
        auto content = std::make_shared<engine::Rect>(1200, 1200);
        sv->addChild(content);
    }
    void move(double x, double y, int id = 0) {
        rt.input().touch("moved", x, y, id);
        rt.step();
    }
};

TEST_F(ScrollViewTest, PastTheTopEdgeTheContentMovesAQuarterOfTheFinger) {
    make();
    EXPECT_DOUBLE_EQ(sv->view->y, -150);
    rt.input().touch("began", 640, 300);
    move(640, 310); // within the 20 pixels: nothing follows yet
    EXPECT_DOUBLE_EQ(sv->view->y, -150);
    move(640, 330); // locks, and follows from the last finger position
    EXPECT_DOUBLE_EQ(sv->view->y, -130);
    move(640, 370); // now past the edge: a quarter of 40
    EXPECT_DOUBLE_EQ(sv->view->y, -120);
    rt.input().touch("ended", 640, 370);
    rt.advance(600);
    EXPECT_NEAR(sv->view->y, -150, 1e-9); // sprung back
    EXPECT_EQ(touchEvents, 5);
    EXPECT_EQ(withTargetAndView, touchEvents);
}

TEST_F(ScrollViewTest, DistanceLimitHoldsThePull) {
    make({.distanceLimitVertical = 10.0});
    rt.input().touch("began", 640, 300);
    for (double y = 330; y <= 500; y += 20)
        move(640, y);
    EXPECT_DOUBLE_EQ(sv->view->y, -140);
}

TEST_F(ScrollViewTest, AFlickFlingsButNotAfterATouchLongerThan500Ms) {
    struct Case {
        double holdMs;
        bool flings;
    };
    for (const Case& c : {Case{200, true}, {520, false}}) {
        make();
        events.clear();
        rt.input().touch("began", 640, 500);
        rt.advance(c.holdMs - 50);
        for (double y = 470; y >= 380; y -= 30)
            move(640, y); // 30 pixels a frame upwards
        double atRelease = sv->view->y;
        rt.input().touch("ended", 640, 380);
        rt.advance(100);
        if (c.flings)
            EXPECT_LT(sv->view->y, atRelease - 100) << c.holdMs;
        else
            EXPECT_DOUBLE_EQ(sv->view->y, atRelease) << c.holdMs;
        rt.advance(5000);
        // The glide ends once: it dies out, or meets the content's end.
        auto ends = std::count_if(events.begin(), events.end(),
                                  [](auto& e) { return e == "stop" || e == "edge down"; });
        EXPECT_EQ(ends, 1) << c.holdMs;
        sv->removeSelf();
    }
}

TEST_F(ScrollViewTest, PinchZoomsAboutTheFingersCentre) {
    make({.zoomMax = 3.0});
    // The content point under the view's centre stays under the fingers, which pinch about it.
    auto underCentre = [&] {
        return engine::Point{(0 - sv->view->x) / sv->view->xScale, (0 - sv->view->y) / sv->view->yScale};
    };
    sv->scrollToPosition({.x = -300.0, .y = -300.0, .time = 0.0});
    engine::Point before = underCentre();
    rt.input().touch("began", 540, 360, 1);
    rt.input().touch("began", 740, 360, 2);
    rt.step();
    for (int i = 1; i <= 10; ++i) {
        move(540 - 5 * i, 360, 1);
        move(740 + 5 * i, 360, 2);
    }
    EXPECT_GT(sv->view->xScale, 1.3);
    engine::Point after = underCentre();
    EXPECT_NEAR(after.x, before.x, 4);
    EXPECT_NEAR(after.y, before.y, 1e-6);
    // Lifting a finger ends the pinch with no fling.
    rt.input().touch("ended", 540 - 50, 360, 1);
    double x = sv->view->x;
    rt.advance(500);
    EXPECT_DOUBLE_EQ(sv->view->x, x);
}

TEST_F(ScrollViewTest, ScrollToPositionLimitsAndTakesASecondByDefault) {
    make();
    auto [limitedX, limitedY] = sv->scrollToPosition({.x = 500.0, .y = -200.0});
    EXPECT_TRUE(limitedX);
    EXPECT_FALSE(limitedY);
    rt.advance(500);
    EXPECT_GT(sv->getPosition().y, -200);
    rt.advance(600);
    EXPECT_DOUBLE_EQ(sv->getPosition().x, 0);
    EXPECT_DOUBLE_EQ(sv->getPosition().y, -200);
}

TEST_F(ScrollViewTest, SetSizeKeepsThePositionWithinTheNewLimits) {
    make();
    sv->scrollToPosition({.x = -300.0, .y = -200.0, .time = 0});
    struct Case {
        std::optional<double> w, h;
        double width, height, x, y;
    };
    for (Case c : {Case{800.0, 600.0, 800, 600, -300, -200}, Case{1000.0, {}, 1000, 600, -200, -200},
                   Case{{}, 1500.0, 1000, 1500, -200, 0}}) {
        sv->setSize(c.w, c.h);
        SCOPED_TRACE(c.width);
        EXPECT_DOUBLE_EQ(sv->width(), c.width);
        EXPECT_DOUBLE_EQ(sv->height(), c.height);
        EXPECT_DOUBLE_EQ(sv->background->width(), c.width);
        EXPECT_DOUBLE_EQ(sv->background->height(), c.height);
        EXPECT_DOUBLE_EQ(sv->getPosition().x, c.x);
        EXPECT_DOUBLE_EQ(sv->getPosition().y, c.y);
    }
    // The bars follow the new size: the vertical one is gone once the content fits.
    sv->setSize({}, 600.0);
    EXPECT_DOUBLE_EQ(sv->verticalBar.middle->height(), 200);
    // At -200 the content's right edge is on the view's: a drag further left pulls on the rubber band.
    rt.input().touch("began", 640, 360);
    move(630, 360);
    move(610, 360); // locks and follows the last 20 px: now past the edge
    move(570, 360); // a quarter of 40
    EXPECT_DOUBLE_EQ(sv->getPosition().x, -230);
}

} // namespace
