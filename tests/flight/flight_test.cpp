// The flight level: built from a level's layout, started, steered, and its objects' own rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

namespace {

struct FlightTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};

    FlightTest() {
        game::buildGlobal();
        language::load();
        levelData::load();
        DataObjects::load();
        Objects::load();
    }
    Game::FlightGamePtr build(int level) {
        game::global().Level = level;
        auto g = std::static_pointer_cast<Game::FlightGame>(Game::new_());
        rt.stage()->insert(g);
        return g;
    }
};

TEST_F(FlightTest, BuildsTheCaveWithBirdsHiddenAndInputOff) {
    for (int level : {1, 2, 6, 8, 10}) {
        SCOPED_TRACE(level);
        auto g = build(level);
        ASSERT_FALSE(g->birds.empty());
        EXPECT_EQ(g->birds[0]->type, "male");
        EXPECT_TRUE(g->birds[0]->isMaster);
        EXPECT_EQ(g->birds[0]->alpha, 0);
        EXPECT_FALSE(g->playInput);
        EXPECT_EQ(g->birds.size(), levelData::row(level)->isMultiBird ? 5u : 1u);
        EXPECT_TRUE(g->endPoint);
        EXPECT_FALSE(g->maps.empty());
        // The camera keeps the outer 15 units out of view.
        EXPECT_LE(g->groupGameView->x, -15);
        EXPECT_LE(g->groupGameView->y, -15);
        g->stop();
        g->destroy();
        g->removeSelf();
    }
}

TEST_F(FlightTest, FactorReachesItsCapInTenTicksAndFallsBackInTwentyNine) {
    auto g = build(1);
    g->playInput = true;
    g->target = engine::Point{g->birds[0]->x + 400, g->birds[0]->y};
    g->tickTime = rt.now();
    int ticks = 0;
    while (g->factor < Game::Steering::kFactorMax && ticks < 100) {
        rt.advance(1000.0 / 60);
        g->frame();
        if (rt.now() - g->tickTime < 1) ++ticks;
    }
    EXPECT_NEAR(g->factor, Game::Steering::kFactorMax, 1e-9);
    EXPECT_EQ(ticks, 10);
    g->target.reset();
    ticks = 0;
    while (g->factor > Game::Steering::kFactorMin + 1e-12 && ticks < 100) {
        rt.advance(1000.0 / 60);
        g->frame();
        if (rt.now() - g->tickTime < 1) ++ticks;
    }
    EXPECT_EQ(ticks, 29);
    g->stop();
}

TEST_F(FlightTest, FingerOnTheCentroidMovesNothingAndTheLeaderStaysInside) {
    auto g = build(1);
    g->playInput = true;
    auto& b = *g->birds[0];
    double x = b.x, y = b.y;
    g->target = g->centroid();
    for (int i = 0; i < 5; ++i)
        g->frame();
    EXPECT_DOUBLE_EQ(b.x, x);
    EXPECT_DOUBLE_EQ(b.y, y);
    g->target = engine::Point{-5000, -5000};
    g->factor = Game::Steering::kFactorMax;
    for (int i = 0; i < 200; ++i)
        g->frame();
    EXPECT_GE(b.x, Game::Steering::kMargin);
    EXPECT_GE(b.y, Game::Steering::kMargin);
    g->stop();
}

TEST_F(FlightTest, BirdsFromAnyRecordAndTheirFacing) {
    auto group = std::make_shared<engine::Group>();
    rt.stage()->insert(group);
    for (const auto& opts : {nlohmann::json(), nlohmann::json("male"), nlohmann::json{{"type", "robin"}}}) {
        auto b = Objects::newBird(group, opts, true);
        EXPECT_EQ(b->type, "male");
        b->start(std::nullopt);
        EXPECT_EQ(b->signDirection, 1);
        b->setDirection(b->x);
        EXPECT_EQ(b->signDirection, 1);
        b->setDirection(b->x - 10);
        EXPECT_EQ(b->signDirection, -1);
        b->die();
        EXPECT_FALSE(b->isCollide);
        EXPECT_FALSE(b->sprite->isVisible);
    }
}

TEST_F(FlightTest, ItemsPulseButTheCoinAndEatCountsOnce) {
    auto group = std::make_shared<engine::Group>();
    rt.stage()->insert(group);
    EXPECT_EQ(Objects::newItem(group, {{"name", "nothing"}}), nullptr);
    auto coin = Objects::newItem(group, {{"name", "coin"}, {"x", 10}, {"y", 10}});
    auto diamond = Objects::newItem(group, {{"name", "diamond"}, {"x", 100}, {"y", 10}});
    ASSERT_TRUE(coin && diamond);
    EXPECT_EQ(coin->score, 1000);
    coin->eat(); // not started: nothing
    EXPECT_TRUE(coin->isLive());
    coin->start();
    diamond->start();
    rt.advance(250);
    EXPECT_DOUBLE_EQ(coin->object->xScale, 1);
    EXPECT_GT(diamond->object->xScale, 1);
    coin->eat();
    coin->eat();
    rt.advance(300);
    EXPECT_FALSE(coin->isLive());
}

TEST_F(FlightTest, WinScoresLivesAndKeepsBestStarAndScoreApart) {
    auto& st = game::global();
    st.levelData = std::vector<game::LevelProgress>(levelData::count());
    (*st.levelData)[0].star = 3;
    auto g = build(1);
    st.Score = 2000; // two coins, all three lives: 5000, one star against 3000, 6000, 9000
    g->complete();
    g->complete();
    EXPECT_EQ(st.Score, 5000);
    EXPECT_EQ(st.Star, levelData::row(1)->target ? 1 : 0);
    EXPECT_EQ((*st.levelData)[0].star, 3);
    EXPECT_EQ((*st.levelData)[0].score, 5000);
    EXPECT_TRUE((*st.levelData)[1].isActive);
    g->stop();
}

} // namespace
