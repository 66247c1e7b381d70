/*
 * Plays sounds on numbered channels through a replaceable mixer back end and reports how each play
 * ended. play() ties a sound to a channel; end() frees the channel and queues the callback,
 * whether the play finished, was stopped or was replaced. update(), hooked to the frame, polls the
 * channels, ends what is due and then delivers the queue. Each sound counts the channels playing
 * it, so a disposed one keeps its data until the last of them ends. loaded_ holds weak references,
 * through which the data is taken back before its back end goes.
 */
#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/audio/sdl_mixer/sdl_mixer_backend.h"
#include "engine/audio/simulated/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/files/files.h"

namespace engine {

Audio::Audio(Runtime& rt) : rt_(rt) {
    if (rt.config().headless) {
        backend_ = std::make_unique<SimulatedMixer>(rt);
    } else {
        backend_ = SdlMixerBackend::open(rt.onceLog());
        if (!backend_) backend_ = std::make_unique<SimulatedMixer>(rt, /*muted=*/true);
    }
    rt_.addFrameHook(scope_, FrameStage::Audio, [this] { update(); });
}

Audio::~Audio() {
    // The frame hook captures this, so its scope ends before anything it uses is taken apart.
    scope_.end();
    // Sounds the game still holds become empty shells; their data goes with the back end.
    for (int ch = 1; ch <= kChannels; ++ch)
        if (channels_[ch].sound) backend_->halt(ch);
    // Members are destroyed after this body, so the data is let go while backend_ still exists,
    // even if the game keeps a handle.
    for (auto& w : loaded_)
        if (auto s = w.lock()) release(*s);
}

// Drops current plays and queued completions without running their callbacks, and puts channel
// volumes back to 1. The old data is let go before the assignment destroys the back end that made
// it.
void Audio::useBackend(std::unique_ptr<MixerBackend> backend) {
    for (int ch = 1; ch <= kChannels; ++ch)
        channels_[ch] = Channel{};
    for (auto& w : loaded_)
        if (auto s = w.lock()) release(*s);
    loaded_.clear();
    completions_.clear();
    backend_ = std::move(backend);
}

void Audio::release(Sound& sound) {
    sound.disposed_ = true;
    sound.playing_ = 0;
    sound.data_.reset();
}

SoundHandle Audio::loadSound(const std::string& name) {
    auto path = rt_.service<Files>().pathFor(name, Folder::Resource);
    if (!path) {
        rt_.logOnce("audio-name:" + name, "audio: refused sound name \"" + name + "\"");
        return nullptr;
    }
    std::string error;
    auto data = backend_->load(*path, error);
    if (!data) {
        rt_.logOnce("audio-missing:" + name, "audio: cannot load " + name + ": " + error);
        return nullptr;
    }
    auto sound = std::make_shared<Sound>();
    sound->name_ = name;
    sound->lengthMs_ = data->lengthMs;
    sound->data_ = std::move(data);
    // Entries whose sound is gone are pruned here, so the list does not grow with every load.
    loaded_.erase(std::remove_if(loaded_.begin(), loaded_.end(), [](auto& w) { return w.expired(); }),
                  loaded_.end());
    loaded_.push_back(sound);
    return sound;
}

void Audio::dispose(const SoundHandle& sound) {
    if (!sound || sound->disposed_) return;
    sound->disposed_ = true;
    if (sound->playing_ == 0) sound->data_.reset();
}

int Audio::play(const SoundHandle& sound, PlayOptions options) {
    if (!sound || sound->disposed_ || !sound->data_) return 0;
    int ch = options.channel == 0 ? findFreeChannel() : options.channel;
    if (!valid(ch)) return 0;
    // The replaced play ends before the new one starts, so it stays ended, with its completion
    // queued, even if start() then fails.
    if (channels_[ch].sound) end(ch, false);
    // Set before the start so that the play does not begin at another volume.
    backend_->setVolume(ch, channels_[ch].volume);
    if (!backend_->start(ch, *sound->data_, options.loops)) return 0;
    Channel& c = channels_[ch];
    c.sound = sound;
    c.paused = false;
    c.stopAt = -1;
    c.onComplete = std::move(options.onComplete);
    ++sound->playing_;
    return ch;
}

// Completions are only queued here, which lets callers end a play at any time without game code
// running inside their call.
void Audio::end(int ch, bool completed) {
    Channel& c = channels_[ch];
    if (!c.sound) return;
    // A completed play has already ended in the back end. Any other must be halted before its data
    // can be released below.
    if (!completed) backend_->halt(ch);
    SoundHandle sound = std::move(c.sound);
    auto onComplete = std::move(c.onComplete);
    // Clears the pause flag and any delayed stop but keeps the volume, which belongs to the
    // channel and not to the play.
    c = Channel{.volume = c.volume};
    if (--sound->playing_ <= 0) {
        sound->playing_ = 0;
        if (sound->disposed_) sound->data_.reset();
    }
    if (onComplete) completions_.emplace_back(std::move(onComplete), AudioCompletion{completed, ch, sound});
}

bool Audio::stop(int channel) {
    if (channel == 0) {
        for (int ch = 1; ch <= kChannels; ++ch)
            end(ch, false);
        return true;
    }
    if (!isActive(channel)) return false;
    end(channel, false);
    return true;
}

bool Audio::stopWithDelay(int channel, double ms) {
    if (!isActive(channel)) return false;
    // At time 5000 a delay of 250 gives 5250; a negative delay counts as 0. A second call replaces
    // the first, and pausing does not push the time back.
    channels_[channel].stopAt = rt_.now() + std::max(0.0, ms);
    return true;
}

int Audio::pause(int channel) {
    int changed = 0;
    for (int ch = 1; ch <= kChannels; ++ch) {
        if ((channel != 0 && ch != channel) || !isPlaying(ch)) continue;
        backend_->pause(ch);
        channels_[ch].paused = true;
        ++changed;
    }
    return changed;
}

int Audio::resume(int channel) {
    int changed = 0;
    for (int ch = 1; ch <= kChannels; ++ch) {
        if ((channel != 0 && ch != channel) || !isPaused(ch)) continue;
        backend_->resume(ch);
        channels_[ch].paused = false;
        ++changed;
    }
    return changed;
}

void Audio::setVolume(int channel, double volume) {
    if (!valid(channel)) return;
    channels_[channel].volume = std::clamp(volume, 0.0, 1.0);
    backend_->setVolume(channel, channels_[channel].volume);
}

double Audio::volume(int channel) const {
    return valid(channel) ? channels_[channel].volume : 0;
}

bool Audio::isActive(int channel) const {
    return valid(channel) && channels_[channel].sound != nullptr;
}
bool Audio::isPlaying(int channel) const {
    return isActive(channel) && !channels_[channel].paused;
}
bool Audio::isPaused(int channel) const {
    return isActive(channel) && channels_[channel].paused;
}

int Audio::findFreeChannel() const {
    // With 10 reserved the search starts at 11; with all 32 reserved it finds nothing. Reserved
    // channels can still be played on by number.
    for (int ch = reserved_ + 1; ch <= kChannels; ++ch)
        if (!isActive(ch)) return ch;
    return 0;
}

void Audio::reserveChannels(int count) {
    reserved_ = std::clamp(count, 0, kChannels);
}

void Audio::update() {
    double now = rt_.now();
    for (int ch = 1; ch <= kChannels; ++ch) {
        Channel& c = channels_[ch];
        if (!c.sound) continue;
        // The small tolerance absorbs rounding in the summed times. A delayed stop is tested
        // first, so a play that also finishes in this frame is reported as not completed.
        if (c.stopAt >= 0 && now + 1e-6 >= c.stopAt)
            end(ch, false);
        else if (backend_->finished(ch))
            end(ch, true);
    }
    // Callbacks may play, stop or load; anything they end is delivered on the next frame.
    // The two lists trade places, so both keep their room from frame to frame.
    due_.swap(completions_);
    for (auto& [fn, event] : due_)
        fn(event);
    due_.clear();
}

} // namespace engine
