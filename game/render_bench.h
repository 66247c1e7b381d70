#pragma once
// The rendering benchmark scene behind `tarrik-zuve --bench render`: 2000 rotating sprites of one
// 64x64 picture in 10 nested groups, 300 awake circle bodies falling onto a 200-point terrain, then
// the same with 500 live particles. --sprites, --scale (the sprites' size factor) and --bodies
// change the scene. Prints the wall time per frame (median and p99 over 300 frames
// after 30 of warm-up), then where the CPU time goes (the main and GL threads, and the whole process
// with the GL driver's own threads). Runs in a window, or under the offscreen driver with opt.headless.
#include "engine/app/app.h"

namespace game {

int runRenderBench(const engine::AppOptions& opt);

} // namespace game
