#pragma once
// Shot layouts: the data of one illustrated cut-scene shot on the 1280 x 720 canvas, read from
// "scripts/chapter_data/<name>.json" (the module "scripts.chapter_data.<name>").
//
// The file is one JSON object. Its keys:
//   "width", "height"          numbers (the canvas; nothing reads them)
//   "background"               [record, ...]   pictures ".jpg", drawn first
//   "parallax4" ... "parallax1" a layer: either a plain list of records, or
//                              {"speed": pixels per frame, "items": [record, ...]}
//                              (the speed moves every item that has none of its own)
//   "object2", "birds", "object1"  [record, ...]
// Any other key is ignored. A record:
//   "name", "img"              texts: the picture "images/chapter/" + (img or name) + extension
//   "x", "y"                   numbers, required: the picture's centre on the canvas
//   "width", "height"          numbers, required unless the record has "components"
//   "flip"                     "hoz" or "ver";  "rotation" degrees;  "blendMode" "multiply"/"screen"
//   "speed"                    number (layer items only)
//   "components"               [component, ...]: pieces placed on the canvas, each with the keys of a
//                              record plus "anchorX"/"aX", "anchorY"/"aY" (pivot, 0..1), "easing"
//   animation keys             "xTran", "yTran", "xScale"/"xS", "yScale"/"yS", "rotate", "alpha",
//                              "time", "loops", "type" ("from" or "to")
// Keys of the wrong type count as absent, except that a record whose x, y (or, without components,
// width and height) are missing or not numbers is unusable: it is skipped with one log line.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UI_Chapter {

enum class Flip { None, Hoz, Ver };

struct LayoutRecord {
    bool usable = true; // false: skipped when the shot is built (a bird keeps its index)
    std::string name;
    std::optional<std::string> img;
    double x = 0, y = 0, width = 0, height = 0;
    Flip flip = Flip::None;
    double rotation = 0;
    std::string blendMode; // "" normal
    std::optional<double> speed;
    bool hasComponents = false;
    std::vector<LayoutRecord> components;
    // Animation values (a component's loops or a record's own tween).
    std::optional<double> xTran, yTran, xScale, yScale, rotate, alpha, time;
    std::optional<double> anchorX, anchorY;
    std::string easing; // "" the default
    int loops = 1;
    bool typeTo = false; // "to"; otherwise "from"

    // The picture file name without folder and extension.
    const std::string& picture() const { return img ? *img : name; }
    bool hasOwnTween() const { return xTran || yTran || xScale || yScale || rotate || alpha; }
};

struct LayoutLayer {
    std::optional<double> speed;
    std::vector<LayoutRecord> items;
};

struct ShotLayout {
    double width = 1280, height = 720;
    std::vector<LayoutRecord> background;
    std::array<std::optional<LayoutLayer>, 5> parallax; // [1] .. [4]
    std::vector<LayoutRecord> object2, birds, object1;
};
using LayoutPtr = std::shared_ptr<const ShotLayout>;

// Reads a layout from its JSON text; nothing (and the reason) when the text is not a JSON object.
// Unusable records are kept, marked, with one line each in `problems`.
std::optional<ShotLayout> parseLayout(std::string_view text, std::string* error = nullptr,
                                      std::vector<std::string>* problems = nullptr);

// The layout of the module "scripts.chapter_data.<name>", read once per run and shared; null (said
// once) when the file is missing or does not parse.
LayoutPtr loadLayout(const std::string& name);

} // namespace UI_Chapter
