// The flight level: built from a level's layout, started, steered, and its objects' own rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

namespace {

// Drives flight levels by hand, without a player. The fixture loads the game's tables for each
// test, build makes a level from the global level number, and playing adds the starts that put it
// in play. meet and touchAt hand events straight to the level's contact and touch handlers, while
// rt.advance moves the time for timers and tweens and g->frame() runs a steering step. Scores,
// progress and tester switches live in game::global(), so a test sets what it depends on before it
// acts.
struct FlightTest : ::testing::Test {
    testing_support::TempFolder tmp;
    // Members are built in order of declaration and destroyed in reverse, so tmp is ready when
    // this initializer reads it and outlives the runtime.
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};

    FlightTest() {
        game::buildGlobal();
        language::load();
        levelData::load();
        AdsManager::load();
        DataObjects::load();
        Objects::load();
    }
    Game::FlightGamePtr build(int level) {
        // Game::new_ takes no argument and goes by the global level number, so that is set first.
        // The cast below checks nothing: pass only numbers of flight levels.
        game::global().Level = level;
        auto g = std::static_pointer_cast<Game::FlightGame>(Game::new_());
        rt.stage()->insert(g);
        return g;
    }
    // A level in play: birds started and colliding, steering on, without the banner and fly-in.
    Game::FlightGamePtr playing(int level) {
        auto g = build(level);
        for (auto& b : g->birds)
            b->start(std::nullopt);
        for (auto& item : g->items)
            if (item) item->start();
        g->addBirdContacts();
        g->playInput = true;
        return g;
    }
    // A contact of the bird with `other` beginning now.
    static void meet(Game::FlightGame& g, Objects::FlightBird& bird, const engine::ObjectPtr& other) {
        engine::Event e;
        e.name = "collision";
        e.phase = "began";
        e.other = other;
        g.contact(bird, e);
    }
    // A touch of the steering finger at a point of the world.
    void touchAt(Game::FlightGame& g, const std::string& phase, engine::Point world, int id = 0) {
        // The touch event carries content coordinates, so the world point goes through the game
        // view; a test can name a place in the cave wherever the camera has moved.
        auto p = g.groupGameView->localToContent(world.x, world.y);
        engine::Event e;
        e.name = "touch";
        e.phase = phase;
        e.x = p.x, e.y = p.y;
        e.id = id;
        g.touch(e);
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
        // A tickTime within 1 ms of the present means that this very frame made a tick, so frames
        // that fall between ticks are not counted.
        if (rt.now() - g->tickTime < 1) ++ticks;
    }
    EXPECT_NEAR(g->factor, Game::Steering::kFactorMax, 1e-9);
    EXPECT_EQ(ticks, 10);
    g->target.reset();
    ticks = 0;
    // With no target the factor falls in smaller steps than it rose: 29 ticks for the way it
    // climbed in 10. The 1e-12 of slack lets a value that rounding left a hair above the minimum
    // count as there.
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
    // This target lies far beyond the top left corner, and at the capped factor the leader is
    // driven against the edge. kMargin must hold as its least x and y however long it is steered
    // there.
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
    // Null, a bare string and a record of an unknown type are all accepted and give the male.
    for (const auto& opts : {nlohmann::json(), nlohmann::json("male"), nlohmann::json{{"type", "robin"}}}) {
        auto b = Objects::newBird(group, opts, true);
        EXPECT_EQ(b->type, "male");
        b->start(std::nullopt);
        EXPECT_EQ(b->signDirection, 1);
        // setDirection takes the x to face: the bird's own x is no reason to turn, so the sign
        // stays 1, while ten units to the left makes it -1.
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
    // complete() writes into this list: entry 0 is level 1, and entry 1 is the level that its win
    // opens.
    st.levelData = std::vector<game::LevelProgress>(levelData::count());
    (*st.levelData)[0].star = 3;
    auto g = build(1);
    st.Score = 2000; // two coins, all three lives: 5000, one star against 3000, 6000, 9000
    g->complete();
    // The second call must change nothing: counting the lives again would make 8000.
    g->complete();
    EXPECT_EQ(st.Score, 5000);
    EXPECT_EQ(st.Star, levelData::row(1)->target ? 1 : 0);
    // One star is worse than the stored three, so those stay, while the 5000 points are a new best
    // and go in. Each best is kept by itself.
    EXPECT_EQ((*st.levelData)[0].star, 3);
    EXPECT_EQ((*st.levelData)[0].score, 5000);
    EXPECT_TRUE((*st.levelData)[1].isActive);
    g->stop();
}

// Level 8 lays some terrain pieces mirrored: their bodies are the mirror image of the same piece laid
// as drawn, about the piece's centre.
TEST_F(FlightTest, MirroredPiecesCollideMirrored) {
    auto& world = rt.service<engine::physics::World>();
    world.start();
    auto group = std::make_shared<engine::Group>();
    rt.stage()->insert(group);
    auto corners = [&](const nlohmann::json& record) {
        // Builds one piece, reads the outlines of everything in the world and removes the piece
        // again, so the next call sees only its own. A level built in this test would add its
        // bodies to the list. Sorting makes the two lists comparable.
        auto piece = Objects::newObjectMap(group, record, 8);
        std::vector<std::pair<long, long>> out;
        for (const auto& s : world.debugShapes())
            for (const auto& p : s.points)
                out.push_back({std::lround(p.x), std::lround(p.y)});
        piece->removeSelf();
        std::sort(out.begin(), out.end());
        return out;
    };
    nlohmann::json drawn = {{"name", "fg8"}, {"x", 876.5}, {"y", 857.0}, {"width", 1753}, {"height", 1714}};
    auto flipped = drawn;
    flipped["flip"] = "hoz";
    auto a = corners(drawn), b = corners(flipped);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (auto [x, y] : a) {
        // The centre is at x 876.5, so a corner at x 100 must have its partner at 1753 - 100 =
        // 1653, at the same y. Both sides were rounded to whole pixels separately, hence the
        // tolerance of 1.5 in x and 1 in y.
        double mx = 2 * 876.5 - double(x);
        bool found = std::any_of(b.begin(), b.end(), [&](const std::pair<long, long>& q) {
            return std::abs(double(q.first) - mx) <= 1.5 && std::abs(q.second - y) <= 1;
        });
        EXPECT_TRUE(found) << "no mirror of " << x << ", " << y;
    }
    // If the outline were symmetrical, an unmirrored body would pass the search too; the lists
    // must differ to show that the flip did something.
    EXPECT_NE(a, b);
}

// A mixer whose sounds never end, keeping every start by channel.
struct EndlessMixer : engine::MixerBackend {
    // Shared, because the mixer is moved into the audio service and the test reads the list
    // afterwards.
    std::shared_ptr<std::vector<int>> starts = std::make_shared<std::vector<int>>();
    bool audible() const override { return false; }
    std::shared_ptr<engine::SoundData> load(const std::string&, std::string&) override {
        auto d = std::make_shared<engine::SoundData>();
        d->lengthMs = 400;
        return d;
    }
    bool start(int channel, engine::SoundData&, int) override {
        starts->push_back(channel);
        return true;
    }
    void halt(int) override {}
    void pause(int) override {}
    void resume(int) override {}
    void setVolume(int, double) override {}
    bool finished(int) override { return false; }
};

TEST_F(FlightTest, TheWingBeatOnChannelFiveNeverRestartsItself) {
    auto mixer = std::make_unique<EndlessMixer>();
    auto starts = mixer->starts;
    auto& audio = rt.service<engine::Audio>();
    audio.useBackend(std::move(mixer));
    game::global().audio["fly2"] = audio.loadSound("fly2.mp3");
    auto g = playing(1);
    auto& male = *g->birds[0];
    g->factor = Game::Steering::kFactorMax;
    for (int i = 0; i < 120; ++i) { // two seconds at full speed, the target always far ahead
        g->target = engine::Point{male.x + 600, male.y};
        rt.advance(1000.0 / 60);
        g->frame();
    }
    // Exactly one start on channel 5 in 120 frames: the beat does begin, and a channel that is
    // still sounding is left alone.
    EXPECT_EQ(std::count(starts->begin(), starts->end(), 5), 1);
    g->stop();
}

TEST_F(FlightTest, LivesRevivalsAndTheGameOver) {
    struct Case {
        const char* what;
        bool immortal, infinite;
        int hits, lives;
        bool over;
    } cases[] = {
        {"each hit costs a life, the last one the level", false, false, 3, 0, true},
        {"two hits leave one life", false, false, 2, 1, false},
        {"immortal: nothing is struck", true, false, 3, 3, false},
        {"infinite lives: every hit revives", false, true, 4, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& st = game::global();
        st.isImmortal = c.immortal, st.isLifeInfinite = c.infinite;
        auto g = playing(1);
        int ads = AdsManager::counters()[0];
        auto rock = g->maps[0];
        for (int i = 0; i < c.hits; ++i) {
            meet(*g, *g->birds[0], rock);
            // With a life left, the revival must finish before the next hit can count. After the
            // last life there is no wait, because the game-over checks below time the box from
            // that hit.
            if (g->lives > 0) rt.advance(2200); // the revival: 1000 ms, the fade out and back in
        }
        EXPECT_EQ(g->lives, c.lives);
        // Infinite lives still count their hits, 4 here with 3 lives left, while an immortal flock
        // counts none.
        EXPECT_EQ(g->hits.terrain, c.immortal ? 0 : c.hits);
        EXPECT_EQ(g->isGameover, c.over);
        EXPECT_EQ(g->birds[0]->isCollide, !c.over);
        if (c.over) {
            // The counter wraps at its cap: with a cap of 3, a count of 2 would go to 0.
            EXPECT_EQ(AdsManager::counters()[0], (ads + 1) % AdsManager::cap(1));
            rt.advance(1150);
            EXPECT_FALSE(g->boxGameover->isShow);
            rt.advance(400); // shown at 1200 ms, up after its 300 ms entry
            EXPECT_TRUE(g->boxGameover->isShow);
        } else {
            EXPECT_TRUE(g->playInput); // back in play after each revival
        }
        g->stop();
        g->destroy();
        g->removeSelf();
        st.isImmortal = st.isLifeInfinite = false;
    }
}

TEST_F(FlightTest, ASecondBirdStruckDuringARevivalDiesSilentlyAndCostsNothing) {
    auto g = playing(6);
    ASSERT_EQ(g->birds.size(), 5u);
    meet(*g, *g->birds[0], g->maps[0]);
    // isGameover is also true during a revival, not only once the level is lost; it falls back to
    // false when play resumes.
    EXPECT_TRUE(g->isGameover);
    meet(*g, *g->birds[3], g->maps[0]);
    EXPECT_EQ(g->lives, 2);
    EXPECT_EQ(g->hits.total(), 1);
    EXPECT_FALSE(g->birds[3]->isCollide);
    rt.advance(2200);
    for (auto& b : g->birds)
        EXPECT_TRUE(b->isCollide); // the revival brings every bird back
    EXPECT_FALSE(g->isGameover);
    g->stop();
}

TEST_F(FlightTest, CheckpointsCountOnceInAnyOrderAndTheStoneTriggerDrops) {
    auto g = playing(1);
    ASSERT_GE(g->checkpoints.size(), 2u);
    auto& male = *g->birds[0];
    meet(*g, male, g->checkpoints[1]);
    EXPECT_DOUBLE_EQ(g->respawn.x, g->checkpoints[1]->x);
    meet(*g, male, g->checkpoints[0]); // one behind the first: the respawn point goes back
    EXPECT_DOUBLE_EQ(g->respawn.x, g->checkpoints[0]->x);
    meet(*g, male, g->checkpoints[1]); // touched before: nothing
    EXPECT_DOUBLE_EQ(g->respawn.x, g->checkpoints[0]->x);
    // The revival puts the male at the checkpoint touched most recently.
    meet(*g, male, g->maps[0]);
    rt.advance(2200);
    EXPECT_DOUBLE_EQ(male.x, g->checkpoints[0]->x);
    EXPECT_DOUBLE_EQ(male.y, g->checkpoints[0]->y);

    std::vector<engine::DisplayObject*> drops;
    g->onStoneTrigger = [&](engine::DisplayObject& trigger) { drops.push_back(&trigger); };
    // A plain rectangle stands in for the trigger, so this covers the hand-off only:
    // onStoneTrigger gets the very object that was touched, once, and what then falls is up to the
    // hook.
    auto trigger = std::make_shared<engine::Rect>(40, 40);
    trigger->name = "collider_stone";
    trigger->fields.set("isCollide", true);
    g->groupPhysics->insert(trigger);
    meet(*g, male, trigger);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], trigger.get());
    g->stop();
}

