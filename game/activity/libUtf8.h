#pragma once
// The feed's character-based text functions. Positions and lengths count characters as the game
// reads UTF-8 everywhere (utf8/utf8.h): positions from 1, a negative one counting from the end.
// Only the link finder uses them (find and sub); the rest serve those two or have no caller.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace activity::libUtf8 {

std::size_t len(std::string_view text);
// Characters i to j (j defaults to the last); i is raised to 1 and j lowered to the length; ""
// when j comes before i; nothing for a missing text.
std::optional<std::string> sub(const std::optional<std::string>& text, long i,
                               std::optional<long> j = std::nullopt);

struct Match {
    std::size_t start = 0, end = 0; // character positions, from 1, both included
    std::string text;               // the matched part of the searched text
};
// The first match of the regular expression (ECMAScript) at or after character init. While it
// searches, every multi-byte character stands as one "?", so that positions are character
// positions; the matched text is taken from the searched text itself. plain: the pattern is a
// literal text.
std::optional<Match> find(std::string_view text, const std::string& pattern, std::size_t init = 1,
                          bool plain = false);

// For each character: (index, character, byte position from 1), or with byPosition
// (index, byte length, byte position).
using CharFn = std::function<void(std::size_t index, std::string_view character, std::size_t bytePosition)>;
using PositionFn = std::function<void(std::size_t index, std::size_t byteLength, std::size_t bytePosition)>;
void map(std::string_view text, const CharFn& fn);
void map(std::string_view text, const PositionFn& fn, bool byPosition);

// Every multi-byte character replaced by the replacement.
std::string strip(std::string_view text, std::string_view replacement = "");
// Every character passed through the function.
std::string replace(std::string_view text, const std::function<std::string(std::string_view)>& fn);
std::string reverse(std::string_view text);
std::string trim(std::string_view text);
// More than n characters: the first n, trimmed, and "..." (the text itself when those are blank).
std::string splitAddDot(std::string_view text, std::size_t n);

} // namespace activity::libUtf8
