/*
 * Gathers the layouts, the catalogue and the terrain outlines into one Sources value. Layouts and
 * catalogue are read first, because each cave is put together from its layout, its own terrain
 * file and an art size looked up in the catalogue. Any file that can't be read ends the load with
 * nullopt, so a caller never gets a half-filled result.
 */
#include "levels.h"
#include "tzdata.h"

#include <cstdio>
#include <fstream>

namespace levels {

namespace {

using tzdata::readJson;

HeightField fieldOf(const nlohmann::json& points, bool solidBelow) {
    HeightField f{.solidBelow = solidBelow};
    for (const auto& p : points)
        f.chain.push_back({p[0].get<double>(), p[1].get<double>()});
    return f;
}

} // namespace

std::pair<double, double> caveArtSize(const Sources& s, int level) {
    // Every piece of a cave shares one art size: the catalogue's size_default of its "fg1".
    const auto& art = s.objects.at("maps").at(std::to_string(level)).at("fg1").at("size_default");
    return {art[0].get<double>(), art[1].get<double>()};
}

// Art coordinates have their origin at the piece's centre. For a cell from 100 to 300 with artW
// 400, x 250 becomes 100, or -100 when flipped. The cell must not have zero width or height.
Point toArt(const Piece& p, Point q) {
    double cx = (p.cell.x0 + p.cell.x1) / 2, cy = (p.cell.y0 + p.cell.y1) / 2;
    double x = (q.x - cx) * p.artW / (p.cell.x1 - p.cell.x0);
    double y = (q.y - cy) * p.artH / (p.cell.y1 - p.cell.y0);
    return {p.flip ? -x : x, y};
}

std::optional<Sources> loadSources(const std::filesystem::path& root) {
    Sources s{.root = root};
    for (int level = 0; level <= 10; ++level) {
        // Level 0 is the menu, which has its own file name.
        auto j =
            readJson(root / "res/data" / (level ? "level" + std::to_string(level) + ".json" : "menu.json"));
        if (!j) return std::nullopt;
        s.layouts[level] = *j;
    }
    auto objects = readJson(tzdata::cataloguePath(root));
    if (!objects) return std::nullopt;
    s.objects = *objects;
    for (int level : kCaveLevels) {
        auto t = readJson(root / "tools/levels/terrain" / ("level" + std::to_string(level) + ".json"));
        if (!t) return std::nullopt;
        const nlohmann::json& l = s.layouts[level];
        Cave c{.level = level, .width = l["width"], .height = l["height"]};
        c.ceiling = fieldOf((*t)["ceiling"], false);
        c.floor = fieldOf((*t)["floor"], true);
        auto [aw, ah] = caveArtSize(s, level);
        for (const auto& m : l["maps"]) {
            // Map records give a centre and a size, while cells hold edges: x 500 with width 200
            // becomes 400 to 600.
            double x = m["x"], y = m["y"], w = m["width"], h = m["height"];
            c.pieces.push_back({.name = m["name"],
                                .cell = {x - w / 2, y - h / 2, x + w / 2, y + h / 2},
                                .artW = aw,
                                .artH = ah,
                                .flip = m.value("flip", "") == "hoz"});
        }
        s.caves[level] = std::move(c);
    }
    auto arena = readJson(root / "tools/levels/terrain/arena.json");
    auto shared = readJson(tzdata::sharedShapesPath(root));
    if (!arena || !shared) return std::nullopt;
    s.arena = *arena;
    s.shared = *shared;
    return s;
}

} // namespace levels
