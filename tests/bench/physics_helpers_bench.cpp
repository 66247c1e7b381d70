// What a screen pays per object when it builds: a body from a named outline (copied and scaled),
// the door's emitter loaded afresh from its data module, and an outlined system-font text.
#include "libraries/libFunction/libFunction.h"
#include "libraries/libPhysics/libPhysics.h"
#include "libraries/particleDesigner/particleDesigner.h"
#include "libraries/runtime/runtime.h"

#include <benchmark/benchmark.h>

namespace {

engine::RuntimeConfig resourceConfig() {
    engine::RuntimeConfig cfg;
    cfg.resourceDir = TZ_TEST_RES_DIR;
    return cfg;
}

// Each round adds one mirrored body from the largest shape of the shared set, then removes it.
void BM_AddBodyFromSharedOutline(benchmark::State& state) {
    engine::Runtime rt(gameConfig(resourceConfig()));
    auto& world = rt.service<engine::physics::World>();
    world.start();
    std::string largest;
    size_t most = 0;
    for (const auto& [name, fixtures] : libPhysics::sharedSet().data)
        if (fixtures.size() > most) most = fixtures.size(), largest = name;
    if (largest.empty()) state.SkipWithError("no shared outline set");
    auto level = std::make_shared<engine::Group>();
    rt.stage()->insert(level);
    for (auto _ : state) {
        auto obj = std::make_shared<engine::Rect>(40, 40);
        level->insert(obj);
        libPhysics::addBody(obj, engine::physics::BodyType::Kinematic, largest, -0.8, 1.2);
        benchmark::DoNotOptimize(obj->physicsBody);
        obj->removeSelf();
    }
    state.SetLabel(largest + ", " + std::to_string(most) + " fixtures");
}
BENCHMARK(BM_AddBodyFromSharedOutline)->Unit(benchmark::kMicrosecond);

void BM_NewDoorEmitter(benchmark::State& state) {
    engine::Runtime rt(gameConfig(resourceConfig()));
    for (auto _ : state) {
        auto emitter = particleDesigner::newEmitter("particle/door.mod");
        benchmark::DoNotOptimize(emitter);
        emitter->removeSelf();
    }
}
BENCHMARK(BM_NewDoorEmitter)->Unit(benchmark::kMicrosecond);

// An outlined system-font text of width 2: 25 copies and the main text, each laid out on the CPU.
void BM_NewStrokeTextLaidOut(benchmark::State& state) {
    engine::Runtime rt{gameConfig()};
    for (auto _ : state) {
        auto t = libFunction::newStrokeText({{.text = "Chơi tiếp", .fontSize = 40}, 2});
        benchmark::DoNotOptimize(t->contentBounds());
        t->removeSelf();
    }
}
BENCHMARK(BM_NewStrokeTextLaidOut)->Unit(benchmark::kMicrosecond);

} // namespace
