/*
 * Checks the UTF-8 helpers on well-formed and broken byte strings. Cutting a text into units must
 * account for each byte, while length and offsetOf count only the valid units as characters.
 * Decoding and encoding are tested as a round trip, and the case functions against a table of
 * Vietnamese and ASCII texts.
 */
#include "libraries/utf8/utf8.h"

#include <gtest/gtest.h>

namespace {

// sizes and valid run in parallel, with one entry for each expected unit.
struct UnitCase {
    std::string text;
    std::vector<std::size_t> sizes; // bytes of each unit
    std::vector<bool> valid;
};

TEST(Utf8, CutsTextsIntoStandardUnits) {
    const std::vector<UnitCase> cases = {
        {"", {}, {}},
        {"abc", {1, 1, 1}, {true, true, true}},
        {"đường", {2, 2, 3, 1, 1}, {true, true, true, true, true}},
        {"a😀b", {1, 4, 1}, {true, true, true}},
        {"\x80z", {1, 1}, {false, true}},                                 // stray continuation byte
        {"\xC0\xAF", {1, 1}, {false, false}},                             // overlong lead, then a stray byte
        {"\xE0\x80\x80", {1, 1, 1}, {false, false, false}},               // overlong three-byte form
        {"\xED\xA0\x80", {1, 1, 1}, {false, false, false}},               // surrogate
        {"\xF4\x90\x80\x80", {1, 1, 1, 1}, {false, false, false, false}}, // beyond U+10FFFF
        {"\xE1\xBAx", {2, 1}, {false, true}}, // cut sequence: one unit, then the next letter
        {"\xF0\x9F\x98", {3}, {false}},       // cut at the end of the text
        {"\xFF\xFE", {1, 1}, {false, false}},
    };
    for (const auto& c : cases) {
        auto units = utf8::units(c.text);
        // Must stop here on a mismatch, since the loop below uses the unit's index in both
        // expected lists.
        ASSERT_EQ(units.size(), c.sizes.size()) << c.text;
        std::string joined;
        for (std::size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].size, c.sizes[i]) << c.text << " unit " << i;
            EXPECT_EQ(units[i].valid(), c.valid[i]) << c.text << " unit " << i;
            joined.append(units[i].in(c.text));
        }
        EXPECT_EQ(joined, c.text) << "units must cover every byte";
        std::size_t validCount = 0;
        // A bool adds 0 or 1, so the stray byte in "\x80z" is left out and the length is 1.
        for (bool v : c.valid)
            validCount += v;
        EXPECT_EQ(utf8::length(c.text), validCount) << c.text;
    }
}

TEST(Utf8, DecodesAndEncodesCodePoints) {
    // Covers encodings of one to four bytes and ends at the highest code point, U+10FFFF.
    for (char32_t code : {U'a', U'\u00E2', U'\u1EBF', U'\u20AB', U'\U0001F600', U'\U0010FFFF'}) {
        std::string bytes = utf8::encode(code);
        utf8::Char c = utf8::next(bytes, 0);
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.size, bytes.size());
    }
    // A surrogate and the first value past U+10FFFF have no encoding, so the result is empty.
    EXPECT_EQ(utf8::encode(0xD800), "");
    EXPECT_EQ(utf8::encode(0x110000), "");
    // The 2 is a byte offset: "t" and "i" take one byte each, and the three-byte letter starts
    // there.
    EXPECT_EQ(utf8::next("tiếng", 2).code, U'\u1EBF');
}

TEST(Utf8, OffsetOfCountsCharacters) {
    std::string s = "tiếng";
    EXPECT_EQ(utf8::offsetOf(s, 0), 0u);
    // Three characters take 1 + 1 + 3 = 5 bytes; counts past the end stop at the text's size.
    EXPECT_EQ(utf8::offsetOf(s, 3), 5u);
    EXPECT_EQ(utf8::offsetOf(s, 5), s.size());
    EXPECT_EQ(utf8::offsetOf(s, 99), s.size());
    // The literal is split because "a" and "b" are hex digits and would otherwise join the \x80
    // escape.
    EXPECT_EQ(utf8::offsetOf("\x80"
                             "ab",
                             1),
              2u); // the stray byte is not a character
}

TEST(Utf8, VietnameseCaseMapsOnlyTheSevenLetters) {
    struct Case {
        const char* in;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"đăng", "ĐĂNG", "đăng"},
        {"việt", "VIệT", "việt"},
        {"ĐƯỜNG", "ĐƯỜNG", "đưỜng"},
        {"âêôơư", "ÂÊÔƠƯ", "âêôơư"},
        {"Hello, 123!", "HELLO, 123!", "hello, 123!"},
        {"ÀÉ àé", "ÀÉ àé", "ÀÉ àé"}, // other accented letters keep their case
        {"a\x80z", "A\x80Z", "a\x80z"},
    };
    // "việt" becomes "VIệT": the ASCII letters change, while ệ is not among the mapped letters and
    // stays.
    for (const auto& c : cases) {
        EXPECT_EQ(utf8::upperVi(c.in), c.upper) << c.in;
        EXPECT_EQ(utf8::lowerVi(c.in), c.lower) << c.in;
    }
}

} // namespace
