/*
 * Edits typed text by character: it cuts ranges, groups amounts and composes Vietnamese letters.
 * For composition the text is split into a list of characters, the last word is searched backwards
 * for a letter the key can act on, that letter is replaced, and the list is joined again. Telex
 * input arrives with the key already at the end of the text and may lose it, while a tone key is
 * passed separately as a number. Constant tables drive the rules and nothing is remembered between
 * calls, so repeating a key undoes its effect purely by what the text now holds.
 */
#include "libraries/libKeyboard/text.h"

#include <cstdlib>
#include <vector>

namespace libKeyboard {

// Columns 0 to 5 are the plain small vowels, 6 to 11 their capitals, 12 to 17 the marked small
// ones and 18 to 23 their capitals. A tone change keeps the column and switches the row: ấ is
// column 12 of the second row, and tone 3 gives ầ from the third. A letter out of place in one row
// would turn into another vowel.
const std::array<std::u32string_view, 6> toneTable = {
    U"aoeuiyAOEUIYâăêôơưÂĂÊÔƠƯ", U"áóéúíýÁÓÉÚÍÝấắếốớứẤẮẾỐỚỨ", U"àòèùìỳÀÒÈÙÌỲầằềồờừẦẰỀỒỜỪ",
    U"ảỏẻủỉỷẢỎẺỦỈỶẩẳểổởửẨẲỂỔỞỬ", U"ãõẽũĩỹÃÕẼŨĨỸẫẵễỗỡữẪẴỄỖỠỮ", U"ạọẹụịỵẠỌẸỤỊỴậặệộợựẬẶỆỘỢỰ",
};

namespace {

constexpr char32_t kNone = utf8::kInvalid;
constexpr char32_t kBlank = U' ';

struct VowelPlace {
    int tone = 0;           // 1 to 6
    std::size_t column = 0; // 0 to 23
};

// A vowel without a tone is found in the first row and reports tone 1, so an empty result means no
// vowel at all.
std::optional<VowelPlace> findVowel(char32_t c) {
    for (int t = 0; t < 6; ++t)
        if (auto at = toneTable[t].find(c); at != std::u32string_view::npos) return VowelPlace{t + 1, at};
    return std::nullopt;
}

// The tone must be 1 to 6; it is used as an index unchecked, so callers test it or take it from
// toneKey.
char32_t withTone(VowelPlace place, int tone) {
    return toneTable[tone - 1][place.column];
}

// Each pair is the other's partner; w and W are their own.
constexpr std::u32string_view kDoubling[] = {U"aâ", U"dđ", U"oô", U"eê", U"AÂ",
                                             U"DĐ", U"OÔ", U"EÊ", U"ww", U"WW"};
// Plain letter first, marked second.
constexpr std::u32string_view kHook[] = {U"aă", U"oơ", U"uư", U"AĂ", U"OƠ", U"UƯ"};
constexpr std::u32string_view kToneKeys = U"zsfrxjZSFRXJ"; // position % 6 + 1 is the tone

char32_t doubling(char32_t c) {
    for (auto pair : kDoubling) {
        if (c == pair[0]) return pair[1];
        if (c == pair[1]) return pair[0];
    }
    return kNone;
}

// The partner and whether it is the marked one.
std::pair<char32_t, bool> hook(char32_t c) {
    for (auto pair : kHook) {
        if (c == pair[0]) return {pair[1], true};
        if (c == pair[1]) return {pair[0], false};
    }
    return {kNone, false};
}

// Capitals sit six places after their small letters: x is at 4 and X at 10, and both give 5. Zero
// means no tone key, whereas z gives 1, the tone that clears.
int toneKey(char32_t c) {
    auto at = kToneKeys.find(c);
    return at == std::u32string_view::npos ? 0 : static_cast<int>(at % 6) + 1;
}

// The one character a text holds, or kNone.
char32_t single(std::string_view character) {
    // An empty text or one of several characters gives kNone, which the lookups treat as an
    // unknown character.
    if (character.empty()) return kNone;
    utf8::Char c = utf8::next(character, 0);
    return c.size == character.size() ? c.code : kNone;
}

// A text as a list of characters that composition can look at and replace one by one. Ill-formed
// bytes stay in the list as characters no rule knows, so they come back unchanged.
struct Chars {
    // The two lists run in parallel: rules look at codes, and text() joins bytes. A change must
    // touch both, as replace and dropLast do.
    std::vector<char32_t> codes;
    std::vector<std::string> bytes;

