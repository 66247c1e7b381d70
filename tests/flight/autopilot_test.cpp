// The autopilot flies each cave of the road to its door on the booted game, headless, with the
// tester switches off: the level is won, the result line says so, and the result is in the save.
#include <gtest/gtest.h>

#include <cstdio>

#include "libraries/runtime/runtime.h"
#include "scripts/autopilot.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects_hazard.h"
#include "support/game/bot_run.h"

namespace {

// Plays level n with the autopilot until the run ends (at most `ms` of engine time); the line it printed.
std::string fly(int n, double ms, game::LevelProgress* saved = nullptr) {
    return testing_support::runBot(
        n, ms, [](engine::Runtime&, std::ostream& out) { game::startAutopilot(out, true); }, saved);
}

// Puts the flock at `at` before play starts, as if it revived there, then holds it still (no touch,
// as if the player waited there) for heldMs from the start of play: it meets the actors ahead at
// other points of their rounds.
struct HeldStart {
    engine::Point at;
    double heldMs;
    bool moved = false, released = false;
    double playFrom = -1;
    // Each frame with a flight level in play; true the frame the flock is put there.
    bool step(engine::Runtime& rt, Game::FlightGame& g) {
        if (playFrom < 0 && g.playInput) playFrom = rt.now();
        if (playFrom >= 0 && rt.now() - playFrom < heldMs) {
            g.playInput = false;
        } else if (playFrom >= 0 && !released) {
            g.playInput = true;
            released = true;
        }
        if (moved || g.isRun || g.birds.empty()) return false;
        moved = true;
        engine::Point by{at.x - g.birds[0]->x, at.y - g.birds[0]->y};
        for (auto& b : g.birds)
            b->x += by.x, b->y += by.y;
        g.respawn = {g.birds[0]->x, g.birds[0]->y};
        return true;
    }
};

class Autopilot : public testing::TestWithParam<int> {};

TEST_P(Autopilot, WinsTheCaveAndTheResultIsSaved) {
    int n = GetParam();
    game::LevelProgress saved;
    std::string line = fly(n, 240000, &saved);
    ASSERT_EQ(line.rfind("autopilot: level " + std::to_string(n) + " won score ", 0), 0u) << line;
    EXPECT_GE(saved.star, 1);
    EXPECT_EQ(
        line.find("score " + std::to_string(long(saved.score)) + " stars " + std::to_string(saved.star)),
        std::string("autopilot: level " + std::to_string(n) + " won ").size())
        << line;
}

INSTANTIATE_TEST_SUITE_P(Caves, Autopilot, testing::Values(1, 2, 6, 8, 10),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

TEST(AutopilotRun, TheSameLineEveryRunAndNothingToFlyOutsideTheTable) {
    EXPECT_EQ(fly(1, 60000), fly(1, 60000));
    EXPECT_EQ(fly(11, 20000), "autopilot: level 11 is no flight level\n");
}

// The route keeps the flock off the rock: no hit a level's line counts is the terrain's.
TEST(AutopilotRun, TheRouteTouchesNoRock) {
    // Cave 8 has the narrowest passages; cave 10 flies close round its spiked wheels.
    for (int n : {1, 2, 6, 8, 10}) {
        std::string line = fly(n, 240000);
        int hits = -1, predators = -1, hazards = -1;
        auto at = line.find(" hits ");
        ASSERT_NE(at, std::string::npos) << line;
        ASSERT_EQ(
            std::sscanf(line.c_str() + at, " hits %d predators %d hazards %d", &hits, &predators, &hazards),
            3)
            << line;
        EXPECT_EQ(hits - predators - hazards, 0) << line;
    }
}

// A flock that plans afresh in a tight place may leave it through places no tighter than where it
// is, never on through the rock round it: in cave 8 it cut past the teeth of the wheel by the fallen
// stone, and past the corner of the cross above, each for a life. Further on, the sword thruster
// before the door never leaves its place at home free for long: the flock takes that place as rock
// and goes up over the sword's tip, where it once waited low beside its base until time ran out.
// That sword slides in under a row of spikes: the flock waits over its tip, clear of its sweep, and
// goes past it all at once as it comes home, down between the wheels beyond.
TEST(AutopilotRun, LeavesATightPlaceWithoutCuttingThroughRock) {
    struct Mark {
        const char* what;
        double x, above; // the flock's centroid left of x and above `above` (level px)
        int hits = -1;   // the lives lost when it first got there
    };
    // Past the wheel, the stone and the blade by it, as far as the sword; then over the sword's
    // tip (at y 1052 when home), under the ceiling spikes beside it.
    Mark marks[] = {{"as far as the sword", 3100, 1e9},
                    {"over the sword's tip", 2800, 1040},
                    {"past the sword, between the wheels", 2450, 1e9}};
    testing_support::runBot(8, 150000, [&](engine::Runtime& rt, std::ostream& out) {
        game::startAutopilot(out, true);
        rt.addFrameHook(engine::FrameStage::EnterFrame, [&rt, &marks] {
            auto g = Game::inPlay<Game::FlightGame>(rt);
            if (!g || !g->playInput) return;
            auto c = g->centroid();
            for (auto& m : marks)
                if (m.hits < 0 && c.x <= m.x && c.y < m.above) m.hits = g->hits.total();
        });
    });
    for (const auto& m : marks)
        EXPECT_EQ(m.hits, 0) << m.what << " (-1: the flock never got there)";
}

// Flies cave 8 from a point before its sword thruster (just before it, unless told), held still
// there for heldMs first, as if the player waited, and expects it won with no life lost. With
// `swordOff`, the sword's two pieces are switched off; otherwise the coins behind are eaten, as on
// the way there: past a live sword's home the way costs so much that they would lie nearer than
// the door, and the flock would fly back for them.
void winsFromTheSword(double heldMs, bool swordOff, engine::Point from = {3000, 1150}) {
    HeldStart start{from, heldMs};
    std::string line = testing_support::runBot(8, 150000, [&](engine::Runtime& rt, std::ostream& out) {
        game::startAutopilot(out, true);
        rt.addFrameHook(engine::FrameStage::EnterFrame, [&] {
            auto g = Game::inPlay<Game::FlightGame>(rt);
            if (!g) return;
            if (start.step(rt, *g) && !swordOff)
                for (const auto& item : g->items)
                    if (item && item->nameObj == "coin" && item->x > from.x + 100) item->isCollide = false;
            for (const auto& o : g->obstructions)
                if (auto* h = dynamic_cast<Objects::Obstruction*>(o.get());
                    h && swordOff && (h->nameObj == "obs_4a" || h->nameObj == "obs_4b"))
                    h->isCollide = false;
        });
    });
    EXPECT_TRUE(start.moved);
    EXPECT_EQ(line.rfind("autopilot: level 8 won ", 0), 0u) << heldMs << ": " << line;
    EXPECT_NE(line.find(" hits 0 "), std::string::npos) << heldMs << ": " << line;
}

// Past the sword thruster in cave 8 a bat patrols between two pairs of wheels, through their gaps,
// too narrow to pass its spread wings above or below: the flock slips under its body and on past
// the falling stone to the door. The flock starts just before the sword, with the sword's two
// pieces switched off, so that this stretch is flown on its own; held still for a while, it meets
// the bat at other points of its round: where reading it by its wings cost a life, and where the
// sword's blade, passing through the box of the turned wheel beside it, made that wheel look far
// bigger and closed the gap.
TEST(AutopilotRun, SlipsPastTheBatBetweenTheWheelsToTheDoor) {
    for (double heldMs : {1500.0, 1800.0})
        winsFromTheSword(heldMs, true);
}

// The same with the sword live: the flock waits over its tip and goes past it all at once as it
// comes home, whatever point of its round the bat beyond is at. Held so, the flock once dashed with
// the bat coming at it, its way checked only as far as where it rose over the blade; once planned
// afresh halfway down, on a way that hugged the sweep, and was caught by the blade sliding out
// again; and once sagged with a bird in the sweep, under rock too low to go up where it first went
// up, and waited there until time ran out. Coming from further back, it once dashed as the blade,
// home a while, was about to slide out again after it.
TEST(AutopilotRun, PassesTheLiveSwordAndTheBatWhateverTheirPhase) {
    struct Start {
        double heldMs;
        engine::Point from;
    };
    for (const auto& s : {Start{600, {3000, 1150}}, Start{1200, {3000, 1150}}, Start{1700, {3000, 1150}},
                          Start{200, {3400, 1150}}})
        winsFromTheSword(s.heldMs, false, s.from);
}

// Further on in cave 8 a spider creeps up and down its thread beside the way down to a coin, next
// to a sword thruster: the flock in the sword's reach once flew on into the spider as it rested
// at the foot of its thread or crept up from there, far slower than the flock. Started just past
// the sword, with the coins behind taken, and held still for a while, the flock meets the spider
// at other points of its round, and passes it with no life lost.
TEST(AutopilotRun, WaitsForASpiderCreepingOutOfTheWay) {
    constexpr double kPast = 5600; // beyond the spider
    for (double heldMs : {600.0, 1000.0, 2800.0}) {
        HeldStart start{{7118, 855}, heldMs};
        int hits = -1;
        testing_support::runBot(8, 60000, [&](engine::Runtime& rt, std::ostream& out) {
            game::startAutopilot(out, true);
            rt.addFrameHook(engine::FrameStage::EnterFrame, [&] {
                auto g = Game::inPlay<Game::FlightGame>(rt);
                if (!g) return;
                if (start.step(rt, *g))
                    for (auto& item : g->items)
                        if (item && item->x > start.at.x) item->isCollide = false;
                if (start.released && hits < 0 && g->centroid().x < kPast) {
                    hits = g->hits.total();
                    rt.requestQuit();
                }
            });
        });
        EXPECT_EQ(hits, 0) << heldMs << " (-1: the flock never got past the spider)";
    }
}

// In cave 6 a boulder let go from the valley's floor lands on the slope beyond it and rolls back
// down into the valley, where a bat patrols: the flock gets out of the boulder's way clear of the
// bat, wherever the bat is as the boulder comes down, and flies over it once it lies still. Every
// stone of the cave up to it is passed with no life lost, on the tests' stream and on streams that
// bring the flock there as the bat comes back (they once lost a life to it, or to the boulder).
TEST(AutopilotRun, GetsOutOfTheWayOfAStoneRollingBack) {
    constexpr double kPast = 6300; // beyond where the boulder comes to rest
    for (unsigned seed : {0u, 2u, 3u}) {
        int hits = -1;
        testing_support::runBot(
            6, 120000,
            [&](engine::Runtime& rt, std::ostream& out) {
                game::startAutopilot(out, true);
                rt.addFrameHook(engine::FrameStage::EnterFrame, [&rt, &hits] {
                    auto g = Game::inPlay<Game::FlightGame>(rt);
                    if (hits < 0 && g && g->playInput && g->centroid().x >= kPast) {
                        hits = g->hits.total();
                        rt.requestQuit();
                    }
                });
            },
            nullptr, seed);
        EXPECT_EQ(hits, 0) << "stream " << seed << " (0: the tests' own); -1: the flock never got that far";
    }
}

// Past the boulder, bats patrol low over a fallen stone and two more, one over the other, across
// a narrow passage: their pictures leave no way through, their bodies do. The flock reads a patrol
// that holds it up by its body and its round, and slips past each with no life lost.
TEST(AutopilotRun, SlipsPastThePatrolsBeyondTheBoulder) {
    constexpr double kPast = 6300; // beyond where the boulder comes to rest
    int before = -1;
    std::string line = testing_support::runBot(6, 180000, [&](engine::Runtime& rt, std::ostream& out) {
        game::startAutopilot(out, true);
        rt.addFrameHook(engine::FrameStage::EnterFrame, [&rt, &before] {
            auto g = Game::inPlay<Game::FlightGame>(rt);
            if (before < 0 && g && g->playInput && g->centroid().x >= kPast) before = g->hits.total();
        });
    });
    ASSERT_GE(before, 0) << "the flock never got past the boulder";
    int hits = -1;
    auto at = line.find(" hits ");
    ASSERT_NE(at, std::string::npos) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + at, " hits %d", &hits), 1) << line;
    EXPECT_EQ(line.rfind("autopilot: level 6 won ", 0), 0u) << line;
    EXPECT_EQ(hits, before) << line;
}

} // namespace