TEST_F(FlightTest, TheDoorOpensForTheGoalAndTwoBirdsInItWinOnce) {
    auto& st = game::global();
    st.levelData = std::vector<game::LevelProgress>(levelData::count());
    auto g = playing(6);
    ASSERT_TRUE(g->typeItemEat && g->numItemEat);
    EXPECT_FALSE(g->goalMet);
    meet(*g, *g->birds[0], g->endPoint); // closed: the warning, no win
    EXPECT_FALSE(g->isComplete);
    int eaten = 0;
    for (auto& item : g->items)
        if (item && item->nameObj == *g->typeItemEat && eaten < *g->numItemEat) {
            meet(*g, *g->birds[0], item);
            ++eaten;
        }
    EXPECT_TRUE(g->goalMet);
    EXPECT_EQ(g->doorEmitter->alpha, 1);
    // Both contacts arrive in one frame: the first wins, the second finds input stopped.
    meet(*g, *g->birds[0], g->endPoint);
    meet(*g, *g->birds[1], g->endPoint);
    EXPECT_TRUE(g->isComplete);
    // The score is the three lives' bonus and nothing else; a second win would have added it
    // again.
    EXPECT_EQ(st.Score, 3 * st.ScoreLife);
    EXPECT_FALSE(g->playInput);
    g->stop();
}

