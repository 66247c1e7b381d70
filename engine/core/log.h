#pragma once
// Console diagnostics. Everything the engine and game print goes through here so tests can
// capture it (and check that no secret ever reaches it).
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace engine {

void log(const std::string& line);

// Text from outside the program (a reply body, a file's content) as a log line may show it: at most
// the first maxBytes bytes, cut at a character boundary and marked with the full size when cut, with
// control characters written as escapes so nothing from outside can steer the terminal.
std::string excerpt(std::string_view outside, size_t maxBytes = 200);
// Replaces the sink (default: stderr). Returns the previous one. Pass nullptr to restore stderr.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);

// Lines printed only the first time their key comes up (one line per missing file, say). Each
// runtime keeps its own, so a second run in the same process reports its own troubles again.
class OnceLog {
  public:
    void print(const std::string& key, const std::string& line);

  private:
    std::mutex mutex_; // callable from any thread, like log()
    std::set<std::string> seen_;
};

} // namespace engine
