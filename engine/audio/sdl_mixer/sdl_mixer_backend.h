#pragma once
// The real mixer: SDL_mixer with 32 channels. Plays are started and stopped only from the main thread,
// and a play's natural end is seen by polling the channel once a frame, so no callback from the audio
// thread is needed.
#include <memory>

#include "engine/audio/audio.h"

namespace engine {

class SdlMixerBackend : public MixerBackend {
  public:
    // Opens the audio device; without one, SDL's dummy driver. nullptr when neither opens (said once
    // in the runtime's log).
    static std::unique_ptr<SdlMixerBackend> open(OnceLog& onceLog);
    ~SdlMixerBackend() override;

    bool audible() const override { return true; }
    std::shared_ptr<SoundData> load(const std::string& path, std::string& error) override;
    bool start(int channel, SoundData& sound, int loops) override;
    void halt(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void setVolume(int channel, double volume) override;
    bool finished(int channel) override;

  private:
    SdlMixerBackend() = default;
};

} // namespace engine
