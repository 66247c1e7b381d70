// What a chapter part costs: reading its shot layouts, decoding its pictures (with the bytes they
// take decoded) and its sounds, and the frames of the intro's first shot scrolling with its copies,
// the update alone and the update with the drawing (p99 of 600 frames).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/render/render.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/UI_Chapter.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {
using namespace UI_Chapter;

std::string res(const std::string& path) {
    return std::string(TZ_TEST_RES_DIR) + "/" + path;
}
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string> kIntro = {"chapter1a", "chapter1b", "chapter1c"}, kOutro = {"chapter1d"};
const std::vector<std::string> kIntroSounds = {"bg_screen1",  "sfx_nhinthay1", "sfx_wow",      "sfx_conmat",
                                               "sfx_bongden", "sfx_ahaha",     "sfx_vienngoc", "sfx_ahihi",
                                               "sfx_baydi",   "sfx_baydi2"},
                               kOutroSounds = {"bg_endscreen", "sfx_balloon", "sfx_balloon2"};

std::set<std::string> picturesOf(const std::vector<std::string>& layouts) {
    std::set<std::string> out;
    auto add = [&](const std::vector<LayoutRecord>& list, const std::string& ext) {
        for (const auto& r : list) {
            if (!r.hasComponents) out.insert("images/chapter/" + r.picture() + ext);
            for (const auto& c : r.components)
                out.insert("images/chapter/" + c.picture() + ext);
        }
    };
    for (const auto& name : layouts) {
        auto l = parseLayout(readFile(res("scripts/chapter_data/" + name + ".json")));
        if (!l) continue;
        add(l->background, ".jpg");
        for (const auto& layer : l->parallax)
            if (layer) add(layer->items, ".png");
        add(l->object2, ".png");
        add(l->birds, ".png");
        add(l->object1, ".png");
    }
    return out;
}

void readLayouts(benchmark::State& state, const std::vector<std::string>* names) {
    std::vector<std::string> texts;
    for (const auto& n : *names)
        texts.push_back(readFile(res("scripts/chapter_data/" + n + ".json")));
    for (auto _ : state)
        for (const auto& t : texts)
            benchmark::DoNotOptimize(parseLayout(t));
}
BENCHMARK_CAPTURE(readLayouts, intro, &kIntro)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(readLayouts, outro, &kOutro)->Unit(benchmark::kMicrosecond);

void decodePictures(benchmark::State& state, const std::vector<std::string>* names) {
    auto pictures = picturesOf(*names);
    double bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const auto& p : pictures) {
            SDL_Surface* s = IMG_Load(res(p).c_str());
            if (!s) {
                state.SkipWithError(("cannot decode " + p).c_str());
                return;
            }
            bytes += double(s->w) * s->h * 4;
            SDL_FreeSurface(s);
        }
    }
    state.counters["pictures"] = double(pictures.size());
    state.counters["decoded_MB"] = bytes / (1024 * 1024);
}
BENCHMARK_CAPTURE(decodePictures, intro, &kIntro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, outro, &kOutro)->Unit(benchmark::kMillisecond);

void decodeSounds(benchmark::State& state, const std::vector<std::string>* names) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state)
        for (const auto& n : *names) {
            Mix_Chunk* c = Mix_LoadWAV(res("audio/mp3/trailer/1/" + n + ".mp3").c_str());
            benchmark::DoNotOptimize(c);
            if (c) Mix_FreeChunk(c);
        }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK_CAPTURE(decodeSounds, intro, &kIntroSounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeSounds, outro, &kOutroSounds)->Unit(benchmark::kMillisecond);

// Intro shot 1 with its two copies of every layer item, every layer scrolling, the hero flapping.
void scrollingShot(benchmark::State& state, bool draw) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    testing_support::TempFolder tmp;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    engine::Runtime rt(cfg);
    if (draw && !testing_support::startOffscreenVideo(rt)) {
        state.SkipWithError("no video");
        return;
    }
    engine::keepPicturesApart(rt, "images/chapter/"); // as the chapter scenes do
    auto shot = newGroupScene(rt.stage(), loadLayout("chapter1a"), 2);
    shot->isVisible = true;
    shot->showBirds(std::vector<int>{1});
    shot->parallax->start();
    std::vector<double> ms;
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
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    if (draw) {
        state.counters["texture_MB"] = double(engine::pictureBytesApart(rt)) / (1024 * 1024);
        engine::releasePictures(rt, "images/chapter/");
        state.counters["texture_MB_after"] = double(engine::pictureBytesApart(rt)) / (1024 * 1024);
    }
}
BENCHMARK_CAPTURE(scrollingShot, update, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(scrollingShot, update_and_render, true)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
