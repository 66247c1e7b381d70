// The sound functions: the player's settings over the audio library's channel rules.
#include <map>
#include <string>

#include "engine/device/device.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/class/global.h"

namespace Function {
namespace {

double lengthOrDefault(const engine::SoundHandle& sound) {
    return sound ? rt().service<engine::Audio>().lengthMs(sound) : 3000;
}

// The completion a switched-off play still delivers, after the sound's length.
engine::TimerPtr timedCompletion(const engine::SoundHandle& sound, int channel,
                                 std::function<void(const engine::AudioCompletion&)> action) {
    return rt().timers().performWithDelay(lengthOrDefault(sound), [sound, channel, action] {
        if (!action) return;
        engine::AudioCompletion done;
        done.completed = true;
        done.channel = channel; // 0 stands for "none": a play without a channel
        done.handle = sound;
        action(done);
    });
}

// The timer list's key of a channel's completion, made once per channel: a wing beat plays every
// few frames and should not build a text each time.
const std::string& completionKey(std::optional<int> channel) {
    static const std::string none = "playsound_channel_none";
    static std::map<int, std::string> keys;
    if (!channel) return none;
    auto it = keys.find(*channel);
    if (it == keys.end()) it = keys.emplace(*channel, "playsound_channel_" + std::to_string(*channel)).first;
    return it->second;
}

} // namespace

std::optional<int> playSound(const engine::SoundHandle& sound,
                             const std::optional<libAudio::PlayOptions>& options, bool force) {
    auto& g = game::global();
    std::optional<int> channel = options ? options->channel : std::nullopt;
    const std::string& key = completionKey(channel);
    if (force) libFunction::removeTimer(g.timer.get(key));
    if (g.setting.isSound && sound) {
        auto played = libAudio::playAudio(sound, options, force);
        if (played) libAudio::setVolume(*played, g.setting.volumeSound);
        return played;
    }
    if (force && channel) libAudio::stopAudio(*channel);
    // An earlier completion that an unforced play displaces stays in the list, so a scene's hide
    // still cancels it.
    if (auto displaced = g.timer.get(key); displaced && !force) g.timer.add(displaced);
    g.timer.set(key, timedCompletion(sound, channel.value_or(0), options ? options->onComplete : nullptr));
    return std::nullopt;
}

std::optional<int> playMusic(const engine::SoundHandle& sound, int channel,
                             std::function<void(const engine::AudioCompletion&)> action) {
    auto& g = game::global();
    std::string key = "playmusic_channel_" + std::to_string(channel);
    libFunction::removeTimer(g.timer.get(key));
    if (g.setting.isMusic && sound) {
        auto played =
            libAudio::playAudio(sound, libAudio::PlayOptions{.channel = channel, .loops = -1}, true);
        libAudio::setVolume(channel, 0);
        g.timer.add(libAudio::increaseVolume(channel, g.setting.volumeMusic, 0.5));
        return played ? played : std::optional<int>(channel);
    }
    libAudio::stopAudio(channel);
    g.timer.set(key, timedCompletion(sound, channel, std::move(action)));
    return std::nullopt;
}

void vibrate() {
    if (game::global().setting.isVibrate) rt().service<engine::Device>().vibrate();
}

} // namespace Function
