// tz_fonts: bakes the game's six bitmap fonts from the system's free font files (command line: see
// tztool.h; add "-- --preview FILE.png" to also draw a sheet of sample lines from the written files).
//
// For each font path P (e.g. "bitfont/arial") it writes P.png and P.json. The picture holds white glyphs
// on transparency (the game tints them). The descriptor:
//
//   {
//     "sheet": {
//       "frames": [                           // one per glyph, in picture pixels
//         {"x": 2, "y": 2, "width": 48, "height": 70,                          // the ink in the picture
//          "sourceX": 3, "sourceY": 38, "sourceWidth": 56, "sourceHeight": 139},  // ...inside its cell
//         ...
//       ],
//       "sheetContentWidth": 1024, "sheetContentHeight": 800                  // the picture's size
//     },
//     "frameIndex": { "65": 33, "196131": 101, "63": 31, ... },  // glyph key -> frame NUMBER, 1-based:
//                                                               // frames[n - 1]
//     "info": { "lineHeight": 24, "base": 0, "space": 12, "size": 100 }  // in picture pixels
//   }
//
// A glyph key is the decimal values of the character's UTF-8 bytes written one after another ("A" is
// "65", "ă" is "196131"). Every font has ASCII 33..126 (so "63", the question mark), every Vietnamese
// letter in both cases and a few marks (… – — “ ” ‘ ’ • © °); the space has no frame (the text layout
// makes its own space cells).
//
// Frames are trimmed, in the usual image-sheet form: a glyph stands for its whole cell
// (sourceWidth x sourceHeight, the size a glyph image takes), and only its ink is stored, placed at
// (sourceX, sourceY) in the cell. Every cell of a font has the same height with the baseline on the same
// row: it spans the line from the highest accent to the lowest descender, so glyphs centred on a line
// share their baseline. A cell is as wide as the glyph's advance (widened where ink overhangs it).
// `size` is the nominal size (the glyphs' em is kEmShare of it, see bake.h), `space` the width of the face's
// space, `lineHeight` half the face's line spacing, `base` the extra gap between letters (0: the face's own
// spacing).
#include "bake.h"

#include <cstdio>

namespace {

// Six faces that look different from each other: two plain sans faces for the two "Arial" ones, and
// serif, condensed and slanted faces for the display fonts.
const fonts::FontSpec kFonts[] = {
    {"bitfont/arial", "LiberationSans-Regular.ttf", 100},
    {"bitfont/arial_bold", "LiberationSans-Bold.ttf", 100},
    {"bitfont/uvn_dalat", "DejaVuSerifCondensed-Bold.ttf", 100},
    {"bitfont/uvn_thangvu", "DejaVuSansCondensed-Bold.ttf", 100},
    {"bitfont/uvn_butlong", "DejaVuSerif-BoldItalic.ttf", 100},
    {"bitfont/uvn_butlong2", "DejaVuSans-BoldOblique.ttf", 100},
};

} // namespace

int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_fonts");
    if (!options) return 2;
    std::vector<tztool::Job> jobs;
    for (const fonts::FontSpec& f : kFonts)
        jobs.push_back({f.path, [&f](const tztool::Options& o) { return fonts::bakeFont(f, o); }});
    int rc = tztool::runJobs(*options, jobs, "tz_fonts");
    if (rc == 0 && options->extra.size() == 2 && options->extra[0] == "--preview")
        rc = fonts::drawPreview(kFonts, *options, options->extra[1]) ? 0 : 1;
    return rc;
}
