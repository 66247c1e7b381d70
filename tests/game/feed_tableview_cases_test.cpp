// The feed's table view: its operations' edge cases, its warnings word for word, and the pull
// limits and glides of its scroller, on the feed's list (one implementation with the plain one).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "activity/tableViewLibrary/tableView.h"
#include "libraries/runtime/runtime.h"
#include "support/log_capture.h"

using namespace engine;
namespace feed = activity::tableViewLibrary;

namespace {

struct FeedList : ::testing::Test {
    Runtime rt{gameConfig()};
    testing_support::LogCapture log;
    feed::TableViewPtr tv;
    std::vector<Event> events;
    std::vector<std::string> touches;

    void make(int rows, feed::TableViewOptions o = {}, double rowHeight = 40) {
        o.width = 400;
        o.height = o.height.value_or(600);
        o.listener = [this](Event& e) { events.push_back(e); };
        o.onRowTouch = [this](feed::RowTouchEvent& e) {
            touches.push_back(e.phase + std::to_string(e.row->index));
        };
        tv = feed::newTableView(o);
        rt.stage()->insert(tv);
        for (int i = 0; i < rows; ++i)
            tv->insertRow({.rowHeight = rowHeight});
        rt.step();
        log.lines.clear();
    }
    feed::ScrollContent& c() { return *tv->contentGroup(); }
    void touch(const char* phase, double x, double y) {
        rt.input().touch(phase, x, y);
        rt.step();
    }
    std::vector<Event> scrollEvents(const char* field) const {
        std::vector<Event> out;
        for (auto& e : events)
            if (e.extra.find(field)) out.push_back(e);
        return out;
    }
    double rowTop(int i) { return *tv->getRows()[i]->y - tv->getRows()[i]->_height / 2; }
};

TEST_F(FeedList, InsertingAtAnIndexMovesTheRestAndBuildsTheNewRowOnTheNextFrame) {
    make(3);
    tv->insertRow({.index = 1, .rowHeight = 60});
    EXPECT_EQ(tv->getNumRows(), 4);
    EXPECT_EQ(tv->getRowAtIndex(2)->index, 2);
    EXPECT_EQ(tv->getRowAtIndex(2)->id, Value(1.0)) << "ids stay";
    EXPECT_EQ(tv->getRowAtIndex(2)->y, 60 - 300) << "its view moved one new row down at once";
    EXPECT_FALSE(tv->getRowAtIndex(1)) << "built by the next frame, not by the insert";
    rt.step();
    EXPECT_TRUE(tv->getRowAtIndex(1));
    tv->insertRow({.index = 99});
    EXPECT_TRUE(tv->getRows()[5]) << "beyond the end appends";
}

TEST_F(FeedList, LookupsCopiesAndRowsFarAway) {
    make(100);
    EXPECT_FALSE(tv->getIndexAtId(Value(std::string("nobody"))));
    EXPECT_EQ(tv->getIndexAtId(Value(7.0)), 7);
    tv->setParamsRow(3, Record{{"name", std::string("a")}});
    auto copy = tv->getParamsRow(3);
    ASSERT_TRUE(copy);
    copy->set("name", std::string("b"));
    EXPECT_EQ(tv->getParamsRow(3)->getString("name"), "a") << "a copy changes nothing";
    EXPECT_FALSE(tv->getRowAtIndex(90));
    tv->setRowColor(90, Color{1, 0, 0, 1}, Color{0, 1, 0, 1});
    EXPECT_FALSE(tv->getRowAtIndex(90)) << "coloured without being built";
    EXPECT_EQ(tv->getRows()[90]->_rowColor->def, (Color{1, 0, 0, 1}));
}

TEST_F(FeedList, DeletionsAndClearing) {
    make(3);
    tv->deleteRows({2});
    rt.advance(1100);
    EXPECT_EQ(tv->getNumRows(), 2);
    EXPECT_FALSE(tv->getRows()[2]);
    EXPECT_DOUBLE_EQ(rowTop(3), rowTop(1) + 40) << "row 3 under row 1";
    EXPECT_EQ(tv->getRowAtIndex(3)->index, 3);
    tv->insertRow({});
    EXPECT_TRUE(tv->getRows()[4]) << "the next row goes after the highest index";

    make(40);
    ASSERT_TRUE(c()._scrollBar);
    tv->scrollToY(-300, 0);
    tv->deleteAllRows();
    EXPECT_EQ(tv->getContentPosition(), 0);
    EXPECT_EQ(tv->getScrollHeight(), 0);
    EXPECT_FALSE(c()._scrollBar);
}

TEST_F(FeedList, ARowRenderThatSetsItsHeightLaysOutTheRestByTheNextFrame) {
    feed::TableViewPtr* list = &tv;
    make(0, {.onRowRender = [list](feed::RowRenderEvent& e) {
             auto rv = std::static_pointer_cast<feed::RowView>(e.row);
             (*list)->setHeightRow(rv->index, 40.0 + 10 * rv->index);
         }});
    for (int i = 0; i < 5; ++i)
        tv->insertRow({});
    rt.step();
    double top = 0;
    for (int i = 1; i <= 5; ++i) {
        EXPECT_DOUBLE_EQ(rowTop(i) + 300, top) << i;
        top += 40 + 10 * i;
    }
    EXPECT_EQ(tv->getScrollHeight(), 600) << "never less than the view";
}

TEST_F(FeedList, ScrollsByProgram) {
    make(50);
    EXPECT_EQ(tv->scrollToIndex(1, 0.0), "none");
    EXPECT_EQ(tv->getContentPosition(), 0);
    EXPECT_EQ(tv->scrollToIndex(50, 0.0), "down");
    EXPECT_EQ(tv->getContentPosition(), 600 - 2000);
    EXPECT_FALSE(tv->scrollToIndex(77));
    bool done = false;
    tv->scrollToY(-123, 0, [&] { done = true; });
    EXPECT_TRUE(done) << "time 0 completes inside the call";
    EXPECT_EQ(tv->getContentPosition(), -123);
}

TEST_F(FeedList, RemovalScaleAndWarnings) {
    make(50);
    auto outer = std::make_shared<Group>();
    rt.stage()->insert(outer);
    outer->insert(tv);
    tv->xScale = 2;
    rt.step();
    tv->yScale = 0.5;
    rt.step();
    EXPECT_EQ(tv->xScale, 1);
    EXPECT_EQ(tv->yScale, 1);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "TableView\tDoes not support scaling"), 2);

    log.lines.clear();
    tv->insertRow({.index = 1, .isCategory = true});
    tv->deleteRow(99);
    tv->deleteRow(1);
    tv->deleteRows({});
    tv->deleteRows({2, 99});
    tv->deleteRows({1});
    c()._velocity = 1;
    tv->deleteRow(2);
    c()._velocity = 0;
    tv->deleteRows({3});
    tv->deleteRow(4);
    EXPECT_EQ(
        log.lines,
        (std::vector<std::string>{
            "WARNING: deleteRow( 99 ) - Row does not exist", "Warning: deleting categories is not supported",
            "Warning: deleteRows accepts a table with at least one row index as a parameter. Ex.: "
            "tableView:deleteRows( { 1, 3, 5 } )",
            "WARNING: deleteRows on rowIndex 99 - Row does not exist",
            "Warning: deleteRows on rowIndex 1 - deleting categories is not supported",
            "Warning: A row cannot be deleted whilst the tableView is scrolling",
            "Warning: A row cannot be deleted while another row's deletion animation is running."}));
    EXPECT_EQ(tv->getNumRows(), 50) << "only the one deletion that passed its checks";

    EXPECT_TRUE(rt.hasEventListener("enterFrame"));
    outer->removeSelf();
    EXPECT_FALSE(rt.hasEventListener("enterFrame"));
}

