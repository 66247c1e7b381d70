// Typing any text on the on-screen keyboard's Vietnamese composition: the Telex rules acting on
// every key typed, and a tone key on what was typed.
#include "harness.h"
#include "libraries/libKeyboard/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view keys = fuzz::text(data, size).substr(1);
    std::string typed;
    utf8::forEach(keys, [&](const utf8::Char& c) {
        typed = libKeyboard::composeTelex(typed + std::string(c.in(keys)));
        return typed.size() < 4096; // a long text shows nothing new
    });
    std::string toned = libKeyboard::applyToneKey(typed, data[0] % 8);
    (void)libKeyboard::utf8Sub(toned, -3);
    (void)libKeyboard::formatCurrency(keys);
    return 0;
}
