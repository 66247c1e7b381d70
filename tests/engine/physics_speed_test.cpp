// Kinematic bodies moved by speed: the body travels to where code or a tween put its object over
// the step, and halts when the object stays; without the switch it jumps there.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_support.h"

using namespace physics_test;
using engine::physics::World;

TEST(PhysicsMovedBySpeed, TravelsWhereItsObjectWentAndHaltsWhenItStays) {
    WorldFixture w;
    auto driven = w.ball(100, 100, 10, BodyType::Kinematic),
         jumper = w.ball(100, 300, 10, BodyType::Kinematic);
    auto body = World::bodyOf(*driven);
    EXPECT_FALSE(body->isMovedBySpeed());
    body->setMovedBySpeed(true);
    w.frames(1);
    for (int i = 1; i <= 30; ++i) {
        driven->x = 100 + 6 * i, driven->rotation = 3 * i; // 360 px/s and 180 degrees/s
        jumper->x = 100 + 6 * i;
        w.rt.step();
        ASSERT_NEAR(driven->x, 100 + 6 * i, 1e-3);
        ASSERT_NEAR(driven->rotation, 3 * i, 1e-3);
    }
    EXPECT_NEAR(body->linearVelocity().x, 360, 0.5);
    EXPECT_NEAR(body->angularVelocity(), 180, 0.5);
    EXPECT_EQ(World::bodyOf(*jumper)->linearVelocity().x, 0);
    EXPECT_NEAR(jumper->x, 280, 1e-3);
    w.frames(2); // the object stays: so does its body
    EXPECT_EQ(body->linearVelocity().x, 0);
    EXPECT_EQ(body->angularVelocity(), 0);
    EXPECT_NEAR(driven->x, 280, 1e-3);
    // While the world is paused a move is a jump, as for any body.
    w.world.pause();
    driven->x = 500;
    w.frames(1);
    EXPECT_EQ(body->linearVelocity().x, 0);
    w.world.start();
    w.frames(1);
    EXPECT_NEAR(driven->x, 500, 1e-3);
}

// A looping turn that starts over (360 degrees back to 0) turns on the short way, not a whole
// turn backwards in a few steps.
TEST(PhysicsMovedBySpeed, AWholeTurnStartingOverTurnsOnTheShortWay) {
    WorldFixture w;
    auto wheel = w.ball(100, 100, 10, BodyType::Kinematic);
    auto body = World::bodyOf(*wheel);
    body->setMovedBySpeed(true);
    w.frames(1);
    for (int i = 1; i <= 130; ++i) {
        wheel->rotation = std::fmod(3.0 * i, 360.0); // 180 degrees/s, back to 0 after 120 steps
        w.rt.step();
        ASSERT_NEAR(body->angularVelocity(), 180, 0.5) << i;
        ASSERT_NEAR(std::remainder(wheel->rotation - 3.0 * i, 360.0), 0, 1e-3) << i;
    }
}

// A ball hanging from a moving piece by a pivot keeps to its pivot when the piece travels by speed.
TEST(PhysicsMovedBySpeed, WhatHangsFromItFollows) {
    WorldFixture w;
    auto piece = w.ball(100, 100, 10, BodyType::Kinematic);
    World::bodyOf(*piece)->setMovedBySpeed(true);
    auto ball = w.ball(100, 140, 10, BodyType::Dynamic, sensorFixture());
    ASSERT_TRUE(w.world.newPivotJoint(piece, ball, 100, 120));
    double worst = 0, speedSum = 0;
    for (int i = 1; i <= 300; ++i) {
        piece->x = 100 + 4 * i;
        w.rt.step();
        if (i > 60) speedSum += World::bodyOf(*ball)->linearVelocity().x;
        // The ball stays 20 px from the pivot, 20 px under the piece's centre.
        worst = std::max(worst, std::abs(std::hypot(ball->x - piece->x, ball->y - piece->y - 20) - 20));
    }
    EXPECT_LT(worst, 2);
    EXPECT_GT(ball->x, 500);
    // On average it moves at the piece's 240 px/s, swinging about it, rather than being dragged
    // along at no speed of its own.
    EXPECT_NEAR(speedSum / 240, 240, 25);
}
