// The physics frame at the size of a busy level: 300 awake balls over a level-wide terrain of
// 2000 vertices, and building that terrain from its outline (part of a level load).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/physics/physics.h"
#include "engine/physics/shapes.h"
#include "engine/runtime/runtime.h"

namespace {

using engine::physics::BodyType;
using engine::physics::Fixture;
using engine::physics::World;

constexpr double kLevelWidth = 8000, kGroundY = 600;

// A rolling floor across the whole level: 2000 points along its top.
std::vector<engine::Point> terrainTop() {
    std::vector<engine::Point> top;
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        double x = kLevelWidth * i / (n - 1);
        top.push_back({x, kGroundY - 60 * std::sin(x / 180) - 25 * std::sin(x / 47 + 1)});
    }
    return top;
}

// The floor as the outline sets give terrain: convex pieces, here one slab under each stretch of top.
std::vector<Fixture> terrainPieces() {
    std::vector<Fixture> pieces;
    auto top = terrainTop();
    for (std::size_t i = 0; i + 1 < top.size(); ++i) {
        Fixture f;
        f.shape = {top[i].x,     top[i].y,       top[i + 1].x, top[i + 1].y,
                   top[i + 1].x, kGroundY + 200, top[i].x,     kGroundY + 200};
        pieces.push_back(std::move(f));
    }
    return pieces;
}

// The same floor as one traced outline, which has to be split when the level loads.
std::vector<double> terrainOutline() {
    std::vector<double> flat;
    for (auto p : terrainTop())
        flat.insert(flat.end(), {p.x, p.y});
    flat.insert(flat.end(), {kLevelWidth, kGroundY + 200, 0, kGroundY + 200});
    return flat;
}

struct Level {
    engine::Runtime rt;
    World& world = rt.service<World>();
    engine::GroupPtr group = std::make_shared<engine::Group>();
    std::vector<engine::physics::BodyPtr> balls;

    explicit Level(bool fromOutline) {
        rt.stage()->insert(group);
        world.start();
        auto ground = std::make_shared<engine::Rect>(1, 1);
        group->insert(ground);
        if (fromOutline) {
            Fixture f;
            f.outline = terrainOutline();
            world.addBody(ground, BodyType::Static, {f});
        } else {
            world.addBody(ground, BodyType::Static, terrainPieces());
        }
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> x(50, kLevelWidth - 50), y(100, 400);
        for (int i = 0; i < 300; ++i) {
            auto c = std::make_shared<engine::Circle>(8);
            c->x = x(rng), c->y = y(rng);
            group->insert(c);
            Fixture ball;
            ball.radius = 8;
            ball.bounce = 0.3;
            balls.push_back(world.addBody(c, BodyType::Dynamic, {ball}));
        }
        for (int i = 0; i < 120; ++i)
            world.frame(); // landed, rolling and piling in the hollows
    }
};

// range(0): 0 = terrain given as convex slabs, 1 = the same terrain split from one outline.
void BM_PhysicsFrame300BallsOverTerrain(benchmark::State& state) {
    Level level(state.range(0) == 1);
    for (auto _ : state) {
        // Resting balls would fall asleep and cost nothing: keep every one of them awake.
        for (auto& b : level.balls)
            b->setAwake(true);
        level.world.frame();
    }
    int awake = 0;
    for (auto& b : level.balls)
        awake += b->isAwake();
    state.counters["awake"] = awake;
    state.counters["pieces"] = static_cast<double>(level.world.debugShapes().size()) - 300;
}
BENCHMARK(BM_PhysicsFrame300BallsOverTerrain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SplitTerrainOutline(benchmark::State& state) {
    auto points = engine::physics::pointsFromFlat(terrainOutline());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::physics::convexPieces(points));
}
BENCHMARK(BM_SplitTerrainOutline)->Unit(benchmark::kMillisecond);

} // namespace
