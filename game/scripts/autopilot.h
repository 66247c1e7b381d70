#pragma once
// The autopilot: plays every flight level the run enters with touches alone, along a route planned
// on a clearance grid of the cave's terrain with detours for the goal items and the coins it can
// reach safely, and prints one result line when each level ends.
#include <iosfwd>

namespace game {

// Drives the levels of the current runtime from now on; result lines go to `out`. With
// `quitAfterLevel` the run ends after the first level's line.
void startAutopilot(std::ostream& out, bool quitAfterLevel);

// The wall time the autopilot spent on the last frame (0 when none drives the run): it stands in for
// a player's hand and eyes, so benchmarks of the game's own frame take it out and show it apart.
double autopilotFrameMs();

} // namespace game
