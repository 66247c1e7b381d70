#include <gtest/gtest.h>

#include "physics_support.h"

using namespace physics_test;
using engine::physics::Filter;
using engine::physics::World;

namespace {

// Two weightless sensor balls, as the birds and predators are: nothing holds them apart.
struct Floating : WorldFixture {
    std::shared_ptr<engine::Circle> floating(double x, Fixture f) {
        auto c = ball(x, 100, 10, BodyType::Dynamic, f);
        World::bodyOf(*c)->setGravityScale(0);
        return c;
    }
};

} // namespace

TEST(PhysicsContacts, SensorAgainstSensorBeginsAndEndsOnce) {
    Floating w;
    auto a = w.floating(100, sensorFixture());
    auto b = w.floating(150, sensorFixture());
    auto logA = w.record(a), logB = w.record(b);
    w.frames(2);
    EXPECT_TRUE(logA->empty());

    a->x = 140; // moved by code: the body follows
    w.frames(2);
    ASSERT_EQ(count(*logA, "began"), 1);
    ASSERT_EQ(count(*logB, "began"), 1);
    EXPECT_EQ(logA->front().other.lock(), b);
    EXPECT_EQ(logB->front().other.lock(), a);
    EXPECT_TRUE(logA->front().selfSensor);
    EXPECT_TRUE(logA->front().otherSensor);
    EXPECT_EQ(logA->front().selfElement, 1);

    a->x = 10;
    w.frames(2);
    EXPECT_EQ(count(*logA, "ended"), 1);
    EXPECT_EQ(count(*logB, "ended"), 1);
}

TEST(PhysicsContacts, FiltersDecideWhoTouches) {
    struct Case {
        const char* what;
        Filter a, b;
        bool touch;
    };
    const Case cases[] = {
        {"defaults", {}, {}, true},
        {"bird and egg see each other", {2, 5, 0}, {4, 3, 0}, true},
        {"two birds never meet", {2, 5, 0}, {2, 5, 0}, false},
        {"mask leaves out the other's category", {1, 0xFFFD, 0}, {2, 0xFFFF, 0}, false},
        {"same negative group never touches", {1, 0xFFFF, -3}, {1, 0xFFFF, -3}, false},
        {"same positive group touches despite masks", {2, 1, 4}, {2, 1, 4}, true},
    };
    for (const Case& c : cases) {
        Floating w;
        Fixture fa = sensorFixture(), fb = sensorFixture();
        fa.filter = c.a, fb.filter = c.b;
        auto a = w.floating(100, fa);
        auto b = w.floating(110, fb);
        auto log = w.record(a);
        w.frames(3);
        EXPECT_EQ(count(*log, "began") == 1, c.touch) << c.what;
    }
}

TEST(PhysicsContacts, RemovalInsideAContactIsSafe) {
    Floating w;
    auto bird = w.floating(100, sensorFixture());
    auto item = w.floating(300, sensorFixture());
    auto other = w.floating(305, sensorFixture()); // already touching the item
    auto logOther = w.record(other);
    bird->addEventListener("collision", [&](engine::Event& e) {
        if (e.phase == "began" && e.other.lock() == item) item->removeSelf(); // eat it
        return false;
    });
    // The item dies in the bird's listener, and its own listener must not run afterwards.
    int itemEvents = 0;
    item->addEventListener("collision", [&](engine::Event&) { return ++itemEvents, false; });
    w.frames(2);
    ASSERT_EQ(count(*logOther, "began"), 1);
    itemEvents = 0;

    bird->x = 295;
    w.frames(2);
    EXPECT_FALSE(item->isLive());
    EXPECT_EQ(World::bodyOf(*item), nullptr);
    EXPECT_EQ(w.world.bodyCount(), 2u);
    EXPECT_EQ(itemEvents, 0);
    // The item's neighbour hears that their contact ended.
    EXPECT_EQ(count(*logOther, "ended"), 1);
    w.frames(5);
}

