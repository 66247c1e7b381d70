#pragma once
// The game's own functions: the save functions of the three save files, the sound functions that
// put the player's settings over the audio library, and vibration.
#include <vector>

#include "scripts/global.h"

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

// Vibrates when the setting allows it.
void vibrate();

} // namespace Function
