#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
// The process's console: where the lines go is the one thing runs share.
std::mutex g_mutex;
LogSink g_sink;
} // namespace

void log(const std::string& line) {
    LogSink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void OnceLog::print(const std::string& key, const std::string& line) {
    {
        std::lock_guard lock(mutex_);
        if (!seen_.insert(key).second) return;
    }
    log(line);
}

} // namespace engine
