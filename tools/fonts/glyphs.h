#pragma once
// Which characters the bitmap fonts carry, and how a character is named in a font's frame index.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fonts {

// Every Vietnamese letter, precomposed, lower then upper case (the plain Latin ones excluded).
extern const char kVietnameseLetters[];
// A few typographic marks the texts use besides ASCII.
extern const char kExtraMarks[];

// The characters of a UTF-8 text, as code points (malformed bytes are skipped).
std::vector<char32_t> codePoints(std::string_view utf8);
std::string utf8(char32_t cp);

// The frame-index key of a character: the decimal values of its UTF-8 bytes, one after another
// ("A" -> "65", "ă" (196 131) -> "196131").
std::string glyphKey(char32_t cp);

// ASCII 33..126, the Vietnamese letters and the extra marks, each once, in that order.
std::vector<char32_t> fontCharacters();

} // namespace fonts
