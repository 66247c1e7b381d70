/*
 * Checks the text helpers of libString: splitting, trimming, letter case, bytes and characters,
 * query strings, URLs and patterns. Several tests walk a table of inputs and wanted results and
 * print the failing input beside the mismatch. The query encoders are checked with percentDecode
 * and parsePairs, a separate decoder that borrows just splitBySub from the library, so an encoding
 * mistake can't be hidden by a matching decoding mistake. The help test reads its output through a
 * log sink that it installs and then takes out again.
 */
#include "libraries/libString/libString.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace {

using Pieces = std::vector<std::string>;

// Each character of the separators cuts by itself, so ".-" splits at a dot or a dash and
// "key.sub-name" gives three pieces. Empty pieces vanish, which is why "..." gives none at all.
TEST(LibString, SplitBySubKeepsOnlyNonEmptyRuns) {
    struct Case {
        std::string text, separators;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a.b..c", ".", {"a", "b", "c"}},
        {".a.", ".", {"a"}},
        {"", ".", {}},
        {"...", ".", {}},
        {"key.sub-name", ".-", {"key", "sub", "name"}},
        {"xinđchàođbạn", "đ", {"xin", "chào", "bạn"}}, // a multi-byte separator character
        {"chào", "\xC3", {"chào"}},                    // a lone byte never cuts a character
    };
    for (const auto& c : cases)
        EXPECT_EQ(libString::splitBySub(c.text, c.separators), c.pieces) << c.text;
}

TEST(LibString, SplitKeepsInnerEmptyPiecesAndDropsABlankTail) {
    struct Case {
        std::string text, separator;
        Pieces pieces;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},  {"a,b,", ",", {"a", "b"}},
        {"a,b,  ", ",", {"a", "b"}},    {"a, b ", ",", {"a", " b "}}, // pieces are not trimmed
        {"a://b", "://", {"a", "//b"}}, {"", ",", {}},
        {"abc", "", {"abc"}},           {"xđyđz", "đ", {"x", "y", "z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libString::split(c.text, c.separator), c.pieces) << c.text;
}

TEST(LibString, TrimAndClean) {
    EXPECT_EQ(libString::trim("   "), "");
    EXPECT_EQ(libString::trim("\t\r\n a b \v\f"), "a b");
    EXPECT_EQ(libString::trim(5), "5");
    EXPECT_EQ(libString::trim(0.5), "0.5");
    // Without a predicate, clean keeps the ASCII letters: the à goes along with the digits, spaces
    // and punctuation.
    EXPECT_EQ(libString::clean("Xin chào, 2024!"), "Xincho");
    // The predicate picks the characters to remove, not those to keep: digits answer true, so
    // "abc" is left.
    EXPECT_EQ(libString::clean("a1b2c3", [](std::string_view ch) { return ch[0] >= '0' && ch[0] <= '9'; }),
              "abc");
}

TEST(LibString, CharactersAndCase) {
    std::string word = "đường";
    auto chars = libString::splitChar(word);
    // ASSERT ends the test on a wrong count, since the loop below indexes five entries.
    ASSERT_EQ(chars.size(), 5u);
    const std::size_t sizes[] = {2, 2, 3, 1, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chars[i].size(), sizes[i]);
    EXPECT_EQ(libString::upper(word), "ĐƯờNG");        // the toned ờ keeps its case
    EXPECT_EQ(libString::lower("ĐĂNG KÝ"), "đăng kÝ"); // Ý carries a tone mark
    EXPECT_EQ(libString::lower("ĐƯỜNG"), "đưỜng");

    // Splitting and merging must give back the same text even for malformed UTF-8: a stray 0x80
    // and a three-byte character cut after two bytes. The literal is broken before "b" because b
    // is a hex digit and would be read as part of the escape.
    for (std::string text : {std::string(), std::string("tiếng Việt 😀"),
                             std::string("a\x80\xE1\xBA"
                                         "b")}) {
        auto list = libString::splitReturnByte(text);
        EXPECT_EQ(libString::merge(list), text);
    }
    EXPECT_EQ(libString::splitReturnByte("ế").at(0), (libString::ByteList{0xE1, 0xBA, 0xBF}));
    // A UTF-8 character takes one to four bytes, so zero or five bytes give no character.
    EXPECT_EQ(libString::createChar({}), std::nullopt);
    EXPECT_EQ(libString::createChar({1, 2, 3, 4, 5}), std::nullopt);
    EXPECT_EQ(libString::createChar({0xC4, 0x91}), "đ");
    EXPECT_EQ(libString::merge({{'a'}, {}, {'b'}}), "ab");
}

TEST(LibString, CheckCharSpecial) {
    // The first character decides, so "!x" is special. A high first byte is not enough: đ starts
    // with byte 196 and must still answer false.
    const std::pair<std::string, bool> cases[] = {
        {"", false},      {"!x", true}, {"abc", false},   {"5", false},
        {"~", true},      {"[", true},  {"\u00AB", true}, // « starts with byte 194
        {"\u2026", true},                                 // … starts with byte 226
        {"đ", false},
    };
    for (const auto& [text, special] : cases)
        EXPECT_EQ(libString::checkCharSpecial(text), special) << text;
}

// The decoders a server runs, written from RFC 3986 section 2.1 and the form-urlencoded parser: "%"
// must be followed by two hex digits, "+" is a space only in form bodies. Malformed input fails.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    // Returns -1 for a character that is no hex digit, because 0 is a valid digit value.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // The second digit sits at i + 2 and must lie inside the text: "%4" has size 2 and
            // fails at i = 0, "%41" has size 3 and passes.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%C4" gives 12 * 16 + 4 = 196, one byte of a longer character; the bytes are
            // appended singly and line up as UTF-8 again in out.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (text[i] == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

// Parses "k=v&k=v" the way a server does: split at "&" and "=" first, then decode each side.
std::vector<std::pair<std::string, std::string>> parsePairs(std::string_view query, bool form) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& piece : libString::splitBySub(query, "&")) {
        auto eq = piece.find('=');
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. Without
        // an "=" the code runs on: eq + 1 wraps to 0, so "b" comes back as the pair b, b beside
        // the recorded failure.
        EXPECT_NE(eq, std::string::npos) << piece;
        EXPECT_EQ(piece.find('=', eq + 1), std::string::npos) << "an unencoded '=' in " << piece;
        auto key = percentDecode(piece.substr(0, eq), form),
             value = percentDecode(piece.substr(eq + 1), form);
        EXPECT_TRUE(key && value) << piece;
        // A side that failed to decode becomes "?", so the later pairs keep their indexes.
        pairs.emplace_back(key.value_or("?"), value.value_or("?"));
    }
    return pairs;
}

