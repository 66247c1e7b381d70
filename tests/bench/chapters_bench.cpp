// What a chapter part costs: reading its shot layouts, decoding its pictures (with the bytes they
// take decoded) and its sounds, building the whole part as its scene's create does, and the frames
// of the busiest shots (chapter 1's first shot scrolling with its copies, chapter 5's cross-fade with
// two shots drawn, chapter 6's night shot), the update alone and the update with the drawing (p99 of
// 600 frames).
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
#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {
using namespace UI_Chapter;

// Takes a path relative to the resource folder, without a leading slash.
std::string res(const std::string& path) {
    return std::string(TZ_TEST_RES_DIR) + "/" + path;
}
// An unopened file gives empty text, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string> kIntro = {"chapter1a", "chapter1b", "chapter1c"}, kOutro = {"chapter1d"};
// Bare names: decodeSounds adds the folder and the .mp3 ending.
const std::vector<std::string> kIntroSounds = {"bg_screen1",  "sfx_nhinthay1", "sfx_wow",      "sfx_conmat",
                                               "sfx_bongden", "sfx_ahaha",     "sfx_vienngoc", "sfx_ahihi",
                                               "sfx_baydi",   "sfx_baydi2"},
                               kOutroSounds = {"bg_endscreen", "sfx_balloon", "sfx_balloon2"};

// Gathers the distinct picture paths of a part, relative to the resource folder. Being a set, it
// holds a picture shared by two shots once, so decodePictures decodes it once and counts its bytes
// once. An entry ending in .png is taken as a picture, any other as a layout name.
std::set<std::string> picturesOf(const std::vector<std::string>& layouts) {
    std::set<std::string> out;
    auto add = [&](const std::vector<LayoutRecord>& list, const std::string& ext) {
        for (const auto& r : list) {
            // A record made of components contributes their pictures and not one of its own.
            if (!r.hasComponents) out.insert("images/chapter/" + r.picture() + ext);
            for (const auto& c : r.components)
                out.insert("images/chapter/" + c.picture() + ext);
        }
    };
    for (const auto& name : layouts) {
        if (name.ends_with(".png")) { // a picture the chapter's code adds
            out.insert("images/chapter/" + name);
            continue;
        }
        auto l = parseLayout(readFile(res("scripts/chapter_data/" + name + ".json")));
        // A layout that does not parse adds no pictures and does not stop the others, so the
        // "pictures" counter is where its absence shows.
        if (!l) continue;
        // The ending is not in the layout: backgrounds are .jpg, while the parallax layers,
        // objects and birds are .png.
        add(l->background, ".jpg");
        // A layer can be null, so it is tested before its items are read.
        for (const auto& layer : l->parallax)
            if (layer) add(layer->items, ".png");
        add(l->object2, ".png");
        add(l->birds, ".png");
        add(l->object1, ".png");
    }
    return out;
}

// Times the parsing alone, as the files are read into memory before the loop. One iteration parses
// the whole part: three layouts for the intro, one for the outro.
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

// The layouts of chapters 2 to 6, part by part, with the pictures their code adds.
const std::vector<std::string> k2Intro = {"chapter2a", "chapter2b"}, k2Outro = {"chapter2c",
                                                                                "wing1_bird_male9.png",
                                                                                "wing2_bird_male9.png",
                                                                                "wing1_bird_male10.png",
                                                                                "wing2_bird_male10.png",
                                                                                "wood3.png"},
                               k3Intro = {"chapter2d", "chapter2e"},
                               k3Outro = {"chapter2f", "head_bird_female8.png", "head_bird_male13.png"},
                               k4Intro = {"chapter3a",
                                          "wing1_bird_male17.png",
                                          "wing2_bird_male17.png",
                                          "head_bird_female13.png",
                                          "wing1_bird_female13.png",
                                          "wing2_bird_female13.png"},
                               k4Outro = {"chapter3b", "chapter3c"}, k5Intro = {"chapter4b", "chapter4a"},
                               k5Outro = {"chapter4c", "chapter4d"}, k6Intro = {"chapter5a", "chapter5b"},
                               k6Outro = {"chapter5c"};

// Loads each picture of the part through SDL_image into main memory, without a renderer. The file
// reading is inside the timing, but working out the list of pictures is not.
void decodePictures(benchmark::State& state, const std::vector<std::string>* names) {
    auto pictures = picturesOf(*names);
    double bytes = 0;
    for (auto _ : state) {
        // Cleared on each pass, so the counter gives the size of one pass and does not grow with
        // the number of iterations.
        bytes = 0;
        for (const auto& p : pictures) {
            SDL_Surface* s = IMG_Load(res(p).c_str());
            if (!s) {
                state.SkipWithError(("cannot decode " + p).c_str());
                return;
            }
            // Counts four bytes a pixel whatever format the surface has: 1280 x 720 gives
            // 3,686,400 bytes, about 3.5 MB. Each surface is freed at once, so the sum is what the
            // part would take if held together, not the memory used here.
            bytes += double(s->w) * s->h * 4;
            SDL_FreeSurface(s);
        }
    }
    state.counters["pictures"] = double(pictures.size());
    state.counters["decoded_MB"] = bytes / (1024 * 1024);
}
BENCHMARK_CAPTURE(decodePictures, intro, &kIntro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, outro, &kOutro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch2_intro, &k2Intro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch2_outro, &k2Outro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch3_intro, &k3Intro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch3_outro, &k3Outro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch4_intro, &k4Intro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch4_outro, &k4Outro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch5_intro, &k5Intro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch5_outro, &k5Outro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch6_intro, &k6Intro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePictures, ch6_outro, &k6Outro)->Unit(benchmark::kMillisecond);

