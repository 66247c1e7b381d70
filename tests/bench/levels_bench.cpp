// Loading the largest level: its layout and its outline set, built afresh as every play does.
#include "data/outline_set.h"
#include "engine/files/files.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {

std::string readRes(const std::string& name) {
    std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void BM_LoadLevel10LayoutAndOutlineSet(benchmark::State& state) {
    for (auto _ : state) {
        auto layout = engine::decodeJson(readRes("data/level10.json"));
        auto set = outlines::physicsData(readRes("data/physics_shape_map10.json"));
        benchmark::DoNotOptimize(layout);
        benchmark::DoNotOptimize(set);
        if (!layout || !set) state.SkipWithError("level 10 data missing");
    }
}
BENCHMARK(BM_LoadLevel10LayoutAndOutlineSet)->Unit(benchmark::kMillisecond);

} // namespace
