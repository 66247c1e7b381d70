#pragma once
// A tiny bitmap font for tests, with glyph sizes chosen so that positions are easy to work out:
//   "?" 12x20   "a" 10x20   "b" 20x20   "c" 10x20   "W" 30x30   "ă" 10x24   emoticon row 1 16x16
// info: lineHeight 15, base 2, space 6, size 100. No picture is written (layout needs none).
#include <string>

#include "libraries/libBmf/libBmf.h"

namespace testing_support {

// Writes "<resourceDir>/<path>.json" for the font above; `withInfo` false leaves `info` out.
void writeMiniFont(const std::string& resourceDir, const std::string& path = "bitfont/mini",
                   bool withInfo = true);
// Writes the font into the current runtime's resource folder and registers it as "Mini".
libBmf::FontPtr loadMiniFont(bool isSymbolChat = false);

} // namespace testing_support
