#pragma once
// The arenas' autopilot: a player that only touches the screen. It sends a free bird at the
// predator nearest what the birds guard, taps a displaced object to have it fetched home, and keeps
// its birds off rock, hazards and the paths of falling stones. When the level ends it prints one
// line, `autopilot: level N won|lost score S stars K waves W predators P/Q time T s`, and ends the
// run. `--bench defence` plays arena 9 under it and prints the build, update and frame times.
#include <iostream>

#include "engine/app/app.h"
#include "engine/runtime/runtime.h"

namespace game {

// Plays the arena of the play-host scene whenever one is current, printing its line to `out`;
// `quitAtEnd` ends the run after the line is printed.
void startDefenceBot(engine::Runtime& rt, bool quitAtEnd = true, std::ostream& out = std::cout);

int runDefenceBench(const engine::AppOptions& opt);

} // namespace game
