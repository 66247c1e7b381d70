/*
 * Tests Telex composition and the character-wise text helpers under it. Composition is
 * incremental: a key is appended to text that is already composed, and the outcome depends on the
 * last key and the characters before it. The lookups for doubling, hooks and tones are also tested
 * alone, as are cutting text by characters, changing case and grouping amounts.
 */
#include "libraries/libKeyboard/text.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "libraries/libString/libString.h"

namespace {

// Types the keys one by one as the keyboard does in "vi_te": each key is appended to the buffer and
// the composition runs on the result.
std::string typeTelex(const std::string& keys) {
    // Composition must run after each key, since a later key acts on the composed letter: the
    // second "a" makes "â", and a third turns "â" back into "aa".
    std::string buffer;
    for (const auto& key : libString::splitBySub(keys, "|"))
        buffer = libKeyboard::composeTelex(buffer + key);
    return buffer;
}

TEST(Telex, ComposesLettersAndTonesKeyByKey) {
    // A key that repeats its own effect takes the mark off and then stands as a plain letter, as
    // "hoá" plus "s" gives "hoas". The key "z" removes a tone and vanishes, but with no tone to
    // remove it stays as typed. Doubling needs both letters in the same case, so "A" then "a"
    // stays "Aa".
    const std::pair<const char*, const char*> cases[] = {
        // doubling
        {"a|a", "â"},
        {"a|a|a", "aa"},
        {"d|d", "đ"},
        {"d|d|d", "dd"},
        {"A|A", "Â"},
        {"A|a", "Aa"},
        {"a|A", "aA"},
        {"e|e", "ê"},
        {"O|O", "Ô"},
        {"d|a|n|d", "đan"}, // the search passes over the a
        {"d|o|d", "dod"},   // the character before the second d has a partner of its own
        {"d|d|a|a|y", "đây"},
        {"t|i|e|n|e", "tiên"},
        {"d|a| |d", "da d"}, // never across a blank
        // w
        {"a|w", "ă"},
        {"a|w|w", "aw"},
        {"u|w", "ư"},
        {"t|u|o|w", "tuơ"}, // only the nearest of u and o
        {"h|o|n|w", "hơn"},
        {"w", "w"},
        {"a| |w", "a w"},
        {"U|W", "Ư"},
        // tones
        {"h|o|a|s", "hoá"},
        {"h|o|a|s|s", "hoas"},
        {"a|s|z", "a"},
        {"h|o|a|z", "hoaz"},
        {"x|i|n| |c|h|a|o|f", "xin chaò"},
        {"t|i|e|e|n|g|s", "tiếng"},
        {"v|i|e|e|j|t", "việt"},
        {"t|r|s", "trs"},
        {"V|I|E|E|J|T", "VIỆT"},
        {"a|R", "ả"},
        {"a|s|f", "à"}, // a new tone replaces the old one
        {"đ|u|o|w|w", "đuow"},
        {"1|2", "12"},
    };
    for (const auto& [keys, want] : cases)
        EXPECT_EQ(typeTelex(keys), want) << keys;
    EXPECT_EQ(libKeyboard::composeTelex(""), "");
    // A lone continuation byte is no character, so the "s" after it finds no vowel and both bytes
    // come back unchanged.
    EXPECT_EQ(libKeyboard::composeTelex("\x80s"), "\x80s"); // ill-formed bytes pass
}

TEST(Telex, ToneKeysActOnTheLastWord) {
    struct Case {
        const char* text;
        int tone;
        const char* want;
    };
    // A tone key adds no letter, so pressing the same one twice restores the word. Tone 1 clears
    // whatever tone is there, a number past the last tone changes nothing, and a trailing blank
    // means there is no last word to act on.
    const Case cases[] = {
        {"hoa", libKeyboard::keySign.UP, "hoá"},
        {"hoá", libKeyboard::keySign.UP, "hoa"},
        {"hoá", libKeyboard::keySign.DOWN, "hoà"},
        {"hoa ", libKeyboard::keySign.UP, "hoa "},
        {"", libKeyboard::keySign.DOT, ""},
        {"trung", libKeyboard::keySign.DOT, "trụng"},
        {"xin chao", libKeyboard::keySign.WAVE, "xin chaõ"},
        {"tr", libKeyboard::keySign.HOOK, "tr"},
        {"hoa", 7, "hoa"},
        {"hoá", 1, "hoa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libKeyboard::applyToneKey(c.text, c.tone), c.want) << c.text;
}

TEST(Telex, SetToneAndTheLookups) {
    struct Case {
        const char* character;
        int tone;
        const char* want;
        int code;
    };
    // Code 1 means the character now has the tone asked for. Code 2 means it had that tone already
    // and comes back without it, so "Ự" with 6 gives "Ư". Code 0, with an empty result, covers a
    // character that is no vowel, a text that is not exactly one character and a tone of 0.
    const Case cases[] = {
        {"a", 2, "á", 1}, {"á", 2, "a", 2}, {"á", 3, "à", 1}, {"á", 1, "a", 1},
        {"a", 1, "a", 2}, {"Ự", 6, "Ư", 2}, {"ơ", 4, "ở", 1}, {"b", 2, "", 0},
        {"", 2, "", 0},   {"a", 0, "", 0},  {"ab", 2, "", 0},
    };
    for (const auto& c : cases) {
        auto r = libKeyboard::setTone(c.character, c.tone);
        EXPECT_EQ(r.character, c.want) << c.character << " " << c.tone;
        EXPECT_EQ(r.code, c.code) << c.character << " " << c.tone;
    }
    EXPECT_EQ(libKeyboard::doublePartner("đ"), "d");
    // "W" is its own partner, which is different from having none, as "u" does.
    EXPECT_EQ(libKeyboard::doublePartner("W"), "W");
    EXPECT_EQ(libKeyboard::doublePartner(""), std::nullopt);
    EXPECT_EQ(libKeyboard::doublePartner("u"), std::nullopt);
    auto hook = libKeyboard::hookPartner("O");
    ASSERT_TRUE(hook);
    EXPECT_EQ(hook->partner, "Ơ");
    EXPECT_TRUE(hook->marking);
    // The flag tells the direction: true when the partner gains the mark, false when it loses it.
    EXPECT_FALSE(libKeyboard::hookPartner("ư")->marking);
    EXPECT_EQ(libKeyboard::hookPartner("e"), std::nullopt);
    EXPECT_EQ(libKeyboard::toneOfKey("J"), 6);
    EXPECT_EQ(libKeyboard::toneOfKey("z"), 1);
    EXPECT_EQ(libKeyboard::toneOfKey("q"), std::nullopt);
}

TEST(Telex, ToneTableHoldsOneHundredFortyFourDistinctVowels) {
    std::set<char32_t> seen;
    for (auto row : libKeyboard::toneTable) {
        EXPECT_EQ(row.size(), 24u);
        seen.insert(row.begin(), row.end());
    }
    // Six rows of 24 give 144 only if no vowel appears twice; a duplicate would make the tone of a
    // character ambiguous.
    EXPECT_EQ(seen.size(), 144u);
    // A vowel taken from the table loses the tone its row gives it.
    EXPECT_EQ(libKeyboard::setTone(utf8::encode(libKeyboard::toneTable[4][17]), 5).character, "ư");
}

TEST(VietnameseText, LengthAndSubByCharacters) {
    EXPECT_EQ(libKeyboard::utf8Length(""), 0u);
    EXPECT_EQ(libKeyboard::utf8Length("tiếng"), 5u);
    struct Case {
        long i;
        std::optional<long> j;
        const char* want;
    };
    // Positions count characters from one and both ends are included. Negative ones count from the
    // end, so -3 to -2 in five characters is 3 to 4. Positions past either end are pulled in, and
    // a start after the end gives an empty text.
    const Case cases[] = {
        {1, 0, ""},     {-1, std::nullopt, "g"}, {3, 99, "ếng"}, {2, 3, "iế"},
        {-3, -2, "ến"}, {-99, 2, "ti"},          {4, 2, ""},     {1, std::nullopt, "tiếng"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libKeyboard::utf8Sub("tiếng", c.i, c.j), c.want) << c.i;
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    // The position is in characters from one but the offset is in bytes from zero: "ế" takes three
    // bytes, so the blank after it is at offset 4.
    libKeyboard::forEachChar("aế b", [&](std::size_t position, std::size_t offset, std::string_view) {
        seen.emplace_back(position, offset);
    });
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 0}, {2, 1}, {3, 4}, {4, 5}}));
}

