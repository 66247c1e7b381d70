// What a cave's predators and hazards cost: building level 10 with every actor, and one frame of
// update (timers, tweens, physics, contacts, the level's own frame) with all of them live, the
// flock in the middle of the thrusters and wheels. Headless: drawing is the render bench's matter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "support/frame.h"
#include "support/game/shipped_game.h"

namespace {

struct Cave : testing_support::ShippedGame {
    Game::FlightGamePtr build() { return buildFlight(10); }
};

void BM_BuildLevel10WithEveryActor(benchmark::State& state) {
    Cave cave;
    for (auto _ : state) {
        auto g = cave.build();
        state.PauseTiming();
        g->stop();
        g->destroy();
        g->removeSelf();
        cave.rt.step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildLevel10WithEveryActor)->Unit(benchmark::kMillisecond);

// One frame of update (and, drawn, of drawing too, offscreen on the GL back end); the counters give
// the median and the 99th percentile over the run.
void level10Frames(benchmark::State& state, bool drawn) {
    Cave cave;
    if (drawn && !testing_support::startOffscreenVideo(cave.rt)) return state.SkipWithError("no video");
    auto g = cave.build();
    Game::startAll(g->boots);
    Game::startAll(g->obstructions);
    cave.rt.service<engine::physics::World>().start();
    auto& male = *g->birds[0];
    male.x = 6000, male.y = 1900;
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        cave.rt.step();
        g->frame();
        if (drawn) cave.rt.service<engine::Renderer>().draw();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
}
void BM_Level10FrameWithEveryActorLive(benchmark::State& state) {
    level10Frames(state, false);
}
BENCHMARK(BM_Level10FrameWithEveryActorLive)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_Level10DrawnFrameWithEveryActorLive(benchmark::State& state) {
    level10Frames(state, true);
}
BENCHMARK(BM_Level10DrawnFrameWithEveryActorLive)->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace
