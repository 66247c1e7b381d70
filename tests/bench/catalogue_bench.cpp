// What the object catalogue costs: reading it is part of every start-up, and a predator's sheet with
// its sequences is cut for every predator a level builds (a defence level once per name).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "support/temp_folder.h"

namespace {

std::string shippedCatalogue() {
    std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/" + DataObjects::kFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void BM_ParseCatalogue(benchmark::State& state) {
    std::string text = shippedCatalogue();
    for (auto _ : state) {
        auto read = DataObjects::parse(text);
        if (!read.catalogue) state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseCatalogue)->Unit(benchmark::kMicrosecond);

void BM_PredatorSheetAndSequences(benchmark::State& state) {
    testing_support::TempFolder tmp;
    auto cfg = testing_support::testConfig(tmp);
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(gameConfig(cfg));
    DataObjects::load();
    const auto& snake = *DataObjects::boot("snake");
    for (auto _ : state) {
        auto sheet = DataObjects::bootSheet("snake", snake);
        auto sequences = DataObjects::spriteSequences(snake, sheet);
        benchmark::DoNotOptimize(sequences);
    }
}
BENCHMARK(BM_PredatorSheetAndSequences)->Unit(benchmark::kMicrosecond);

} // namespace