TEST(LibString, EncodedKeysAndValuesRoundTripThroughAStandardDecoder) {
    const std::string awkward = "a+b & c%d=e f\ng\r\nTiếng Việt đẹp ~*._-";
    const std::string awkwardKey = "k&=+ ý";
    // The same pairs go through both encodings: the GET query is decoded with "+" left as it is,
    // the POST body with "+" read as a space.
    for (bool form : {false, true}) {
        auto q = libString::createQueryString(form ? "POST" : "GET");
        q.add(awkwardKey, awkward);
        q.add("plain", "");
        q.add("n", 12.5);
        q.add("record", nlohmann::json{{"name", "Đạt & co"}, {"score", 3}});
        auto pairs = parsePairs(q.get(), form);
        ASSERT_EQ(pairs.size(), 4u) << q.get();
        EXPECT_EQ(pairs[0], std::make_pair(awkwardKey, awkward));
        EXPECT_EQ(pairs[1], std::make_pair(std::string("plain"), std::string()));
        EXPECT_EQ(pairs[2], std::make_pair(std::string("n"), std::string("12.5")));
        // Compares parsed JSON, so key order and spacing in the encoded text don't matter.
        EXPECT_EQ(nlohmann::json::parse(pairs[3].second),
                  (nlohmann::json{{"name", "Đạt & co"}, {"score", 3}}));
        // A raw UTF-8 byte or line break in the query fails here. The cast is needed because
        // isalnum is undefined for negative char values.
        for (char c : q.get())
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                        std::string_view("%&=-._~*+").find(c) != std::string_view::npos)
                << "unexpected byte " << int(c) << " in " << q.get();
    }
}

TEST(LibString, EncodersWriteTheStandardForms) {
    EXPECT_EQ(libString::encodeUrl("a  b"), "a%20%20b");
    EXPECT_EQ(libString::encodeUrl("a+b&c=d"), "a%2Bb%26c%3Dd");
    EXPECT_EQ(libString::encodeUrl("\n"), "%0A");
    EXPECT_EQ(libString::encodeUrl("đ~"), "%C4%91~");
    // The form encoding turns a space into "+" and escapes "~", where encodeUrl writes "%20" and
    // leaves "~" alone.
    EXPECT_EQ(libString::encodePost("a  b*~"), "a++b*%7E");
    EXPECT_EQ(libString::encodePost("100%"), "100%25");
    auto empty = libString::createQueryString();
    // A pair with an empty key is left out, so the query stays empty.
    empty.add("", "x");
    EXPECT_EQ(empty.get(), "");
    EXPECT_EQ(empty.method, "GET");
}

