// Any text through the string utilities of the game: splitting, trimming, character lists, case,
// zero filling and "{1}" substitution. The first byte picks the separator and the widths.
#include "harness.h"
#include "libraries/libString/libString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte is read as a parameter below, and substr(1) throws on an empty view.
    if (size == 0) return 0;
    std::string_view all = fuzz::text(data, size), text = all.substr(1);
    // The mask keeps the separator a single ASCII byte: 0xAC becomes 0x2C, a comma. A zero byte
    // gives a string holding one NUL, not an empty string.
    std::string separator(1, char(data[0] & 0x7F));
    fuzz::require(libString::merge(libString::splitReturnByte(text)) == text,
                  "characters join back to the text");
    for (const auto& piece : libString::split(text, separator))
        fuzz::require(piece.size() <= text.size(), "a piece is part of the text");
    (void)libString::split(text, all.substr(0, std::min<std::size_t>(3, all.size())));
    for (const auto& piece : libString::splitBySub(text, ",; "))
        fuzz::require(!piece.empty(), "no empty pieces");
    (void)libString::splitChar(text);
    (void)libString::clean(text);
    fuzz::require(libString::trim(text).size() <= text.size(), "trimming only takes away");
    (void)libString::upper(text);
    (void)libString::lower(text);
    (void)libString::checkCharSpecial(text);
    // Widths run from 0 to 39; the byte 172 gives 12. A text of 5 bytes must then come back with
    // at least 5, while one of 20 bytes need only come back with 12.
    int width = data[0] % 40;
    fuzz::require(libString::formatNumber(text, width).size() >= std::min<std::size_t>(text.size(), width),
                  "zero filling only adds");
    (void)libString::patternVariable(text,
                                     {std::string(text.substr(0, 8)), 12.5, true, false, engine::Value{}});
    // At most five bytes go in, cast to unsigned so that those above 127 do not turn negative.
    libString::ByteList bytes;
    for (char c : text.substr(0, 5))
        bytes.push_back(static_cast<unsigned char>(c));
    (void)libString::createChar(bytes);
    return 0;
}
