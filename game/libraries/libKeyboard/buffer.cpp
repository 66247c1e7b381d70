/*
 * Turns a buffer and one key's text into the next buffer, holding no state of its own. typeKey and
 * deleteLastChar edit while the user types, bufferForWriteBack tidies the result when the input is
 * let go, and shownText masks it for display. They pick their rules through inputType, so an
 * unknown type is treated as plain text.
 */
#include "libraries/libKeyboard/buffer.h"

#include "libraries/libKeyboard/text.h"
#include "libraries/utf8/utf8.h"

namespace libKeyboard {

std::string inputType(std::string_view type) {
    if (type == "password" || type == "number" || type == "currency") return std::string(type);
    return "text";
}

Typed typeKey(std::string_view buffer, std::string_view text, std::string_view language,
              const InputKind& input) {
    Typed out{std::string(buffer), false};
    // The length is counted in characters, not bytes, so an accented letter uses up one place of
    // the limit.
    if (input.limit && utf8::length(buffer) >= *input.limit) {
        out.isLimitText = true;
        return out;
    }
    std::string candidate = out.buffer + std::string(text);
    if (language == "vi_te") candidate = composeTelex(candidate);
    if (inputType(input.type) != "currency") {
        out.buffer = std::move(candidate);
    } else if (text == "-") {
        if (buffer.empty()) out.buffer = "-";
    } else if (text == ".") {
        if (buffer.find('.') == std::string_view::npos) out.buffer += '.';
    } else {
        out.buffer = formatCurrency(candidate).text;
    }
    return out;
}

std::string deleteLastChar(std::string_view buffer, std::string_view type) {
    std::size_t n = utf8::length(buffer);
    // Cuts at the byte where the last character starts. For "aé", n is 2 and the offset is 1, so
    // both bytes of "é" go.
    std::string out(buffer.substr(0, n == 0 ? 0 : utf8::offsetOf(buffer, n - 1)));
    if (inputType(type) == "currency") out = formatCurrency(out).text;
    return out;
}

std::string bufferForWriteBack(std::string_view buffer, std::string_view type) {
    std::string out(buffer);
    if (inputType(type) != "currency") return out;
    // The order matters: "-." first becomes "-" and is then emptied.
    if (!out.empty() && out.back() == '.') out.pop_back();
    if (out == "-") out.clear();
    return out;
}

std::string shownText(std::string_view buffer, std::string_view type) {
    if (inputType(type) != "password") return std::string(buffer);
    return std::string(utf8::length(buffer), '*');
}

bool showsPreview(const Key& key, std::optional<std::string_view> boundInputType) {
    if (key.action || key.input || !boundInputType) return false;
    std::string type = inputType(*boundInputType);
    return type == "text";
}

} // namespace libKeyboard
