// A steady frame of a cave in play allocates nothing: the level's update, its birds and actors on
// their way, the heads-up display, and the autopilot looking at the actors and steering by touches.
// A frame in which something happens (a predator sets off on its next leg, a sound starts, a coin
// is eaten, the autopilot plans its route again) may allocate; over a stretch of flight those are
// the few.
#include <gtest/gtest.h>

#include <sstream>

#include "libraries/runtime/runtime.h"
#include "scripts/autopilot.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/counting_new.h"
#include "support/temp_folder.h"

namespace {

// The level in play once the player can steer it.
Game::FlightGamePtr flightInPlay(engine::Runtime& rt) {
    auto g = Game::inPlay<Game::FlightGame>(rt);
    return g && g->playInput ? g : nullptr;
}

TEST(FlightAllocations, MostFramesOfFlightUnderTheAutopilotAllocateNothing) {
    testing_support::TempFolder tmp;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(cfg);
    // Level 1: stones that hang and fall, a pendulum, coins and the goal strip.
    game::state().playLevel = 1;
    game::startGame();
    std::ostringstream out;
    game::startAutopilot(out, false);
    while (rt.now() < 20000 && !flightInPlay(rt))
        rt.step();
    auto g = flightInPlay(rt);
    ASSERT_TRUE(g);
    // Settled: the first plans flown, every buffer at its size.
    for (int i = 0; i < 90; ++i)
        rt.step();
    auto c = g->centroid();
    // Ten seconds of flight, with the plans made in them.
    int frames = 600, quiet = 0;
    for (int i = 0; i < frames; ++i) {
        g_news = 0;
        t_counting = true;
        rt.step();
        t_counting = false;
        quiet += g_news == 0;
    }
    // Before the runtime kept its copies' room and the autopilot its own, every frame allocated;
    // before the contacts' pairs, the sounds' completions and the tweens' starts kept theirs, one
    // in six still did.
    EXPECT_GE(quiet * 10, frames * 9) << quiet << " of " << frames << " frames allocated nothing";
    EXPECT_GT(std::abs(g->centroid().x - c.x), 200); // the flock did fly
}

} // namespace
