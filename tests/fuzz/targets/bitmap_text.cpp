// Any UTF-8 laid out as a bitmap text in one of the six fonts the game ships, sized, wrapped and
// aligned as the first byte says, then changed the way typing changes it.
#include "harness.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"

namespace {
// One runtime with the shipped fonts for the whole run: reading them for every input would be
// most of the work. Each input's texts are removed again, so nothing of it stays.
engine::Runtime& fonts() {
    static engine::Runtime* rt = [] {
        fuzz::quietLog();
        auto* r = new engine::Runtime(fuzz::gameRuntimeConfig(true));
        for (const auto& f : libBmf::shippedFonts())
            libBmf::loadFont(f.name, f.path);
        return r;
    }();
    return *rt;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    engine::Runtime& rt = fonts();
    std::string_view body = fuzz::text(data, size).substr(1);
    std::string text(body.substr(0, 512)); // a paragraph; longer texts only repeat the work
    // The first byte picks the font (so the corpus goes through all six), the size and the wrapping.
    const auto& font = libBmf::shippedFonts()[data[0] % libBmf::shippedFonts().size()];
    const char* aligns[] = {"left", "center", "right"};
    auto t = libBmf::newText({.text = text,
                              .font = font.name,
                              .fontSize = 10.0 + data[0] % 50,
                              .align = aligns[(data[0] >> 3) % 3],
                              .width = data[0] & 0x80 ? std::optional<double>(40.0 + data[0]) : std::nullopt,
                              .parent = rt.stage()});
    fuzz::require(t != nullptr, "every shipped font lays a text out");
    t->setText(text + "x");
    t->setText(text.substr(0, text.size() / 2));
    t->removeSelf();
    return 0;
}
