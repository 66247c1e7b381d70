#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace engine {
namespace {
std::mutex g_mutex;
LogSink g_sink;
std::set<std::string> g_seen;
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

void logOnce(const std::string& key, const std::string& line) {
    {
        std::lock_guard lock(g_mutex);
        if (!g_seen.insert(key).second) return;
    }
    log(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard lock(g_mutex);
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

} // namespace engine
