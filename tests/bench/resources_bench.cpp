// What the start-up resources cost to load: a font picture and its descriptor (six of each at start-up),
// the splash, and the sounds the loading scene decodes (the menu loop is the largest).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string res(const char* path) {
    return std::string(TZ_TEST_RES_DIR) + "/" + path;
}

// Each round reads the file from disk and decodes it, so both are in the time. The surface is
// freed inside the loop, which keeps one picture at most in memory.
void decodePicture(benchmark::State& state, const char* path) {
    std::string file = res(path);
    for (auto _ : state) {
        SDL_Surface* s = IMG_Load(file.c_str());
        if (!s) {
            state.SkipWithError(IMG_GetError());
            return;
        }
        benchmark::DoNotOptimize(s->pixels);
        SDL_FreeSurface(s);
    }
}
BENCHMARK_CAPTURE(decodePicture, font_arial, "bitfont/arial.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodePicture, splash, "wex2017logo.png")->Unit(benchmark::kMillisecond);

void BM_ParseFontDescriptor(benchmark::State& state) {
    std::ifstream in(res("bitfont/arial.json"));
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // The text was read before the loop, so only parsing is timed. The false argument turns
    // exceptions off: malformed text gives a discarded value instead of a throw.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(s, nullptr, false).size());
}
BENCHMARK(BM_ParseFontDescriptor)->Unit(benchmark::kMicrosecond);

void decodeSound(benchmark::State& state, const char* path) {
    // Has to come before SDL_Init, which picks the driver. The last argument, 0, leaves a driver
    // already set in the environment as it is.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        state.SkipWithError("no audio device");
        return;
    }
    std::string file = res(path);
    for (auto _ : state) {
        // Needs the open mixer: the whole file is decoded and converted to the device's format,
        // here 44100 Hz 16-bit stereo.
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        benchmark::DoNotOptimize(c);
        if (c) Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
BENCHMARK_CAPTURE(decodeSound, menu_loop, "audio/mp3/bg/main.mp3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeSound, click, "audio/mp3/effect/click.mp3")->Unit(benchmark::kMillisecond);

} // namespace
