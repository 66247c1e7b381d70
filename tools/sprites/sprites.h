#pragma once
// The twelve animated characters: what each sheet must be (counts, names, sizes, shared and
// empty frames) and how each frame is drawn.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tzdraw.h"

namespace sprites {

struct EmptyFrame {
    long x, y, width, height; // a frame record with no area, kept so the numbering stays
};

struct Packed {
    int x, y, w, h; // rectangle in the sheet
    int sx, sy;     // its corner inside the cell
};

struct Character {
    std::string module;      // "images/boots/bat_color_sheet": picture and descriptor beside it
    int frames;              // frame records, the empty one included
    std::string prefix;      // frame names: prefix + two digits from "00"
    int cellW, cellH;        // source cell of every frame
    int sheetW, sheetH;      // sheet picture
    bool exactExtent = true; // the packed frames reach 2 units from the sheet's right and bottom edges
    // Frame numbers (1-based) that repeat an earlier frame's rectangle: {later, earlier}.
    std::vector<std::pair<int, int>> shared;
    std::optional<EmptyFrame> empty; // always the last frame
    // Draws animation frame `index` (0-based among the drawn frames, of `count`) into a cell canvas,
    // keeping the drawing inside `box` (the part that will be packed).
    std::function<void(tzdraw::Canvas&, const tzdraw::Rect& box, int index, int count)> draw;
    // A first frame whose record is fixed (the bat's is given to the unit): its size is the grid's
    // tile and its corner the cut of every frame.
    std::optional<Packed> firstFrame;
};

const std::vector<Character>& characters();

// One figure of the cast, as the character sheets draw it: animation frame i of n around the origin
// at its nominal size, facing right. Null for a name that is not a character ("hawk", "snake", ...).
using Figure = std::function<void(tzdraw::Canvas&, int i, int n)>;
Figure figureOf(const std::string& cast);

// The predators' sheets of the object catalogue and the two effect sheets, as jobs of the tool;
// `repo` holds the catalogue (res/data/objects.json). Empty when the catalogue cannot be read.
struct SheetJob {
    std::string path; // picture, relative to the resource folder
    std::function<bool(const std::filesystem::path& out)> make;
};
std::vector<SheetJob> gameSheets(const std::filesystem::path& repo);
// The player's birds' sheets: the male's and the female's fly sheet and second sheet, the baby's
// sheet, each drawn at the larger of the frame sizes it is cut at.
std::vector<SheetJob> birdSheets();
// A sheet of `frames` cells of fw x fh in `cols` columns and `rows` rows, cell k (1-based) drawn
// by `draw`, written as a PNG.
bool writeSheet(const std::filesystem::path& file, int cols, int rows, double fw, double fh, int frames,
                const std::function<void(tzdraw::Canvas&, int frame)>& draw);

// Ink bounds of everything drawn on a canvas (alpha above zero); an empty rectangle for none.
tzdraw::Rect inkBounds(tzdraw::Canvas& c);

// Places the unique frames on the sheet in a grid: every rectangle inside its cell, at least 2
// units inside the sheet, none overlapping; with exactExtent the grid reaches W-2 and H-2 exactly.
// Returns nothing when the frames cannot fit.
std::optional<std::vector<Packed>> packGrid(const Character& c, int uniqueFrames);

} // namespace sprites
