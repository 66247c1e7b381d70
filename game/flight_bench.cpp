#include "flight_bench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "engine/files/files.h"
#include "engine/render/render.h"
#include "libraries/runtime/runtime.h"
#include "scripts/autopilot.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"

namespace game {
namespace {

using clock = std::chrono::steady_clock;
constexpr int kLevel = 10;

double msSince(clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock::now() - t0).count();
}

struct Spread {
    double median = 0, p99 = 0;
};
Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    size_t i99 = std::min(v.size() - 1, static_cast<size_t>(std::ceil(v.size() * 0.99)) - 1);
    return {v[v.size() / 2], v[i99]};
}

Game::FlightGamePtr flightInPlay() {
    return Game::inPlay<Game::FlightGame>(rt());
}

// One build of the level's game group, taken down again; its time in ms.
double timedBuild() {
    auto t0 = clock::now();
    auto g = Game::new_();
    double ms = msSince(t0);
    g->stop();
    g->destroy();
    return ms;
}

bool stepUntil(engine::Runtime& r, const std::function<bool()>& done, double ms) {
    for (double end = r.now() + ms; r.now() < end && !r.quitRequested(); r.step())
        if (done()) return true;
    return done();
}

} // namespace

int runFlightBench(const engine::AppOptions& opt) {
    if (opt.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto dataDir = std::filesystem::temp_directory_path() / ("tz-flight-bench-" + std::to_string(getpid()));
    auto cfg = gameConfig();
    cfg.headless = opt.headless;
    cfg.resourceDir = opt.resourceDir;
    cfg.documentsDir = dataDir.string();
    cfg.temporaryDir = (dataDir / "cache").string();
    cfg.seed = opt.seed;
    int code = 0;
    {
        engine::Runtime r(cfg);
        if (r.config().resourceDir.empty())
            r.mutableConfig().resourceDir = r.service<engine::Files>().folderPath(engine::Folder::Resource);
        if (!engine::startVideo(r, {.windowed = !opt.headless, .draw = true, .driveFrames = true})) {
            std::fprintf(stderr, "bench: could not start video\n");
            return 1;
        }
        state().playLevel = kLevel;
        startGame();
        std::ostringstream results;
        startAutopilot(results, false);
        // The cold build: the first of the level, once the loading scene has read everything.
        double cold = -1;
        if (stepUntil(
                r, [] { return rt().scenes().currentName() == "scripts.reload"; }, 20000))
            cold = timedBuild();
        auto inPlay = [] {
            auto g = flightInPlay();
            return g && g->playInput;
        };
        if (cold < 0 || !stepUntil(r, inPlay, 20000)) {
            std::fprintf(stderr, "bench: level %d never came into play\n", kLevel);
            engine::stopVideo(r);
            std::filesystem::remove_all(dataDir);
            return 1;
        }
        // Update: from the clock's stage to the end of the per-frame listeners. The autopilot's own
        // thinking runs inside it but is a player's, not the game's: it is taken out and shown apart.
        clock::time_point updateFrom;
        double updateMs = 0;
        auto from = r.addFrameHook(engine::FrameStage::Clock, [&] { updateFrom = clock::now(); });
        auto to = r.addFrameHook(engine::FrameStage::Network, [&] { updateMs = msSince(updateFrom); });
        for (int i = 0; i < 60; ++i)
            r.step();
        std::vector<double> update, frame, think;
        // The predators and hazards in play as it is measured (each one moves and is looked at).
        size_t predators = 0, hazards = 0;
        if (auto g = flightInPlay()) predators = g->boots.size(), hazards = g->obstructions.size();
        for (int i = 0; i < 600 && inPlay(); ++i) {
            auto t0 = clock::now();
            r.step();
            double pilot = autopilotFrameMs();
            frame.push_back(msSince(t0) - pilot);
            update.push_back(updateMs - pilot);
            think.push_back(pilot);
        }
        r.removeFrameHook(from);
        r.removeFrameHook(to);
        if (!opt.screenshot.empty()) engine::saveScreenshot(r, opt.screenshot);
        // Warm builds, with the level in play taken down first (a build stops the shared world).
        if (auto g = flightInPlay()) g->stop();
        std::vector<double> builds;
        for (int i = 0; i < 10; ++i)
            builds.push_back(timedBuild());
        auto u = spread(update), f = spread(frame), a = spread(think);
        std::printf(
            "flight bench (level %d): build %.1f ms; update median %.2f ms, p99 %.2f ms; frame median "
            "%.2f ms, p99 %.2f ms\n",
            kLevel, spread(builds).median, u.median, u.p99, f.median, f.p99);
        std::printf(
            "flight bench (level %d): first build %.1f ms (cold), over %zu frames in play (%s) with %zu "
            "predators and %zu hazards; the autopilot's own thinking (not in the figures above) median %.2f "
            "ms, "
            "p99 %.2f ms\n",
            kLevel, cold, frame.size(), opt.headless ? "offscreen" : "window", predators, hazards, a.median,
            a.p99);
        if (frame.size() < 600) code = 1; // the level ended or stopped too early to measure
        engine::stopVideo(r);
    }
    std::filesystem::remove_all(dataDir);
    return code;
}

} // namespace game
