/*
 * Decodes UTF-8 one unit at a time and builds counting, cutting and case mapping on that single
 * step. next() reports a size of at least 1 whatever it finds, which is what lets the walks in
 * forEach and offsetOf move on and end. Ill-formed pieces keep their offset and size, so they can
 * be copied through while the counts leave them out. encode goes the other way and serves the case
 * mapping for changed characters only.
 */
#include "libraries/utf8/utf8.h"

#include <array>
#include <utility>

namespace utf8 {

namespace {

// The range the second byte of a sequence must fall in; the later bytes are always 80-BF.
// This is what keeps out overlong forms (E0, F0), surrogates (ED) and values past U+10FFFF (F4).
std::pair<unsigned char, unsigned char> secondByteRange(unsigned char lead) {
    // The narrowed ranges stop exactly where the bad values begin: ED A0 would start U+D800, the
    // first surrogate, and F4 90 would start U+110000.
    switch (lead) {
    case 0xE0:
        return {0xA0, 0xBF};
    case 0xED:
        return {0x80, 0x9F};
    case 0xF0:
        return {0x90, 0xBF};
    case 0xF4:
        return {0x80, 0x8F};
    default:
        return {0x80, 0xBF};
    }
}

// Bytes of the sequence a lead byte starts, or 0 when the byte cannot start one.
std::size_t sequenceSize(unsigned char lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only spell values below 80, and F5 upward would pass U+10FFFF, so both fall
    // through to 0 like a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

} // namespace

Char next(std::string_view text, std::size_t offset) {
    Char c{offset, 1, kInvalid};
    auto lead = static_cast<unsigned char>(text[offset]);
    std::size_t want = sequenceSize(lead);
    if (want == 0) return c;
    if (want == 1) {
        c.code = lead;
        return c;
    }
    // The shift leaves just the lead byte's payload bits: 1F for two bytes, 0F for three, 07 for
    // four. E2 82 AC thus runs 2, 82, 20AC.
    char32_t code = lead & (0x7F >> want);
    auto [low, high] = secondByteRange(lead);
    std::size_t got = 1;
    while (got < want && offset + got < text.size()) {
        auto b = static_cast<unsigned char>(text[offset + got]);
        // The offending byte is not consumed, so it starts the next unit: E2 82 41 gives a
        // two-byte invalid unit and then the letter A.
        if (b < low || b > high) break;
        code = (code << 6) | (b & 0x3F);
        ++got;
        // Only the second byte has a special range, so the general one applies from here on.
        low = 0x80;
        high = 0xBF;
    }
    c.size = got;
    if (got == want) c.code = code;
    return c;
}

std::vector<Char> units(std::string_view text) {
    std::vector<Char> out;
    // A unit takes at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    forEach(text, [&](const Char& c) { out.push_back(c); });
    return out;
}

std::size_t length(std::string_view text) {
    std::size_t n = 0;
    // The lambda returns nothing, so forEach cannot take a zero for a request to stop.
    forEach(text, [&](const Char& c) { n += c.valid(); });
    return n;
}

std::size_t offsetOf(std::string_view text, std::size_t count) {
    std::size_t seen = 0, at = 0;
    while (at < text.size()) {
        Char c = next(text, at);
        if (c.valid()) {
            // Testing before counting makes `count` zero-based and steps over ill-formed bytes in
            // front of the character: for a, stray 80, b, a count of 1 gives offset 2.
            if (seen == count) return at;
            ++seen;
        }
        at += c.size;
    }
    return text.size();
}

std::string encode(char32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For U+0111 the top bits give C4 and the low six give 91.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        if (code >= 0xD800 && code <= 0xDFFF) return out;
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code <= 0x10FFFF) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

namespace {

// ă â ê ơ ô ư đ and their capitals, in pairs.
constexpr std::array<std::pair<char32_t, char32_t>, 7> kVietnamesePairs{{
    {0x0103, 0x0102}, // ă Ă
    {0x00E2, 0x00C2}, // â Â
    {0x00EA, 0x00CA}, // ê Ê
    {0x01A1, 0x01A0}, // ơ Ơ
    {0x00F4, 0x00D4}, // ô Ô
    {0x01B0, 0x01AF}, // ư Ư
    {0x0111, 0x0110}, // đ Đ
}};

template <class Map> std::string mapChars(std::string_view text, Map map) {
    std::string out;
    // Both members of each pair take two bytes and ASCII letters stay at one, so the result is as
    // long as the input.
    out.reserve(text.size());
    forEach(text, [&](const Char& c) {
        // An invalid unit maps to itself and is therefore copied byte for byte; encode would turn
        // kInvalid into an empty text and lose it.
        char32_t mapped = c.valid() ? map(c.code) : c.code;
        if (mapped == c.code)
            out.append(c.in(text));
        else
            out += encode(mapped);
    });
    return out;
}

} // namespace

char32_t upperVi(char32_t code) {
    if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
    for (auto [lower, upper] : kVietnamesePairs)
        if (code == lower) return upper;
    return code;
}

char32_t lowerVi(char32_t code) {
    if (code >= 'A' && code <= 'Z') return code - 'A' + 'a';
    for (auto [lower, upper] : kVietnamesePairs)
        if (code == upper) return lower;
    return code;
}

std::string upperVi(std::string_view text) {
    // The lambda picks the code point overload, as the bare overloaded name could not be deduced
    // as a template argument.
    return mapChars(text, [](char32_t c) { return upperVi(c); });
}

std::string lowerVi(std::string_view text) {
    return mapChars(text, [](char32_t c) { return lowerVi(c); });
}

} // namespace utf8
