#pragma once
// Baking one bitmap font: every character of fontCharacters() rendered with FreeType into one
// picture, plus its descriptor. See main.cpp for the descriptor's form.
#include "tztool.h"

namespace fonts {

struct FontSpec {
    const char* path; // resource path without extension: "bitfont/arial" -> arial.png and arial.json
    const char* face; // font file of tzdraw::fontFile()
    int pixelSize;    // em size the glyphs are drawn at; the descriptor's info.size
};

bool bakeFont(const FontSpec& recipe, const tztool::Options& options);

// Draws a sheet of sample lines in every listed font, read back from the files in options.out.
bool drawPreview(std::span<const FontSpec> fonts, const tztool::Options& options, const std::string& file);

} // namespace fonts
