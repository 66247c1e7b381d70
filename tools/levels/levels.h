#pragma once
// The level tool's view of its sources: the shipped layouts (res/data) and the terrain table
// (tools/levels/terrain), from which it draws the terrain pictures and writes the outline sets.
#include "geometry.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace levels {

// One placed terrain piece of a cave: where the layout puts it and the art frame it is drawn in.
struct Piece {
    std::string name;
    Box cell;          // level pixels
    double artW, artH; // the catalogue's art size
    bool flip = false; // mirrored left-right by the layout
};

// Level pixels inside a piece's cell -> the piece's own art pixels (from its centre), mirrored back
// when the layout mirrors the piece, so the game's mirroring puts the rock where the level has it.
Point toArt(const Piece& p, Point level);

struct Cave {
    int level = 0;
    double width = 0, height = 0;
    HeightField ceiling, floor;
    std::vector<Piece> pieces;
};

struct Sources {
    std::filesystem::path root;            // the repository
    std::map<int, nlohmann::json> layouts; // 0 = the menu
    std::map<int, Cave> caves;
    nlohmann::json arena, shared;
    nlohmann::json objects; // the object catalogue (res/data/objects.json): art sizes, predator bodies
};

inline constexpr int kCaveLevels[] = {1, 2, 6, 8, 10};
inline constexpr int kArenaLevels[] = {3, 4, 5, 7, 9};

// Reads everything; prints the problem and returns nothing when a file is missing or broken.
std::optional<Sources> loadSources(const std::filesystem::path& root);

// Art size of a cave level's pieces (the catalogue's size_default).
std::pair<double, double> caveArtSize(const Sources& s, int level);

// ---- Outline sets ------------------------------------------------------------------------------

// Fixtures of one cave piece (art pixels, clockwise).
std::vector<Polygon> caveFixtures(const Cave& cave, const Piece& piece);
// The arena piece's fixtures for one set ("map3", "map4" or "shared"), with their sensor flag and friction.
struct ArenaFixture {
    Polygon shape;
    bool sensor = false;
    double friction = 1;
};
std::vector<ArenaFixture> arenaFixtures(const nlohmann::json& piece, const std::string& set);

// The JSON text of an outline set: shape name -> fixtures in the exporter's form.
std::string caveOutlineSet(const Cave& cave);
std::string arenaOutlineSet(const Sources& s, const std::string& set);
std::string sharedOutlineSet(const Sources& s);

// ---- Pictures ------------------------------------------------------------------------------------

// Pictures are drawn at this share of their art size; the game stretches them to their shown size.
inline constexpr double kTerrainDensity = 0.5;

bool drawCavePiece(const Cave& cave, const Piece& piece, const std::filesystem::path& file);
// Solid rock filling a cell of a cave that holds no piece (an ornament named "bedrock..."), in the
// cave's own rock, so the ground below a floor reads as more of the same stone.
bool isBedrock(const std::string& ornament);
bool drawCaveBedrock(const Cave& cave, const Box& cell, const std::filesystem::path& file);
bool drawArenaPiece(const nlohmann::json& piece, const std::string& name, const std::filesystem::path& file);

struct BackdropPicture {
    std::string path; // relative to the resource folder
    std::string kind; // what the picture shows
    int width, height;
    uint64_t seed;
};
// Every background, ornament and ground picture the layouts name, with the size they are shown at.
std::vector<BackdropPicture> backdropPictures(const Sources& s);
bool drawBackdrop(const BackdropPicture& p, const std::filesystem::path& file);

// The whole level at a small scale with markers for start, exit, checkpoints, items, hazards,
// predators and triggers. `res` holds the drawn pictures.
bool drawLevelView(const Sources& s, int level, const std::filesystem::path& res,
                   const std::filesystem::path& file);
// The level's backdrop, ornaments, terrain and ground in level pixels, from the pictures in `res`.
void paintLevel(cairo_t* cr, const Sources& s, int level, const std::filesystem::path& res);

// The menu's card pictures (500 x 290 JPEG), drawn once the terrain and background pictures are in
// `res`: a level's opening stretch with the flock, the story opening's and the last card's.
bool drawLevelCard(const Sources& s, int level, const std::filesystem::path& res,
                   const std::filesystem::path& file);
bool drawOpeningCard(const std::filesystem::path& file);
bool drawComingSoonCard(const std::filesystem::path& file);

} // namespace levels
