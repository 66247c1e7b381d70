#pragma once
// The command-line runner: parses the options, makes the Runtime, lets the game boot on it and
// runs frames in a window (paced to real time) or headless (as fast as they go).
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/runtime.h"
#include "engine/settings/settings.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    bool realtime = false;      // headless frames paced to the wall clock too (for real servers)
    long frames = -1;           // stop after this many frames (-1: run until closed or quit)
    std::string script;         // plain-text script to play (see script.h)
    std::string screenshot;     // write what the screen shows to this PNG
    double screenshotAtMs = -1; // ... at this engine time (default: after the last frame)
    std::string bench;          // run a named benchmark instead of the game
    // The render bench's scene: "sprites", "scale" (sprite size factor) and "bodies", as given.
    std::map<std::string, double> benchScene;
    std::string platform = "Linux";
    std::string environment = "device";
    std::string resourceDir, dataDir, cacheDir;
    unsigned seed = 0;
    std::vector<std::pair<std::string, std::string>> settings;    // --set KEY=VALUE, for the game's settings
    std::vector<std::pair<std::string, std::string>> gameOptions; // the game's own options, in order
};

// An option of the game's own, read by its boot hook ("--name VALUE", or "--name" alone).
struct GameOption {
    std::string name; // with its dashes
    bool takesValue = false;
    std::string help; // one line for --help
    // Given, a headless run with no --frames or --screenshot goes on until the game asks to quit.
    bool runsUntilQuit = false;
};

struct ParseResult {
    AppOptions options;
    bool ok = true;
    bool help = false;
    std::string error;
};

// What the game tells the runner about itself.
struct AppDescription {
    // The runtime's starting configuration: the program's name, title and folder (config.app) and
    // its start and end hooks. The command line fills in the rest.
    RuntimeConfig config;
    // The program's settings, listed by --help (the program registers them with its runtimes).
    std::vector<SettingInfo> settings;
    // Builds and starts the game on a fresh runtime (registers scenes, enters the first one).
    std::function<void(Runtime&, const AppOptions&)> boot;
    // Named benchmarks for --bench NAME; each returns the process exit code.
    std::vector<std::pair<std::string, std::function<int(const AppOptions&)>>> benches;
    std::vector<GameOption> options;
};

ParseResult parseArgs(const std::vector<std::string>& args, const std::vector<GameOption>& gameOptions = {});
// The --help text: the options, then the settings.
std::string helpText(const AppDescription& app);

int runApp(int argc, char** argv, const AppDescription& app);

} // namespace engine
