#pragma once
// One reading of UTF-8 for the whole game. The string utilities, the bitmap text and the keyboard's
// text helpers all cut texts into characters here, so a text has the same characters and the same
// length wherever it is shown, split or edited.
//
// The reading is the standard one: a character is a lead byte 00-7F, C2-DF, E0-EF or F0-F4 followed
// by the continuation bytes (80-BF) its lead byte asks for, with no overlong forms, no surrogates and
// nothing beyond U+10FFFF. Anything else is ill-formed: a stray byte, or the longest start of a
// sequence that breaks off, comes out as one unit flagged invalid, so nothing is ever lost when a text
// is cut and joined again, and callers decide whether such a unit counts.
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace utf8 {

inline constexpr char32_t kInvalid = 0xFFFFFFFFu;

// One unit of a text: a character, or an ill-formed piece (code kInvalid).
struct Char {
    std::size_t offset = 0; // its first byte in the text
    std::size_t size = 0;   // its bytes, 1 to 4
    char32_t code = kInvalid;

    bool valid() const { return code != kInvalid; }
    std::string_view in(std::string_view text) const { return text.substr(offset, size); }
};

// The unit that starts at byte `offset` (which must lie inside the text).
Char next(std::string_view text, std::size_t offset);

// Calls f(const Char&) for every unit in order, ill-formed ones included. Returning false from f
// (when f returns bool) stops the walk.
template <class F> void forEach(std::string_view text, F&& f) {
    for (std::size_t at = 0; at < text.size();) {
        Char c = next(text, at);
        at += c.size;
        if constexpr (std::is_same_v<decltype(f(c)), bool>) {
            if (!f(c)) return;
        } else {
            f(c);
        }
    }
}

// Every unit of the text, in order.
std::vector<Char> units(std::string_view text);

// The number of characters; ill-formed units do not count.
std::size_t length(std::string_view text);

// Byte offset where character number `count` (from 0) begins, counting characters as length() does;
// the text's size when it has no more characters. Ill-formed units before it are kept in the prefix.
std::size_t offsetOf(std::string_view text, std::size_t count);

// The UTF-8 bytes of a code point; the empty text for a surrogate or a value beyond U+10FFFF.
std::string encode(char32_t code);

// Case mapping that knows Vietnamese: ASCII letters as usual, and the seven letters
// ă â ê ơ ô ư đ with their capitals Ă Â Ê Ơ Ô Ư Đ. Every other character, the tone-marked vowels
// included, keeps its case; ill-formed bytes pass unchanged.
std::string upperVi(std::string_view text);
std::string lowerVi(std::string_view text);
char32_t upperVi(char32_t code);
char32_t lowerVi(char32_t code);

} // namespace utf8