void decodeSounds(benchmark::State& state, const std::vector<std::string>* names) {
    // The dummy driver lets this run without a sound card; a driver already set in the environment
    // is kept.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The mixer is opened only if SDL's audio started. It must be open before the loop, because
    // Mix_LoadWAV converts each sound to the device's format.
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state)
        for (const auto& n : *names) {
            // Decodes the whole mp3 into memory, so the time covers reading, decoding and
            // conversion to 44.1 kHz stereo.
            Mix_Chunk* c = Mix_LoadWAV(res("audio/mp3/trailer/1/" + n + ".mp3").c_str());
            benchmark::DoNotOptimize(c);
            if (c) Mix_FreeChunk(c);
        }
    // The chunks are freed inside the loop, before the mixer that made them closes.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK_CAPTURE(decodeSounds, intro, &kIntroSounds)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeSounds, outro, &kOutroSounds)->Unit(benchmark::kMillisecond);

// A booted game on the offscreen driver, as the road finds it at the menu.
struct Booted {
    // The order of these members matters: the folder must exist before the runtime is configured
    // with it, and is destroyed after the runtime, which may still use it while closing.
    testing_support::TempFolder tmp;
    engine::Runtime rt;
    // False both when drawing was not asked for and when the video failed to start, which is why
    // callers test draw together with !video.
    bool video;
    explicit Booted(bool draw) : rt(config(tmp)), video(draw && testing_support::startOffscreenVideo(rt)) {
        game::startGame();
        // Waits for the menu for at most 600 steps, so a start-up that never gets there cannot
        // hang the benchmark. No error is raised in that case.
        for (int f = 0; f < 600 && rt.scenes().currentName() != "scripts.menu"; ++f)
            rt.step();
    }
    // Static because it runs in the initialiser list, before the runtime exists. The driver
    // variable is thus set before anything can start the video.
    static engine::RuntimeConfig config(testing_support::TempFolder& tmp) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }
};

// p50 and p99 of 600 frames, each the update alone or with the drawing.
void measureFrames(benchmark::State& state, engine::Runtime& rt, bool draw) {
    // Steps the runtime 600 times for each benchmark iteration and times each frame by itself. The
    // time the library reports is for the whole batch: frames of 2 ms each would show as about
    // 1200 ms, so the counters are the figures to read for one frame.
    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) {
        // Keeps the samples of the last pass only, so the percentiles rest on exactly 600 frames.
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
    // With 600 sorted samples, p50 is index 300 and p99 is index 594, leaving five slower frames
    // above it. The vector must not be empty here, which holds because the loop runs at least
    // once.
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    // Read before returning, since the callers release the pictures right afterwards.
    if (draw) state.counters["texture_MB"] = double(engine::pictureBytesApart(rt)) / (1024 * 1024);
}

