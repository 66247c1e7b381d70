// The feed's table view beside the plain one: the same list, differing exactly where the feed's
// rules say (late press and per-frame release, the glide callback, the scroll bar's clear band, a
// deletion or a resize that leaves the content short).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "activity/tableViewLibrary/tableView.h"
#include "libraries/runtime/runtime.h"

using namespace engine;
using game::tableViewLibrary::ListRules;
namespace feed = activity::tableViewLibrary;

namespace {

struct Seen {
    std::string what; // phase and row index, "#" when the event carries a touch id
    double at;
};

// A 400x600 list at the top-left of the screen, its rows 40 px high unless told otherwise.
struct List {
    Runtime& rt;
    std::shared_ptr<feed::TableView> tv;
    std::vector<Seen> seen;
    std::vector<Event> events;
    List(Runtime& rt, bool isFeed, int rows, feed::TableViewOptions o = {}, double rowHeight = 40) : rt(rt) {
        o.width = o.width.value_or(400);
        o.height = o.height.value_or(600);
        o.onRowTouch = [this](feed::RowTouchEvent& e) {
            seen.push_back({e.phase + std::to_string(e.row->index) + (e.id ? "#" : ""), this->rt.now()});
        };
        o.listener = [this](Event& e) { events.push_back(e); };
        tv = isFeed ? feed::newTableView(o) : feed::TableView::newTableView(o);
        rt.stage()->insert(tv);
        for (int i = 0; i < rows; ++i)
            tv->insertRow({.rowHeight = rowHeight, .isTouchRow = i != 5});
        rt.step();
    }
    ~List() { tv->removeSelf(); }
    double rowY(int i) const { return tv->getContentPosition() + 40 * (i - 1) + 20; }
    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (auto& s : seen)
            out.push_back(s.what);
        return out;
    }
    auto& content() { return *tv->contentGroup(); }
};

using Steps = std::function<void(Runtime&, List&)>;

void touch(Runtime& rt, const char* phase, double x, double y) {
    rt.input().touch(phase, x, y);
    rt.step();
}

struct TouchCase {
    std::string name;
    Steps steps;
    std::vector<std::string> feed, plain;
};

