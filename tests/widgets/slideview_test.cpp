// The slide view on the 1280-wide screen: drag bounds, release thresholds, ends and taps.
#include "libraries/libUI/libUI.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Drives a slide view with simulated touches and checks the page it settles on, the scroll offset
// and the changes it reports. make() builds a view with plain squares as pages and clears the
// reports caused by adding them, so a test sees only its own. drag() plays a whole gesture on the
// clock, since the release rule depends on both distance and time. Pages count from 1, and page p
// rests at an offset of -640 * (p - 1).
struct SlideTest : testing_support::WidgetTest {
    std::vector<libUI::SlideChange> changes;
    libUI::SlideViewPtr view;
    libUI::SlideViewPtr make(int pages, libUI::SlideViewOptions o = {}) {
        o.width = 1280, o.height = 720;
        // The page step is half the screen's width unless a test sets its own.
        if (!o.widthScroll) o.widthScroll = 640;
        o.distanceLimit = 640;
        o.onChange = [this](const libUI::SlideChange& c) { changes.push_back(c); };
        view = libUI::newSlideView(o);
        view->x = 640, view->y = 360;
        rt.stage()->insert(view);
        std::vector<ObjectPtr> list;
        for (int i = 0; i < pages; ++i)
            list.push_back(std::make_shared<Rect>(300, 300));
        view->addObject(list);
        rt.advance(20);
        changes.clear();
        return view;
    }
    // A drag from x0 to x1 in steps, released after holdMs.
    void drag(double x0, double x1, double holdMs, int steps = 4) {
        touch("began", x0, 360);
        for (int i = 1; i <= steps; ++i) {
            // The hold is split into steps + 1 equal waits, one before each move and one before
            // the release. A hold of 100 ms with 4 steps gives five waits of 20 ms.
            rt.advance(holdMs / (steps + 1));
            touch("moved", x0 + (x1 - x0) * i / steps, 360);
        }
        rt.advance(holdMs / (steps + 1));
        touch("ended", x1, 360);
        rt.advance(400);
    }
};

TEST_F(SlideTest, ReleaseThresholdsOnTheWideScreen) {
    struct Case {
        double from, to, holdMs;
        int wantPos;
    } cases[] = {
        {700, 600, 100, 3},  // short and quick: turns a page
        {700, 600, 1000, 2}, // short and slow: back (the threshold is 1280 / 3)
        {700, 250, 1000, 3}, // past 426.7 px: turns whenever released
        {600, 700, 100, 1},  // to the right: the previous page
    };
    for (const auto& c : cases) {
        make(12);
        view->setPos(2, 0);
        rt.advance(20);
        drag(c.from, c.to, c.holdMs);
        EXPECT_EQ(view->getPos(), c.wantPos) << c.from << "->" << c.to << " in " << c.holdMs;
        // Page 3 rests at -1280 and page 1 at 0.
        EXPECT_NEAR(view->groupScroll->x, -640 * (c.wantPos - 1), 1e-6);
        ASSERT_FALSE(changes.empty());
        EXPECT_EQ(changes.back().isTouch, true);
        // Removed so that the next case's touches reach only its own view.
        view->removeSelf();
    }
}

TEST_F(SlideTest, DraggingStopsAtTheAllowanceBeyondTheEnds) {
    make(12);
    touch("began", 600, 360);
    for (int i = 1; i <= 6; ++i)
        touch("moved", 600 + 200 * i, 360);
    // The finger has travelled 1200 px, but from page 1, at 0, the pages may go only distanceLimit
    // = 640 past the end.
    EXPECT_EQ(view->groupScroll->x, 640);
    touch("ended", 1800, 360);
    rt.advance(400);
    view->setPos(12, 0);
    rt.advance(20);
    touch("began", 1200, 360);
    for (int i = 1; i <= 8; ++i)
        touch("moved", 1200 - 200 * i, 360);
    // Page 12 rests at -7040, and the same allowance ends the drag at -7680 although the finger
    // moved 1600 px.
    EXPECT_EQ(view->groupScroll->x, -640 * 11 - 640);
}

TEST_F(SlideTest, NextOnTheLastPageSlidesBackAndAQuickTapDoesNothing) {
    make(3);
    view->setPos(3, 0);
    rt.advance(20);
    changes.clear();
    // The refused move still reports a change, to the page already shown, and prevPos becomes that
    // page too.
    EXPECT_FALSE(view->move("next"));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pos, 3);
    EXPECT_EQ(view->prevPos, 3);
    changes.clear();
    tapAt(640, 360);
    rt.advance(400);
    EXPECT_TRUE(changes.empty());
    // Held longer, the tap slides back to the same page.
    touch("began", 640, 360);
    rt.advance(300);
    touch("ended", 640, 360);
    // The change is reported at the release itself, before any time passes for the slide.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pos, 3);
    EXPECT_EQ(changes[0].isTouch, true);
}

TEST_F(SlideTest, PagesClampAndTimesAndAViewWithoutPages) {
    make(5, {.timeMove = 500});
    view->setPos(0);
    EXPECT_EQ(view->getPos(), 1);
    view->setPos(99);
    EXPECT_EQ(view->getPos(), 5);
    EXPECT_EQ(changes.back().timeMove, 500);
    // After 400 of the 500 ms the slide must still be short of page 5 at -2560; by 600 ms it has
    // arrived.
    rt.advance(400);
    EXPECT_GT(view->groupScroll->x, -640 * 4);
    rt.advance(200);
    EXPECT_NEAR(view->groupScroll->x, -640 * 4, 1e-6);
    auto empty = libUI::newSlideView({.width = 1280, .height = 720});
    EXPECT_FALSE(empty->move("next"));
    empty->setPos(3);
    // Without pages there is no position at all: setPos(3) is not clamped to 1 but leaves it
    // unset.
    EXPECT_FALSE(empty->getPos());
    EXPECT_FALSE(empty->getCurrentObject());
}

TEST_F(SlideTest, AddingPagesReportsPageOneAtOnce) {
    // Built without make(), which would clear the very report this test looks for.
    auto v =
        libUI::newSlideView({.width = 1280, .height = 720, .onChange = [this](const libUI::SlideChange& c) {
                                 changes.push_back(c);
                             }});
    v->addObject({std::make_shared<Rect>(10, 10), std::make_shared<Rect>(10, 10)});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].pos, 1);
    EXPECT_EQ(changes[0].timeMove, 0);
    EXPECT_FALSE(v->prevPos);
    // With no widthScroll given, the step is the full width, so the second page lies 1280 to the
    // right.
    EXPECT_EQ(v->boards[1]->fields.getNumber("dx"), 1280);
}

} // namespace
