/*
 * Sets up a runtime on the shipped resources, loads the game's data into it and builds flight
 * levels on its stage.
 */
#include "support/game/shipped_game.h"

#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"

namespace testing_support {

ShippedGame::ShippedGame()
    : rt([this] {
          auto cfg = testConfig(tmp);
          cfg.resourceDir = TZ_TEST_RES_DIR;
          return gameConfig(cfg);
      }()) {
    game::buildGlobal();
    language::load();
    levelData::load();
    DataObjects::load();
    Objects::load();
}

// The cast is unchecked, so the level must be one for which Game::new_ makes a flight game.
Game::FlightGamePtr ShippedGame::buildFlight(int level) {
    game::global().Level = level;
    auto g = std::static_pointer_cast<Game::FlightGame>(Game::new_());
    rt.stage()->insert(g);
    return g;
}

} // namespace testing_support
