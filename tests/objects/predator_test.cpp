// Predators: the patrol's legs, speed and facing, the hanging spider's climb and drop behind its
// still mask, bodies at the art size, pauses, and the move sounds at the level's volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Objects.h"
#include "scripts/class/Objects_danger.h"
#include "scripts/class/Objects_predator.h"
#include "scripts/class/global.h"
#include "support/temp_folder.h"

namespace {

using engine::physics::World;
using nlohmann::json;

struct PredatorTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};
    engine::GroupPtr group = std::make_shared<engine::Group>();
    World& world = rt.service<World>();
    bool gameover = false;

    PredatorTest() {
        game::buildGlobal();
        rt.service<engine::Audio>().reserveChannels(10);
        DataObjects::load();
        Objects::load();
        rt.stage()->insert(group);
        world.start();
    }
    Objects::BootPtr make(const json& layout, bool noBody = false) {
        return Objects::newBoot(
            group, [this] { return gameover; }, layout, noBody);
    }
    engine::Bounds bodyBounds() const {
        engine::Bounds b{1e9, 1e9, -1e9, -1e9};
        for (const auto& s : world.debugShapes())
            for (const auto& p : s.points)
                b.xMin = std::min(b.xMin, p.x), b.xMax = std::max(b.xMax, p.x),
                b.yMin = std::min(b.yMin, p.y), b.yMax = std::max(b.yMax, p.y);
        return b;
    }
};

TEST_F(PredatorTest, APatrolCrossesItsLegsAtItsSpeedFacingTheWayItGoes) {
    auto bat =
        make({{"name", "bat"}, {"x", 2000}, {"y", 500}, {"dis_right", 0}, {"dis_left", 1400}, {"speed", 25}});
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->name, "boot");
    EXPECT_FALSE(bat->isCollide);
    bat->start();
    rt.advance(100); // the leg to the right is no way at all: it sets off leftwards at once
    EXPECT_EQ(bat->direction, "left");
    EXPECT_GT(bat->xScale, 0);
    EXPECT_LT(bat->x, 2000);
    rt.advance(2800 - 100);
    EXPECT_NEAR(bat->x, 2000 - 700, 0.25 * 40);
    rt.advance(2800);
    EXPECT_NEAR(bat->x, 600, 0.25 * 40);
    rt.advance(100);
    EXPECT_EQ(bat->direction, "right");
    EXPECT_LT(bat->xScale, 0);
    rt.advance(5600);
    EXPECT_NEAR(bat->x, 2000, 0.25 * 80); // each turn costs a frame

    // Without a layout speed: 0.1 px per ms.
    auto cat = make({{"name", "cat"}, {"x", 1000}, {"y", 500}, {"dis_right", 0}, {"dis_left", 500}});
    cat->start();
    rt.advance(1000);
    EXPECT_NEAR(cat->x, 900, 0.1 * 40);
}

TEST_F(PredatorTest, TurningRebuildsTheBodyMirrored) {
    auto crawler = make({{"name", "spider_1"}, {"x", 1000}, {"y", 500}, {"dis_right", 300}, {"dis_left", 0}});
    crawler->start();
    rt.advance(50);
    ASSERT_EQ(crawler->direction, "right");
    auto right = bodyBounds();
    crawler->turn("left");
    rt.advance(20);
    auto left = bodyBounds();
    // The outline mirrors about the predator's x.
    EXPECT_NEAR(right.xMin - crawler->x, -(left.xMax - crawler->x), 2);
    EXPECT_NEAR(right.xMax - crawler->x, -(left.xMin - crawler->x), 2);
    EXPECT_TRUE(World::bodyOf(*crawler)->isSensor());
}

TEST_F(PredatorTest, AHangingSpiderClimbsAndSinksBehindAMaskThatStaysInTheLevel) {
    auto spider = make({{"name", "spider_3"},
                        {"x", 1330},
                        {"y", 404},
                        {"width", 100},
                        {"height", 570},
                        {"dis", 300},
                        {"d_down", 1500},
                        {"t_down", 1600}});
    ASSERT_TRUE(spider && spider->mask);
    EXPECT_EQ(spider->anchorY, 0);
    EXPECT_EQ(spider->dy, 404 - 285);
    double maskInLevel = spider->y + spider->mask->y;
    spider->start();
    EXPECT_EQ(spider->sprite->sequence(), "normal");
    rt.advance(990);
    EXPECT_EQ(spider->y, spider->dy);
    rt.advance(1500);
    EXPECT_EQ(spider->sprite->sequence(), "move");
    EXPECT_NEAR(spider->y + spider->mask->y, maskInLevel, 1e-6);
    rt.advance(1560); // 1000 + 3000 ms and a frame or two
    EXPECT_NEAR(spider->y, spider->dy - 300, 1e-6);
    EXPECT_NEAR(spider->y + spider->mask->y, maskInLevel, 1e-6);
    EXPECT_EQ(spider->sprite->sequence(), "normal");
    rt.advance(1500 + 1600 + 50); // and back down 1500 ms later, in 1600 ms
    EXPECT_NEAR(spider->y, spider->dy, 1e-6);
    EXPECT_NEAR(spider->y + spider->mask->y, maskInLevel, 1e-6);
    // It sways a little about its thread, always.
    EXPECT_LT(std::abs(spider->rotation), 0.81);
}

