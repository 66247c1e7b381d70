#pragma once
// What the game gives the command-line runner: its start-up, its --help lines, its benchmarks.
#include "engine/app/app.h"

namespace game {
engine::AppHooks appHooks();
}
