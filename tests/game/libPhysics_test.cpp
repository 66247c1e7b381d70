// Physics helpers: filters by name, scaled fixture copies, and bodies from every form of body shape,
// scaled and mirrored, checked on the shapes the physics world actually built.
#include "libraries/libPhysics/libPhysics.h"
#include "libraries/runtime/runtime.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::physics::BodyType;
using engine::physics::BoxShape;
using engine::physics::DebugShape;
using libPhysics::Fixture;

TEST(LibPhysicsFilters, BirdAndEggMaskEachOther) {
    // Each mask is the sum of the bits of the categories named plus 1, the default category: 4 + 1
    // for the bird and 2 + 1 for the egg. That extra bit lets named objects still meet bodies with
    // no filter of their own.
    libPhysics::FilterMap map;
    libPhysics::addCategoryBits(map, "bird", 2);
    libPhysics::addCategoryBits(map, std::vector<std::string>{"egg"}, 4);
    libPhysics::addMaskBits(map, "bird", {"egg"});
    libPhysics::addMaskBits(map, "egg", {"bird"});
    EXPECT_EQ(map["bird"].maskBits, 5);
    EXPECT_EQ(map["egg"].maskBits, 3);
    // Masking the same category again keeps the mask a set of categories (a sum would give 9).
    libPhysics::addMaskBits(map, "bird", {"egg", "egg"});
    EXPECT_EQ(map["bird"].maskBits, 5);
    auto f = map["bird"].filter();
    EXPECT_EQ(f.categoryBits, 2);
    EXPECT_EQ(f.maskBits, 5);
}

TEST(LibPhysicsFilters, MaskOnANewNameAndNamesWithoutCategories) {
    libPhysics::FilterMap map;
    libPhysics::addCategoryBits(map, std::vector<std::string>{"stone", "spike"}, 8);
    // An unknown name adds nothing to the mask and gets no record, so only "stone" counts: 8 + 1 =
    // 9.
    libPhysics::addMaskBits(map, "ghost", {"nobody", "stone"});
    libPhysics::addMaskBits(map, "plain", {"ghost"}); // ghost has a mask but no category
    EXPECT_EQ(map["stone"].categoryBits, 8);
    EXPECT_EQ(map["spike"].categoryBits, 8);
    EXPECT_EQ(map["ghost"].maskBits, 9);
    EXPECT_FALSE(map["ghost"].categoryBits);
    EXPECT_EQ(map["plain"].maskBits, 1);
    // Tested with count, because indexing the map would create the very record that must be
    // absent.
    EXPECT_FALSE(map.count("nobody"));
    // A record never given bits takes the physics defaults.
    EXPECT_EQ(map["ghost"].filter().categoryBits, 1);
    // With neither value set, the mask lets every category through.
    EXPECT_EQ(libPhysics::FilterRecord{}.filter().maskBits, 0xFFFF);
}

TEST(LibPhysicsScale, EveryShapeKindScalesAndTheOriginalStays) {
    Fixture poly;
    poly.shape = {10, 20, -10, 20, 0, -20};
    poly.density = 3, poly.filter.categoryBits = 4;
    Fixture box;
    box.box = BoxShape{10, 5, 4, 2, 30};
    Fixture circle;
    circle.radius = 10;
    circle.offset = {4, 6};
    Fixture outline;
    outline.outline = {0, 0, 30, 0, 0, 30};

    // The horizontal scale multiplies the x of each corner and the vertical one the y; density and
    // filter are carried over as they are.
    Fixture p = libPhysics::scaleBody(poly, 2, 0.5);
    EXPECT_EQ(p.shape, (std::vector<double>{20, 10, -20, 10, 0, -10}));
    EXPECT_EQ(p.density, 3);
    EXPECT_EQ(p.filter.categoryBits, 4);
    EXPECT_EQ(poly.shape, (std::vector<double>{10, 20, -10, 20, 0, -20}));

    // Half sizes and centre both scale, but the box's own angle stays at 30.
    Fixture b = libPhysics::scaleBody(box, 3, 2);
    EXPECT_EQ(b.box->halfWidth, 30);
    EXPECT_EQ(b.box->halfHeight, 10);
    EXPECT_EQ(b.box->x, 12);
    EXPECT_EQ(b.box->y, 4);
    EXPECT_EQ(b.box->angle, 30);
    EXPECT_EQ(box.box->halfWidth, 10);

    Fixture c = libPhysics::scaleBody(circle, 2, 1);
    // A circle cannot be stretched, so its radius takes the mean of the two scales without their
    // signs: 10 * (2 + 1) / 2 = 15. Its offset still follows each axis.
    EXPECT_EQ(*c.radius, 15);
    EXPECT_EQ(c.offset.x, 8);
    // Mirroring a circle keeps its size; only its centre moves over.
    Fixture m = libPhysics::scaleBody(circle, -1, 1);
    EXPECT_EQ(*m.radius, 10);
    EXPECT_EQ(m.offset.x, -4);

    Fixture o = libPhysics::scaleBody(outline, -2, 0.5);
    EXPECT_EQ(o.outline, (std::vector<double>{0, 0, -60, 0, 0, 15}));

    auto list = libPhysics::scaleBodys({poly, circle}, 2, 2);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].shape[0], 20);
    EXPECT_EQ(*list[1].radius, 20);
    EXPECT_TRUE(libPhysics::scaleBodys({}, 2, 2).empty());
}

