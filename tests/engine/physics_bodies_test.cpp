#include <gtest/gtest.h>

#include <random>

#include "engine/physics/shapes.h"
#include "physics_support.h"

using namespace physics_test;
using engine::physics::BoxShape;
using engine::physics::World;

TEST(PhysicsBodies, FallsAtTheLevelsGravityAndObjectFollows) {
    WorldFixture w;
    auto c = w.ball(100, 100, 8);
    w.frames(60);
    // One second at 9.8 m/s², 30 px/m.
    EXPECT_NEAR(World::bodyOf(*c)->linearVelocity().y, 294, 1);
    EXPECT_NEAR(c->y, 100 + 0.5 * 294 * (61.0 / 60), 3);
    EXPECT_DOUBLE_EQ(c->x, 100);
}

TEST(PhysicsBodies, BodyFollowsAnObjectMovedByCode) {
    WorldFixture w;
    auto floor = w.rect(0, 300, 100, 20);
    w.world.addBody(floor, BodyType::Kinematic);
    auto c = w.ball(500, 250, 10);
    w.frames(60);
    EXPECT_GT(c->y, 320); // no floor under it
    floor->x = 500;       // the floor is moved under the next ball, which lands on it
    auto d = w.ball(500, 250, 10);
    w.frames(60);
    EXPECT_NEAR(d->y, 280, 1.5);
}

TEST(PhysicsBodies, PausedWorldHoldsAndStopEndsEverything) {
    WorldFixture w;
    auto c = w.ball(100, 100, 8);
    w.world.pause();
    w.frames(10);
    EXPECT_DOUBLE_EQ(c->y, 100);
    auto body = World::bodyOf(*c);
    w.world.stop();
    EXPECT_FALSE(body->isValid());
    EXPECT_EQ(World::bodyOf(*c), nullptr);
    body->setLinearVelocity(1, 1); // harmless
    EXPECT_EQ(w.world.addBody(c, BodyType::Dynamic), nullptr);
    w.frames(2);
}

TEST(PhysicsBodies, DefaultBoxFitsTheObject) {
    WorldFixture w;
    auto box = w.rect(200, 100, 40, 20);
    box->xScale = -2; // mirrored and stretched: 80 x 20
    w.world.addBody(box, BodyType::Static);
    auto shapes = w.world.debugShapes();
    ASSERT_EQ(shapes.size(), 1u);
    engine::Bounds b;
    for (auto p : shapes[0].points)
        b.add(p.x, p.y);
    EXPECT_NEAR(b.xMin, 160, 0.01);
    EXPECT_NEAR(b.xMax, 240, 0.01);
    EXPECT_NEAR(b.yMin, 90, 0.01);
    EXPECT_NEAR(b.yMax, 110, 0.01);
}

TEST(PhysicsBodies, RemovingTheObjectRemovesItsBody) {
    WorldFixture w;
    auto group = std::make_shared<engine::Group>();
    w.level->insert(group);
    auto c = std::make_shared<engine::Circle>(5);
    group->insert(c);
    w.world.addBody(c, BodyType::Dynamic);
    ASSERT_EQ(w.world.bodyCount(), 1u);
    group->removeSelf();
    EXPECT_EQ(w.world.bodyCount(), 0u);
    w.frames(2);
}

TEST(PhysicsBodies, NoShapeNoBody) {
    WorldFixture w;
    auto c = w.rect(0, 0, 10, 10);
    Fixture thin;
    thin.shape = {0, 0, 10, 0, 20, 0}; // a line, not an area
    Fixture dot;
    dot.radius = 0;
    EXPECT_EQ(w.world.addBody(c, BodyType::Static, {thin, dot}), nullptr);
    EXPECT_EQ(c->physicsBody, nullptr);
    // Sizes no float of the library can hold, or far past any picture, make no body either.
    Fixture hugeBox, hugeCircle;
    hugeBox.box = BoxShape{1e300, 10, 0, 0, 0};
    hugeCircle.radius = 10;
    hugeCircle.offset = {0, 1e39};
    EXPECT_EQ(w.world.addBody(c, BodyType::Static, {hugeBox, hugeCircle}), nullptr);
}

