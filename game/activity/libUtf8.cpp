/*
 * Treats UTF-8 text as a list of whole characters, with positions counted from 1. The functions
 * that pick, search or rebuild text first cut it into one view per well-formed character, then
 * join the views they need. Ill-formed bytes get no view, so they have no position and drop out of
 * the joined result.
 */
#include "activity/libUtf8.h"

#include <regex>

#include "libraries/libString/libString.h"
#include "libraries/utf8/utf8.h"

namespace activity::libUtf8 {
namespace {

// The characters of a text (ill-formed pieces are no characters).
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> out;
    utf8::forEach(text, [&](const utf8::Char& c) {
        if (c.valid()) out.push_back(c.in(text));
    });
    return out;
}

} // namespace

std::size_t len(std::string_view text) {
    return utf8::length(text);
}

std::optional<std::string> sub(const std::optional<std::string>& text, long i, std::optional<long> jIn) {
    if (!text) return std::nullopt;
    auto chars = characters(*text);
    long n = static_cast<long>(chars.size());
    long j = jIn.value_or(-1);
    // With 5 characters, i = -2 becomes 4 and j = -1 becomes 5; j = 0 stays 0, which gives an
    // empty result.
    if (i < 0) i = n + i + 1;
    if (j < 0) j = n + j + 1;
    i = std::max(i, 1L);
    j = std::min(j, n);
    std::string out;
    for (long k = i; k <= j; ++k)
        out += chars[static_cast<size_t>(k - 1)];
    return out;
}

std::optional<Match> find(std::string_view text, const std::string& pattern, std::size_t init, bool plain) {
    auto chars = characters(text);
    std::string searched;
    searched.reserve(chars.size());
    // One byte per character makes an index in searched an index in chars too. A literal "?" in
    // the pattern therefore also matches any multi-byte character.
    for (auto c : chars)
        searched += c.size() == 1 ? c[0] : '?';
    if (init < 1) init = 1;
    // One past the end is allowed, since an empty match can still be found there.
    if (init > searched.size() + 1) return std::nullopt;
    std::size_t from = init - 1, start = 0, length = 0;
    if (plain) {
        auto at = searched.find(pattern, from);
        if (at == std::string::npos) return std::nullopt;
        start = at, length = pattern.size();
    } else {
        std::regex re(pattern, std::regex::ECMAScript);
        std::smatch m;
        // This copy must outlive m, whose iterators point into it. It begins at init, so ^ matches
        // there and from is added back to the position.
        std::string rest = searched.substr(from);
        if (!std::regex_search(rest, m, re)) return std::nullopt;
        start = from + static_cast<std::size_t>(m.position(0));
        length = static_cast<std::size_t>(m.length(0));
    }
    Match out;
    // From 0-based to 1-based with both ends included: start 6 and length 3 give 7 to 9, an empty
    // match there 7 to 6.
    out.start = start + 1;
    out.end = start + length;
    for (std::size_t k = start; k < start + length; ++k)
        out.text += chars[k];
    return out;
}

void map(std::string_view text, const CharFn& fn) {
    std::size_t index = 0;
    utf8::forEach(text, [&](const utf8::Char& c) {
        // index moves on only for valid characters, while the byte position counts ill-formed
        // bytes too.
        if (c.valid() && fn) fn(++index, c.in(text), c.offset + 1);
    });
}

void map(std::string_view text, const PositionFn& fn, bool) {
    std::size_t index = 0;
    utf8::forEach(text, [&](const utf8::Char& c) {
        if (c.valid() && fn) fn(++index, c.size, c.offset + 1);
    });
}

std::string strip(std::string_view text, std::string_view replacement) {
    std::string out;
    for (auto c : characters(text))
        out += c.size() == 1 ? std::string(c) : std::string(replacement);
    return out;
}

std::string replace(std::string_view text, const std::function<std::string(std::string_view)>& fn) {
    std::string out;
    for (auto c : characters(text))
        out += fn ? fn(c) : std::string(c);
    return out;
}

std::string reverse(std::string_view text) {
    auto chars = characters(text);
    std::string out;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it)
        out += *it;
    return out;
}

std::string trim(std::string_view text) {
    return libString::trim(text);
}

std::string splitAddDot(std::string_view text, std::size_t n) {
    if (len(text) <= n) return std::string(text);
    // Trimming keeps a blank from standing before the dots: "ab cd" with n = 3 gives "ab...".
    std::string head = trim(text.substr(0, utf8::offsetOf(text, n)));
    return head.empty() ? std::string(text) : head + "...";
}

} // namespace activity::libUtf8
