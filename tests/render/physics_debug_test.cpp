// The physics debug switch draws every fixture's outline over the frame.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "support/frame.h"

using namespace engine;
using namespace testing_support;

TEST(PhysicsDebugDraw, OutlinesAppearOnlyWhileTheSwitchIsOn) {
    Runtime rt;
    ASSERT_TRUE(startOffscreenVideo(rt));
    auto floor = std::make_shared<Rect>(600, 40);
    floor->x = 640;
    floor->y = 600;
    floor->isVisible = false; // only the outline shows
    rt.stage()->insert(floor);
    auto& world = rt.service<physics::World>();
    world.start();
    world.addBody(floor, physics::BodyType::Static);
    rt.step();
    // The floor's top edge runs along y 580 from x 340 to 940.
    Frame off = captureFrame(rt);
    EXPECT_EQ(off.at(640, 580)[0], 0);
    world.setDebugDraw(true);
    Frame on = captureFrame(rt);
    auto px = on.at(640, 580);
    EXPECT_GT(px[0] + px[1] + px[2], 300) << "no outline on the floor's edge";
    EXPECT_EQ(on.at(640, 600)[0], 0); // outlines only, not fills
}