TEST_F(FeedList, PullsPastTheStartStopAtTheirDistanceAndTheEndHasNone) {
    make(40);
    touch("began", 100, 100);
    for (int y = 130; y <= 600; y += 20)
        touch("moved", 100, y);
    EXPECT_EQ(tv->getContentPosition(), 150);
    // Every move from the one that reached the bound on is held there and says so.
    int held = 0;
    bool reached = false;
    for (auto& e : events) {
        if (e.phase != "moved") continue;
        const Value* isLimit = e.extra.find("isLimit");
        ASSERT_TRUE(isLimit);
        reached = reached || *isLimit == Value(true);
        if (!reached) continue;
        ++held;
        EXPECT_EQ(*isLimit, Value(true));
        EXPECT_EQ(e.extra.getString("limit"), "bottom");
    }
    EXPECT_GT(held, 5);
    touch("ended", 100, 600);
    rt.advance(500);
    EXPECT_NEAR(tv->getContentPosition(), 0, 1e-6);

    // Past the end without a bound: half the finger's way.
    tv->scrollToY(c().upperLimit, 0);
    touch("began", 100, 500);
    for (int y = 460; y >= -1500; y -= 20)
        touch("moved", 100, y);
    EXPECT_LT(tv->getContentPosition(), c().upperLimit - 600);
    touch("ended", 100, -1500);
}