TEST(PhysicsContacts, PreCollisionCanDisableAndQueuesChanges) {
    WorldFixture w;
    auto floor = w.rect(200, 300, 400, 20);
    w.world.addBody(floor, BodyType::Static);
    auto ghost = w.ball(200, 270, 10);
    auto solid = w.ball(100, 270, 10);
    int pre = 0;
    ghost->addEventListener("preCollision", [&](engine::Event& e) {
        ++pre;
        w.world.disableContact();
        // Changes asked for inside the step wait for its end (the library would stop the program).
        World::bodyOf(*ghost)->setType(BodyType::Dynamic);
        World::bodyOf(*ghost)->setFixedRotation(true);
        auto extra = w.rect(0, 0, 5, 5);
        w.world.addBody(extra, BodyType::Static);
        extra->removeSelf();
        return false;
    });
    w.frames(90);
    EXPECT_GT(pre, 0);
    EXPECT_GT(ghost->y, 400); // fell through the floor
    EXPECT_LT(solid->y, 300); // stayed on it
    EXPECT_TRUE(World::bodyOf(*ghost)->isFixedRotation());
}

TEST(PhysicsContacts, TypeChangeDuringTheStepIsApplied) {
    WorldFixture w;
    auto floor = w.rect(200, 300, 400, 20);
    w.world.addBody(floor, BodyType::Static);
    auto stone = w.ball(200, 280, 10);
    bool asked = false;
    stone->addEventListener("preCollision", [&](engine::Event&) {
        if (!asked) World::bodyOf(*stone)->setType(BodyType::Kinematic), asked = true;
        EXPECT_EQ(World::bodyOf(*stone)->type(), BodyType::Kinematic);
        return false;
    });
    w.frames(3);
    ASSERT_TRUE(asked);
    // Kinematic now: it keeps the speed it is given and goes through the floor.
    World::bodyOf(*stone)->setLinearVelocity(0, 100);
    w.frames(60);
    EXPECT_GT(stone->y, 330);
    EXPECT_NEAR(World::bodyOf(*stone)->linearVelocity().y, 100, 0.1);
}

TEST(PhysicsContacts, ASplitElementBeginsOnce) {
    WorldFixture w;
    // A wide comb of a floor, one element split into many pieces.
    std::vector<double> outline = {0, 0};
    for (int i = 0; i < 10; ++i) {
        double x = i * 40;
        outline.insert(outline.end(), {x, -30, x + 20, -30, x + 20, 0, x + 40, 0});
    }
    outline.insert(outline.end(), {400, 40, 0, 40});
    auto floor = w.rect(0, 300, 1, 1);
    Fixture f;
    f.outline = outline;
    w.world.addBody(floor, BodyType::Static, {f});
    auto bar = w.rect(200, 250, 380, 10);
    w.world.addBody(bar, BodyType::Dynamic);
    auto log = w.record(bar);
    w.frames(60);
    EXPECT_EQ(count(*log, "began"), 1);
    EXPECT_EQ(count(*log, "ended"), 0);
}

// A predator with a solid body and a tongue sensor: the contact names the element that touched.
TEST(PhysicsContacts, ContactsNameTheElementsThatTouched) {
    Floating w;
    auto gecko = w.rect(100, 100, 20, 20);
    Fixture body = sensorFixture(), tongue = sensorFixture();
    body.radius = 10;
    tongue.box = engine::physics::BoxShape{.halfWidth = 30, .halfHeight = 3, .x = 40};
    w.world.addBody(gecko, BodyType::Kinematic, {body, tongue});
    auto egg = w.floating(165, Fixture{});
    auto log = w.record(egg);
    w.frames(2);
    ASSERT_EQ(count(*log, "began"), 1);
    EXPECT_EQ(log->front().other.lock(), gecko);
    EXPECT_EQ(log->front().otherElement, 2);
    EXPECT_TRUE(log->front().otherSensor);
    EXPECT_FALSE(log->front().selfSensor);
}

// Listeners that tear things down: an object removing itself inside the step, and the world
// stopped from a collision listener while more events wait.
TEST(PhysicsContacts, TearDownFromInsideListeners) {
    WorldFixture w;
    auto floor = w.rect(200, 300, 400, 20);
    w.world.addBody(floor, BodyType::Static);
    auto egg = w.ball(150, 280, 10);
    auto stone = w.ball(250, 280, 10);
    egg->addEventListener("preCollision", [&](engine::Event&) {
        egg->removeSelf();
        return false;
    });
    int stops = 0;
    stone->addEventListener("collision", [&](engine::Event&) {
        ++stops;
        w.world.stop();
        return false;
    });
    w.frames(3);
    EXPECT_FALSE(egg->isLive());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(w.world.isStarted());
    EXPECT_EQ(World::bodyOf(*stone), nullptr);
    w.world.start(); // a fresh world
    EXPECT_NE(w.world.addBody(stone, BodyType::Dynamic), nullptr);
    w.frames(3);
}
