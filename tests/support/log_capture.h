#pragma once
// Collects every console line while it lives, then gives the console back.
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace testing_support {

struct LogCapture {
    std::vector<std::string> lines;
    engine::LogSink previous = engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    ~LogCapture() { engine::setLogSink(previous); }
    LogCapture() = default;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

} // namespace testing_support
