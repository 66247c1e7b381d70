#pragma once
// The picture tool's tables. To add a picture: write a draw function and add one row to a table
// (a catalog_*.cpp file of your own for a new group, listed once in kCatalogs of main.cpp).
// The canvas comes at the row's size, fully transparent; the function draws everything in it.
#include "tzdraw.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pictures {

struct Picture {
    const char* path; // relative to the resource folder, e.g. "images/iconload.png"
    int width, height;
    void (*draw)(tzdraw::Canvas& canvas);
};

std::span<const Picture> startupPictures();  // catalog_startup.cpp: splash and loading icon
std::span<const Picture> particlePictures(); // catalog_particles.cpp: particle dots
std::span<const Picture> widgetPictures();   // catalog_widgets.cpp: boxes, buttons, banner, bar
std::span<const Picture> menuPictures();     // catalog_menu.cpp: the menu's frames, buttons and marks
std::span<const Picture> facePictures();     // catalog_faces.cpp: the loopback graph service's faces
std::span<const Picture> arenaPictures();    // catalog_arena.cpp: streaks, egg sheet, icons, stone pieces
std::span<const Picture> feedPictures();     // catalog_feed.cpp: the activity feed's pictures
std::span<const Picture> predatorPictures(); // catalog_predators.cpp: stun stars, molehill, death effects

// The boxes' look, for the pictures that stand beside them (catalog_widgets.cpp): the carved wooden
// rim with its inside cut out, the title plate, and a round wooden button with a glyph drawn by
// `glyph` (centre x, y and radius).
using Glyph = void (*)(cairo_t*, double, double, double);
void boxWoodFrame(tzdraw::Canvas& c, double rim, double radius);
void boxTitlePlate(tzdraw::Canvas& c);
void boxRoundButton(tzdraw::Canvas& c, tzdraw::Color top, tzdraw::Color bottom, Glyph glyph);

// Pictures whose paths and sizes come from the game's data rather than from a table here.
struct DynamicPicture {
    std::string path;
    int width, height;
    std::function<void(tzdraw::Canvas& canvas)> draw;
};
// catalog_objects.cpp: the object catalogue's items, coin sheet, hazards, mask and fan, read from the
// catalogue and the hazards' outline sources under the repository `repo`.
std::vector<DynamicPicture> objectPictures(const std::filesystem::path& repo);

} // namespace pictures
