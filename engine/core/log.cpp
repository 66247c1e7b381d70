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

std::string excerpt(std::string_view outside, size_t maxBytes) {
    size_t cut = outside.size();
    if (cut > maxBytes) {
        cut = maxBytes;
        while (cut > 0 && (static_cast<unsigned char>(outside[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
    }
    std::string out;
    out.reserve(cut + 16);
    for (unsigned char c : outside.substr(0, cut)) {
        if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (cut < outside.size()) out += "... (" + std::to_string(outside.size()) + " bytes)";
    return out;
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
