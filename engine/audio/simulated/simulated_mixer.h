#pragma once
// A mixer that plays nothing and follows engine time: a play of a sound of length L with n loops ends
// (n + 1) x L ms after it started, not counting the time it spent paused. Lengths come from the files'
// headers. Tests use it; a run without any audio output uses it muted, so sound-timed sequences keep
// their timing.
#include "engine/audio/audio.h"

namespace engine {

class SimulatedMixer : public MixerBackend {
  public:
    explicit SimulatedMixer(Runtime& rt, bool muted = false) : rt_(rt), muted_(muted) {}
    bool audible() const override { return false; }
    bool muted() const { return muted_; }
    std::shared_ptr<SoundData> load(const std::string& path, std::string& error) override;
    bool start(int channel, SoundData& sound, int loops) override;
    void halt(int channel) override { plays_[channel] = Play{}; }
    void pause(int channel) override;
    void resume(int channel) override;
    void setVolume(int, double) override {}
    bool finished(int channel) override;

  private:
    struct Play {
        bool on = false;
        double startedAt = 0, lengthMs = 0;
        int loops = 0;
        double pausedAt = -1, pausedFor = 0;
    };
    Runtime& rt_;
    bool muted_;
    Play plays_[Audio::kChannels + 1];
};

} // namespace engine
