// Any text as an address or a query through the URL helpers of the game and of the network layer:
// encoding, query pairs, URL parts, the log form and the origin rules of redirects.
#include <cctype>

#include "engine/network/network.h"
#include "harness.h"
#include "libraries/libString/libString.h"

namespace {
bool unreservedOrEscape(const std::string& encoded) {
    for (unsigned char c : encoded)
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '%')) return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(fuzz::text(data, size));
    fuzz::require(unreservedOrEscape(libString::encodeUrl(text)), "a query value is encoded in full");
    (void)libString::encodePost(text);
    auto query = libString::createQueryString("POST");
    query.add(text, text);
    (void)libString::getQueryString(text);
    if (auto parts = libString::splitUrl(text)) {
        fuzz::require(!parts->host.empty(), "split addresses have a host");
        (void)libString::createUrl(parts->scheme, parts->host, parts->port, parts->path);
    }
    std::string logged = engine::redactUrl(text);
    auto mark = logged.find('?');
    fuzz::require(logged.find('#') == std::string::npos &&
                      (mark == std::string::npos || logged.compare(mark, std::string::npos, "?...") == 0),
                  "a logged address shows no query");
    bool http = engine::isHttpUrl(text);
    std::string origin = engine::originOf(text), host = engine::hostOf(text);
    fuzz::require(http || (origin.empty() && host.empty()), "only http(s) addresses have an origin");
    (void)engine::isInternalAddress(text);
    return 0;
}
