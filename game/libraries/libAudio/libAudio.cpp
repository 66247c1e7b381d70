/*
 * Puts channel rules in front of the run's audio service, which does the playing. Each function
 * fetches the service through audio() and first checks the channel's state, so a request that does
 * not fit ends in an empty or zero result. Fades are timers of 10 ms ticks that write a fresh
 * volume at each tick and hold the channel number, not the sound. No state is kept here between
 * calls.
 */
#include "libraries/libAudio/libAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace libAudio {
namespace {
engine::Audio& audio() {
    return rt().service<engine::Audio>();
}

// A fade of s seconds has round(s * 100) steps of 10 ms, and never none.
int fadeSteps(double seconds) {
    // 0.3 s gives 30 steps; 0.004 s rounds to 0 and is raised to 1, which also keeps the fades
    // from dividing by zero.
    return std::max(1, static_cast<int>(std::lround(seconds * 100)));
}
} // namespace

std::optional<int> playAudio(const engine::SoundHandle& sound, const std::optional<PlayOptions>& options,
                             bool force) {
    auto& a = audio();
    engine::PlayOptions play;
    if (options) {
        play.loops = options->loops.value_or(0);
        play.onComplete = options->onComplete;
        if (options->channel) {
            int ch = *options->channel;
            // A busy channel refuses the sound unless force is set; then it is stopped first, so
            // the new sound finds it idle.
            if (a.isActive(ch)) {
                if (!force) return std::nullopt;
                a.stop(ch);
            }
            play.channel = ch;
        } else if (a.findFreeChannel() == 0) {
            // This only asks whether a channel is free (0 means none); play.channel stays unset
            // and the service picks one.
            return std::nullopt;
        }
    } else {
        play.channel = a.findFreeChannel();
        if (play.channel == 0) return std::nullopt;
    }
    int ch = a.play(sound, std::move(play));
    if (ch == 0) return std::nullopt;
    return ch;
}

bool stopAudio(std::optional<int> channel) {
    if (!channel) return audio().stop(0);
    return audio().isActive(*channel) && audio().stop(*channel);
}

bool stopWithDelay(std::optional<double> ms, std::optional<int> channel) {
    // Unlike stopAudio, no channel means nothing to do here, not every channel. Without a time the
    // stop comes after 30000 ms, half a minute.
    if (!channel || !audio().isActive(*channel)) return false;
    return audio().stopWithDelay(*channel, ms.value_or(30000));
}

int pauseAudio(std::optional<int> channel) {
    if (!channel) return audio().pause(0);
    return audio().isPlaying(*channel) ? audio().pause(*channel) : 0;
}

int resumeAudio(std::optional<int> channel) {
    if (!channel) return audio().resume(0);
    return audio().isPaused(*channel) ? audio().resume(*channel) : 0;
}

void setVolume(std::optional<int> channel, std::optional<double> volume) {
    if (channel && volume) audio().setVolume(*channel, *volume);
}

bool checkActive(int channel) {
    return audio().isActive(channel);
}

engine::TimerPtr decreaseVolume(int channel, std::optional<double> seconds, std::function<void()> action) {
    int steps = fadeSteps(seconds.value_or(0.3));
    // The starting volume is read once, so the fade is a straight line: from 0.8 in 30 steps, tick
    // 15 sets 0.4 and tick 30 sets 0. The max keeps rounding from going below zero.
    double from = audio().volume(channel);
    return rt().timers().performWithDelay(
        10,
        [channel, steps, from, action](engine::TimerEvent& e) {
            audio().setVolume(channel, std::max(0.0, from - from / steps * e.count));
            if (e.count == steps && action) action();
        },
        steps);
}

engine::TimerPtr increaseVolume(int channel, std::optional<double> target, std::optional<double> seconds,
                                std::function<void()> action) {
    int steps = fadeSteps(seconds.value_or(0.3));
    double to = target.value_or(1);
    return rt().timers().performWithDelay(
        10,
        [channel, steps, to, action](engine::TimerEvent& e) {
            // With a target of 1 and 30 steps, tick 1 sets about 0.033 and tick 15 sets 0.5; until
            // the first tick the channel keeps its volume.
            audio().setVolume(channel, to / steps * e.count);
            if (e.count == steps && action) action();
        },
        steps);
}

void help() {
    static const char* const lines[][2] = {
        {"playAudio", "plays a sound by the channel rules"},
        {"stopAudio", "stops a channel, or every channel"},
        {"stopWithDelay", "stops a channel after a time"},
        {"pauseAudio", "pauses a channel, or every channel"},
        {"resumeAudio", "resumes a channel, or every channel"},
        {"setVolume", "sets a channel's volume"},
        {"checkActive", "whether a channel plays or is paused"},
        {"decreaseVolume", "fades a channel out"},
        {"increaseVolume", "fades a channel in"},
        {"help", "this list"},
    };
    int n = 0;
    for (const auto& l : lines)
        engine::log("[" + std::to_string(++n) + "." + l[0] + "]: " + l[1]);
}

} // namespace libAudio
