// Hazards: stones that fall or sink and are put back, the moving features' motions and timings,
// the chain, traced bodies, and pieces or outlines the catalogue lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Objects.h"
#include "scripts/class/Objects_danger.h"
#include "scripts/class/Objects_hazard.h"
#include "scripts/class/global.h"
#include "support/temp_folder.h"

namespace {

using engine::physics::BodyType;
using engine::physics::World;
using nlohmann::json;

struct HazardTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};
    engine::GroupPtr group = std::make_shared<engine::Group>();
    World& world = rt.service<World>();

    HazardTest() {
        game::buildGlobal();
        DataObjects::load();
        Objects::load();
        rt.stage()->insert(group);
        world.start();
    }
    Objects::ObstructionPtr make(const json& layout) { return Objects::newObstruction(group, layout); }
    Objects::ObstructionPtr make(const json& layout, const DataObjects::ObstructionRecord& rec) {
        return Objects::newObstruction(group, layout, &rec);
    }
    void frames(double ms) { rt.advance(ms); }
    static BodyType typeOf(const engine::DisplayObject& o) {
        auto b = World::bodyOf(o);
        return b ? b->type() : BodyType::Static;
    }
    // Bounds of every fixture of the world (level px: the group sits unscaled on the stage).
    engine::Bounds bodyBounds() const {
        engine::Bounds b{1e9, 1e9, -1e9, -1e9};
        for (const auto& s : world.debugShapes())
            for (const auto& p : s.points)
                b.xMin = std::min(b.xMin, p.x), b.xMax = std::max(b.xMax, p.x),
                b.yMin = std::min(b.yMin, p.y), b.yMax = std::max(b.yMax, p.y);
        return b;
    }
    static DataObjects::ObstructionRecord
    featured(const std::string& feature, const std::string& img = "images/obstructions/obs_10.png") {
        DataObjects::ObstructionRecord r;
        r.img = img;
        r.size = r.size_default = DataObjects::Size{20, 418};
        r.physicsData = std::string("obs_10");
        r.feature = DataObjects::Feature{.name = feature};
        return r;
    }
};

const json kStone = {{"name", "stone_1"}, {"x", 800},       {"y", 500},        {"width", 100},
                     {"height", 140},     {"s_width", 110}, {"s_height", 400}, {"s_x", -160}};

TEST_F(HazardTest, AStoneFallsAtTheEntryItsLayoutCountsAndTheTriggerStaysPut) {
    json two = kStone;
    two["num"] = 2;
    auto stone = make(two);
    ASSERT_TRUE(stone->collider);
    EXPECT_TRUE(stone->hasDrop());
    EXPECT_EQ(stone->collider->name, "collider_stone");
    EXPECT_EQ(stone->collider->x, 640);
    EXPECT_EQ(stone->collider->y, 700); // half its height below the stone
    stone->start();
    Objects::triggerStone(*stone->collider); // one bird of the flock
    EXPECT_FALSE(stone->isDrop);
    EXPECT_EQ(typeOf(*stone), BodyType::Kinematic);
    Objects::triggerStone(*stone->collider); // another one
    EXPECT_TRUE(stone->isDrop);
    EXPECT_EQ(typeOf(*stone), BodyType::Dynamic);
    EXPECT_EQ(World::bodyOf(*stone)->gravityScale(), 2);
    double y0 = stone->y;
    frames(500);
    EXPECT_GT(stone->y, y0 + 50);
    EXPECT_EQ(stone->collider->y, 700);
    // Once down, further entries are not even counted.
    Objects::triggerStone(*stone->collider);
    EXPECT_EQ(stone->collider->numCollide, 2);
}

TEST_F(HazardTest, TheForceFlagAndTheTimesOfADrop) {
    json waits = kStone;
    waits["time"] = 800;
    struct Case {
        const char* what;
        bool force;
        std::optional<double> time;
        double fallsAfter;
    };
    for (auto c : {Case{"the layout's wait", false, std::nullopt, 800}, Case{"forced at once", true, 0.0, 0},
                   Case{"forced at a given time", true, 400.0, 400}}) {
        SCOPED_TRACE(c.what);
        auto stone = make(waits);
        stone->drop(c.force, c.time);
        EXPECT_TRUE(stone->isDrop);
        if (c.fallsAfter > 0) {
            frames(c.fallsAfter - 50);
            EXPECT_EQ(typeOf(*stone), BodyType::Kinematic);
            frames(100);
        }
        EXPECT_EQ(typeOf(*stone), BodyType::Dynamic);
        stone->stop();
    }
}

