#pragma once
// How the on-screen keyboard edits its buffer: typing a key's text into it (the input's limit, Telex
// composition, the currency pad's rules), deleting, cleaning an amount before it is written back, and
// what a bound input shows for the buffer.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "libraries/libKeyboard/pages.h"

namespace libKeyboard {

// What the keyboard reads of the bound input to edit for it.
struct InputKind {
    std::string type = "text"; // "text", "password", "number", "currency"; anything else counts as "text"
    std::optional<std::size_t> limit; // the most characters it takes
};

// The type an input counts as.
std::string inputType(std::string_view type);

struct Typed {
    std::string buffer;
    bool isLimitText = false; // the input was full and refused the key
};
// The buffer after a character key typed `text`. The limit is tested before the key, so a key of
// several characters (and the currency grouping) may take the buffer past it. A currency input takes
// "-" only into an empty buffer and "." only once, both as typed; everything else it takes is grouped.
Typed typeKey(std::string_view buffer, std::string_view text, std::string_view language,
              const InputKind& input);

// The buffer without its last character; a currency amount is grouped again.
std::string deleteLastChar(std::string_view buffer, std::string_view type);

// The buffer as it is written back when the input is let go: a currency amount loses a trailing "."
// and then a lone "-".
std::string bufferForWriteBack(std::string_view buffer, std::string_view type);

// The text an input without its own setText shows: one "*" per character for a password.
std::string shownText(std::string_view buffer, std::string_view type);

// Whether pressing the key pops up its preview: only character keys that type their label, and only
// into a bound input that is not a number, currency or password input (a preview would give the
// password away).
bool showsPreview(const Key& key, std::optional<std::string_view> boundInputType);

} // namespace libKeyboard
