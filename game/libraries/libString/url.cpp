// The URL side of the string utilities: percent-encoding, query texts and URL parts.
#include <nlohmann/json.hpp>

#include "libraries/libString/libString.h"

namespace libString {

namespace {

bool isAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Every byte that `keep` refuses becomes %XX; a space becomes `space` when one is given.
template <class Keep> std::string percentEncode(std::string_view text, Keep keep, const char* space) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes for each input byte is the most the loop can add with the one-character space
    // text used here, so the result grows without reallocating.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // The cast matters where char is signed: a byte from 128 up would be negative and the
        // shift below would index before the start of kHex. With it, byte 195 takes kHex[12] and
        // kHex[3] and is written "%C3".
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else if (c == ' ' && space) {
            out += space;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string encodeUrl(std::string_view text) {
    return percentEncode(
        text, [](unsigned char c) { return isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; },
        nullptr);
}

std::string encodePost(std::string_view text) {
    return percentEncode(
        text, [](unsigned char c) { return isAlnum(c) || c == '*' || c == '-' || c == '.' || c == '_'; },
        "+");
}

QueryBuilder createQueryString(std::string method) {
    return QueryBuilder{"", std::move(method)};
}

void QueryBuilder::add(std::string_view key, std::string_view value) {
    if (key.empty()) return;
    // The comparison is exact, so "post" gets the URL query encoding.
    auto encode = method == "POST" ? encodePost : encodeUrl;
    // The text doubles as the first-pair flag: a pair adds at least one key character and "=", so
    // it is non-empty from the first pair on.
    if (!str.empty()) str += '&';
    str += encode(key);
    str += '=';
    str += encode(value);
}

void QueryBuilder::add(std::string_view key, double value) {
    add(key, std::string_view(numberText(value)));
}

void QueryBuilder::add(std::string_view key, const nlohmann::json& value) {
    // A text value is passed on without dump(), which would wrap it in quotes that then get
    // encoded too.
    if (value.is_string())
        add(key, std::string_view(value.get_ref<const std::string&>()));
    else if (value.is_number())
        add(key, value.get<double>());
    else
        add(key, std::string_view(value.dump()));
}

std::vector<std::optional<QueryEntry>> getQueryString(std::string_view text) {
    auto halves = split(text, "?");
    // A text without "?" is a single piece and is taken as the query itself.
    std::string query = halves.size() == 2 ? halves[1] : halves.empty() ? std::string() : halves[0];
    std::vector<std::optional<QueryEntry>> entries;
    for (const auto& piece : split(query, "&")) {
        auto parts = split(piece, "=");
        if (parts.size() == 2)
            entries.push_back(QueryEntry{parts[0], parts[1]});
        else
            entries.push_back(std::nullopt);
    }
    return entries;
}

std::optional<UrlParts> splitUrl(std::string_view url) {
    auto halves = split(url, "://");
    if (halves.size() != 2) return std::nullopt;
    auto runs = splitBySub(halves[1], "/");
    if (runs.empty()) return std::nullopt;
    auto hostPort = split(runs[0], ":");
    if (hostPort.empty() || hostPort[0].empty()) return std::nullopt;
    UrlParts parts{halves[0], hostPort[0], std::nullopt, ""};
    if (hostPort.size() > 1) parts.port = hostPort[1];
    for (std::size_t i = 1; i < runs.size(); ++i) {
        if (i > 1) parts.path += '/';
        parts.path += runs[i];
    }
    // The runs have lost the trailing slash, so it is read off the URL itself; the example above
    // ends with the path "a/b/".
    if (url.ends_with('/')) parts.path += '/';
    return parts;
}

std::optional<std::string> createUrl(std::string_view scheme, std::string_view host,
                                     std::optional<std::string_view> port, std::string_view path) {
    if (scheme.empty() || host.empty()) return std::nullopt;
    std::string url(scheme);
    url += "://";
    url += host;
    if (port) {
        url += ':';
        url += *port;
    }
    // The slash is written even for an empty path, so the caller passes a path without a leading
    // one.
    url += '/';
    url += path;
    return url;
}

} // namespace libString
