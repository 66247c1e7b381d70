#pragma once
// The ad cap: one counter of ad chances per row of the level table, for the run only (never saved).
// Every k-th chance of a level, k its cap, calls the ad rotation.
#include <vector>

namespace AdsManager {

// The cap of levels 1 to 10: the rotation runs at every cap-th chance.
inline constexpr int kCaps[] = {3, 2, 3, 2, 2, 1, 1, 1, 1, 1};
// The cap of a level (0 outside the caps' table).
int cap(int level);

// One counter per row of the level table, all 0 (the start-up loads this right after the table).
void load();
// Counts a chance for global.Level (a game over or a win); at the cap the counter starts again and
// the rotation runs. A level outside the table changes nothing.
void show();
const std::vector<int>& counters();

} // namespace AdsManager
