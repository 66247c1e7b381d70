#pragma once
// Channel rules over the audio service's numbered channels: whether a play may take a busy channel,
// stopping, pausing and resuming, and volume fades in 10 ms steps.
#include <functional>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/timer/timer.h"

namespace libAudio {

struct PlayOptions {
    std::optional<int> channel; // none: any free channel above the reserved ones
    std::optional<int> loops;   // extra plays; -1 forever
    std::function<void(const engine::AudioCompletion&)> onComplete;
};

// With a channel: forced stops what plays there first; unforced plays only on an idle channel.
// Without one: plays only when a channel is free. Without options: once, on a free channel, with no
// completion. The channel played on, or nothing.
std::optional<int> playAudio(const engine::SoundHandle& sound,
                             const std::optional<PlayOptions>& options = std::nullopt, bool force = false);
// One channel: true when it was active. None: every channel, true.
bool stopAudio(std::optional<int> channel = std::nullopt);
bool stopWithDelay(std::optional<double> ms, std::optional<int> channel);
// One channel: whether it was playing (paused). None: how many channels changed.
int pauseAudio(std::optional<int> channel = std::nullopt);
int resumeAudio(std::optional<int> channel = std::nullopt);
void setVolume(std::optional<int> channel, std::optional<double> volume);
bool checkActive(int channel);
// Fades over seconds in 10 ms ticks (at least one) and calls the action at the last tick. Neither
// stops the channel. increaseVolume starts from silence whatever the channel's volume was.
engine::TimerPtr decreaseVolume(int channel, std::optional<double> seconds = std::nullopt,
                                std::function<void()> action = nullptr);
engine::TimerPtr increaseVolume(int channel, std::optional<double> target = std::nullopt,
                                std::optional<double> seconds = std::nullopt,
                                std::function<void()> action = nullptr);
void help();

} // namespace libAudio
