#pragma once
// The game's one way to the runtime it plays on. The engine keeps no process-wide runtime; the
// game is started on one (by the app runner, or by a test) and every module reaches it here.
#include "engine/core/runtime.h"

// The runtime the game is running on. Calling it when the game has none is a programming error.
engine::Runtime& rt();
// Whether the game is running on a runtime at all (objects released after it ended ask this).
bool hasRuntime();
