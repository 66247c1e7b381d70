/*
 * Steps small worlds and checks where jointed bodies end up. A touch joint draws one body to a
 * target point, while a pivot joint keeps two bodies together at a shared point. Bodies are added
 * before the joint that names their objects, and the returned handle then steers, removes or
 * queries it. Each test builds its own world, so no state carries over.
 */
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace physics_test;
using engine::physics::World;
// A bird on its touch joint, as the flock flies: it catches up with a target that moves away.
TEST(PhysicsJoints, TouchJointFollowsItsTarget) {
    WorldFixture w;
    auto bird = w.ball(100, 100, 32, BodyType::Dynamic, sensorFixture());
    auto body = World::bodyOf(*bird);
    // Without gravity only the joint moves the bird, so the 0.01 px check at rest can hold.
    body->setGravityScale(0);
    body->setFixedRotation(true);
    auto joint = w.world.newTouchJoint(bird, 100, 100, {.frequency = 5, .dampingRatio = 1});
    ASSERT_NE(joint, nullptr);
    w.frames(10);
    EXPECT_NEAR(bird->x, 100, 0.01);

    for (int i = 0; i < 60; ++i) {
        // The last pass, i = 59, leaves the target at 100 + 295 = 395 and 100 - 118 = -18.
        joint->setTarget(100 + 5 * i, 100 - 2 * i);
        w.rt.step();
    }
    w.frames(60); // target at rest: it settles there
    EXPECT_NEAR(bird->x, 395, 1);
    EXPECT_NEAR(bird->y, -18, 1);

    joint->remove();
    EXPECT_FALSE(joint->isValid());
    body->setLinearVelocity(0, 0);
    w.frames(5);
    EXPECT_NEAR(bird->x, 395, 1);
}

TEST(PhysicsJoints, TouchJointHoldsAgainstGravity) {
    WorldFixture w;
    auto stone = w.ball(200, 200, 10);
    auto joint = w.world.newTouchJoint(stone, 200, 200, {});
    w.frames(120);
    EXPECT_NEAR(stone->y, 200, 2);
}

TEST(PhysicsJoints, PivotJointHangsAChainAndGoesWithItsBody) {
    WorldFixture w;
    auto anchor = w.rect(300, 100, 20, 20);
    w.world.addBody(anchor, BodyType::Kinematic);
    auto link = w.rect(300, 130, 10, 40);
    Fixture f = sensorFixture();
    w.world.addBody(link, BodyType::Dynamic, {f});
    auto pivot = w.world.newPivotJoint(anchor, link, 300, 110);
    ASSERT_NE(pivot, nullptr);
    World::bodyOf(*link)->setLinearVelocity(200, 0); // a push: it swings about the pivot
    w.frames(120);
    double dx = link->x - 300, dy = link->y - 110;
    // The link's centre starts at 130, 20 px below the pivot at 110, and swinging must keep that
    // distance.
    EXPECT_NEAR(std::hypot(dx, dy), 20, 1);

    anchor->removeSelf(); // the joint goes with the body
    EXPECT_FALSE(pivot->isValid());
    World::bodyOf(*link)->setLinearVelocity(0, 0);
    double y = link->y;
    w.frames(30);
    // Half a second from rest at 294 px/s² drops it about 37 px.
    EXPECT_GT(link->y, y + 30); // falls free
}

TEST(PhysicsJoints, JointAskedForInsideTheStepIsMadeAfterIt) {
    WorldFixture w;
    auto floor = w.rect(200, 300, 400, 20);
    w.world.addBody(floor, BodyType::Static);
    auto ball = w.ball(200, 280, 10);
    engine::physics::JointPtr joint;
    ball->addEventListener("preCollision", [&](engine::Event&) {
        // The listener can run again in later steps, so the joint is made once. Its handle must
        // take a target at once, still inside the step.
        if (!joint) joint = w.world.newTouchJoint(ball, 200, 280, {});
        joint->setTarget(200, 150);
        return false;
    });
    w.frames(120);
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->isValid());
    EXPECT_NEAR(ball->y, 150, 3);
}