TEST(VietnameseText, CaseKeepsTonedVowels) {
    EXPECT_EQ(libKeyboard::upperVi("đăng"), "ĐĂNG");
    // Letters with a tone keep their case while "ă", "đ" and "ư" change, so the result can be
    // mixed.
    EXPECT_EQ(libKeyboard::upperVi("việt"), "VIệT");
    EXPECT_EQ(libKeyboard::lowerVi("ĐƯỜNG"), "đưỜng");
}

TEST(VietnameseText, CurrencyGroupsTheDigitText) {
    // Blanks and old commas are dropped before grouping, so "1,23" becomes "123". The work is done
    // on the digits as text, which keeps 20-digit amounts exact where a double would round them.
    const std::pair<const char*, const char*> cases[] = {
        {"1234567.5", "1,234,567.5"},
        {"0005", "5"},
        {"000", "0"},
        {"-1234", "-1,234"},
        {"-0", "-0"},
        {"-00", "-0"},
        {"1,234.", "1,234"},
        {"12.3456", "12.3456"},
        {"1,23", "123"},
        {"", ""},
        {" 1 000 ", "1,000"},
        {"12345678901234567890", "12,345,678,901,234,567,890"},
        {"-98765432109876543210.05", "-98,765,432,109,876,543,210.05"},
        {"1.2.3", "1.2"},
        {"-", "-"}, // a lone minus stands as typed
        {"-.", "-."},
        {".5", ".5"},
        {"100", "100"},
        {"1000", "1,000"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(libKeyboard::formatCurrency(text).text, want) << text;

    EXPECT_EQ(libKeyboard::formatCurrency("1,234.5").amount, 1234.5);
    EXPECT_EQ(libKeyboard::formatCurrency("1234.").amount, 1234);
    // The text of a malformed number is cut to "1.2" but it has no amount, so the two results must
    // be read separately.
    EXPECT_EQ(libKeyboard::formatCurrency("1.2.3").amount, std::nullopt);
    EXPECT_EQ(libKeyboard::formatCurrency("-").amount, std::nullopt);
    auto negativeZero = libKeyboard::formatCurrency("-0").amount;
    ASSERT_TRUE(negativeZero);
    // Negative zero compares equal to zero, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(*negativeZero));
}

} // namespace
