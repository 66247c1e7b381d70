/*
 * Plays sounds through SDL_mixer, whose functions are looked up at run time. open() loads the
 * library, opens a device or SDL's dummy driver, and only then creates the object, so the other
 * methods can call mix() without a check. Channels arrive as 1..32 and go to SDL_mixer as 0..31.
 * Loaded sounds are chunks already converted to the device's format, and each frees itself through
 * the same function table.
 */
#include "engine/audio/sdl_mixer/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <dlfcn.h>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

// SDL_mixer is loaded when a real mixer first opens, not with the program: with its decoders it
// brings some twenty libraries of its own, whose loading costs every start (a headless run, which
// never plays a sound, included) several milliseconds.
struct MixerApi {
    // decltype only takes the type from the SDL_mixer header, so naming the functions here creates
    // no link-time dependency on the library.
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
};

template <typename F> bool bind(void* handle, F& slot, const char* name) {
    slot = reinterpret_cast<F>(dlsym(handle, name));
    return slot != nullptr;
}

// The library's functions, or nullptr (with the reason) when it cannot be loaded.
const MixerApi* mixer(std::string& why) {
    // The outcome of the first call is kept for the whole process: a failed load is not tried
    // again, and a loaded library is not closed.
    static MixerApi api;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        // RTLD_NOW resolves the library's symbols here, so a broken install fails at this point
        // and not in the middle of a play.
        void* h = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* e = dlerror();
            failure = e ? e : "SDL_mixer could not be loaded";
            return;
        }
        MixerApi a;
        if (!(bind(h, a.init, "Mix_Init") && bind(h, a.quit, "Mix_Quit") &&
              bind(h, a.openAudio, "Mix_OpenAudio") && bind(h, a.closeAudio, "Mix_CloseAudio") &&
              bind(h, a.allocateChannels, "Mix_AllocateChannels") && bind(h, a.querySpec, "Mix_QuerySpec") &&
              bind(h, a.loadWavRw, "Mix_LoadWAV_RW") && bind(h, a.freeChunk, "Mix_FreeChunk") &&
              bind(h, a.playChannelTimed, "Mix_PlayChannelTimed") &&
              bind(h, a.haltChannel, "Mix_HaltChannel") && bind(h, a.pause, "Mix_Pause") &&
              bind(h, a.resume, "Mix_Resume") && bind(h, a.volume, "Mix_Volume") &&
              bind(h, a.playing, "Mix_Playing"))) {
            failure = "SDL_mixer lacks functions the game needs";
            return;
        }
        // Copied only once every function was found, so api is never half filled.
        api = a;
    });
    why = failure;
    return failure.empty() ? &api : nullptr;
}

// Only reached once open() has loaded the library.
const MixerApi& mix() {
    std::string ignored;
    return *mixer(ignored);
}

struct Chunk : SoundData {
    Mix_Chunk* chunk = nullptr;
    // Audio lets go of its sounds' data before it destroys the back end, so chunks are freed
    // before the device closes.
    ~Chunk() override {
        if (chunk) mix().freeChunk(chunk);
    }
};

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mix().openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    // Undoes the successful init, so that the next attempt starts the audio subsystem afresh and
    // picks its driver again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(OnceLog& onceLog) {
    std::string why;
    if (!mixer(why)) {
        onceLog.print("audio-device", "audio: " + why + "; sounds are muted");
        return nullptr;
    }
    mix().init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (!openDevice()) {
        // Copied now because the second attempt can overwrite SDL's error text.
        std::string reason = SDL_GetError();
        // SDL reads this variable when the audio subsystem starts, so it must be set before
        // openDevice() is called again.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openDevice()) {
            onceLog.print("audio-device", "audio: no audio device (" + reason + "); sounds are muted");
            mix().quit();
            return nullptr;
        }
        onceLog.print("audio-device",
                      "audio: no audio device (" + reason + "); playing to SDL's dummy driver");
    }
    // SDL_mixer starts with fewer channels than the game numbers, and plays on the missing ones
    // would fail.
    mix().allocateChannels(Audio::kChannels);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
    // Teardown runs in the reverse order of open(): plays, device, decoders, then the SDL
    // subsystem.
    mix().haltChannel(-1);
    mix().closeAudio();
    mix().quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SoundData> SdlMixerBackend::load(const std::string& path, std::string& error) {
    // The final 1 makes SDL_mixer close the file itself, also when loading fails.
    Mix_Chunk* chunk = mix().loadWavRw(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) {
        error = SDL_GetError();
        return nullptr;
    }
    auto data = std::make_shared<Chunk>();
    data->chunk = chunk;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with other settings than those asked for, and the chunk's byte
    // count is in the device's real format.
    mix().querySpec(&freq, &format, &channels);
    double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    // For 16-bit stereo at 44100 Hz a frame is 4 bytes, so 176400 bytes give 44100 frames, or 1000
    // ms. Zeros from a failed query give length 0 instead of a division by zero.
    data->lengthMs = freq && frameBytes ? chunk->alen / frameBytes * 1000.0 / freq : 0;
    return data;
}

bool SdlMixerBackend::start(int channel, SoundData& sound, int loops) {
    // The cast relies on the sound coming from this back end's load(); Audio drops the data of
    // earlier sounds when it swaps back ends.
    auto& chunk = static_cast<Chunk&>(sound);
    // loops has the same meaning in SDL_mixer, -1 included; the last -1 sets no time limit.
    return mix().playChannelTimed(channel - 1, chunk.chunk, loops, -1) >= 0;
}

void SdlMixerBackend::halt(int channel) {
    // A channel of 0 would become -1, which SDL_mixer takes as every channel, so callers must keep
    // to 1..32.
    mix().haltChannel(channel - 1);
}
void SdlMixerBackend::pause(int channel) {
    mix().pause(channel - 1);
}
void SdlMixerBackend::resume(int channel) {
    mix().resume(channel - 1);
}
void SdlMixerBackend::setVolume(int channel, double volume) {
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64 and 0.3 rounds to 38.
    mix().volume(channel - 1, int(std::lround(volume * MIX_MAX_VOLUME)));
}
// A paused channel still counts as playing for SDL_mixer, so this is true only at a real end.
bool SdlMixerBackend::finished(int channel) {
    return mix().playing(channel - 1) == 0;
}

} // namespace engine
