#pragma once
// The chapter art: one draw function per picture name, drawing into a canvas of the size the
// layouts ask for. Scenery (kit.cpp) is the shared kit the chapters extend; figures.cpp holds the
// characters, their parts and the story's objects.
#include <functional>
#include <map>
#include <string>

#include "tzdraw.h"

namespace chapters {

// The one style: flat shapes, dark outlines, soft gradients.
inline tzdraw::Color outlineOf(const tzdraw::Color& fill) {
    return fill.darker(0.62);
}
// Fills the current path with `fill` and strokes it with a dark outline of `width`.
void fillOutlined(cairo_t* cr, const tzdraw::Color& fill, double width);
void fillOutlined(cairo_t* cr, const tzdraw::Color& fill, const tzdraw::Color& line, double width);

// How a picture is drawn. anchorX/anchorY: the pivot a layout gives the picture (a wing's root).
struct DrawContext {
    double anchorX = 0.5, anchorY = 0.5;
};
using Draw = std::function<void(tzdraw::Canvas&, const DrawContext&)>;

// Every picture the tool can draw, by name (file name without folder and extension).
const std::map<std::string, Draw>& scenery(); // kit.cpp
const std::map<std::string, Draw>& figures(); // figures.cpp
const std::map<std::string, Draw>& night();   // night.cpp: the night attack and the mate's return
const std::map<std::string, Draw>& home();    // home.cpp: the flying lessons and the journey home

// The story's birds in the one style, for the chapters' own tables (figures.cpp draws them).
enum class Who { Hero, Mate, Chick };
struct Look {
    Who who = Who::Hero;
    bool facingLeft = false, flying = false, wings = true, closedEyes = false, blush = false;
};
Draw storyBird(const Look& look);
Draw storyWing(Who who, bool dark);

} // namespace chapters
