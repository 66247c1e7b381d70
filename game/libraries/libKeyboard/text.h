#pragma once
// The on-screen keyboard's text helpers: counting and cutting text by characters, Vietnamese-aware
// case, currency grouping, and Vietnamese composition from plain keys (Telex) and tone keys.
// Texts are UTF-8; Vietnamese letters are recognised in their precomposed form only.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "libraries/utf8/utf8.h"

namespace libKeyboard {

// Tone numbers: 1 none, 2 acute, 3 grave, 4 hook above, 5 tilde, 6 dot below.
// The tone keys of the keyboard carry these under their names.
struct KeySign {
    int UP = 2, DOWN = 3, HOOK = 4, WAVE = 5, DOT = 6;
};
inline constexpr KeySign keySign{};

// Row t - 1 holds the 24 base vowels carrying tone t, in the same column order in every row.
extern const std::array<std::u32string_view, 6> toneTable;

// The number of characters.
std::size_t utf8Length(std::string_view text);
// Characters i to j (from 1, both included; j defaults to the last). Negative positions count from
// the end, -1 being the last; then i below 1 counts as 1 and j beyond the end as the end. Empty when
// j < i.
std::string utf8Sub(std::string_view text, long i, std::optional<long> j = std::nullopt);
// Calls f(position, byteOffset, character) for every character in order, positions from 1.
template <class F> void forEachChar(std::string_view text, F&& f) {
    std::size_t position = 0;
    utf8::forEach(text, [&](const utf8::Char& c) {
        if (c.valid()) f(++position, c.offset, c.in(text));
    });
}

// ASCII letters and ă â ê ơ ô ư đ change case; the toned vowels keep theirs.
std::string upperVi(std::string_view text);
std::string lowerVi(std::string_view text);

// An amount as the currency box shows it: commas and blanks dropped, the integer digits grouped by
// three with ",", the fraction kept as typed, a minus kept (also on a zero). A text whose integer part
// has no digits (a lone "-", "-.", ".5") is shown as typed. The grouping works on the digits as text,
// so an amount of any length is written exactly.
struct Currency {
    std::string text;
    std::optional<double> amount; // the cleaned text read as a decimal number
};
Currency formatCurrency(std::string_view text);

// The vowel with tone t, or without its tone when it already carries t (code 2); code 1 when the
// tone was set, 0 (and an empty character) when the character is no vowel or t no tone number.
struct ToneResult {
    std::string character;
    int code = 0;
};
ToneResult setTone(std::string_view character, int tone);

// Lookups of the composition rules; nothing for a character they do not know.
std::optional<std::string> doublePartner(std::string_view character);
struct HookResult {
    std::string partner;
    bool marking = false; // true from the plain letter to the marked one
};
std::optional<HookResult> hookPartner(std::string_view character);
std::optional<int> toneOfKey(std::string_view character);

// The text after the Telex rules have acted on its last character, the key just typed.
std::string composeTelex(std::string_view text);
// The text after a tone key has acted on its last word: its last vowel takes the tone, or loses it
// when it already has it. Nothing changes without a vowel before the first blank, or for a tone
// number outside 1 to 6.
std::string applyToneKey(std::string_view text, int tone);

} // namespace libKeyboard
