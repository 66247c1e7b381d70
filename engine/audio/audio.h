#pragma once
// Sounds and the 32 numbered channels (1..32, the game's numbering). reserveChannels(n) keeps
// channels 1..n away from plays that ask for any free channel; the game reserves 10.
//
// A play ends by itself (completed = true) or because it was stopped, replaced or stopped after a
// delay (completed = false). Either way its onComplete runs on the main thread at the frame's
// Audio stage, never inside the call that stopped it. Times follow engine time.
//
// A disposed sound cannot be played again; its data is released once no channel plays it any more.
//
// Back ends: headless runtimes (tests, CI) get the simulated mixer, which plays nothing and knows each
// sound's length from its file; windowed runs get SDL_mixer, which falls back to SDL's dummy driver
// and then to the simulated mixer (muted) when there is no audio device, saying so once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

// A back end's decoded sound.
struct SoundData {
    virtual ~SoundData() = default;
    double lengthMs = 0;
};

class Sound {
  public:
    const std::string& name() const { return name_; }
    double lengthMs() const { return lengthMs_; }
    bool disposed() const { return disposed_; }

  private:
    friend class Audio;
    std::string name_;
    double lengthMs_ = 0;
    std::shared_ptr<SoundData> data_;
    int playing_ = 0; // channels playing it
    bool disposed_ = false;
};
using SoundHandle = std::shared_ptr<Sound>;

struct AudioCompletion {
    bool completed = false; // true when the sound played to its end
    int channel = 0;
    SoundHandle handle;
    std::string name = "audio";
};

struct PlayOptions {
    int channel = 0; // 0: the first free channel above the reserved ones
    int loops = 0;   // extra plays after the first; -1 forever
    std::function<void(const AudioCompletion&)> onComplete;
};

// What a mixer back end does; channels are 1..32.
class MixerBackend {
  public:
    virtual ~MixerBackend() = default;
    virtual bool audible() const = 0;
    virtual std::shared_ptr<SoundData> load(const std::string& path, std::string& error) = 0;
    virtual bool start(int channel, SoundData& sound, int loops) = 0;
    virtual void halt(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void setVolume(int channel, double volume) = 0;
    // True once the play last started on the channel has ended by itself.
    virtual bool finished(int channel) = 0;
};

class Audio : public Service {
  public:
    static constexpr int kChannels = 32;

    explicit Audio(Runtime& rt);
    ~Audio() override;

    // Swaps the back end (before any sound is loaded; sounds of the old one are released).
    void useBackend(std::unique_ptr<MixerBackend> backend);
    bool audible() const { return backend_->audible(); }

    // name is relative to the resource folder. A missing or unreadable file gives nullptr (said once).
    SoundHandle loadSound(const std::string& name);
    void dispose(const SoundHandle& sound);
    double lengthMs(const SoundHandle& sound) const { return sound ? sound->lengthMs() : 0; }

    // The channel played on, or 0 when nothing played (no sound, disposed, no free channel, bad
    // channel). A play on a busy channel first stops what plays there.
    int play(const SoundHandle& sound, PlayOptions options = {});
    // One channel: true when it was active. Channel 0: every channel, true.
    bool stop(int channel = 0);
    // Stops an active channel after ms of engine time; false when the channel is not active.
    bool stopWithDelay(int channel, double ms);
    // One channel: true when it was playing (was paused) before. Channel 0: how many changed.
    int pause(int channel = 0);
    int resume(int channel = 0);
    void setVolume(int channel, double volume); // 0..1, kept across plays
    double volume(int channel) const;

    bool isActive(int channel) const; // playing or paused
    bool isPlaying(int channel) const;
    bool isPaused(int channel) const;
    // The sound a channel plays (or holds paused); null when it is idle.
    SoundHandle soundOn(int channel) const { return isActive(channel) ? channels_[channel].sound : nullptr; }
    // 0 when every channel above the reserved ones is active.
    int findFreeChannel() const;
    void reserveChannels(int count);
    int reservedChannels() const { return reserved_; }

    // Ends finished and delayed-stop plays and delivers completions; the frame calls it.
    void update();

  private:
    struct Channel {
        SoundHandle sound;
        bool paused = false;
        double stopAt = -1;
        double volume = 1;
        std::function<void(const AudioCompletion&)> onComplete;
    };
    static bool valid(int channel) { return channel >= 1 && channel <= kChannels; }
    void end(int channel, bool completed);
    void release(Sound& sound);

    Runtime& rt_;
    std::unique_ptr<MixerBackend> backend_;
    Channel channels_[kChannels + 1];
    int reserved_ = 0;
    std::vector<std::weak_ptr<Sound>> loaded_;
    std::vector<std::pair<std::function<void(const AudioCompletion&)>, AudioCompletion>> completions_, due_;
    Scope scope_;
};

// A sound file's length in ms from its headers (WAV, MP3, Ogg Vorbis/Opus); -1 when unknown.
double soundFileLengthMs(const std::string& path);
// The same from the file's bytes.
double soundLengthMs(const std::vector<std::uint8_t>& bytes);

} // namespace engine