// What the autopilot reads of a stone: it hangs, reaching down to its trigger's foot, until it
// falls, a pending drop included; then it has fallen, and moves down.
TEST_F(HazardTest, AStoneIsSeenHangingUntilItFalls) {
    json later = kStone;
    later["time"] = 500;
    auto stone = make(later);
    stone->start();
    std::vector<std::shared_ptr<Objects::GameObject>> actors{stone};
    Objects::DangerWatch watch;
    stone->drop();
    frames(300);
    auto seen = watch.look(actors, rt.now());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].hangs);
    EXPECT_FALSE(seen[0].fell);
    EXPECT_NEAR(seen[0].fallsTo, 900, 1);
    frames(400);
    watch.look(actors, rt.now());
    frames(100);
    seen = watch.look(actors, rt.now());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].hangs);
    EXPECT_TRUE(seen[0].fell);
    EXPECT_GT(seen[0].velocity.y, 0);
}

// A wheel turning where it stands is read as a disc about its pivot (the same whatever way it has
// turned) no bigger than its picture unturned; a swing, or a wheel laid out to travel a path, is
// not; a piece with no motion stands.
TEST_F(HazardTest, AWheelIsSeenTurningAboutItsPivot) {
    auto wheel = make({{"name", "obs_12"}, {"x", 600}, {"y", 400}, {"width", 300}, {"height", 300}});
    auto traveller = make({{"name", "obs_12"},
                           {"x", 1200},
                           {"y", 400},
                           {"width", 300},
                           {"height", 300},
                           {"move", json::array({json::array({1200, 400}), json::array({1400, 400})})}});
    auto swing = make({{"name", "obs_10"}, {"x", 300}, {"y", 200}, {"width", 20}, {"height", 418}});
    auto cross = make({{"name", "obs_6"}, {"x", 1800}, {"y", 400}, {"width", 260}, {"height", 260}});
    for (auto& o : {wheel, traveller, swing, cross})
        o->start();
    frames(1000);
    Objects::DangerWatch watch;
    auto seen = watch.look({wheel, traveller, swing, cross}, rt.now());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_TRUE(seen[0].turns);
    EXPECT_NEAR(seen[0].pivot.x, 600, 1);
    EXPECT_NEAR(seen[0].pivot.y, 400, 1);
    // Its own body lies within half its shown size of the pivot, whatever its turned box holds.
    EXPECT_NEAR(seen[0].turnReach, 150, 1);
    for (size_t i : {1, 2, 3})
        EXPECT_FALSE(seen[i].turns) << i;
    for (size_t i : {0, 1, 2})
        EXPECT_FALSE(seen[i].stands) << i;
    EXPECT_TRUE(seen[3].stands);
}

TEST_F(HazardTest, AfterALostLifeStonesHangAgainUnlessTheirLayoutKeepsThemDown) {
    json stays = kStone, pending = kStone;
    stays["reset"] = false;
    pending["time"] = 600;
    auto fallen = make(kStone), keeper = make(stays), waiting = make(pending);
    for (auto& s : {fallen, keeper, waiting})
        s->start(), s->drop(true, std::nullopt);
    frames(300); // two have fallen; the third's drop is due at 600 ms
    double keptY = keeper->y;
    for (auto& s : {fallen, keeper, waiting})
        s->setDefault();
    frames(1000);
    EXPECT_FALSE(fallen->isDrop);
    EXPECT_EQ(typeOf(*fallen), BodyType::Kinematic);
    EXPECT_NEAR(fallen->y, 500, 0.01);
    EXPECT_EQ(fallen->collider->numCollide, 0);
    EXPECT_EQ(typeOf(*waiting), BodyType::Kinematic); // its pending drop never fired
    EXPECT_NEAR(waiting->y, 500, 0.01);
    EXPECT_FALSE(keeper->hasSetDefault());
    EXPECT_TRUE(keeper->isDrop);
    EXPECT_GT(keeper->y, keptY); // still falling, where it lies
    // Re-armed: it falls again at the next entry.
    Objects::triggerStone(*fallen->collider);
    EXPECT_EQ(typeOf(*fallen), BodyType::Dynamic);
}

