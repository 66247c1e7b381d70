// Chapter 7's speed lines add no allocation to a frame: made once, they are moved and wrapped in
// place. (What the runtime and the fight's shaking cost a frame is measured apart, tests/bench.)
#include <gtest/gtest.h>

#include "libraries/runtime/runtime.h"
#include "scripts/chapter7.h"
#include "scripts/class/UI_Chapter.h"
#include "support/counting_new.h"
#include "support/temp_folder.h"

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

TEST(SpeedLineAllocations, TheLinesAddNothingToAFrameOfTheFight) {
    testing_support::TempFolder tmp;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(cfg);
    auto shot = UI_Chapter::newGroupScene(rt.stage(), UI_Chapter::loadLayout("chapter5e"));
    ASSERT_TRUE(shot->parallax);
    shot->isVisible = true;
    // The baseline has a frame hook too: calling one costs the same whatever it does.
    engine::Scope idle;
    rt.addFrameHook(idle, engine::FrameStage::EnterFrame, [] {});
    rt.step();
    long bare = framesCost(rt);
    idle.end();
    engine::Scope scope;
    game::SpeedLines lines(shot->parallax->groupParallax.at(4), 360, rt.random(), rt.now());
    rt.addFrameHook(scope, engine::FrameStage::EnterFrame, [&] { lines.step(rt.now()); });
    rt.step();
    double x = lines.lineLight().front().picture->x;
    EXPECT_EQ(framesCost(rt) - bare, 0);
    EXPECT_NE(lines.lineLight().front().picture->x, x); // they did move
    scope.end();
}

} // namespace
