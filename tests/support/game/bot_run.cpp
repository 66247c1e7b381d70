/*
 * Plays one level with a bot in a fresh runtime and returns what the bot printed. The temporary
 * folder is declared before the runtime, so it outlives it.
 */
#include "support/game/bot_run.h"

#include <sstream>

#include "libraries/runtime/runtime.h"
#include "scripts/class/Function.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace testing_support {

std::string runBot(int n, double ms, const std::function<void(engine::Runtime&, std::ostream&)>& startBot,
                   game::LevelProgress* saved, unsigned seed) {
    TempFolder tmp;
    auto cfg = gameConfig(testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    if (seed) cfg.seed = seed;
    engine::Runtime rt(cfg);
    game::state().playLevel = n;
    game::startGame();
    std::ostringstream out;
    startBot(rt, out);
    while (!rt.quitRequested() && rt.now() < ms)
        rt.step();
    // Clearing the list first ensures the result comes from the file, not from memory. Levels
    // count from 1, the list from 0.
    if (saved) {
        // What the save file holds, read back into a cleared list.
        game::global().levelData.reset();
        Function::load_data_state();
        *saved = (*game::global().levelData)[size_t(n - 1)];
    }
    return out.str();
}

} // namespace testing_support
