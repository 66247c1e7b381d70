/*
 * Builds the list of characters a font carries and the key each is stored under, converting
 * between UTF-8 and code points. fontCharacters decodes the two literals through codePoints, while
 * glyphKey encodes a code point again through utf8. The order of the list matters, because
 * bakeFont numbers its frames in that order.
 */
#include "glyphs.h"

#include <algorithm>

namespace fonts {

const char kVietnameseLetters[] = "àáảãạăằắẳẵặâầấẩẫậđèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵ"
                                  "ÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬĐÈÉẺẼẸÊỀẾỂỄỆÌÍỈĨỊÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢÙÚỦŨỤƯỪỨỬỮỰỲÝỶỸỴ";
const char kExtraMarks[] = "…–—“”‘’•©°";

std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For "ă" (196 131), 196 & 0x1f is 4, and the
        // loop makes (4 << 6) | 3 = 259, U+0103.
        char32_t cp = len == 1 ? b : b & (0x7f >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(cp);
        i += len;
    }
    return out;
}

std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xc0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        s += char(0xe0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3f));
        s += char(0x80 | (cp & 0x3f));
    } else {
        s += char(0xf0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3f));
        s += char(0x80 | ((cp >> 6) & 0x3f));
        s += char(0x80 | (cp & 0x3f));
    }
    return s;
}

std::string glyphKey(char32_t cp) {
    std::string key;
    for (unsigned char b : utf8(cp))
        key += std::to_string(unsigned(b));
    return key;
}

std::vector<char32_t> fontCharacters() {
    std::vector<char32_t> out;
    // Starting at 33 leaves out the space, whose advance bakeFont measures separately.
    for (char32_t c = 33; c <= 126; ++c)
        out.push_back(c);
    for (const char* set : {kVietnameseLetters, kExtraMarks})
        for (char32_t c : codePoints(set))
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

} // namespace fonts