TEST_F(FlightTest, TheFingerPicksTheLeaderAndTheFactorKeepsOrResets) {
    auto g = playing(6);
    auto* male = g->birds[0].get();
    auto* mate = g->birds[1].get();
    auto c = g->centroid();
    // A touch at the centroid's x gives the male the lead; across it, the mate; and back.
    touchAt(*g, "began", {c.x, c.y + 100});
    EXPECT_EQ(g->leader, male);
    EXPECT_TRUE(g->hasSteered);
    // The side of the centroid decides: 50 to its left gives the mate the lead, and 50 to its
    // right, or exactly on it, the male.
    touchAt(*g, "moved", {c.x - 50, c.y});
    EXPECT_EQ(g->leader, mate);
    touchAt(*g, "moved", {c.x + 50, c.y});
    EXPECT_EQ(g->leader, male);
    // A second finger steers nothing.
    touchAt(*g, "moved", {c.x - 300, c.y}, 7);
    EXPECT_EQ(g->leader, male);
    for (int i = 0; i < 12; ++i) {
        rt.advance(1000.0 / 60);
        g->frame();
    }
    double grown = g->factor;
    EXPECT_GT(grown, Game::Steering::kFactorMin);
    touchAt(*g, "ended", {c.x + 50, c.y});
    ASSERT_TRUE(g->lastTarget);
    // Within 150 of the last target in x and y, the factor carries on.
    double kept = g->factor;
    // The limit holds for each axis alone: 140 across and 140 up is about 198 in a straight line,
    // and still counts as near.
    touchAt(*g, "began", {g->lastTarget->x + 140, g->lastTarget->y - 140});
    EXPECT_DOUBLE_EQ(g->factor, kept);
    touchAt(*g, "ended", {0, 0});
    // 160 in x is past the limit though y has not changed, so one axis is enough to reset the
    // factor. The offset is taken from the lastTarget that the release above left, so the point of
    // that release does not matter.
    touchAt(*g, "began", {g->lastTarget->x + 160, g->lastTarget->y});
    EXPECT_DOUBLE_EQ(g->factor, Game::Steering::kFactorMin);
    touchAt(*g, "ended", {0, 0});
    g->stop();
}

