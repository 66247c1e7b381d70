// A bitmap font's descriptor (bitfont/arial.json and the like) as the start-up registers it, then a
// text laid out in that font.
#include "harness.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    fuzz::writeScratch("res/bitfont/fuzz.json", fuzz::text(data, size));
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto font = libBmf::loadFont("Fuzz", "bitfont/fuzz");
    if (!font) return 0;
    for (const char* key : {"65", "196131", "32", ""})
        fuzz::require(font->frameFor(key) < static_cast<int>(font->frames.size()),
                      "a glyph's frame is in the font");
    auto t = libBmf::newText({.text = "Tarrik Zuve: đã bay 12 km!\nA", .font = font, .width = 300.0});
    if (t) {
        t->setText("Dide");
        t->removeSelf();
    }
    return 0;
}
