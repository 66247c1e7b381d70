// What an arena costs: building arena 9 (the largest, every predator kind, two stone series) as
// every play does, and one frame of it in play with its birds sinking and its stones falling.
#include <benchmark/benchmark.h>

#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

namespace {

struct Arena {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};
    Arena() {
        game::buildGlobal();
        language::load();
        levelData::load();
        DataObjects::load();
        Objects::load();
        game::global().levelData = Function::dataLevelDefault();
        game::global().Level = 9;
    }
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

void BM_Arena9Frame(benchmark::State& state) {
    Arena a;
    auto g = std::static_pointer_cast<Game::DefenceGame>(Game::new2());
    a.rt.stage()->insert(g);
    // A wave held open, so the arena stays in play.
    g->boots.assign(1, nullptr);
    struct Holder : Objects::DefencePredator {
        bool setHP(int, int) override { return false; }
    };
    g->boots[0] = std::make_shared<Holder>();
    g->groupBoots->insert(g->boots[0]);
    g->show();
    g->startPlay();
    a.rt.advance(1000);
    for (auto _ : state)
        a.rt.step();
    g->stop();
}
BENCHMARK(BM_Arena9Frame)->Unit(benchmark::kMicrosecond);

} // namespace
