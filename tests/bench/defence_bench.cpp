// What an arena costs: building arena 9 (the largest, every predator kind, two stone series) as
// every play does, and one frame of it in play with its first wave's predators hunting.
#include <benchmark/benchmark.h>

#include "defence/fixture.h"

namespace {

struct Arena : defence_testing::ArenaRuntime {
    Arena() { game::global().Level = 9; }
};

void BM_BuildArena9(benchmark::State& state) {
    Arena a;
    for (auto _ : state) {
        auto g = std::static_pointer_cast<Game::DefenceGame>(Game::new2());
        a.rt.stage()->insert(g);
        benchmark::DoNotOptimize(g);
        state.PauseTiming();
        g->stop();
        g->destroy();
        g->removeSelf();
        a.rt.step();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildArena9)->Unit(benchmark::kMillisecond);

// Arena 9's first wave at its peak: all four predators in, hunting, the birds idle.
void BM_Arena9Frame(benchmark::State& state) {
    Arena a;
    auto g = std::static_pointer_cast<Game::DefenceGame>(Game::new2());
    a.rt.stage()->insert(g);
    g->show();
    g->startPlay();
    a.rt.advance(7000);
    state.counters["predators"] = g->livePredators();
    for (auto _ : state)
        a.rt.step();
    g->stop();
}
BENCHMARK(BM_Arena9Frame)->Unit(benchmark::kMicrosecond)->Iterations(600); // 10 s of play

} // namespace
