#include "boot.h"

#include "engine/core/log.h"
#include "engine/render/bench.h"
#include "engine/settings/settings.h"
#include "scripts/startup.h"

namespace game {

engine::AppHooks appHooks() {
    engine::AppHooks hooks;
    hooks.boot = [](engine::Runtime& rt, const engine::AppOptions& options) {
        auto& settings = rt.service<engine::Settings>();
        std::string error;
        if (!settings.loadFile(engine::Settings::defaultFilePath(), &error)) engine::log(error);
        settings.applyEnvironment();
        for (const auto& [key, value] : options.settings)
            if (!settings.set(key, value)) engine::log("Unknown setting: " + key);
        startGame();
    };
    hooks.helpExtra = [] { return engine::settingsHelp(); };
    hooks.benches.push_back({"render", engine::runRenderBench});
    return hooks;
}

} // namespace game
