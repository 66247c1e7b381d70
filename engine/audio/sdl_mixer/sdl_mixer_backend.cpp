#include "engine/audio/sdl_mixer/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

struct Chunk : SoundData {
    Mix_Chunk* chunk = nullptr;
    ~Chunk() override {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(OnceLog& onceLog) {
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (!openDevice()) {
        std::string reason = SDL_GetError();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openDevice()) {
            onceLog.print("audio-device", "audio: no audio device (" + reason + "); sounds are muted");
            Mix_Quit();
            return nullptr;
        }
        onceLog.print("audio-device",
                      "audio: no audio device (" + reason + "); playing to SDL's dummy driver");
    }
    Mix_AllocateChannels(Audio::kChannels);
    return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend());
}

SdlMixerBackend::~SdlMixerBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<SoundData> SdlMixerBackend::load(const std::string& path, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    auto data = std::make_shared<Chunk>();
    data->chunk = chunk;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    double frameBytes = double(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    data->lengthMs = freq && frameBytes ? chunk->alen / frameBytes * 1000.0 / freq : 0;
    return data;
}

bool SdlMixerBackend::start(int channel, SoundData& sound, int loops) {
    auto& chunk = static_cast<Chunk&>(sound);
    return Mix_PlayChannel(channel - 1, chunk.chunk, loops) >= 0;
}

void SdlMixerBackend::halt(int channel) {
    Mix_HaltChannel(channel - 1);
}
void SdlMixerBackend::pause(int channel) {
    Mix_Pause(channel - 1);
}
void SdlMixerBackend::resume(int channel) {
    Mix_Resume(channel - 1);
}
void SdlMixerBackend::setVolume(int channel, double volume) {
    Mix_Volume(channel - 1, int(std::lround(volume * MIX_MAX_VOLUME)));
}
// A paused channel still counts as playing for SDL_mixer, so this is true only at a real end.
bool SdlMixerBackend::finished(int channel) {
    return Mix_Playing(channel - 1) == 0;
}

} // namespace engine
