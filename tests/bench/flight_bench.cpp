// The flight level of the largest cave (level 10) on the booted game, headless: its build, warm,
// as every play makes it, and one frame of play (timers, tweens, physics, sprites, the level's
// steering, flock and camera) while the autopilot flies it. `--bench flight` gives the same with
// drawing, as median and p99.
#include <benchmark/benchmark.h>

#include <sstream>

#include "libraries/runtime/runtime.h"
#include "scripts/autopilot.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace {

struct Booted {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};
    std::ostringstream results;

    Booted() {
        game::state().playLevel = 10;
        game::startGame();
        game::startAutopilot(results, false);
    }
    Game::FlightGamePtr level() { return Game::inPlay<Game::FlightGame>(rt); }
    bool inPlay() {
        auto g = level();
        return g && g->playInput && !g->isComplete;
    }
    // Into level 10's play, from wherever the run is.
    bool enter() {
        if (!level()) {
            for (double end = rt.now() + 20000;
                 rt.now() < end && rt.scenes().currentName() != "scripts.menu" && !level();)
                rt.step();
            if (!level()) {
                game::global().Level = 10;
                rt.scenes().gotoScene("scripts.reload",
                                      {{"sceneName", std::string("scripts.playgame")}, {"isView", true}});
            }
        }
        for (double end = rt.now() + 20000; rt.now() < end && !inPlay();)
            rt.step();
        return inPlay();
    }
};

void BM_FlightBuildLevel10(benchmark::State& state) {
    Booted b;
    if (!b.enter()) return state.SkipWithError("level 10 never came into play");
    b.level()->stop(); // a build stops the world the level in play uses
    for (auto _ : state) {
        auto g = Game::new_();
        benchmark::DoNotOptimize(g);
        state.PauseTiming();
        g->stop();
        g->destroy();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FlightBuildLevel10)->Unit(benchmark::kMillisecond);

void BM_FlightFrameInPlayLevel10(benchmark::State& state) {
    Booted b;
    if (!b.enter()) return state.SkipWithError("level 10 never came into play");
    for (auto _ : state) {
        if (!b.inPlay()) {
            // Won: into the level again, untimed.
            state.PauseTiming();
            b.rt.scenes().gotoScene("scripts.menu", {});
            if (!b.enter()) {
                state.ResumeTiming();
                return state.SkipWithError("level 10 did not come back into play");
            }
            state.ResumeTiming();
        }
        b.rt.step();
    }
}
BENCHMARK(BM_FlightFrameInPlayLevel10)->Unit(benchmark::kMillisecond)->Iterations(1800);

} // namespace
