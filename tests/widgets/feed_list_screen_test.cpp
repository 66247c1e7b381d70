// What the feed's list looks like mid-glide: transparent rows over a dark backdrop, each drawing a
// card of its own height, and the scroll bar shown below a 100 px clear band.
#include <gtest/gtest.h>

#include "activity/tableViewLibrary/tableView.h"
#include "libraries/runtime/runtime.h"
#include "support/frame.h"

using namespace engine;
using namespace testing_support;
namespace feed = activity::tableViewLibrary;

// The glide is started by hand and advanced by a fixed number of steps, so the captured frame can
// be compared with a stored picture.
TEST(FeedListScreen, MidGlideWithAClearBandAboveTheBar) {
    Runtime rt{gameConfig()};
    ASSERT_TRUE(startOffscreenVideo(rt));
    auto bg = std::make_shared<Rect>(1280, 720);
    bg->x = 640, bg->y = 360;
    bg->setFillColor(0.1, 0.12, 0.16);
    rt.stage()->insert(bg);
    auto tv = feed::newTableView({
        .x = 640.0,
        .y = 360.0,
        .width = 700.0,
        .height = 720.0,
        .hideBackground = true,
        .friction = 0.97,
        .maxVelocity = 5,
        .noLines = true,
        .onRowRender =
            [](feed::RowRenderEvent& e) {
                // A static cast without a check: the list must pass its own RowView here.
                auto rv = std::static_pointer_cast<feed::RowView>(e.row);
                // Centred and smaller than the row, the card leaves 20 px at each side and 6 px
                // above and below.
                auto card = std::make_shared<RoundedRect>(rv->_width - 40, rv->_height - 12, 10);
                card->x = rv->_width / 2, card->y = rv->_height / 2;
                // Four shades repeat with the index: row 5 gives 5 % 4 = 1, so 0.25.
                double shade = 0.2 + 0.05 * (rv->index % 4);
                card->setFillColor(shade, shade + 0.1, shade + 0.25);
                rv->insert(card);
                auto strip = std::make_shared<Rect>(8, rv->_height - 12);
                strip->x = 30, strip->y = rv->_height / 2;
                strip->setFillColor(0.95, 0.7, 0.2);
                rv->insert(strip);
            },
        .autoHideScrollBar = false,
        .rowTouchDelay = 10,
        .scrollBarOptions = {.color = {0.9, 0.9, 0.9, 1}, .width = 6},
        .minusScrollBar = 100,
    });
    rt.stage()->insert(tv);
    // Heights run from 90 to 239 without any randomness: 90, 143, 196, then 90 + 159 % 150 = 99.
    // Sixty rows far exceed the 720 px view, so there is room to glide.
    for (int i = 0; i < 60; ++i)
        tv->insertRow({.rowHeight = 90.0 + (i * 53) % 150});
    rt.step();
    // A flick upwards, caught some frames into its glide.
    auto& c = *tv->contentGroup();
    // Sets the state a released flick would leave. The last time must be now, so the first step
    // measures only its own duration; the speed of 3 is below the maxVelocity of 5.
    c._velocity = -3, c._updateRuntime = true, c._lastTime = rt.now();
    for (int i = 0; i < 20; ++i)
        rt.step();
    // Checked before the capture, so a glide that ended early is reported as such and not merely
    // as a different picture.
    ASSERT_TRUE(c._updateRuntime) << "still gliding";
    ASSERT_TRUE(c._scrollBar && c._scrollBar->isShow);
    // The band comes from minusScrollBar = 100.
    EXPECT_GE(c._scrollBar->y, 100);
    auto f = captureFrame(rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(matchesReference(f, "feed_list_glide"));
}