TEST_F(PredatorTest, ASmallerHangingSpiderKeepsItsArtSizedBodyOverItsPicture) {
    auto spider = make({{"name", "spider_3"}, {"x", 1000}, {"y", 500}, {"width", 100}, {"height", 532}});
    auto body = bodyBounds(), picture = spider->contentBounds();
    EXPECT_NEAR(picture.height(), 532, 1e-6);
    // The outline's box lies 204 to 270 px below the picture's centre at the art size, unscaled.
    double centre = (picture.yMin + picture.yMax) / 2;
    EXPECT_NEAR(body.yMin - centre, 204, 1);
    EXPECT_NEAR(body.yMax - centre, 270, 1);
    EXPECT_GE(body.xMin, picture.xMin - 1);
    EXPECT_LE(body.xMax, picture.xMax + 1);
    EXPECT_LE(body.yMax, picture.yMax + 5);
    // What the autopilot reads of it holds the whole body.
    spider->start();
    auto seen = Objects::DangerWatch().look({spider}, rt.now());
    ASSERT_EQ(seen.size(), 1u);
    body = bodyBounds();
    EXPECT_LE(seen[0].box.yMin, body.yMin);
    EXPECT_GE(seen[0].box.yMax, body.yMax);
}

TEST_F(PredatorTest, NoContactCountsDuringAPauseAndNothingMoves) {
    auto bat = make({{"name", "bat"}, {"x", 2000}, {"y", 500}, {"dis_right", 0}, {"dis_left", 1000}});
    auto bird = std::make_shared<Objects::Actor<engine::Group>>();
    bird->isCollide = true;
    group->insert(bird);
    bat->start();
    rt.advance(500);
    engine::Event e;
    e.name = "collision", e.phase = "began", e.other = bat;
    EXPECT_TRUE(Objects::contactCounts(Objects::Listener::Ordinary, *bird, e));
    bat->pause();
    EXPECT_FALSE(Objects::contactCounts(Objects::Listener::Ordinary, *bird, e));
    double x = bat->x;
    rt.advance(1000);
    EXPECT_EQ(bat->x, x);
    bat->resume();
    EXPECT_TRUE(Objects::contactCounts(Objects::Listener::Ordinary, *bird, e));
    rt.advance(500);
    EXPECT_LT(bat->x, x);
}

TEST_F(PredatorTest, MoveSoundsAtTheLevelsVolume) {
    // A looping one starts silent and is heard once the level raises its volume.
    auto crawler = make({{"name", "spider_1"}, {"x", 0}, {"y", 0}});
    crawler->start();
    ASSERT_TRUE(crawler->channel);
    auto& audio = rt.service<engine::Audio>();
    EXPECT_TRUE(audio.isPlaying(*crawler->channel));
    EXPECT_EQ(audio.volume(*crawler->channel), 0);
    crawler->volume = 0.7;
    libAudio::setVolume(*crawler->channel, *crawler->volume);
    EXPECT_EQ(audio.volume(*crawler->channel), 0.7);

    // A one-shot due during a revival is silent, and the next one is heard.
    auto bat = make({{"name", "bat"}, {"x", 0}, {"y", 0}});
    bat->volume = 1;
    bat->start();
    gameover = true;
    rt.advance(8100);
    EXPECT_FALSE(bat->channel);
    gameover = false;
    bool heard = false;
    for (int i = 0; i < 9 * 60 && !heard; ++i) {
        rt.advance(1000.0 / 60);
        heard = bat->channel.has_value();
    }
    EXPECT_TRUE(heard);
    bat->stop();
    crawler->stop();
    EXPECT_FALSE(crawler->channel);
}

