// A sound file's header as the simulated mixer reads its length (every headless run does, at
// start-up, for every sound of the start-up lists).
#include <cmath>
#include <vector>

#include "engine/audio/audio.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double ms = engine::soundLengthMs(std::vector<std::uint8_t>(data, data + size));
    fuzz::require(ms == -1 || !std::isnan(ms), "a length or -1");
    return 0;
}
