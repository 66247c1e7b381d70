/*
 * Runs a table view inside a runtime and checks what rows, listeners and the scroll position show
 * after scripted touches. The fixture puts the list on the stage and keeps two records: row phases
 * joined with the row's index, and copies of the events the view sends its listener. Tests send
 * touches in screen coordinates, move time on themselves with step or advance, then compare the
 * records, the content position and the row slots. A touch and the passing of time are separate
 * calls, so their order decides whether a contact counts as a tap, a press or a drag.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"
#include "tableViewLibrary/tableView.h"

using namespace engine;
using namespace game::tableViewLibrary;

namespace {
// A 400x600 list at the top-left of the screen with 40-px rows.
struct TableViewTest : ::testing::Test {
    // Declared first, so it is built before the view and destroyed after tv has dropped its
    // reference.
    Runtime rt{gameConfig()};
    std::vector<std::string> phases;
    std::vector<Event> events;
    std::shared_ptr<TableView> tv;

    // Width, height and both callbacks are overwritten here, so a test can pass only other
    // options, such as bottomPadding. A second call points tv at a new list, but it neither
    // removes the earlier one nor clears phases and events.
    void make(int rows, TableViewOptions o = {}) {
        o.width = 400;
        o.height = 600;
        // Indexes count from 1, so a tap on the third row is recorded as "tap3".
        o.onRowTouch = [this](RowTouchEvent& e) { phases.push_back(e.phase + std::to_string(e.row->index)); };
        o.listener = [this](Event& e) { events.push_back(e); };
        tv = TableView::newTableView(o);
        rt.stage()->insert(tv);
        for (int i = 0; i < rows; ++i)
            tv->insertRow({});
        rt.step();
    }
    // Row i's centre on screen at rest.
    double rowY(int i) const { return tv->getContentPosition() + 40 * (i - 1) + 20; }
    void touch(const char* phase, double x, double y) { rt.input().touch(phase, x, y); }
    // Leaves the finger down: the caller either inspects the held list or sends "ended" to let it
    // go. Each move gets its own frame, so distance and step count set the speed: 500 to 300 in 6
    // steps is about 33 px a frame.
    void drag(double x, double y0, double y1, int steps) {
        touch("began", x, y0);
        rt.step();
        for (int i = 1; i <= steps; ++i) {
            touch("moved", x, y0 + (y1 - y0) * i / steps);
            rt.step();
        }
    }
};
} // namespace

TEST_F(TableViewTest, OnlyRowsNearTheBandAreRendered) {
    make(200);
    int rendered = 0;
    for (auto& r : tv->getRows())
        if (r && r->_view) ++rendered;
    // 600 px of height hold 15 rows of 40 px; the upper bound leaves room for three more around
    // the edges.
    EXPECT_GE(rendered, 15);
    EXPECT_LE(rendered, 18);
    EXPECT_EQ(tv->getScrollHeight(), 8000);
    EXPECT_EQ(tv->getNumRows(), 200);
}

TEST_F(TableViewTest, QuickTapGivesOnlyTapAndRestingGivesPressThenRelease) {
    make(20);
    touch("began", 100, rowY(3));
    rt.step(); // 17 ms: shorter than the 110 ms rest
    touch("ended", 100, rowY(3));
    rt.step();
    EXPECT_EQ(phases, (std::vector<std::string>{"tap3"}));
    phases.clear();
    touch("began", 100, rowY(5));
    // 200 ms outlasts the 110 ms rest, so the press arrives while the finger is still down.
    rt.advance(200);
    EXPECT_EQ(phases, (std::vector<std::string>{"press5"}));
    EXPECT_EQ(tv->getRowAtIndex(5)->_cell->fill, tv->getRowAtIndex(5)->_rowColor->over);
    // Once a row has been pressed, the lift reports a release instead of a tap.
    touch("ended", 100, rowY(5));
    rt.step();
    EXPECT_EQ(phases, (std::vector<std::string>{"press5", "release5"}));
}

TEST_F(TableViewTest, SmallMovesHoldTheListAndThirtyPixelsCancelThePress) {
    make(40);
    double y0 = rowY(4);
    touch("began", 100, y0);
    rt.advance(200);
    // 20 px from the start stays within the 30 px allowance: the list holds still and the press
    // lives on.
    touch("moved", 100, y0 - 20);
    rt.step();
    EXPECT_EQ(tv->getContentPosition(), 0);
    EXPECT_EQ(events.back().phase, "began"); // the listener sees the held move as "began"
    // 40 px from the start passes the allowance, so the row gets "cancelled" and no release.
    touch("moved", 100, y0 - 40);
    rt.step();
    EXPECT_EQ(phases, (std::vector<std::string>{"press4", "cancelled4"}));
    touch("moved", 100, y0 - 80);
    rt.step();
    EXPECT_LT(tv->getContentPosition(), 0);
}

TEST_F(TableViewTest, PullPastTheStartAtHalfSpeedStopsAt150ThenSnapsBack) {
    make(40);
    drag(100, 100, 200, 10); // 30 px held by the dead zone, then the list follows at half speed
    double p = tv->getContentPosition();
    // Roughly (100 - 30) / 2 = 35, below the 50 that half speed without the dead zone would give.
    EXPECT_GT(p, 0);
    EXPECT_LT(p, 50);
    // The finger travels 500 px, far more than the stop at 150 needs even at half speed.
    drag(100, 100, 600, 20);
    EXPECT_DOUBLE_EQ(tv->getContentPosition(), 150);
    EXPECT_TRUE(events.back().extra.getBool("isLimit"));
    // The limit carries the name "bottom" although the list is pulled past its start.
    EXPECT_EQ(events.back().extra.getString("limit"), "bottom");
    touch("ended", 100, 600);
    // The way back takes time: the list is still displaced 200 ms after the lift and at rest by
    // 500 ms.
    rt.advance(200);
    EXPECT_GT(tv->getContentPosition(), 0);
    rt.advance(300);
    EXPECT_DOUBLE_EQ(tv->getContentPosition(), 0);
}

TEST_F(TableViewTest, AFlingGlidesAndATouchOnTheGlidingListStopsItWithNoRowPhases) {
    make(200);
    drag(100, 500, 300, 6);
    touch("ended", 100, 300);
    double atRelease = tv->getContentPosition();
    rt.step();
    // No jump at release: the first glide frame moves by at most the top speed.
    EXPECT_LE(std::fabs(tv->getContentPosition() - atRelease), 2 * Runtime::kFrameMs + 1e-6);
    rt.advance(100);
    EXPECT_LT(tv->getContentPosition(), atRelease);
    // Proves the list is still gliding; on a resting list the next touch would press a row.
    EXPECT_GT(std::fabs(tv->contentGroup()->_velocity), 0.05);
    phases.clear();
    touch("began", 100, 300);
    // Long enough for a press to show up in phases if the touch reached a row.
    rt.advance(200);
    touch("ended", 100, 300);
    rt.step();
    EXPECT_TRUE(phases.empty());
    double stopped = tv->getContentPosition();
    rt.advance(200);
    EXPECT_EQ(tv->getContentPosition(), stopped);
}

TEST_F(TableViewTest, DeletingRowsLeavesGapsAndUnrenderedOnesFinishAtOnce) {
    make(100);
    bool done = false;
    tv->deleteRows({2}, {}, [&] { done = true; });
    EXPECT_TRUE(tv->isDeletingRow());
    rt.advance(400);
    std::vector<std::string> lines;
    // The sink is swapped only around the refused call. It goes back before the ASSERT, which can
    // leave the test early while the lambda still refers to the local lines.
    auto old = setLogSink([&](const std::string& l) { lines.push_back(l); });
    tv->deleteRows({3}); // refused while the slide runs
    setLogSink(old);
    ASSERT_EQ(lines.size(), 1u);
    rt.advance(200);
    EXPECT_TRUE(done);
    // The slot stays as a null entry, so row 3 keeps index 3, while getNumRows counts only the 99
    // rows left.
    EXPECT_EQ(tv->getRows()[2], nullptr);
    EXPECT_EQ(tv->getNumRows(), 99);
    EXPECT_EQ(tv->getRowAtIndex(2), nullptr);
    EXPECT_EQ(tv->getRows()[3]->index, 3);
    // Rows far below the band have no views: their deletion completes at once.
    done = false;
    tv->deleteRows({90, 95}, {}, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(tv->isDeletingRow());
    EXPECT_EQ(tv->getNumRows(), 97);
}

// A deletion runs to its end whatever happens during the slide, and a sliding row takes no touch.
TEST_F(TableViewTest, ADeletionEndsWhateverHappensDuringItsSlide) {
    // One disturbance: its name for failure messages, the action run 100 ms into the slide, and
    // the row phases expected from it.
    struct Case {
        const char* what;
        std::function<void(TableViewTest&)> during;
        std::vector<std::string> phases;
    } cases[] = {
        {"a tap on the sliding row",
         [](TableViewTest& t) {
             t.touch("began", 100, t.rowY(2));
             t.rt.step();
             t.touch("ended", 100, t.rowY(2));
         },
         {}},
        {"a rest on the sliding row", [](TableViewTest& t) { t.touch("began", 100, t.rowY(2)); }, {}},
        {"its view rebuilt", [](TableViewTest& t) { t.tv->reloadData(true); }, {}},
        {"the list scrolled far away", [](TableViewTest& t) { t.tv->scrollToY(-3000, 0); }, {}},
        {"the list resized", [](TableViewTest& t) { t.tv->setSize(400, 500, true); }, {}},
    };
    for (const auto& c : cases) {
        make(100);
        phases.clear();
        // A counter rather than a flag, so a callback that ran twice would fail the test too.
        int done = 0;
        tv->deleteRows({2}, {}, [&] { ++done; });
        rt.advance(100);
        c.during(*this);
        rt.advance(100);
        EXPECT_EQ(phases, c.phases) << c.what;
        rt.advance(400);
        touch("ended", 100, rowY(2)); // a touch still down lifts
        rt.step();
        EXPECT_EQ(done, 1) << c.what;
        EXPECT_FALSE(tv->isDeletingRow()) << c.what;
        EXPECT_EQ(tv->getRows()[2], nullptr) << c.what;
        EXPECT_EQ(*tv->getRows()[3]->y, *tv->getRows()[1]->y + 40) << c.what; // the gap closed
        // Takes the list off the stage before the next case builds its own in the same place.
        tv->removeSelf();
    }
}

TEST_F(TableViewTest, DeletingAllRowsDuringASlideLetsTheNextDeletionRun) {
    make(20);
    tv->deleteRows({2});
    rt.advance(100);
    tv->deleteAllRows();
    // Clearing the list ends the deletion state at once, without waiting for the slide; otherwise
    // the deletion below would be refused.
    EXPECT_FALSE(tv->isDeletingRow());
    for (int i = 0; i < 5; ++i)
        tv->insertRow({});
    rt.step();
    bool done = false;
    tv->deleteRows({3}, {}, [&] { done = true; });
    rt.advance(600);
    EXPECT_TRUE(done);
    EXPECT_EQ(tv->getNumRows(), 4);
}

// clearFocus lets go of the touch the list follows, and of no other.
TEST_F(TableViewTest, ClearFocusReleasesTheTouchItHolds) {
    make(20);
    auto other = std::make_shared<Rect>(10, 10);
    rt.stage()->insert(other);
    // Touch 0 belongs to an unrelated object, while the list takes touch 3.
    rt.input().setFocus(other, 0);
    rt.input().touch("began", 100, rowY(4), 3);
    rt.step();
    // Without this the null check after clearFocus would also pass if the list had never taken the
    // touch.
    ASSERT_NE(rt.input().focus(3), nullptr);
    tv->clearFocus();
    EXPECT_EQ(rt.input().focus(3), nullptr);
    EXPECT_EQ(rt.input().focus(0), other);
}

TEST_F(TableViewTest, InsertAtAnIndexRenumbersAndScrollToIndexReportsItsDirection) {
    make(5);
    // The old rows 2 to 5 move to 3 to 6.
    tv->insertRow({.id = std::string("new"), .index = 2});
    EXPECT_EQ(tv->getIndexAtId(std::string("new")), 2);
    EXPECT_EQ(tv->getRows()[3]->id, Value(2.0)); // ids stay; indexes move
    EXPECT_EQ(tv->getRows()[6]->index, 6);
    // Row 1 is already at the start, so there is no direction to report; index 42 does not exist
    // and gives no value.
    EXPECT_EQ(tv->scrollToIndex(1), std::string("none"));
    EXPECT_EQ(tv->scrollToIndex(42), std::nullopt);
    make(100);
    EXPECT_EQ(tv->scrollToIndex(100, 0.0), std::string("down"));
    // 100 rows make 4000 px, so the last row meets the lower edge at 600 - 4000 = -3400. With a
    // time of 0 the position is right without a step.
    EXPECT_DOUBLE_EQ(tv->getContentPosition(), 600 - 4000);
}

TEST_F(TableViewTest, ShortListsHaveTheViewsHeightAndNoBar) {
    make(3, {.bottomPadding = 10});
    // Three rows fill only 120 px, so the scroll height falls back to the view's own 600.
    EXPECT_EQ(tv->getScrollHeight(), 600);
    EXPECT_EQ(tv->contentGroup()->_scrollBar, nullptr);
    EXPECT_EQ(tv->contentGroup()->upperLimit, -10);
}

TEST_F(TableViewTest, ScrollBarThumbAndFade) {
    make(30); // 1200 px of rows in 600
    auto bar = tv->contentGroup()->_scrollBar;
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(bar->middleFrame->height(), 200);
    drag(100, 500, 300, 6);
    EXPECT_EQ(bar->alpha, 1);
    touch("ended", 100, 300);
    // Leaves time for the glide to run out and for the bar to fade after it.
    rt.advance(5000);
    EXPECT_EQ(bar->alpha, 0);
}

TEST_F(TableViewTest, RemovingAGroupThatHoldsTheViewTakesItsFrameStepOff) {
    make(50);
    auto outer = std::make_shared<Group>();
    auto inner = std::make_shared<Group>();
    rt.stage()->insert(outer);
    outer->insert(inner);
    inner->insert(tv);
    auto row = tv->getRowAtIndex(1);
    auto timer = rt.timers().performWithDelay(1000, [] {});
    row->timer = timer;
    // Checked before the removal, so that the later false shows a listener that went away.
    EXPECT_TRUE(rt.hasEventListener("enterFrame"));
    // The view sits two groups down; removing the outermost must still reach it, its frame
    // listener and the timer held by its row.
    outer->removeSelf();
    EXPECT_FALSE(rt.hasEventListener("enterFrame"));
    EXPECT_EQ(timer->state(), TimerState::Cancelled);
}