TEST(LibString, GetQueryStringLeavesGapsForBadPieces) {
    // The text up to "?" is skipped. The piece "b" has no "=" and leaves an empty entry, so c
    // stays at index 2.
    auto entries = libString::getQueryString("x?a=1&b&c=3");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], (libString::QueryEntry{"a", "1"}));
    EXPECT_EQ(entries[1], std::nullopt);
    EXPECT_EQ(entries[2], (libString::QueryEntry{"c", "3"}));
    auto bare = libString::getQueryString("k=v");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0], (libString::QueryEntry{"k", "v"}));
    EXPECT_TRUE(libString::getQueryString("").empty());
}

TEST(LibString, SplitUrlAndCreateUrl) {
    using libString::UrlParts;
    struct Case {
        std::string url;
        std::optional<UrlParts> parts;
    };
    const Case cases[] = {
        {"s://h:80/api/x", UrlParts{"s", "h", "80", "api/x"}},
        {"https://h/api/x", UrlParts{"https", "h", std::nullopt, "api/x"}},
        {"https://h/", UrlParts{"https", "h", std::nullopt, "/"}},
        {"https://h", UrlParts{"https", "h", std::nullopt, ""}},
        {"http://h/a//b/?q=1", UrlParts{"http", "h", std::nullopt, "a/b/?q=1"}},
        {"no-scheme/path", std::nullopt},
        {"http://h/?next=ftp://x", std::nullopt},
        {"http://", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libString::splitUrl(c.url), c.parts) << c.url;
    EXPECT_EQ(libString::createUrl("http", "h"), "http://h/");
    EXPECT_EQ(libString::createUrl("http", "h", "8080", "api/x"), "http://h:8080/api/x");
    EXPECT_EQ(libString::createUrl("", "h"), std::nullopt);
    EXPECT_EQ(libString::createUrl("http", ""), std::nullopt);
}

TEST(LibString, FormatNumberAndPatternVariable) {
    // The width is a minimum: zeros are added on the left, and "12345" is not cut to three.
    EXPECT_EQ(libString::formatNumber(7, 3), "007");
    EXPECT_EQ(libString::formatNumber(7, 1), "7");
    EXPECT_EQ(libString::formatNumber("12345", 3), "12345");
    EXPECT_EQ(libString::formatNumber("", 2), "00");
    EXPECT_EQ(libString::numberText(1e20), "1e+20");

    using V = libString::Value;
    struct Case {
        std::string text;
        std::vector<V> values;
        std::string result;
    };
    // Positions count from 1. A false value leaves its placeholder standing, while true is written
    // out. Inserted text is not scanned again, so a value of "{2}" stays as it is. "{01}" is not
    // taken for "{1}".
    const Case cases[] = {
        {"{1} of {2}", {V(3.0), V(5.0)}, "3 of 5"},
        {"{1} off", {V("50%")}, "50% off"},
        {"{1}{1}-{3}", {V("a"), V(), V("c")}, "aa-c"},
        {"{2} stays", {V("x"), V(false)}, "{2} stays"},
        {"{1} inserted literally", {V("{2}"), V("no")}, "{2} inserted literally"},
        {"{0} {x} {12", {V("a")}, "{0} {x} {12"},
        {"{01} and {1}", {V("a")}, "{01} and a"},
        {"{1}", {V(true)}, "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libString::patternVariable(c.text, c.values), c.result) << c.text;
}

} // namespace

namespace {

TEST(LibString, HelpListsEveryOperationOnItsOwnLine) {
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so the previous one must be back before this test
    // returns; restoring it ahead of the ASSERT covers an early exit too.
    auto previous = engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    libString::help();
    engine::setLogSink(previous);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("[1.clean]:", 0), 0u) << lines.front();
    std::string last = "[";
    // The last number must equal the line count: 30 lines would have to end with "[30.help]:", so
    // a line added without renumbering fails.
    last += std::to_string(lines.size());
    last += ".help]:";
    EXPECT_EQ(lines.back().rfind(last, 0), 0u) << lines.back();
}

} // namespace