TEST_F(FeedList, AHeldDragDoesNotGlideAndATapAtRestReportsTheStart) {
    make(200);
    touch("began", 100, 500);
    for (int y = 460; y >= 100; y -= 40)
        touch("moved", 100, y);
    rt.advance(600);
    touch("moved", 100, 60);
    touch("ended", 100, 20);
    double at = tv->getContentPosition();
    rt.advance(200);
    EXPECT_EQ(tv->getContentPosition(), at) << "held over 500 ms: no glide";

    make(200);
    events.clear();
    touch("began", 100, 300);
    rt.input().touch("ended", 100, 300);
    events.clear();
    rt.step();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].extra.find("isStopScroll"));
    EXPECT_EQ(events[1].extra.getString("limit"), "bottom");
    EXPECT_EQ(tv->getContentPosition(), 0);
}

TEST_F(FeedList, AShortListHasEqualLimitsAndAReleaseAboveItsRestIsTheEnd) {
    make(5);
    EXPECT_EQ(c().bottomLimit, c().upperLimit);
    touch("began", 100, 300);
    for (int y = 260; y >= 100; y -= 40)
        touch("moved", 100, y);
    EXPECT_LT(tv->getContentPosition(), 0);
    events.clear();
    rt.input().touch("ended", 100, 100);
    rt.advance(500);
    auto limits = scrollEvents("limitReached");
    ASSERT_EQ(limits.size(), 1u);
    EXPECT_EQ(limits[0].extra.getString("limit"), "top");
    EXPECT_NEAR(tv->getContentPosition(), 0, 1e-6);
}

TEST_F(FeedList, OnlyTheFirstScrollBarMovesTheListToItsStart) {
    make(0);
    tv->scrollToY(-50, 0);
    for (int i = 0; i < 40; ++i)
        tv->insertRow({});
    rt.step();
    EXPECT_EQ(tv->getContentPosition(), 0);
    tv->deleteAllRows();
    tv->scrollToY(-50, 0);
    for (int i = 0; i < 40; ++i)
        tv->insertRow({});
    rt.step();
    EXPECT_TRUE(c()._scrollBar);
    EXPECT_EQ(tv->getContentPosition(), -50);
}

TEST_F(FeedList, ALockedListPressesAndReleasesRowsWithoutLimitsAndTakesNoFocus) {
    make(40, {.isLocked = true});
    touch("began", 100, 100);
    rt.advance(200);
    touch("ended", 100, 100);
    rt.step();
    EXPECT_EQ(touches, (std::vector<std::string>{"press3", "release3"}));
    ASSERT_FALSE(events.empty());
    for (auto& e : events)
        EXPECT_FALSE(e.extra.find("limit") || e.extra.find("isLimit"));

    Event e;
    e.name = "touch", e.phase = "moved", e.x = 100, e.y = 300;
    tv->setFocus(e);
    EXPECT_FALSE(c()._isFocus) << "locked";
    tv->setIsLocked(false);
    tv->setFocus(e);
    EXPECT_TRUE(c()._isFocus);
    double startY = c()._startYPos;
    e.y = 200;
    tv->setFocus(e);
    EXPECT_EQ(c()._startYPos, startY) << "a list that holds a touch keeps it";
}

} // namespace

namespace {

TEST(FeedLists, TwoListsShareNothing) {
    Runtime rt{gameConfig()};
    auto a = feed::newTableView({.width = 400, .height = 600});
    auto b = feed::newTableView({.left = 500, .width = 400, .height = 600, .distanceLimitTop = 60.0});
    rt.stage()->insert(a);
    rt.stage()->insert(b);
    for (int i = 0; i < 40; ++i) {
        a->insertRow({});
        b->insertRow({.rowHeight = 80});
    }
    rt.step();
    EXPECT_NE(&a->scroller(), &b->scroller());
    EXPECT_NE(a->contentGroup()->_scrollBar, b->contentGroup()->_scrollBar);
    EXPECT_NE(a->contentGroup()->upperLimit, b->contentGroup()->upperLimit);
    // A pull on the second list stops at its own bound and leaves the first where it was.
    rt.input().touch("began", 700, 100);
    for (int y = 140; y <= 600; y += 20) {
        rt.input().touch("moved", 700, y);
        rt.step();
    }
    EXPECT_EQ(b->getContentPosition(), 60);
    EXPECT_EQ(a->getContentPosition(), 0);
    rt.input().touch("ended", 700, 600);
    a->removeSelf();
    b->removeSelf();
}

} // namespace
