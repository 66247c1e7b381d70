// What one plan of the autopilot costs on a cave-sized grid (level 10 is about 14000 x 1500, cells
// of 10): the whole-grid distances and a long leg, with the costs asked of a function at every step
// and with them worked out once into a table, as the autopilot does.
#include <benchmark/benchmark.h>

#include <cmath>

#include "libraries/libRoute/clearance.h"

namespace {

// A winding passage: rock above and below a band that rises and falls along the grid.
route::ClearanceGrid cave() {
    route::ClearanceGrid g(14000, 1500, 10);
    for (double x = 0; x < 14000; x += 100) {
        double mid = 750 + 400 * std::sin(x / 1500);
        g.fillConvex({{x, 0}, {x + 100, 0}, {x + 100, mid - 200}, {x, mid - 200}});
        g.fillConvex({{x, mid + 200}, {x + 100, mid + 200}, {x + 100, 1500}, {x, 1500}});
    }
    g.measure();
    return g;
}

route::ClearanceGrid::CellCost costs(const route::ClearanceGrid& g) {
    return [&g](int c) -> std::optional<double> {
        double r = g.room(c);
        if (r < 22) return std::nullopt;
        return 1 + 80 / (r + 10);
    };
}

void BM_PlanWithCostFunction(benchmark::State& state) {
    auto g = cave();
    auto cost = costs(g);
    int from = g.cellOf(50, 750), to = g.cellOf(13950, 750 + 400 * std::sin(13950.0 / 1500));
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.distances(from, cost));
        benchmark::DoNotOptimize(g.path(from, to, cost));
    }
}
BENCHMARK(BM_PlanWithCostFunction)->Unit(benchmark::kMillisecond);

void BM_PlanWithCostTable(benchmark::State& state) {
    auto g = cave();
    auto cost = costs(g);
    int from = g.cellOf(50, 750), to = g.cellOf(13950, 750 + 400 * std::sin(13950.0 / 1500));
    for (auto _ : state) {
        auto table = g.tabulate(cost);
        benchmark::DoNotOptimize(g.distances(from, table));
        benchmark::DoNotOptimize(g.path(from, to, table));
    }
}
BENCHMARK(BM_PlanWithCostTable)->Unit(benchmark::kMillisecond);

} // namespace