TEST_F(HazardTest, AFallingStoneSoundsOnlyWhereItStrikesHard) {
    rt.service<engine::Audio>().reserveChannels(10);
    DataObjects::ObstructionRecord rec;
    rec.img = "images/obstructions/stone_1.png";
    rec.size = rec.size_default = DataObjects::Size{100, 100};
    rec.physicsData = DataObjects::BodyTable{DataObjects::Box{50, 50, 0, 0}, std::nullopt};
    rec.audioName = {"stone_fall", "stone_hit", "stone_hit2"};
    rec.isPlayOnce = true;
    rec.feature = DataObjects::Feature{.name = "stone"};
    Objects::loadSounds(rec.audioName);
    struct Case {
        const char* what;
        double drop; // px between the stone's bottom and the ground's top
        bool sensorGround;
        int impacts;
    };
    double x = 0;
    for (auto c : {Case{"a hard landing", 300, false, 1}, Case{"a soft one", 1, false, 0},
                   Case{"through a sensor", 300, true, 0}}) {
        SCOPED_TRACE(c.what);
        x += 1000;
        auto ground = std::make_shared<engine::Rect>(600, 40);
        ground->x = x, ground->y = 500 + 50 + c.drop + 20;
        ground->name = "ground";
        group->insert(ground);
        engine::physics::Fixture f;
        f.isSensor = c.sensorGround;
        world.addBody(ground, BodyType::Static, {f});
        json l = {{"name", "test_stone"}, {"x", x}, {"y", 500}, {"s_width", 10}, {"s_height", 10}};
        auto stone = make(l, rec);
        stone->volume = 1;
        frames(600); // past the quiet time after it was built
        stone->drop(true, 0.0);
        frames(1500);
        EXPECT_EQ(stone->countCollide, c.impacts);
        EXPECT_EQ(stone->isPlaySound, c.impacts > 0); // only the first impact is heard
        if (c.impacts) {
            ASSERT_TRUE(stone->channelPrev);
        }
    }
}

TEST_F(HazardTest, ASinkingStoneWaitsItsTimeThenSinksAtItsSpeedShakingFourTimes) {
    auto stone = make({{"name", "stone_9"},
                       {"x", 330},
                       {"y", -60},
                       {"width", 414},
                       {"height", 536},
                       {"isSensor", true},
                       {"y_down", 460},
                       {"time", 800}});
    ASSERT_TRUE(stone->hasDrop());
    EXPECT_FALSE(stone->collider);
    EXPECT_TRUE(World::bodyOf(*stone)->isSensor());
    stone->drop(true, 0.0); // the sinking form keeps its own time
    frames(780);
    EXPECT_EQ(stone->y, -60);
    frames(40 + 400);
    EXPECT_NEAR(stone->y, -60 + 0.35 * 400, 0.35 * 40); // within a frame or two of its start
    EXPECT_NE(stone->x, 330);                           // shaking
    frames(460 / 0.35 - 400 + 50);
    EXPECT_NEAR(stone->y, 400, 0.01);
    EXPECT_NEAR(stone->x, 330, 0.01);
    EXPECT_EQ(typeOf(*stone), BodyType::Kinematic);
    // Once only.
    stone->drop();
    frames(2000);
    EXPECT_NEAR(stone->y, 400, 0.01);
}

TEST_F(HazardTest, TurnsAndSwingsKeepTheirTimes) {
    auto wheel = make({{"name", "obs_13"}, {"x", 0}, {"y", 0}, {"speed", -5}});
    wheel->start();
    frames(20000 / 4);
    EXPECT_NEAR(wheel->rotation, -90, 1); // anticlockwise, a full turn in 20 s

    auto bare = featured("rotate");
    auto spinner = make({{"name", "bare"}, {"x", 0}, {"y", 0}}, bare);
    spinner->start();
    frames(250);
    EXPECT_NEAR(spinner->rotation, 90, 2); // once a second

    auto pendulum = make({{"name", "obs_10"}, {"x", 2300}, {"y", 460}, {"degrees", 20}, {"speed", 60}});
    EXPECT_EQ(pendulum->anchorY, 0); // it hangs from its top edge
    EXPECT_NEAR(pendulum->y, 460 - 209, 1e-9);
    pendulum->start();
    double quarter = 100000.0 / 60;
    frames(quarter);
    EXPECT_NEAR(pendulum->rotation, 20, 0.5);
    frames(quarter);
    EXPECT_NEAR(pendulum->rotation, 0, 0.5);
    frames(quarter);
    EXPECT_NEAR(pendulum->rotation, -20, 0.5);
}

TEST_F(HazardTest, AFlippedThrusterThrustsTheOtherWay) {
    json plain = {{"name", "obs_2"}, {"x", 1000}, {"y", 500}, {"dis", 110}};
    json flipped = plain;
    flipped["flip"] = "hoz";
    auto a = make(plain), b = make(flipped);
    a->start(), b->start();
    frames(200 + 2000 + 20);
    EXPECT_NEAR(a->x, 1110, 0.5);
    EXPECT_NEAR(b->x, 890, 0.5);
    frames(1000 + 200);
    EXPECT_NEAR(a->x, 1000, 0.5);
}

