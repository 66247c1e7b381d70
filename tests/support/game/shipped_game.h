#pragma once
// A test runtime on the shipped resources with the game's data modules loaded (state, texts, level
// table, catalogue, objects), and flight levels built on it as a play builds them.
#include "engine/runtime/runtime.h"
#include "scripts/class/Game_flight.h"
#include "support/temp_folder.h"

namespace testing_support {

struct ShippedGame {
    TempFolder tmp;
    engine::Runtime rt;
    ShippedGame();
    // Level n's flight game, on the stage, built and not yet shown.
    Game::FlightGamePtr buildFlight(int level);
};

} // namespace testing_support
