#include "boot.h"

#include <charconv>

#include "defence_bot.h"
#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "render_bench.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"

namespace game {
namespace {

// A level number from the command line; anything but a whole number from 1 up means none (-1),
// which leads to the menu like a number outside the level table.
int playLevelOf(const std::string& text) {
    int n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n < 1) return -1;
    return n;
}

} // namespace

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
        for (const auto& [name, value] : options.gameOptions)
            if (name == "--play") state().playLevel = playLevelOf(value);
        startGame();
        for (const auto& [name, value] : options.gameOptions)
            if (name == "--autopilot") startDefenceBot(rt);
    };
    app.options.push_back(
        {"--play", true, "go straight to level N after loading (outside the table: the menu)"});
    app.options.push_back(
        {"--autopilot", false,
         "a bot plays the arena of --play N by touches alone and prints its result (give --frames)"});
    app.benches.push_back({"render", runRenderBench});
    app.benches.push_back({"defence", runDefenceBench});
    return app;
}

} // namespace game