// A shape and its mirror image must behave as mirror images: a ball rolling off a slope.
TEST(PhysicsBodies, MirroredShapesCollideLikeTheOriginal) {
    struct Case {
        const char* what;
        Fixture (*make)(double sx);
    };
    const Case cases[] = {
        {"polygon",
         [](double sx) {
             Fixture f;
             f.shape = {-100 * sx, 40, 100 * sx, 40, 100 * sx, -20}; // slope rising to the right
             return f;
         }},
        {"tilted box",
         [](double sx) {
             Fixture f;
             f.box = BoxShape{100 * sx, 10, 5 * sx, 0, 15}; // half width negated when mirrored
             return f;
         }},
    };
    for (const Case& c : cases) {
        engine::Point end[2];
        for (int m = 0; m < 2; ++m) {
            double sx = m == 0 ? 1 : -1;
            WorldFixture w;
            auto slope = w.rect(0, 300, 1, 1);
            ASSERT_NE(w.world.addBody(slope, BodyType::Static, {c.make(sx)}), nullptr) << c.what;
            auto b = w.ball(30 * sx, 200, 8);
            w.frames(90);
            end[m] = {b->x, b->y};
        }
        EXPECT_GT(std::fabs(end[0].x - 30), 5) << c.what << ": the ball should have rolled";
        EXPECT_LT(end[0].y, 320) << c.what << ": the ball should have landed";
        EXPECT_NEAR(end[1].x, -end[0].x, 0.5) << c.what;
        EXPECT_NEAR(end[1].y, end[0].y, 0.5) << c.what;
    }
}

// A cup-shaped outline: concave, so it must be split, and a ball dropped in stays inside.
TEST(PhysicsBodies, ConcaveOutlineHoldsABall) {
    WorldFixture w;
    auto cup = w.rect(300, 400, 1, 1);
    Fixture f;
    f.outline = {-100, -100, -80, -100, -80, 0, 80, 0, 80, -100, 100, -100, 100, 20, -100, 20};
    f.friction = 0.5;
    ASSERT_NE(w.world.addBody(cup, BodyType::Static, {f}), nullptr);
    auto shapes = w.world.debugShapes();
    EXPECT_GE(shapes.size(), 3u);
    for (const auto& s : shapes)
        EXPECT_LE(s.points.size(), engine::physics::kMaxPolygonVertices);
    auto b = w.ball(320, 350, 10);
    w.world.bodyOf(*b)->setLinearVelocity(300, 0); // thrown at a wall of the cup
    w.frames(240);
    EXPECT_GT(b->x, 220);
    EXPECT_LT(b->x, 380);
    EXPECT_NEAR(b->y, 390, 1.5);
}

// The physics library stops the program on shapes it cannot take: whatever outline comes in
// (traced pictures can be ragged, crossing or tiny), building must never reach it with one.
TEST(PhysicsBodies, AnyOutlineBuildsWithoutStopping) {
    WorldFixture w;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int round = 0; round < 200; ++round) {
        int n = 3 + static_cast<int>(unit(rng) * 120);
        double scale = round % 3 == 0 ? 2 : 80; // some outlines of a few pixels
        Fixture f;
        for (int i = 0; i < n; ++i) {
            bool ragged = round % 2 == 0; // star-shaped, or points thrown anywhere
            double a = ragged ? 2 * M_PI * i / n : 2 * M_PI * unit(rng);
            double r = scale * (0.2 + unit(rng));
            f.outline.push_back(r * std::cos(a));
            f.outline.push_back(r * std::sin(a));
        }
        auto obj = w.rect(unit(rng) * 1000, unit(rng) * 500, 1, 1);
        w.world.addBody(obj, BodyType::Static, {f});
    }
    w.frames(2);
    for (const auto& s : w.world.debugShapes())
        EXPECT_LE(s.points.size(), engine::physics::kMaxPolygonVertices);
}
