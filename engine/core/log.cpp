#include "engine/core/log.h"

#include <algorithm>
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

namespace {
// Bytes in the UTF-8 character that starts at text[at], or 0 when no valid character starts there.
size_t utf8Length(std::string_view text, size_t at, unsigned* code) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(at);
    size_t n = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
    if (n == 0 || at + n > text.size()) return 0;
    unsigned c = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    *code = c;
    return n;
}
} // namespace

std::string excerpt(std::string_view outside, size_t maxBytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(outside.size(), maxBytes) + 32);
    size_t at = 0;
    while (at < outside.size()) {
        unsigned code = 0;
        size_t n = utf8Length(outside, at, &code);
        // Control characters (C0, DEL and C1) and bytes that are no UTF-8 are shown as \xNN, so a
        // hostile body can neither drive the terminal nor break the console's encoding.
        bool shown = n > 0 && code >= 0x20 && !(code >= 0x7F && code < 0xA0);
        size_t take = n > 0 ? n : 1;
        if (at + take > maxBytes) break; // whole characters only
        if (n == 1 && code == '\n') {
            out += "\\n";
        } else if (shown) {
            out.append(outside.substr(at, take));
        } else {
            for (size_t i = 0; i < take; ++i) {
                auto b = static_cast<unsigned char>(outside[at + i]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
        }
        at += take;
    }
    if (at < outside.size()) out += "... (" + std::to_string(outside.size()) + " bytes)";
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
