// The main menu's figures on the booted game: a steady frame's update (the world, the camera, the
// wanders, the sky), the same frame drawn at 1280 x 720, the build of a later visit, and the
// allocations of the camera step and of drawing a steady frame. p99_ms is the 99th percentile of
// the iterations (for a drawn frame: its update and drawing together; draw_p99_ms: the drawing
// alone); allocs_per_frame counts operator new calls inside the measured part only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

#include "engine/render/render.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/menu.h"
#include "scripts/startup.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {

// Only the calling thread's allocations count (the render thread's are the renderer's own).
thread_local bool gCounting = false;
std::atomic<long> gAllocations{0};

} // namespace

// Counts allocations only while a benchmark asks for it; otherwise it is the plain allocator.
void* operator new(std::size_t n) {
    if (gCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// Frames drawn before a drawn frame is measured.
constexpr int kWarmFrames = 30;

// A runtime past its first run, in the menu with its panel in and the world moving.
struct BootedMenu {
    testing_support::TempFolder tmp;
    std::unique_ptr<engine::Runtime> rt;
    double firstBuildMs = 0;
    explicit BootedMenu(bool draw) {
        testing_support::markPlayedBefore(tmp);
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        rt = std::make_unique<engine::Runtime>(cfg);
        if (draw) testing_support::startOffscreenVideo(*rt);
        game::startGame();
        double end = rt->now() + 5000;
        while (rt->now() < end && !(menu() && game::global().isShowScene))
            rt->step();
        rt->advance(1500);
    }
    game::MenuScene* menu() {
        if (rt->scenes().currentName() != "scripts.menu") return nullptr;
        return dynamic_cast<game::MenuScene*>(rt->scenes().current());
    }
};

void report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["median_ms"] = ms[ms.size() / 2];
}

void BM_MenuSteadyUpdate(benchmark::State& state) {
    BootedMenu m(false);
    if (!m.menu()) return state.SkipWithError("no menu");
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.rt->step();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    report(state, ms);
}
BENCHMARK(BM_MenuSteadyUpdate)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_MenuSteadyFrameDrawn(benchmark::State& state) {
    BootedMenu m(true);
    if (!m.menu() || engine::videoFailed(*m.rt)) return state.SkipWithError("no menu or no video");
    // The first frames drawn upload every picture and size the renderer's buffers: a steady frame
    // comes after them.
    for (int i = 0; i < kWarmFrames; ++i) {
        m.rt->step();
        engine::presentFrame(*m.rt);
    }
    std::vector<double> ms, drawMs;
    long allocs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.rt->step();
        auto t1 = Clock::now();
        gAllocations = 0;
        gCounting = true;
        engine::presentFrame(*m.rt);
        gCounting = false;
        allocs += gAllocations;
        auto t2 = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
        drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    report(state, ms);
    if (!drawMs.empty()) {
        std::sort(drawMs.begin(), drawMs.end());
        state.counters["draw_p99_ms"] = drawMs[std::min(drawMs.size() - 1, drawMs.size() * 99 / 100)];
    }
    state.counters["draw_allocs_per_frame"] = double(allocs) / std::max<size_t>(1, ms.size());
}
BENCHMARK(BM_MenuSteadyFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_MenuCameraStepAllocations(benchmark::State& state) {
    BootedMenu m(false);
    auto* menu = m.menu();
    if (!menu) return state.SkipWithError("no menu");
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        menu->bird->x += (frames % 200 < 100) ? 7 : -7; // the camera has work to do
        gAllocations = 0;
        gCounting = true;
        menu->cameraStep();
        gCounting = false;
        allocs += gAllocations;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocs) / std::max(1L, frames);
}
BENCHMARK(BM_MenuCameraStepAllocations)->Iterations(2000);

// A later visit's build: the menu built anew (its create: the backdrop read, the world, both panels),
// without video (arg 0) and with the renderer running (arg 1). first_ms is the first of the
// iterations, the visit after the one the start-up made.
void BM_MenuBuild(benchmark::State& state) {
    BootedMenu m(state.range(0) != 0);
    if (!m.menu()) return state.SkipWithError("no menu");
    m.rt->scenes().gotoScene("scripts.chapter_preamble");
    m.rt->advance(100);
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        m.rt->scenes().loadScene("scripts.menu");
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["first_ms"] = ms.empty() ? 0 : ms.front();
    report(state, ms);
}
BENCHMARK(BM_MenuBuild)->Unit(benchmark::kMillisecond)->Iterations(30)->Arg(0)->Arg(1);

} // namespace
