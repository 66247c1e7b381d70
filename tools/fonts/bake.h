#pragma once
// Baking one bitmap font: every character of fontCharacters() rendered with FreeType into one
// picture, plus its descriptor. See main.cpp for the descriptor's form.
#include "tztool.h"

namespace fonts {

struct FontSpec {
    const char* path; // resource path without extension: "bitfont/arial" -> arial.png and arial.json
    const char* face; // font file of tzdraw::fontFile()
    int pixelSize;    // the font's nominal size: the descriptor's info.size
};

// The glyphs' em as a share of the nominal size. The game's screens are laid out for fonts whose
// size-100 letters have an em of about 40 units (a message at size 100 steps its lines 60 apart; a
// score row at size 70 fits "HIGH SCORE" and six digits in 260 units), so the glyphs are drawn
// that size, not a full 100.
constexpr double kEmShare = 0.4;

bool bakeFont(const FontSpec& recipe, const tztool::Options& options);

// Draws a sheet of sample lines in every listed font, read back from the files in options.out.
bool drawPreview(std::span<const FontSpec> fonts, const tztool::Options& options, const std::string& file);

} // namespace fonts
