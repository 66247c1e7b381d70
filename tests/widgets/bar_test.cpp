/*
 * Checks that a progress bar shows its value by position: the filled part slides left by the
 * missing share, or its mask does when it has one. Both tests create the runtime before the bar.
 */
#include <gtest/gtest.h>

#include "libraries/libUI/libUI.h"
#include "libraries/runtime/runtime.h"

using namespace engine;

TEST(ProgressBar, ANewBarIsHalfFullAndSlidesToItsValue) {
    Runtime rt{gameConfig()};
    auto plain = libUI::newBar();
    EXPECT_EQ(plain->bg->width(), 100);
    EXPECT_EQ(plain->bg->height(), 30);
    EXPECT_EQ(plain->bg->fill, (Color{0.8, 0.8, 0.8, 1}));
    EXPECT_EQ(plain->bar->fill, (Color{1, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(plain->bar->x, -50);

    auto b = libUI::newBar({.width = 230, .tag = "tran_box"});
    rt.stage()->insert(b);
    b->setBar(0.2, 500);
    rt.advance(250);
    // Mid-slide, x lies between the half-full start, -115, and the target, 0.2 * 230 - 230 = -184.
    EXPECT_GT(b->bar->x, 0.2 * 230 - 230);
    EXPECT_LT(b->bar->x, -115);
    rt.advance(300);
    EXPECT_DOUBLE_EQ(b->bar->x, 46 - 230.0); // 46 px show
    b->setBar(1);
    EXPECT_DOUBLE_EQ(b->bar->x, 0);
    b->setBar(0);
    EXPECT_DOUBLE_EQ(b->bar->x, -230);
}

TEST(ProgressBar, WithAMaskTheMaskMovesAndTheBarStays) {
    Runtime rt{gameConfig()};
    auto b = libUI::newBar({.width = 200, .mask = "images/mask_bar.png"});
    rt.stage()->insert(b);
    ASSERT_TRUE(b->isMask);
    ASSERT_TRUE(b->bar->mask);
    double barX = b->bar->x;
    b->setBar(0.75);
    EXPECT_EQ(b->bar->x, barX);
    // 150 - 200 = -50.
    EXPECT_DOUBLE_EQ(b->bar->mask->x, 0.75 * 200 - 200);
}
