// Any bytes through the one reading of UTF-8 that every text of the game goes through.
#include "harness.h"
#include "libraries/utf8/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzz::text(data, size);
    std::size_t covered = 0, characters = 0;
    for (const utf8::Char& c : utf8::units(text)) {
        fuzz::require(c.offset == covered && c.size >= 1 && c.size <= 4, "units follow one another");
        if (c.valid()) {
            fuzz::require(utf8::encode(c.code) == c.in(text), "a character is its own bytes");
            ++characters;
        }
        covered += c.size;
    }
    fuzz::require(covered == text.size(), "units cover every byte");
    fuzz::require(utf8::length(text) == characters, "the length counts characters");
    for (std::size_t n = 0; n <= characters; n += 1 + characters / 8)
        fuzz::require(utf8::offsetOf(text, n) <= text.size(), "an offset lies inside the text");
    // The seven Vietnamese letters and their capitals are written with as many bytes.
    std::string upper = utf8::upperVi(text), lower = utf8::lowerVi(text);
    fuzz::require(upper.size() == text.size() && lower.size() == text.size(), "case keeps the bytes' count");
    fuzz::require(utf8::length(upper) == characters, "case keeps the characters");
    return 0;
}
