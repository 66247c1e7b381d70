#include "boot.h"

#include <charconv>
#include <iostream>

#include "defence_bot.h"
#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "flight_bench.h"
#include "libraries/runtime/description.h"
#include "libraries/runtime/runtime.h"
#include "render_bench.h"
#include "scripts/autopilot.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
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
        bool autopilot = false;
        for (const auto& [name, value] : options.gameOptions) {
            if (name == "--play") state().playLevel = playLevelOf(value);
            if (name == "--autopilot") autopilot = true;
        }
        startGame();
        if (autopilot) {
            // One bot for each kind of level: the flight autopilot flies the caves, the defence bot
            // plays the arenas. With --play the run ends after that level's result; without, both go
            // on along the road.
            const auto* row = state().playLevel > 0 ? levelData::row(state().playLevel) : nullptr;
            if (row && row->levelType == 2) {
                startDefenceBot(rt, true);
            } else {
                startAutopilot(std::cout, state().playLevel > 0);
                if (state().playLevel <= 0) startDefenceBot(rt, false);
            }
        }
    };
    app.options.push_back(
        {"--play", true, "go straight to level N after loading (outside the table: the menu)"});
    app.options.push_back({"--autopilot", false,
                           "play by itself: fly the caves and defend the arenas by touches alone, printing "
                           "each result (with --play: that level, then stop)",
                           true});
    app.benches.push_back({"render", runRenderBench});
    app.benches.push_back({"flight", runFlightBench});
    app.benches.push_back({"defence", runDefenceBench});
    return app;
}

} // namespace game
