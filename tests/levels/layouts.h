#pragma once
// Shared helpers of the level data tests: reading a shipped layout or outline set from the build's
// resource folder.
#include <nlohmann/json.hpp>

#include <string>

#include "scripts/class/DataObjects.h"

namespace leveltest {

// The JSON of a resource file (relative to the resource folder); a null value when missing or broken.
nlohmann::json readResource(const std::string& relative);
// data/level<N>.json, or data/menu.json for level 0.
nlohmann::json layout(int level);
// The shipped object catalogue, read once (an empty one, with a test failure, when it does not read).
const DataObjects::Catalogue& catalogue();
// Number of records named `name` in a list (absent list: 0).
int countNamed(const nlohmann::json& list, const std::string& name);

inline constexpr int kFlightLevels[] = {1, 2, 6, 8, 10};
inline constexpr int kArenaLevels[] = {3, 4, 5, 7, 9};

} // namespace leveltest