TEST_F(HazardTest, TheChainHangsUnderItsPieceAndItsLinksKill) {
    auto rec = featured("leash");
    rec.feature->length = 3;
    rec.size = DataObjects::Size{20, 40};
    auto piece = make({{"name", "leash"}, {"x", 500}, {"y", 300}, {"width", 20}, {"height", 418}}, rec);
    ASSERT_EQ(piece->link.size(), 3u);
    EXPECT_EQ(piece->myJoints.size(), 3u);
    for (auto& l : piece->link) {
        EXPECT_EQ(l->name, "obstructions");
        EXPECT_TRUE(Objects::collides(*l));
        EXPECT_EQ(World::bodyOf(*l)->type(), BodyType::Dynamic);
    }
    // The first link's top lies 5 px above the piece's bottom edge.
    EXPECT_NEAR(piece->link[0]->y - 20, piece->y + 418 - 5, 1e-9);
    piece->start();
    frames(1000);
    // Still hanging from the swinging piece: each link within a link's length of the one above, the
    // first at the piece's turned lower end.
    ASSERT_NE(piece->rotation, 0);
    double a = piece->rotation * M_PI / 180;
    engine::Point end{piece->x - 418 * std::sin(a), piece->y + 418 * std::cos(a)};
    EXPECT_LT(std::hypot(piece->link[0]->x - end.x, piece->link[0]->y - end.y), 20 + 2);
    for (size_t i = 1; i < piece->link.size(); ++i)
        EXPECT_LT(
            std::hypot(piece->link[i]->x - piece->link[i - 1]->x, piece->link[i]->y - piece->link[i - 1]->y),
            35 + 2);
    piece->pause();
    EXPECT_FALSE(Objects::collides(*piece->link[0]));
}

TEST_F(HazardTest, TracedBodiesFitTheirShownMirroredPicture) {
    // A stone record without an outline gets one traced from its picture.
    DataObjects::ObstructionRecord rec;
    rec.img = "images/obstructions/stone_1.png";
    rec.size_default = DataObjects::Size{200, 280};
    rec.feature = DataObjects::Feature{.name = "stone"};
    auto stone = make(
        {{"name", "traced"}, {"x", 400}, {"y", 300}, {"width", 100}, {"height", 140}, {"flip", "hoz"}}, rec);
    ASSERT_TRUE(World::bodyOf(*stone));
    auto body = bodyBounds(), shown = stone->contentBounds();
    EXPECT_NEAR(body.xMin, shown.xMin, 8);
    EXPECT_NEAR(body.xMax, shown.xMax, 8);
    EXPECT_NEAR(body.yMin, shown.yMin, 8);
    EXPECT_NEAR(body.yMax, shown.yMax, 8);
    EXPECT_GE(body.xMin, shown.xMin - 1);
    EXPECT_LE(body.xMax, shown.xMax + 1);
}

TEST_F(HazardTest, WhatTheCatalogueOrTheOutlinesLack) {
    // A name the catalogue lacks: its own picture, a traced body, no feature, still.
    auto unknown = make({{"name", "stone_1_missing"}, {"x", 10}, {"y", 10}});
    EXPECT_EQ(unknown->path(), "images/obstructions/stone_1_missing.png");
    EXPECT_FALSE(unknown->action);
    EXPECT_FALSE(unknown->hasDrop());
    EXPECT_FALSE(World::bodyOf(*unknown)); // no picture to trace either
    unknown->start();
    EXPECT_TRUE(unknown->isCollide);

    // An outline name missing from the set: it moves but has no body, so it kills nothing.
    auto rec = featured("rotate");
    rec.physicsData = std::string("no_such_outline");
    auto ghost = make({{"name", "ghost"}, {"x", 0}, {"y", 0}, {"speed", 100}}, rec);
    EXPECT_FALSE(World::bodyOf(*ghost));
    ghost->start();
    frames(250);
    EXPECT_GT(std::abs(ghost->rotation), 45);

    // Sounds off: the same behaviour, silent.
    game::global().setting.isSound = false;
    auto stone = make(kStone);
    stone->volume = 1;
    stone->drop(true, 0.0);
    EXPECT_FALSE(stone->channel);
    EXPECT_EQ(typeOf(*stone), BodyType::Dynamic);
}

TEST_F(HazardTest, PauseHoldsEveryMotionAndStopEndsThem) {
    auto thruster = make({{"name", "obs_2"}, {"x", 1000}, {"y", 500}});
    auto stone = make(kStone);
    thruster->start(), stone->start();
    frames(1000);
    double x = thruster->x;
    thruster->pause();
    EXPECT_FALSE(thruster->isCollide);
    frames(1000);
    EXPECT_EQ(thruster->x, x);
    thruster->resume();
    frames(100);
    EXPECT_NE(thruster->x, x);
    thruster->stop();
    x = thruster->x;
    frames(3000);
    EXPECT_EQ(thruster->x, x);
}

} // namespace