// Intro shot 1 with its two copies of every layer item, every layer scrolling, the hero flapping.
void scrollingShot(benchmark::State& state, bool draw) {
    // The update-only run needs no video, so a missing one ends just the drawn run.
    Booted b(draw);
    if (draw && !b.video) {
        state.SkipWithError("no video");
        return;
    }
    engine::keepPicturesApart(b.rt, "images/chapter/"); // as the chapter scenes do
    auto shot = newGroupScene(b.rt.stage(), loadLayout("chapter1a"), 2);
    shot->isVisible = true;
    // Names the one bird to show, where the other shots call showBirds without a list.
    shot->showBirds(std::vector<int>{1});
    shot->parallax->start();
    measureFrames(state, b.rt, draw);
    if (draw) {
        // The figure taken in measureFrames had the pictures live; this second reading shows how
        // much is still held once they are released.
        engine::releasePictures(b.rt, "images/chapter/");
        state.counters["texture_MB_after"] = double(engine::pictureBytesApart(b.rt)) / (1024 * 1024);
    }
}
BENCHMARK_CAPTURE(scrollingShot, update, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(scrollingShot, update_and_render, true)->Unit(benchmark::kMillisecond)->Iterations(1);

// One part of a chapter built as its scene's create builds it (layouts, shots, pictures, sounds,
// subtitle bar), then removed; and the bytes its pictures hold once every shot has been drawn.
void buildPart(benchmark::State& state, int chapter, int part) {
    // Works in two stages: the timed loop loads and removes the scene again and again, then the
    // scene is really entered once, untimed, so that its shots can be drawn and their pictures
    // weighed.
    Booted b(true);
    if (!b.video) {
        state.SkipWithError("no video");
        return;
    }
    const std::string name = "scripts.chapter" + std::to_string(chapter);
    engine::Record params{{"indexChapter", double(part)}};
    // Part 2 is the outro and is also told which scene follows it; part 1 is given none.
    if (part == 2) params.set("gotoScene", std::string("scripts.complete"));
    for (auto _ : state) {
        b.rt.scenes().loadScene(name, params);
        state.PauseTiming();
        // Removed outside the timing, so that the next pass has to build the scene afresh.
        b.rt.scenes().removeScene(name);
        state.ResumeTiming();
    }
    b.rt.scenes().gotoScene(name, params);
    // Gives the scene up to 120 steps to become current and be marked as shown; the name alone is
    // not enough.
    for (int f = 0; f < 120 && !(b.rt.scenes().currentName() == name && game::global().isShowScene); ++f)
        b.rt.step();
    // The cast gives null when the current scene is no ChapterFrame. The shots are then not drawn
    // one by one, and the counter holds whatever was loaded by that point.
    if (auto* c = dynamic_cast<game::ChapterFrame*>(b.rt.scenes().current())) {
        for (const auto& shot : c->groupScene) {
            // Shows one shot at a time and presents a frame for each, so a part with three shots
            // takes three frames. A shot left hidden might never have its pictures decoded, and
            // they would be missing from texture_MB.
            for (const auto& other : c->groupScene)
                other->isVisible = other == shot;
            engine::presentFrame(b.rt);
        }
    }
    state.counters["texture_MB"] = double(engine::pictureBytesApart(b.rt)) / (1024 * 1024);
}
BENCHMARK_CAPTURE(buildPart, ch2_intro, 2, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch2_outro, 2, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch3_intro, 3, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch3_outro, 3, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch4_intro, 4, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch4_outro, 4, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch5_intro, 5, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch5_outro, 5, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch6_intro, 6, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(buildPart, ch6_outro, 6, 2)->Unit(benchmark::kMillisecond);

// Chapter 5's cross-fade held: the trembling, sweating first shot fading out over the second, whose
// birds and hawks bob while the whole shot pulses.
void crossFade(benchmark::State& state, bool draw) {
    Booted b(draw);
    if (draw && !b.video) {
        state.SkipWithError("no video");
        return;
    }
    engine::keepPicturesApart(b.rt, "images/chapter/");
    // Owns the fade started below, so it can be stopped before the pictures go.
    engine::Scope scope;
    auto first = newGroupScene(b.rt.stage(), loadLayout("chapter4b"));
    auto second = newGroupScene(b.rt.stage(), loadLayout("chapter4a"));
    for (const auto& s : {first, second}) {
        s->isVisible = true;
        s->showBirds();
        s->showOtherObject();
        // Goes through both object lists by pointer, which avoids copying them.
        for (const auto* list : {&s->otherObj1, &s->otherObj2})
            for (const auto& [name, o] : *list)
                o->play();
    }
    // Components 1 and 2 are used, so at least three are needed; without the bird or its parts the
    // shot is measured without the sweat.
    if (auto bird = first->bird(1); bird && bird->components.size() >= 3) {
        moveSweat(bird->components[2], 1500, 80);
        moveSweat(bird->components[1], 1300, 40);
    }
    second->scale(1.02, 640, 360, 200, {}, true);
    // Fades the first shot alone. The second keeps its own alpha, so the frames carry the cost of
    // two shots.
    b.rt.tweens().to(scope, first,
                     {.to = {{engine::Prop::Alpha, 0}},
                      .time = 800,
                      .iterations = 0,
                      .easing = engine::easing::continuousLoop});
    measureFrames(state, b.rt, draw);
    // Ends the fade before the pictures are released, so no tween of this scope is left running on
    // the shot.
    scope.end();
    engine::releasePictures(b.rt, "images/chapter/");
}
BENCHMARK_CAPTURE(crossFade, update, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(crossFade, update_and_render, true)->Unit(benchmark::kMillisecond)->Iterations(1);

// Chapter 6's night shot: the forest under its multiply shadows, the hero and his glow flying in
// and flapping on.
void nightShot(benchmark::State& state, bool draw) {
    Booted b(draw);
    if (draw && !b.video) {
        state.SkipWithError("no video");
        return;
    }
    engine::keepPicturesApart(b.rt, "images/chapter/");
    auto shot = newGroupScene(b.rt.stage(), loadLayout("chapter5b"));
    shot->isVisible = true;
    shot->showBirds();
    shot->showOtherObject();
    // The glow is optional: if the layout has no such object, the rest of the shot is still
    // measured.
    if (auto glow = shot->object(2, "bird_light1")) glow->play();
    measureFrames(state, b.rt, draw);
    engine::releasePictures(b.rt, "images/chapter/");
}
// A single iteration is enough, as measureFrames already runs 600 frames within it.
BENCHMARK_CAPTURE(nightShot, update, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(nightShot, update_and_render, true)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
