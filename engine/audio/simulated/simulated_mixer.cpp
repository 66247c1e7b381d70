/*
 * Times plays against the engine clock without producing sound: start() notes when a play began,
 * pause() and resume() add up the time it stood still, and finished() compares the rest with the
 * sound's length.
 */
#include "engine/audio/simulated/simulated_mixer.h"

namespace engine {

std::shared_ptr<SoundData> SimulatedMixer::load(const std::string& path, std::string& error) {
    double ms = soundFileLengthMs(path);
    if (ms < 0) {
        error = "missing, or not a WAV, MP3 or Ogg file";
        return nullptr;
    }
    auto data = std::make_shared<SoundData>();
    data->lengthMs = ms;
    return data;
}

bool SimulatedMixer::start(int channel, SoundData& sound, int loops) {
    plays_[channel] = Play{true, rt_.now(), sound.lengthMs, loops};
    return true;
}

void SimulatedMixer::pause(int channel) {
    Play& p = plays_[channel];
    // A second pause must not move pausedAt, or the time already spent paused would be lost.
    if (p.on && p.pausedAt < 0) p.pausedAt = rt_.now();
}

void SimulatedMixer::resume(int channel) {
    Play& p = plays_[channel];
    if (p.on && p.pausedAt >= 0) {
        p.pausedFor += rt_.now() - p.pausedAt;
        p.pausedAt = -1;
    }
}

bool SimulatedMixer::finished(int channel) {
    const Play& p = plays_[channel];
    if (!p.on) return true;
    if (p.loops < 0 || p.pausedAt >= 0) return false;
    double played = rt_.now() - p.startedAt - p.pausedFor;
    // A 1000 ms sound with 2 loops, paused for 500 ms, finishes 3500 ms after its start.
    return played + 1e-6 >= p.lengthMs * (p.loops + 1);
}

} // namespace engine
