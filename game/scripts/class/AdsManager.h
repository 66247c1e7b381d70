#pragma once
// The ad cap: one counter of ad chances per level. Every few chances of a level it asks the ad
// rotation for an interstitial.
#include <vector>

namespace AdsManager {

inline constexpr int kCap = 3;

// One counter per row of the level table, all 0 (the start-up loads this right after the table).
void load();
// Counts a chance for global.Level; at the cap the counter starts again and an ad is asked for.
void show();
const std::vector<int>& counters();

} // namespace AdsManager
