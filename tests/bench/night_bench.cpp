// Chapter 7's fight shot: its 108 speed lines moving every frame with the two object groups shaking
// and the mate trembling, the update alone and the update with the drawing (p99 of 600 frames).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/render/render.h"
#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter7.h"
#include "scripts/class/UI_Chapter.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {
using namespace UI_Chapter;

// One benchmark iteration is a run of 600 frames, so the time the library reports covers the whole
// run; the cost of a single frame is in p50_ms and p99_ms.
void fightShot(benchmark::State& state, bool draw) {
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testing_support::TempFolder tmp;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(cfg);
    if (draw && !testing_support::startOffscreenVideo(rt)) {
        state.SkipWithError("no video");
        return;
    }
    // Comes before the layout is loaded, and is paired with releasePictures under the same prefix
    // at the end; texture_MB is read between the two.
    engine::keepPicturesApart(rt, "images/chapter/");
    auto shot = newGroupScene(rt.stage(), loadLayout("chapter5e"));
    shot->isVisible = true;
    shot->showBirds(std::vector<int>{1});
    shot->showOtherObject();
    engine::Scope scope;
    game::SpeedLines lines(shot->parallax->groupParallax.at(4), 360, rt.random(), rt.now());
    // The hook holds lines by reference, and lines, declared after scope, is destroyed before it.
    // That is why scope is ended by hand below, while lines still exists.
    rt.addFrameHook(scope, engine::FrameStage::EnterFrame, [&] { lines.step(rt.now()); });
    rt.tweens().to(scope, shot->groupOtherObj1,
                   {.to = {{engine::Prop::Y, 8}},
                    .time = 130,
                    .iterations = 0,
                    .easing = engine::easing::continuousLoop});
    rt.tweens().to(scope, shot->groupOtherObj2,
                   {.to = {{engine::Prop::X, 8}},
                    .time = 120,
                    .iterations = 0,
                    .easing = engine::easing::continuousLoop});
    std::vector<double> ms;
    // Room for every sample up front, so push_back never reallocates in the timed loop; clear()
    // keeps that room.
    ms.reserve(600);
    for (auto _ : state) {
        ms.clear();
        for (int f = 0; f < 600; ++f) {
            auto t0 = std::chrono::steady_clock::now();
            rt.step();
            if (draw) engine::presentFrame(rt);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    // With 600 samples this is index 594, the sixth slowest frame, so up to five stalls do not
    // show in it.
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    if (draw) state.counters["texture_MB"] = double(engine::pictureBytesApart(rt)) / (1024 * 1024);
    scope.end();
    engine::releasePictures(rt, "images/chapter/");
}
// A single iteration is enough, since the 600 samples for the percentiles are gathered inside it.
BENCHMARK_CAPTURE(fightShot, update, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(fightShot, update_and_render, true)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
