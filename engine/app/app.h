#pragma once
// The command-line runner: parses the options, makes the Runtime, lets the game boot on it and
// runs frames in a window (paced to real time) or headless (as fast as they go).
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

struct AppOptions {
    bool headless = false;
    long frames = -1;           // stop after this many frames (-1: run until closed or quit)
    std::string script;         // plain-text script to play (see script.h)
    std::string screenshot;     // write what the screen shows to this PNG
    double screenshotAtMs = -1; // ... at this engine time (default: after the last frame)
    std::string bench;          // run a named benchmark instead of the game
    std::string platform = "Linux";
    std::string environment = "device";
    std::string resourceDir, dataDir, cacheDir;
    unsigned seed = 0;
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, for the game's settings
};

struct ParseResult {
    AppOptions options;
    bool ok = true;
    bool help = false;
    std::string error;
};

ParseResult parseArgs(const std::vector<std::string>& args);
std::string helpText();

// Hooks the game gives the runner.
struct AppHooks {
    // Builds and starts the game on a fresh runtime (registers scenes, enters the first one).
    std::function<void(Runtime&, const AppOptions&)> boot;
    // Extra lines for --help (the game's settings).
    std::function<std::string()> helpExtra;
    // Named benchmarks for --bench NAME; each returns the process exit code.
    std::vector<std::pair<std::string, std::function<int(const AppOptions&)>>> benches;
};

int runApp(int argc, char** argv, const AppHooks& hooks);

} // namespace engine
