// The settings file ($XDG_CONFIG_HOME/tarrik-zuve/config.json) as the game reads it at start-up.
#include "engine/settings/settings.h"
#include "harness.h"
#include "libraries/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    // The same path is rewritten for every input, and the file must be complete before loadFile
    // opens it.
    std::string path = fuzz::writeScratch("config/config.json", fuzz::text(data, size));
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto& settings = rt.service<engine::Settings>();
    std::string error;
    bool read = settings.loadFile(path, &error);
    fuzz::require(read || !error.empty(), "a refused file says why");
    // Keys are read back even after a refused file; the values are dropped, as only getting
    // through the reads matters.
    for (const auto& key : settings.keys())
        (void)settings.get(key.key);
    return 0;
}
