// A scenario script (--script FILE) as the runner reads it.
#include "engine/app/script.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Script script;
    std::string error;
    bool ok = script.parse(std::string(fuzz::text(data, size)), error);
    fuzz::require(ok == error.empty() && (ok || script.steps().empty()),
                  "a script parses whole or not at all");
    for (const auto& step : script.steps())
        fuzz::require(step.id >= 0, "touch ids from 0");
    return 0;
}
