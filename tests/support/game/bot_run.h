#pragma once
// One run of the booted game with a bot playing a level by itself, headless, as `--play N
// --autopilot` runs it: what the bot printed, and the level's progress as the save file holds it.
#include <functional>
#include <ostream>
#include <string>

#include "engine/runtime/runtime.h"
#include "scripts/class/global.h"

namespace testing_support {

// Boots the game on level n, lets `startBot` start its bot (printing to the stream given), and
// steps until the run asks to quit or `ms` of engine time have passed. With `saved`, the level's
// progress is read back from the save file into it. A `seed` other than 0 replaces the tests' own
// seed of the random stream.
std::string runBot(int n, double ms, const std::function<void(engine::Runtime&, std::ostream&)>& startBot,
                   game::LevelProgress* saved = nullptr, unsigned seed = 0);

} // namespace testing_support
