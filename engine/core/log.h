#pragma once
// Console diagnostics. Everything the engine and game print goes through here so tests can
// capture it (and check that no secret ever reaches it).
#include <functional>
#include <string>

namespace engine {

void log(const std::string& line);
// Prints a line only the first time this key is seen in the process (e.g. one line per missing file).
void logOnce(const std::string& key, const std::string& line);
// Replaces the sink (default: stderr). Returns the previous one. Pass nullptr to restore stderr.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

} // namespace engine
