#pragma once
// The flight level benchmark behind `tarrik-zuve --bench flight`: level 10 (the largest cave) on
// the booted game, flown by the autopilot. Prints the level's build time (warm: the median of ten
// builds; the first, cold build on its own line), the update time of a frame in play (timers,
// tweens, physics, sprites and the game's per-frame work) and the whole frame's wall time with
// drawing, each as median and p99 over 600 frames after 60 of warm-up. Runs in a window, or under
// the offscreen driver with --headless.
#include "engine/app/app.h"

namespace game {

int runFlightBench(const engine::AppOptions& opt);

} // namespace game
