#include "boot.h"

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "render_bench.h"
#include "scripts/startup.h"

namespace game {

engine::AppDescription appDescription() {
    engine::AppDescription app;
    app.config = gameConfig();
    app.settings = settingsTable();
    app.boot = [](engine::Runtime& rt, const engine::AppOptions& options) {
        auto& settings = rt.service<engine::Settings>();
        settings.loadFile(settings.defaultFilePath()); // a broken file is reported there, once
        settings.applyEnvironment();
        for (const auto& [key, value] : options.settings)
            if (!settings.set(key, value)) engine::log("Unknown setting: " + key);
        startGame();
    };
    app.benches.push_back({"render", runRenderBench});
    return app;
}

} // namespace game
