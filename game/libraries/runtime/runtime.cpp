#include "libraries/runtime/runtime.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/settings/settings.h"
#include "libraries/runtime/description.h"

namespace {
// The game's runtimes that exist, oldest first. Mostly one; a test may make a second inside the
// first, and rt() then answers with the newer until it ends.
std::vector<engine::Runtime*> g_runtimes;
} // namespace

engine::Runtime& rt() {
    if (g_runtimes.empty()) throw std::logic_error("the game has no runtime");
    return *g_runtimes.back();
}

bool hasRuntime() {
    return !g_runtimes.empty();
}

engine::RuntimeConfig gameConfig(engine::RuntimeConfig config) {
    config.app = appIdentity();
    config.started = [](engine::Runtime& r) {
        g_runtimes.push_back(&r);
        r.service<engine::Settings>().registerKeys(settingsTable());
    };
    config.ended = [](engine::Runtime& r) { std::erase(g_runtimes, &r); };
    return config;
}
