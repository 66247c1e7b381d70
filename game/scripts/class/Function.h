#pragma once
// The game's own functions: the save functions of the three save files, the sound functions that
// put the player's settings over the audio library, vibration, the click and the quit confirmation.
#include <functional>
#include <optional>
#include <vector>

#include "libraries/libAudio/libAudio.h"

namespace game {
struct LevelProgress;
}

namespace Function {

// Each writes one save file from `global`; true only when the whole file was written.
bool saveDataSetting();
bool saveDataGame();
bool saveDataLevel();
// All three, in that order.
void save_data_state();
// A fresh progress list, one record per row of the level table (levels 1-3 open); empty when the
// level table is not loaded.
std::vector<game::LevelProgress> dataLevelDefault();
// Restores the three files into `global` and writes all three back. A file that cannot be read is
// kept as "<name>.bad" before the defaults replace it.
void load_data_state();

// Plays an effect at the sound volume when sounds are on and returns the channel. With sounds off
// (or no sound) nothing plays, but onComplete still comes after the sound's length (3000 ms without
// a sound); forced, it cancels the pending completion of the same channel first.
std::optional<int> playSound(const engine::SoundHandle& sound,
                             const std::optional<libAudio::PlayOptions>& options = std::nullopt,
                             bool force = false);
// Plays music looping on the channel (1 by default), rising from silence to the music volume over
// 0.5 s. With music off it stops the channel and calls the action after the track's length.
std::optional<int> playMusic(const engine::SoundHandle& sound, int channel = 1,
                             std::function<void(const engine::AudioCompletion&)> action = nullptr);

// Vibrates when the setting allows it.
void vibrate();

// The button click: "click" on channel 2, forced, as every screen's button handler plays it.
void playClick();
// Asks the player whether to leave the game (OK quits at once, cancel or the back key closes the
// box); nothing while a pop-up box or the message box is up.
void Exit();

} // namespace Function
