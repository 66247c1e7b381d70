/*
 * Sends touches at points on the stage and checks which objects hear of them and in what order.
 * The fixture's rect builds a rectangle whose listener writes "name:phase" to log and returns the
 * given answer, where true consumes the touch. The display tests at the end work on the object
 * tree directly: hit tests through nested transforms, removal and anchoring.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
struct TouchTest : ::testing::Test {
    Runtime rt;
    std::vector<std::string> log;

    // Without a parent the rectangle goes straight onto the stage. Objects inserted later lie
    // above earlier ones, so the order of the calls decides who is asked first.
    std::shared_ptr<Rect> rect(const std::string& name, double x, double y, double w, double h, bool consume,
                               const GroupPtr& parent = nullptr) {
        auto r = std::make_shared<Rect>(w, h);
        r->x = x;
        r->y = y;
        r->name = name;
        r->addEventListener("touch", [this, name, consume](Event& e) {
            log.push_back(name + ":" + e.phase);
            return consume;
        });
        (parent ? parent : rt.stage())->insert(r);
        return r;
    }
};
} // namespace

TEST_F(TouchTest, PropagatesFromTheTopmostDownUntilConsumed) {
    rect("bottom", 100, 100, 100, 100, true);
    auto group = std::make_shared<Group>();
    rt.stage()->insert(group);
    group->addEventListener("touch", [&](Event& e) {
        log.push_back("group:" + e.phase);
        return false;
    });
    rect("inner", 100, 100, 50, 50, false, group);
    rect("top", 100, 100, 20, 20, false);
    rt.input().touch("began", 100, 100);
    // The last one inserted is asked first, and a group after its child. The first three return
    // false and let the touch go on; "bottom" returns true and ends it.
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "inner:began", "group:began", "bottom:began"}));
}

TEST_F(TouchTest, FocusHandsLaterPhasesToTheFocusedObject) {
    auto a = rect("a", 100, 100, 50, 50, true);
    auto b = rect("b", 400, 100, 50, 50, true);
    // A second listener beside the logging one from rect. It still runs although the first
    // returned true, so consuming a touch does not cut off the same object's other listeners.
    a->addEventListener("touch", [&](Event& e) {
        if (e.phase == "began") rt.input().setFocus(a, e.id);
        return true;
    });
    rt.input().touch("began", 100, 100, 3);
    rt.input().touch("moved", 400, 100, 3); // over b, but a holds the focus
    rt.input().touch("ended", 400, 100, 3);
    // "b" lies under the later phases but logs nothing, since touch id 3 belongs to "a" until it
    // ends.
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
    log.clear();
    rt.input().touch("began", 400, 100, 3); // the focus ended with the touch
    EXPECT_EQ(log, (std::vector<std::string>{"b:began"}));
}

TEST_F(TouchTest, HiddenObjectsTakeNothingUnlessHitTestable) {
    auto hidden = rect("hidden", 100, 100, 50, 50, true);
    hidden->isVisible = false;
    auto clear = rect("clear", 100, 100, 50, 50, true);
    // An alpha of 0 keeps an object from being touched just as isVisible = false does, but
    // isHitTestable below lifts it for this one.
    clear->alpha = 0;
    rt.input().touch("began", 100, 100);
    EXPECT_TRUE(log.empty());
    clear->isHitTestable = true;
    rt.input().touch("began", 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"clear:began"}));
    // ...but a hidden ancestor hides it all the same.
    log.clear();
    auto g = std::make_shared<Group>();
    g->isVisible = false;
    rt.stage()->insert(g);
    auto inside = rect("inside", 100, 100, 50, 50, true, g);
    inside->isHitTestable = true;
    // It is still hit-testable at this spot and would take the next touch, so the log would not be
    // empty.
    clear->removeSelf();
    rt.input().touch("began", 100, 100);
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, UntakenTouchesReachTheGlobalListenerAndTapsCount) {
    std::vector<std::string> global;
    rt.addEventListener("touch", [&](Event& e) {
        global.push_back(e.phase);
        return true;
    });
    std::vector<int> taps;
    auto r = std::make_shared<Rect>(50, 50);
    r->x = r->y = 300;
    r->addEventListener("tap", [&](Event& e) {
        taps.push_back(e.numTaps);
        return true;
    });
    rt.stage()->insert(r);
    // Nothing lies at this point, so both phases fall through to the listener on the runtime.
    rt.input().touch("began", 10, 10);
    rt.input().touch("ended", 10, 10);
    // Compared before the taps begin, so what those touches might send to the global listener
    // plays no part.
    EXPECT_EQ(global, (std::vector<std::string>{"began", "ended"}));
    for (int i = 0; i < 2; ++i) {
        rt.input().touch("began", 300, 300);
        rt.step();
        // Lifted two units across and one down from where it began: a small shift still makes a
        // tap.
        rt.input().touch("ended", 302, 301);
        rt.step();
    }
    // The second tap follows the first closely in place and time, so it counts as number 2.
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
}

TEST_F(TouchTest, RemovedObjectsAreSafeToTouchAndToHold) {
    auto a = rect("a", 100, 100, 50, 50, true);
    a->addEventListener("touch", [&](Event& e) {
        // The focus is taken just before the removal, so the later phases are aimed at an object
        // that is no longer on the stage. They must be dropped: the log keeps its one "began".
        rt.input().setFocus(a, e.id);
        a->removeSelf(); // removed inside its own listener
        return true;
    });
    rt.input().touch("began", 100, 100);
    rt.input().touch("moved", 110, 100);
    rt.input().touch("ended", 110, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began"}));
    // The test's own pointer keeps the object in memory; not being live means it has been removed,
    // not freed.
    EXPECT_FALSE(a->isLive());
    // Every operation on the dead handle does nothing.
    auto child = std::make_shared<Rect>(1, 1);
    auto deadGroup = std::make_shared<Group>();
    rt.stage()->insert(deadGroup);
    deadGroup->removeSelf();
    deadGroup->insert(child);
    // A removed group refuses new children.
    EXPECT_EQ(deadGroup->numChildren(), 0u);
    // An id of 0 means that no listener was added.
    EXPECT_EQ(a->addEventListener("touch", [](Event&) { return true; }), 0u);
    a->toFront();
    a->removeSelf();
    EXPECT_EQ(a->parent(), nullptr);
}

// Touches carry their point down the tree a level at a time; what they find must be what each
// shape's own test finds through every ancestor at once, across turned, scaled, content-anchored
// and clipping levels.
TEST(Display, TouchesFindWhatEachShapeFindsThroughEveryLevel) {
    Runtime rt;
    auto outer = std::make_shared<Group>();
    outer->x = 300;
    outer->y = 200;
    outer->rotation = 30;
    outer->xScale = 1.5;
    outer->yScale = 0.75;
    rt.stage()->insert(outer);
    // Placed by its content: the anchor is a point within the box around its children, so each
    // child inserted below can shift the whole group.
    auto anchored = std::make_shared<Group>();
    anchored->anchorChildren = true;
    anchored->anchorX = 0.25;
    anchored->anchorY = 0.75;
    anchored->rotation = -50;
    outer->insert(anchored);
    auto clip = std::make_shared<Container>(120, 90);
    clip->x = 40;
    clip->rotation = 15;
    anchored->insert(clip);
    std::vector<ObjectPtr> shapes{std::make_shared<Rect>(200, 40), std::make_shared<Circle>(35),
                                  std::make_shared<Polygon>(std::vector<double>{0, 0, 80, 10, 30, 70})};
    shapes[1]->x = -60;
    shapes[2]->x = 70;
    shapes[2]->y = 50;
    // A negative scale mirrors the polygon, so the way back from a content point has to flip it
    // too.
    shapes[2]->xScale = -1.2;
    anchored->insert(shapes[1]);
    anchored->insert(shapes[2]);
    clip->insert(shapes[0]); // wider than its clip, so its ends take nothing
    // The hits are collected for "touch", so each shape gets a listener for it; what it returns is
    // not used here.
    for (auto& s : shapes)
        s->addEventListener("touch", [](Event&) { return false; });
    int hits = 0, clipped = 0;
    // A grid of 58 by 58 points over the area where the tree lies.
    for (double y = 0; y <= 400; y += 7)
        for (double x = 100; x <= 500; x += 7) {
            std::vector<ObjectPtr> found;
            collectHits(rt.stage(), x, y, "touch", found);
            for (auto& s : shapes) {
                // The shape's own test takes the point through all its ancestors but knows nothing
                // of the clip, which is added by hand for shapes[0] below.
                bool own = s->hitTest(x, y);
                if (s == shapes[0]) {
                    // The clip's bounds are in its own turned coordinates, so the content point is
                    // converted before it is compared.
                    Point c = clip->contentToLocal(x, y);
                    // Counts the points that the shape covers but its container cuts off.
                    clipped += own && !clip->clipBounds().contains(c.x, c.y);
                    own = own && clip->clipBounds().contains(c.x, c.y);
                }
                bool walked = std::find(found.begin(), found.end(), s) != found.end();
                EXPECT_EQ(walked, own) << "at " << x << ", " << y;
                hits += walked;
            }
        }
    // Guards against an empty sweep: if no point met a shape, the comparison above would pass
    // without proving anything.
    EXPECT_GT(hits, 100);
    EXPECT_GT(clipped, 10);
}

TEST(Display, FinaliseRunsForEveryRemovedObjectAndAnchorsPlaceGroups) {
    Runtime rt;
    auto g = std::make_shared<Group>();
    auto r = std::make_shared<Rect>(100, 50);
    r->x = 200;
    r->y = 100;
    g->insert(r);
    rt.stage()->insert(g);
    int finalised = 0;
    // Counts first, then returns false through the comma operator.
    r->addEventListener("finalize", [&](Event&) { return ++finalised, false; });
    g->addEventListener("finalize", [&](Event&) { return ++finalised, false; });
    // A group anchored by its content: its anchor point sits at its position.
    g->anchorChildren = true;
    g->anchorX = 0;
    g->anchorY = 0;
    g->x = 10;
    g->y = 20;
    // The group's top left corner, anchor 0, 0, sits at 10, 20. The rect is its only child, so its
    // edges land there even though its own position is 200, 100.
    Bounds b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 10);
    EXPECT_DOUBLE_EQ(b.yMin, 20);
    Point p = r->localToContent(0, 0);
    Point back = r->contentToLocal(p.x, p.y);
    EXPECT_NEAR(back.x, 0, 1e-9);
    g->removeSelf();
    // Removing the group finalises its child as well: one call for each.
    EXPECT_EQ(finalised, 2);
    EXPECT_FALSE(r->isLive());
}
