#pragma once
// What the game gives the command-line runner: its description, its start-up, its benchmarks.
#include "engine/app/app.h"

namespace game {
engine::AppDescription appDescription();
}
