/*
 * Checks that advancing a runtime by 1000 ms makes exactly 60 frames.
 */
#include <gtest/gtest.h>

#include "engine/core/runtime.h"

TEST(Runtime, AdvancesWholeFrames) {
    engine::Runtime rt;
    rt.advance(1000);
    EXPECT_EQ(rt.frameCount(), 60);
}