struct LibPhysicsBodies : ::testing::Test {
    // The order of the members matters: the world is a reference into the runtime, so the runtime
    // must be built first, and being declared first it is also destroyed last. The lambda points
    // the game's configuration at the test resources before the runtime starts.
    engine::Runtime rt{[] {
        engine::RuntimeConfig cfg = gameConfig();
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};
    engine::physics::World& world = rt.service<engine::physics::World>();
    engine::GroupPtr level = std::make_shared<engine::Group>();

    LibPhysicsBodies() {
        rt.stage()->insert(level);
        world.start();
    }

    // x and y are the centre of the rectangle, which is also the origin of its body's shapes.
    std::shared_ptr<engine::Rect> object(double x, double y, double w = 40, double h = 20) {
        auto r = std::make_shared<engine::Rect>(w, h);
        r->x = x, r->y = y;
        level->insert(r);
        return r;
    }

    // The extent of every shape in the world (each test here builds one body), in level pixels.
    struct Extent {
        // The bounds start inverted, so the first point taken sets all four of them.
        double xMin = 1e9, xMax = -1e9, yMin = 1e9, yMax = -1e9;
        size_t shapes = 0;
        bool sensor = false;
    };
    // Shapes are not filtered by object: the argument only proves that a body was made, and the
    // extent covers the whole world. A test with two bodies would get their union, and the sensor
    // flag is that of the last shape.
    Extent extentOf(const engine::ObjectPtr& obj) {
        Extent e;
        auto all = world.debugShapes();
        EXPECT_TRUE(obj->physicsBody) << "no body";
        for (const DebugShape& s : all) {
            ++e.shapes;
            e.sensor = s.isSensor;
            auto take = [&](double x, double y) {
                e.xMin = std::min(e.xMin, x), e.xMax = std::max(e.xMax, x);
                e.yMin = std::min(e.yMin, y), e.yMax = std::max(e.yMax, y);
            };
            // A circle has no corner points, so two opposite corners of its bounding square stand
            // in for them.
            if (s.points.empty()) {
                take(s.centre.x - s.radius, s.centre.y - s.radius);
                take(s.centre.x + s.radius, s.centre.y + s.radius);
            }
            for (const auto& p : s.points)
                take(p.x, p.y);
        }
        return e;
    }
};

void expectExtent(const LibPhysicsBodies::Extent& e, double xMin, double xMax, double yMin, double yMax) {
    EXPECT_NEAR(e.xMin, xMin, 0.05);
    EXPECT_NEAR(e.xMax, xMax, 0.05);
    EXPECT_NEAR(e.yMin, yMin, 0.05);
    EXPECT_NEAR(e.yMax, yMax, 0.05);
}

TEST_F(LibPhysicsBodies, ATracedOutlineIsScaledToItsShownSizeAndMirrored) {
    auto obj = object(100, 100);
    // A right triangle traced on its picture, shown twice as wide and flipped left-right.
    libPhysics::addBody(obj, BodyType::Static, std::vector<double>{0, 0, 30, 0, 0, 30}, -2, 1);
    expectExtent(extentOf(obj), 40, 100, 100, 130);
}

TEST_F(LibPhysicsBodies, APolygonFixtureMirroredUpsideDown) {
    auto obj = object(100, 100);
    Fixture f;
    f.shape = {0, 0, 20, 0, 0, 10};
    libPhysics::addBody(obj, BodyType::Static, f, 1.5, -2);
    // To the right 20 * 1.5 reaches 130, and 10 * -2 turns the downward corner up to 80.
    expectExtent(extentOf(obj), 100, 130, 80, 100);
}

TEST_F(LibPhysicsBodies, AMirroredBoxMovesItsCentreOver) {
    auto obj = object(100, 100);
    Fixture f;
    f.box = BoxShape{10, 5, 20, 0, 0};
    // The centre moves from 20 right to 20 left of the object, so the box spans 80 - 10 to 80 +
    // 10; its half height doubles to 10. The fixture is passed in a list here, another of the
    // accepted forms.
    libPhysics::addBody(obj, BodyType::Kinematic, std::vector<Fixture>{f}, -1, 2);
    expectExtent(extentOf(obj), 70, 90, 90, 110);
}

TEST_F(LibPhysicsBodies, ACircleKeepsItsSizeWhenMirrored) {
    auto obj = object(100, 100);
    Fixture f;
    f.radius = 10;
    // Scales of opposite sign would cancel to a radius of 0 if they were averaged with their
    // signs.
    libPhysics::addBody(obj, BodyType::Dynamic, f, -2, 2);
    expectExtent(extentOf(obj), 80, 120, 80, 120);
}

TEST_F(LibPhysicsBodies, AFixtureWithoutShapeIsTheObjectsOwnBox) {
    auto obj = object(100, 100, 40, 20);
    Fixture f;
    f.isSensor = true;
    libPhysics::addBody(obj, BodyType::Static, f);
    auto e = extentOf(obj);
    expectExtent(e, 80, 120, 90, 110);
    EXPECT_TRUE(e.sensor);
}

TEST_F(LibPhysicsBodies, ANamedShapeFromTheSharedSetAndFromALevelSet) {
    // "spider_1" of the shared set is one fixture that spiders use to pass through each other.
    const auto* spider = libPhysics::sharedSet().get("spider_1");
    // The pointer is null-checked first because the size and filter of the shape are read through
    // it below.
    ASSERT_TRUE(spider);
    auto a = object(300, 300);
    libPhysics::addBody(a, BodyType::Dynamic, std::string("spider_1"), -1, 1);
    ASSERT_TRUE(a->physicsBody);
    EXPECT_EQ(engine::physics::World::bodyOf(*a)->numElements(), spider->size());
    EXPECT_EQ((*spider)[0].filter.categoryBits, 2); // the set itself is left as it was read

    outlines::OutlineSet levelSet;
    Fixture piece;
    piece.shape = {-10, -10, 10, -10, 10, 10, -10, 10};
    levelSet.data["fg1"] = {piece, piece};
    auto b = object(600, 300);
    // The set passed last is searched instead of the shared one. Both pieces of the shape become
    // elements of a single body.
    libPhysics::addBody(b, BodyType::Static, std::string("fg1"), 2, 1, &levelSet);
    ASSERT_TRUE(b->physicsBody);
    EXPECT_EQ(engine::physics::World::bodyOf(*b)->numElements(), 2u);
    // The scaled copies went to the body, so the set can serve the next object at its original
    // size.
    EXPECT_EQ(levelSet.data["fg1"][0].shape[0], -10);
}

TEST_F(LibPhysicsBodies, NothingToBuildGivesNoBody) {
    outlines::OutlineSet emptySet;
    auto obj = object(100, 100);
    libPhysics::addBody(obj, BodyType::Static, std::string("no_such_shape"));
    // "spider_1" exists in the shared set, but a set that is passed in replaces that one, with no
    // falling back.
    libPhysics::addBody(obj, BodyType::Static, std::string("spider_1"), 1, 1, &emptySet);
    libPhysics::addBody(obj, BodyType::Static, std::monostate{});
    libPhysics::addBody(obj, BodyType::Static, std::vector<Fixture>{});
    libPhysics::addBody(obj, BodyType::Static, std::vector<double>{});
    // All five calls act on the same object, so one body made by any of them would show here.
    EXPECT_FALSE(obj->physicsBody);
    EXPECT_EQ(world.bodyCount(), 0u);
}

// The filters by name decide what meets what: a bird lands on an egg and on the plain ground, and
// falls through another bird.
TEST_F(LibPhysicsBodies, FiltersByNameDecideWhatCollides) {
    libPhysics::FilterMap map;
    libPhysics::addCategoryBits(map, "bird", 2);
    libPhysics::addCategoryBits(map, "egg", 4);
    libPhysics::addMaskBits(map, "bird", {"egg"});
    libPhysics::addMaskBits(map, "egg", {"bird"});
    // Builds one floor and a bird above it, and returns the bird so its fall can be watched. A
    // null name leaves the floor with the default filter.
    auto dropOnto = [&](double x, const char* below) {
        auto floor = object(x, 200, 100, 20);
        Fixture ff;
        if (below) ff.filter = map[below].filter();
        libPhysics::addBody(floor, BodyType::Static, ff);
        auto bird = object(x, 150, 20, 20);
        Fixture bf;
        bf.filter = map["bird"].filter();
        libPhysics::addBody(bird, BodyType::Dynamic, bf);
        return bird;
    };
    // The three floors are 100 wide and 300 apart, so no bird can touch a neighbour's floor.
    auto onEgg = dropOnto(100, "egg");
    auto onGround = dropOnto(400, nullptr);
    auto onBird = dropOnto(700, "bird");
    rt.advance(1000);
    // The floor's top is at 200 - 10 = 190 and the bird is 10 from centre to foot, so it rests at
    // 180.
    EXPECT_NEAR(onEgg->y, 180, 1);
    EXPECT_NEAR(onGround->y, 180, 1);
    // A bird's category 2 is not in a bird's mask of 5, so it drops past 180, where it would
    // otherwise have stopped.
    EXPECT_GT(onBird->y, 250);
}

} // namespace
