#pragma once
// What the fuzz targets share: a scratch folder of the process for the files a reader must find on
// disk, fresh headless runtimes that know nothing of earlier inputs, and a quiet log.
//
// Each target defines LLVMFuzzerTestOneInput over one reader of outside data. An input must never
// crash, hang or leak, whatever its bytes; targets check a few properties the readers promise and
// abort (a crash to the fuzzer) when one fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/runtime/runtime.h"

namespace fuzz {

// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process (in memory when /dev/shm exists), removed when the process ends.
const std::string& scratch();
// Writes the bytes to scratch()/name (sub-folders made as needed) and returns the full path.
std::string writeScratch(const std::string& name, std::string_view bytes);

// A headless runtime configuration: documents, temporary and resource folders under scratch()
// ("documents", "cache", "res"), or the build's resources when shippedResources is set.
engine::RuntimeConfig runtimeConfig(bool shippedResources = false);
// The same with the game's parts (the game binds to a runtime made with it).
engine::RuntimeConfig gameRuntimeConfig(bool shippedResources = false);

// Drops every log line from here on: readers log what they refuse, millions of times a run.
void quietLog();

// Stops the run with a message when a promised property does not hold.
void require(bool holds, const char* what);

} // namespace fuzz