TEST_F(FlightTest, ATouchBegunWithInputOffSteersLaterButLeavesTheBirdsHovering) {
    auto g = playing(1);
    auto& male = *g->birds[0];
    g->playInput = false;
    // The finger goes down while input is off, so no target is set, and this touch does not count
    // as steering even once its moves are obeyed.
    touchAt(*g, "began", {male.x + 300, male.y});
    EXPECT_FALSE(g->target);
    g->playInput = true;
    touchAt(*g, "moved", {male.x + 300, male.y});
    ASSERT_TRUE(g->target);
    EXPECT_FALSE(g->hasSteered);
    for (int i = 0; i < 20; ++i) {
        rt.advance(1000.0 / 60);
        g->frame();
    }
    touchAt(*g, "ended", {male.x + 300, male.y});
    for (int i = 0; i < 200; ++i) {
        rt.advance(1000.0 / 60);
        g->frame();
    }
    double y = male.y;
    rt.advance(1000);
    EXPECT_DOUBLE_EQ(male.y, y); // coasted, then hovers: no sinking without a touch of its own
    EXPECT_FALSE(g->sinking);
    // A release with no target leaves no last target: nothing to coast toward.
    g->playInput = false;
    touchAt(*g, "began", {male.x, male.y});
    touchAt(*g, "ended", {male.x, male.y});
    // The earlier touch had a target to leave behind; this release must clear that one instead of
    // keeping it.
    EXPECT_FALSE(g->lastTarget);
    g->stop();
}

} // namespace
