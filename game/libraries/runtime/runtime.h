#pragma once
// The game's one way to the runtime it plays on. The engine keeps no note of runtimes: a runtime
// made with gameConfig() binds itself here for its life (the app runner's, and every test's that
// runs game code), and every module reaches it through rt().
#include "engine/runtime/runtime.h"

// The runtime the game is running on (the newest of its runtimes that still exists). Calling it
// when the game has none is a programming error.
engine::Runtime& rt();
// Whether the game is running on a runtime at all (objects released after it ended ask this).
bool hasRuntime();

// The configuration with the game's own parts: its name, title and folder, and the hooks that make
// a runtime made with it the game's while it lives, its settings service knowing the game's keys.
engine::RuntimeConfig gameConfig(engine::RuntimeConfig config = {});
