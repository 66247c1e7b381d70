// Laying a crowd of small turned pictures into one layer on the CPU: the render bench's crowd of
// 20 000 pictures of 4 to 12 pixels over a 1280x720 layer, on one thread and on the layer's workers;
// its 2000 pictures of 32 to 96 pixels; and its 1000 falling dots (12-cornered, 8 px across the
// middle) on the workers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/sprite_layer.h"

namespace {

using namespace engine;

struct Crowd {
    std::vector<uint8_t> page = std::vector<uint8_t>(2048 * 2048 * 4);
    std::vector<uint8_t> layer = std::vector<uint8_t>(1280 * 720 * 4);
    std::vector<PointSprite> sprites;

    // n pictures of 64 px at scale times 0.5 to 1.5.
    explicit Crowd(int n, double scale = 0.125) {
        // A 64 px disc with a colour ramp, at the page's corner, as the bench draws it.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &page[(y * 2048 + x) * 4];
                p[0] = static_cast<uint8_t>(x * 4), p[1] = static_cast<uint8_t>(y * 4), p[2] = 200;
                p[3] = std::hypot(x - 31.5, y - 31.5) > 28 ? 0 : 255;
            }
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> ux(0, 1280), uy(0, 720), us(0.5, 1.5), ur(0, 6.283);
        for (int i = 0; i < n; ++i) {
            double half = 32 * scale * us(rng), turn = ur(rng);
            auto c = static_cast<float>(std::cos(turn) * half), s = static_cast<float>(std::sin(turn) * half);
            sprites.push_back({static_cast<float>(ux(rng)), static_cast<float>(uy(rng)), c, s, -s, c, 0, 0,
                               64 / 2048.f, 64 / 2048.f, 0xccccccccu});
        }
    }
    PagePixels pagePixels() const { return {page.data(), 2048, 2048}; }
    LayerPixels layerPixels() { return {layer.data(), 0, 0, 1280, 720}; }
};

void BM_LayCrowdOneThread(benchmark::State& state) {
    Crowd crowd(20000);
    for (auto _ : state) {
        laySprites(crowd.sprites.data(), crowd.sprites.size(), crowd.pagePixels(), crowd.layerPixels(), 0,
                   720);
        benchmark::DoNotOptimize(crowd.layer.data());
    }
}
BENCHMARK(BM_LayCrowdOneThread)->Unit(benchmark::kMillisecond);

void BM_LayCrowdWorkers(benchmark::State& state) {
    Crowd crowd(20000);
    LayerWorkers workers;
    for (auto _ : state) {
        workers.lay(crowd.sprites.data(), crowd.sprites.size(), crowd.pagePixels(), crowd.layerPixels());
        benchmark::DoNotOptimize(crowd.layer.data());
    }
    state.counters["threads"] = workers.threads();
}
BENCHMARK(BM_LayCrowdWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The fill scene's 2000 pictures of 32 to 96 px, over one another some ten times over.
void BM_LayLargeCrowdWorkers(benchmark::State& state) {
    Crowd crowd(2000, 1);
    LayerWorkers workers;
    for (auto _ : state) {
        workers.lay(crowd.sprites.data(), crowd.sprites.size(), crowd.pagePixels(), crowd.layerPixels());
        benchmark::DoNotOptimize(crowd.layer.data());
    }
}
BENCHMARK(BM_LayLargeCrowdWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LayDotsWorkers(benchmark::State& state) {
    std::vector<uint8_t> layer(1280 * 720 * 4);
    std::vector<LayerShape> dots;
    std::vector<LayerCorner> corners;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> ux(20, 1260), uy(0, 700);
    for (int i = 0; i < 1000; ++i) {
        double x = ux(rng), y = uy(rng);
        dots.push_back({static_cast<uint32_t>(corners.size()), 12, 0xff33ccffu});
        for (int k = 0; k < 12; ++k)
            corners.push_back({static_cast<float>(x + 8 * std::cos(k * M_PI / 6)),
                               static_cast<float>(y + 8 * std::sin(k * M_PI / 6))});
    }
    LayerWorkers workers;
    for (auto _ : state) {
        workers.lay(dots.data(), dots.size(), corners.data(), {layer.data(), 0, 0, 1280, 720});
        benchmark::DoNotOptimize(layer.data());
    }
}
BENCHMARK(BM_LayDotsWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