TEST_F(PredatorTest, WhatTheCatalogueOrTheOutlinesLack) {
    EXPECT_FALSE(make({{"name", "dragon"}, {"x", 0}, {"y", 0}}));
    EXPECT_FALSE(make({{"name", 7}}));
    auto ghost = make({{"name", "bat"}, {"x", 500}, {"y", 0}, {"dis_right", 0}, {"dis_left", 100}}, true);
    ASSERT_TRUE(ghost);
    EXPECT_FALSE(World::bodyOf(*ghost));
    ghost->start();
    rt.advance(500);
    EXPECT_LT(ghost->x, 500); // it moves, and touches nobody
    ghost->turn("right");
    EXPECT_FALSE(World::bodyOf(*ghost));
}

TEST_F(PredatorTest, TheWalkerRuleTurnsAtEitherEdgeOfItsGround) {
    auto ground = std::make_shared<engine::Rect>(400, 20);
    ground->x = 1000, ground->y = 600;
    group->insert(ground);
    auto cat = make({{"name", "cat"}, {"x", 1000}, {"y", 520}});
    EXPECT_FALSE(Objects::keepOnGround(*cat, *ground));
    cat->x = 850; // past the left edge going left
    EXPECT_TRUE(Objects::keepOnGround(*cat, *ground));
    EXPECT_EQ(cat->direction, "right");
    EXPECT_FALSE(Objects::keepOnGround(*cat, *ground));
    cat->x = 1150;
    EXPECT_TRUE(Objects::keepOnGround(*cat, *ground));
    EXPECT_EQ(cat->direction, "left");
}

// What the autopilot reads of a predator: its box and its motion, and whether a bird would meet it.
TEST_F(PredatorTest, APatrolIsSeenWithItsMotionAndItsWayAhead) {
    auto bat =
        make({{"name", "bat"}, {"x", 2000}, {"y", 500}, {"dis_right", 0}, {"dis_left", 1400}, {"speed", 25}});
    std::vector<std::shared_ptr<Objects::GameObject>> actors{bat};
    Objects::DangerWatch watch;
    EXPECT_TRUE(watch.look(actors, rt.now()).empty()); // not colliding before it starts
    bat->start();
    rt.advance(500);
    watch.look(actors, rt.now());
    rt.advance(200);
    auto seen = watch.look(actors, rt.now());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].velocity.x, -0.25, 0.01);
    EXPECT_NEAR(seen[0].velocity.y, 0, 1e-9);
    EXPECT_NEAR((seen[0].box.xMin + seen[0].box.xMax) / 2, bat->x, 1);
    // A bird 300 px ahead of it is met within 1.5 s, not within half a second; one behind never.
    engine::Point ahead{bat->x - 300, 500}, behind{bat->x + 300, 500};
    EXPECT_TRUE(Objects::meets(seen, ahead, 20, 1500));
    EXPECT_FALSE(Objects::meets(seen, ahead, 20, 500));
    EXPECT_FALSE(Objects::meets(seen, behind, 20, 1500));
    bat->pause();
    EXPECT_TRUE(watch.look(actors, rt.now()).empty());
}

// What can touch a bird is read apart from the picture: a bat's body, not its spread wings, facing
// either way; a hanging spider, which may drop anywhere along its thread, has none read.
TEST_F(PredatorTest, APatrolsBodyIsSeenApartFromItsPicture) {
    auto bat =
        make({{"name", "bat"}, {"x", 2000}, {"y", 500}, {"dis_right", 0}, {"dis_left", 400}, {"speed", 25}});
    std::vector<std::shared_ptr<Objects::GameObject>> actors{bat};
    bat->start();
    for (double at : {100.0, 2000.0}) { // on its way left, then back right
        rt.advance(at);
        auto seen = Objects::DangerWatch().look(actors, rt.now());
        ASSERT_EQ(seen.size(), 1u);
        auto body = bodyBounds(), box = seen[0].body;
        EXPECT_NEAR(box.xMin, body.xMin, 1) << bat->direction;
        EXPECT_NEAR(box.xMax, body.xMax, 1) << bat->direction;
        EXPECT_NEAR(box.yMin, body.yMin, 1) << bat->direction;
        EXPECT_NEAR(box.yMax, body.yMax, 1) << bat->direction;
        EXPECT_LT(box.yMax - box.yMin, (seen[0].box.yMax - seen[0].box.yMin) * 0.7);
    }
    EXPECT_EQ(bat->direction, "right");
    auto spider = make({{"name", "spider_3"}, {"x", 1000}, {"y", 500}, {"width", 100}, {"height", 532}});
    spider->start();
    auto seen = Objects::DangerWatch().look({spider}, rt.now());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].body.empty);
}

} // namespace
