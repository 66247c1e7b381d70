// A feed list at rest adds no allocation to a frame: its per-frame pass walks its rows in place.
// (What the runtime itself costs a frame, the delivery of "enterFrame" included, is measured apart.)
#include <gtest/gtest.h>

#include "activity/tableViewLibrary/tableView.h"
#include "libraries/runtime/runtime.h"
#include "support/counting_new.h"

namespace {

// Allocations of ten frames of the runtime as it stands.
long framesCost(engine::Runtime& rt) {
    g_news = 0;
    t_counting = true;
    for (int i = 0; i < 10; ++i)
        rt.step();
    t_counting = false;
    return g_news.load();
}

TEST(FeedListAllocations, ARestingListAllocatesNothingInAFrame) {
    engine::Runtime rt{gameConfig()};
    // The baseline has a frame listener too: delivering "enterFrame" costs the same for any listener.
    auto idle = rt.addEventListener("enterFrame", [](engine::Event&) { return false; });
    rt.step();
    long bare = framesCost(rt);
    rt.removeEventListener("enterFrame", idle);
    auto tv = activity::tableViewLibrary::newTableView({.width = 700, .height = 600});
    rt.stage()->insert(tv);
    for (int i = 0; i < 500; ++i)
        tv->insertRow({.rowHeight = 60.0 + (i * 37) % 341});
    rt.advance(200); // built, measured, at rest
    EXPECT_EQ(framesCost(rt) - bare, 0);
}

} // namespace