TEST(FeedTableView, RowTouchesOnTheFeedListAndThePlainOne) {
    Runtime rt{gameConfig()};
    const TouchCase cases[] = {
        {"quick tap",
         [](Runtime& rt, List& l) {
             touch(rt, "began", 100, l.rowY(3));
             touch(rt, "ended", 100, l.rowY(3));
             rt.advance(100);
         },
         {"press3#", "release3"},
         {"tap3#"}},
        {"held, then lifted",
         [](Runtime& rt, List& l) {
             touch(rt, "began", 100, l.rowY(5));
             rt.advance(200);
             touch(rt, "ended", 100, l.rowY(5));
             rt.advance(100);
         },
         {"press5", "release5"},
         {"press5", "release5#"}},
        {"pressed, then 30 px up",
         [](Runtime& rt, List& l) {
             touch(rt, "began", 100, l.rowY(4));
             rt.advance(200);
             touch(rt, "moved", 100, l.rowY(4) - 40);
             touch(rt, "ended", 100, l.rowY(4) - 40);
             rt.advance(100);
         },
         {"press4", "cancelled4#"},
         {"press4", "cancelled4#"}},
        {"a row that takes no touches, dragged",
         [](Runtime& rt, List& l) {
             double y = l.rowY(6);
             touch(rt, "began", 100, y);
             rt.advance(200);
             for (int i = 1; i <= 6; ++i)
                 touch(rt, "moved", 100, y - 20 * i);
             EXPECT_LT(l.tv->getContentPosition(), -30) << "it still scrolls";
             touch(rt, "ended", 100, y - 120);
             rt.advance(100);
         },
         {},
         {}},
        {"a touch that stops a glide",
         [](Runtime& rt, List& l) {
             auto& c = l.content();
             c._velocity = -1.5, c._updateRuntime = true, c._lastTime = rt.now();
             rt.step();
             touch(rt, "began", 100, 300);
             rt.advance(300);
             EXPECT_TRUE(l.seen.empty()) << "no press from holding";
             touch(rt, "ended", 100, 300);
             rt.advance(100);
             for (auto& e : l.seen) // whichever row lay under the finger
                 std::erase_if(e.what, [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
         },
         {"press#", "release"},
         {}},
    };
    for (const auto& c : cases)
        for (bool isFeed : {true, false}) {
            SCOPED_TRACE(c.name + (isFeed ? " (feed)" : " (plain)"));
            List l(rt, isFeed, 100);
            c.steps(rt, l);
            EXPECT_EQ(l.phases(), isFeed ? c.feed : c.plain);
            if (isFeed && l.seen.size() == 2 && l.seen[0].what.back() == '#') {
                EXPECT_GE(l.seen[1].at - l.seen[0].at, 20) << "a late press's release waits 20 ms";
            }
        }
}

TEST(FeedTableView, TheFirstThirtyPixelsHoldTheListThenAPressedRowIsCancelled) {
    Runtime rt{gameConfig()};
    List l(rt, true, 100);
    double y = l.rowY(4), began = rt.now();
    touch(rt, "began", 100, y);
    while (l.seen.empty() && rt.now() < began + 300)
        rt.step();
    ASSERT_EQ(l.phases(), (std::vector<std::string>{"press4"}));
    EXPECT_GE(l.seen[0].at - began, 110) << "the first frame at or after the delay";
    EXPECT_LT(l.seen[0].at - began, 110 + Runtime::kFrameMs);
    l.events.clear();
    for (int d : {8, 16, 24})
        touch(rt, "moved", 100, y - d);
    EXPECT_EQ(l.tv->getContentPosition(), 0);
    ASSERT_EQ(l.events.size(), 3u);
    for (auto& e : l.events)
        EXPECT_EQ(e.phase, "began");
    touch(rt, "moved", 100, y - 36);
    touch(rt, "moved", 100, y - 60);
    EXPECT_LT(l.tv->getContentPosition(), 0) << "the drag has started";
    touch(rt, "ended", 100, y - 60);
    rt.advance(200);
    EXPECT_EQ(l.phases(), (std::vector<std::string>{"press4", "cancelled4#"})) << "and never a release";
}

TEST(FeedTableView, SidewaysPastTheThresholdCancelsAtEveryMoveAndHoldsNoPress) {
    Runtime rt{gameConfig()};
    for (bool isFeed : {true, false}) {
        SCOPED_TRACE(isFeed ? "feed" : "plain");
        List l(rt, isFeed, 30, {.moveXThresh = 20});
        double y = l.rowY(4);
        touch(rt, "began", 100, y);
        touch(rt, "moved", 125, y);
        touch(rt, "moved", 130, y + 2);
        rt.advance(300);
        ASSERT_GE(l.events.size(), 3u);
        EXPECT_EQ(l.events[1].phase, "began");
        EXPECT_EQ(l.events[1].extra.getString("direction"), "right");
        EXPECT_EQ(l.phases(), (std::vector<std::string>{"cancelled4#", "cancelled4#"}));
        touch(rt, "ended", 130, y + 2);
        rt.advance(100);
        // The feed still presses on the lift (a short sideways move) and releases; the plain list does not.
        EXPECT_EQ(l.phases().size(), isFeed ? 4u : 2u);
    }
}

TEST(FeedTableView, TheGlideCallbackIsToldItsDirection) {
    Runtime rt{gameConfig()};
    for (bool isFeed : {true, false}) {
        std::vector<Event> got;
        List l(rt, isFeed, 100, {.onRuntime = [&](Event& e) { got.push_back(e); }});
        auto& c = l.content();
        c._velocity = -1, c._updateRuntime = true, c._lastTime = rt.now();
        rt.advance(100);
        ASSERT_FALSE(got.empty());
        if (isFeed) {
            EXPECT_EQ(got[0].extra.getString("direction"), "down");
            EXPECT_EQ(got[0].targetObject(), l.tv->contentGroup());
            EXPECT_EQ(got[0].other.lock(), l.tv);
        } else {
            EXPECT_EQ(got[0].name, "enterFrame");
        }
    }
}

// At 60 frames per second: the frame of the stop event and how far the glide carried the content.
TEST(FeedTableView, GlidesStopOnTheFrameTheirFrictionGives) {
    Runtime rt{gameConfig()};
    struct Case {
        double v, friction, maxVelocity;
        int frame;
        double distance;
    } cases[] = {{2, 0.972, 2, 53, 782}, {5, 0.97, 5, 80, 2341}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.frame);
        List l(rt, true, 500, {.friction = k.friction, .maxVelocity = k.maxVelocity});
        auto& c = l.content();
        c._velocity = -k.v, c._updateRuntime = true, c._lastTime = rt.now();
        double start = c.y;
        int frames = 0, stoppedAt = 0;
        while (!stoppedAt && frames < 200) {
            l.events.clear();
            rt.step();
            ++frames;
            for (auto& e : l.events)
                if (e.extra.find("isStopScroll")) stoppedAt = frames;
        }
        EXPECT_EQ(stoppedAt, k.frame);
        EXPECT_NEAR(start - c.y, k.distance, 3);
    }
}

TEST(FeedTableView, TheScrollBarKeepsItsClearBand) {
    Runtime rt{gameConfig()};
    List l(rt, true, 30, {.height = 1000, .autoHideScrollBar = false, .minusScrollBar = 100}, 100);
    auto& c = l.content();
    auto bar = c._scrollBar;
    ASSERT_TRUE(bar);
    double len = bar->middleFrame->height();
    EXPECT_NEAR(len, 900.0 * 400 / 2900, 0.01);
    bar->setPositionTo(c, "top");
    EXPECT_NEAR(bar->y, 100, 1e-9);
    c.y = c.upperLimit;
    bar->move(c);
    EXPECT_NEAR(bar->y + len, 1000, 1e-6) << "it ends at the view's bottom";
    bar->setPositionTo(c, "bottom");
    EXPECT_NEAR(bar->y + len, 1000, 1e-6);
    l.tv->setMinusScrollBar(std::nullopt);
    bar->repositionY(c);
    EXPECT_NEAR(bar->middleFrame->height(), len, 1e-9);
    l.tv->setMinusScrollBar(0);
    bar->repositionY(c);
    EXPECT_NEAR(bar->middleFrame->height(), 1000.0 * 400 / 3000, 0.01);
}

// Ten rows of 80 px in a 600 px view, scrolled to the end.
TEST(FeedTableView, ShortContentAfterADeletionOrAResize) {
    Runtime rt{gameConfig()};
    for (bool isFeed : {true, false}) {
        SCOPED_TRACE(isFeed ? "feed" : "plain");
        {
            List l(rt, isFeed, 10, {}, 80);
            l.tv->scrollToY(-200, 0);
            l.tv->deleteRows({1, 2, 3});
            rt.advance(520); // the slide, then the close
            if (isFeed)
                EXPECT_EQ(l.tv->getContentPosition(), 0) << "straight to the start";
            else
                EXPECT_LT(l.tv->getContentPosition(), -20) << "eased back";
            rt.advance(600);
            EXPECT_NEAR(l.tv->getContentPosition(), 0, 1e-6);
        }
        {
            List l(rt, isFeed, 10, {}, 80);
            l.tv->scrollToY(-200, 0);
            l.tv->setSize(400, 700);
            EXPECT_EQ(l.tv->getContentPosition(), isFeed ? -100 : -200);
        }
    }
}

} // namespace