    explicit Chars(std::string_view text) {
        utf8::forEach(text, [&](const utf8::Char& c) {
            codes.push_back(c.code);
            bytes.emplace_back(c.in(text));
        });
    }
    std::size_t size() const { return codes.size(); }
    void replace(std::size_t at, char32_t code) {
        codes[at] = code;
        bytes[at] = utf8::encode(code);
    }
    void dropLast() {
        codes.pop_back();
        bytes.pop_back();
    }
    std::string text() const {
        std::string out;
        for (const auto& b : bytes)
            out += b;
        return out;
    }
    // The nearest character before `end` for which `hit` holds, searching back to the first blank.
    template <class Hit> std::optional<std::size_t> searchWord(std::size_t end, Hit hit) const {
        // The test comes before the decrement, so an `end` of 0 ends the loop without wrapping
        // round. Just U' ' bounds the word; a line break does not.
        for (std::size_t at = end; at-- > 0;) {
            if (codes[at] == kBlank) return std::nullopt;
            if (hit(codes[at])) return at;
        }
        return std::nullopt;
    }
};

// The key just typed must be the last character, so `s` may not be empty. Searches end at n - 1 to
// leave that key out.
std::string composeDoubling(Chars& s, char32_t c) {
    std::size_t n = s.size();
    if (c == U'w' || c == U'W') {
        // "tu" and w give "tư", with the w dropped. A further w turns ư back into u and stays as a
        // letter: "tuw".
        auto q = s.searchWord(n - 1, [](char32_t x) { return hook(x).first != kNone; });
        if (!q) return s.text();
        auto [partner, marking] = hook(s.codes[*q]);
        s.replace(*q, partner);
        if (marking) s.dropLast();
        return s.text();
    }
    char32_t p = n >= 2 ? s.codes[n - 2] : kNone;
    // The letter directly before the key decides first. "a" and a give "â"; another a gives "aa".
    // If that letter has a partner but does not match the key, as in "ao", nothing changes and no
    // earlier letter is tried.
    if (p != kNone && doubling(p) != kNone) {
        if (c == p) {
            s.dropLast();
            // Index n - 2 is still valid after dropLast, being the new last character.
            s.replace(n - 2, doubling(p));
        } else if (c == doubling(p)) {
            s.replace(n - 2, doubling(p));
        }
        return s.text();
    }
    // The mark may also be typed later in the word: "tien" and e give "tiên", and one more e gives
    // "tiene".
    char32_t partner = doubling(c);
    auto q = s.searchWord(n - 1, [&](char32_t x) { return x == c || x == partner; });
    if (!q) return s.text();
    // Must be read before the replacement, which changes the letter it compares.
    bool same = s.codes[*q] == c;
    s.replace(*q, doubling(s.codes[*q]));
    if (same) s.dropLast();
    return s.text();
}

// "ta" and s give "tá" without the s; a second s takes the tone off and stays, giving "tas". With
// z, "tá" becomes "ta", while "ta" already has tone 1 and becomes "taz".
std::string composeTone(Chars& s, int tone) {
    auto v = s.searchWord(s.size() - 1, [](char32_t x) { return findVowel(x).has_value(); });
    if (!v) return s.text();
    VowelPlace place = *findVowel(s.codes[*v]);
    if (place.tone == tone) {
        s.replace(*v, withTone(place, 1));
    } else {
        s.replace(*v, withTone(place, tone));
        s.dropLast();
    }
    return s.text();
}

// An empty text is not a number; this is what rejects "1e" in readDecimal and ".5" as an integer
// part in formatCurrency.
bool isDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// A decimal number as the game reads typed amounts: sign, digits, an optional point with digits,
// an optional exponent; at least one digit.
std::optional<double> readDecimal(const std::string& text) {
    // The form is checked by hand because strtod alone would also take "inf", hexadecimal and a
    // number followed by other text. "5." and ".5" pass with one digit each.
    std::size_t at = 0, digits = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        ++digits;
    if (at < text.size() && text[at] == '.')
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
            ++digits;
    if (digits == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (!isDigits(std::string_view(text).substr(at))) return std::nullopt;
        at = text.size();
    }
    if (at != text.size()) return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

std::size_t utf8Length(std::string_view text) {
    return utf8::length(text);
}

// For "abc", i = -2 becomes 2 and the default end becomes 3, giving "bc". A j of 0 is not counted
// from the end, so the result is empty.
std::string utf8Sub(std::string_view text, long i, std::optional<long> j) {
    long n = static_cast<long>(utf8::length(text));
    long last = j.value_or(-1);
    if (i < 0) i = n + i + 1;
    if (last < 0) last = n + last + 1;
    if (i < 1) i = 1;
    if (last > n) last = n;
    if (last < i) return "";
    std::size_t begin = utf8::offsetOf(text, i - 1), end = utf8::offsetOf(text, last);
    return std::string(text.substr(begin, end - begin));
}

std::string upperVi(std::string_view text) {
    return utf8::upperVi(text);
}
std::string lowerVi(std::string_view text) {
    return utf8::lowerVi(text);
}

Currency formatCurrency(std::string_view text) {
    std::string cleaned;
    for (char c : text)
        if (c != ',' && c != ' ') cleaned += c;
    // The amount is read from the whole cleaned text, so ".5" keeps its text yet has the amount
    // 0.5.
    Currency out{"", readDecimal(cleaned)};
    if (cleaned.empty()) return out;

    std::size_t point = cleaned.find('.');
    std::string integer = cleaned.substr(0, point);
    std::string fraction;
    // The fraction ends at a second point: "1.2.3" is shown as "1.2", while its amount is empty.
    if (point != std::string::npos)
        fraction = cleaned.substr(point + 1, cleaned.find('.', point + 1) - point - 1);

    bool negative = !integer.empty() && integer[0] == '-';
    // The condition serves as the start position: 1 skips a sign, 0 keeps the whole text. A plus
    // is therefore not shown.
    std::string digits = integer.substr(!integer.empty() && (integer[0] == '-' || integer[0] == '+'));
    if (!isDigits(digits)) {
        out.text = cleaned;
        return out;
    }
    // Removes leading zeros but leaves one digit: "007" becomes "7". For "000" nothing is found,
    // and the limit of size - 1 keeps "0".
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in when a multiple of three digits remains: in "1234567" at k = 1 and k =
        // 4, giving "1,234,567".
        if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
        grouped += digits[k];
    }
    out.text = (negative ? "-" : "") + grouped + (fraction.empty() ? "" : "." + fraction);
    return out;
}

// "a" with tone 2 gives "á" and code 1; "á" with tone 2 gives "a" and code 2. Tone 1 on a plain
// vowel returns it unchanged, also with code 2.
ToneResult setTone(std::string_view character, int tone) {
    auto place = findVowel(single(character));
    if (!place || tone < 1 || tone > 6) return {};
    if (place->tone == tone) return {utf8::encode(withTone(*place, 1)), 2};
    return {utf8::encode(withTone(*place, tone)), 1};
}

std::optional<std::string> doublePartner(std::string_view character) {
    char32_t p = doubling(single(character));
    return p == kNone ? std::nullopt : std::optional(utf8::encode(p));
}

std::optional<HookResult> hookPartner(std::string_view character) {
    auto [p, marking] = hook(single(character));
    if (p == kNone) return std::nullopt;
    return HookResult{utf8::encode(p), marking};
}

std::optional<int> toneOfKey(std::string_view character) {
    int t = toneKey(single(character));
    return t ? std::optional(t) : std::nullopt;
}

// Acts on the last key alone, so it has to run after each key. Typing v, i, e, e, t, j gives "viê"
// at the second e and "việt" at the j.
std::string composeTelex(std::string_view text) {
    Chars s(text);
    if (s.size() == 0) return std::string(text);
    char32_t c = s.codes.back();
    if (doubling(c) != kNone) return composeDoubling(s, c);
    if (int tone = toneKey(c)) return composeTone(s, tone);
    return std::string(text);
}

std::string applyToneKey(std::string_view text, int tone) {
    if (tone < 1 || tone > 6) return std::string(text);
    Chars s(text);
    // The text holds no key character here, so the search includes the last character and nothing
    // is dropped afterwards.
    auto v = s.searchWord(s.size(), [](char32_t x) { return findVowel(x).has_value(); });
    if (!v) return std::string(text);
    VowelPlace place = *findVowel(s.codes[*v]);
    s.replace(*v, withTone(place, place.tone == tone ? 1 : tone));
    return s.text();
}

} // namespace libKeyboard
