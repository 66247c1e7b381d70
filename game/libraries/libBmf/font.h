#pragma once
// Bitmap fonts: the font pictures cut into glyphs, with their metrics. Fonts are registered once at
// start-up under a display name ("Arial", "UVN DaLat") and looked up by that name when a text is made.
//
// The registry belongs to the running Runtime, so every test starts with an empty one.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/display/display.h"

namespace libBmf {

// Font metrics, in font units (the pixels of the font picture).
struct FontInfo {
    double lineHeight = 40; // half the distance between two lines
    double base = 1;        // gap between two letters (may be negative)
    double space = 14;      // width of a space
    double size = 100;      // the size the glyph pictures are drawn at
};

struct BmfFont {
    std::string name;                             // the path it was loaded from, "bitfont/arial"
    engine::SheetPtr sheet;                       // the font picture cut into glyph frames
    std::unordered_map<std::string, int> mapping; // glyph key -> frame number in `frames`, from 1
    std::vector<engine::SheetFrame> frames;
    std::optional<bool> isSymbolChat; // the font carries emoticon pictures
    FontInfo info;

    // The 0-based sheet frame of a glyph key, or -1 when the font has none.
    int frameFor(std::string_view key) const;
};
using FontPtr = std::shared_ptr<BmfFont>;

// The registry of this run: display name -> font.
std::map<std::string, FontPtr>& font();
// Reads "<path>.json" (the descriptor) beside "<path>.png" from the resource folder, registers the
// font under `name` (replacing any font of that name) and returns it. A descriptor that is missing or
// malformed is logged and gives nullptr; nothing is registered then.
FontPtr loadFont(const std::string& name, const std::string& path,
                 std::optional<bool> isSymbolChat = std::nullopt);

// The six fonts the game ships, in the order the start-up registers them: display name and path.
struct ShippedFont {
    const char* name;
    const char* path;
};
const std::vector<ShippedFont>& shippedFonts();
// loadFont for each, in order. The descriptors are decoded side by side on threads of their own
// first: decoding them one after another was the longest part of the start-up.
void loadFonts(const std::vector<ShippedFont>& fonts);

// The glyph key of a character: the decimal values of its UTF-8 bytes, one after another
// ("A" -> "65", "ă" -> "196131").
std::string glyphKey(std::string_view character);
// A number as a text shows it: whole numbers without a decimal point, others with up to 14 digits.
std::string numberText(double value);

// A font named by its display name, or given directly.
struct FontRef {
    FontRef() = default;
    FontRef(const char* displayName) : name(displayName) {}
    FontRef(std::string displayName) : name(std::move(displayName)) {}
    FontRef(FontPtr f) : ptr(std::move(f)) {}
    std::optional<std::string> name;
    FontPtr ptr;
    bool given() const { return ptr || name; }
    // The font, or nullptr when none was given or the name is not registered (logged once).
    FontPtr resolve() const;
};

} // namespace libBmf
