// Terrain pictures: rock filled from the same polygons as the outlines, with a dark rim, bands of
// light towards the open cave (depth), strata that run on across the pieces, specks and cracks.
#include "levels.h"

#include "tztool.h"

#include <cairo.h>

#include <cmath>

namespace levels {

namespace {

using tzdraw::Color;

struct Palette {
    Color deep, mid, lit, rim;
};

Palette paletteFor(int level) {
    switch (level) {
    case 1:
        return {Color::hex(0x2a1407), Color::hex(0x6b3a18), Color::hex(0xb8732f), Color::hex(0x140903)};
    case 2:
        return {Color::hex(0x15222b), Color::hex(0x3c5563), Color::hex(0x7e9aa6), Color::hex(0x0a1116)};
    case 6:
        return {Color::hex(0x13200f), Color::hex(0x3b4a26), Color::hex(0x7c8c45), Color::hex(0x080d05)};
    case 8:
        return {Color::hex(0x1a1230), Color::hex(0x43335f), Color::hex(0x8a73a8), Color::hex(0x0c0818)};
    case 10:
        return {Color::hex(0x2b1d10), Color::hex(0x74553a), Color::hex(0xc29b6a), Color::hex(0x150d06)};
    default:
        return {Color::hex(0x1d2624), Color::hex(0x4d5b50), Color::hex(0x93a08a), Color::hex(0x0b100e)};
    }
}

void pathOf(cairo_t* cr, const std::vector<Polygon>& regions) {
    cairo_new_path(cr);
    for (const Polygon& p : regions)
        tzdraw::polygonPath(cr, p);
}

void chainPath(cairo_t* cr, const std::vector<Point>& chain) {
    cairo_new_path(cr);
    for (size_t i = 0; i < chain.size(); ++i)
        (i ? cairo_line_to : cairo_move_to)(cr, chain[i].x, chain[i].y);
}

// Draws rock in the current user space (level or art pixels). `exposed` are the edges that face the
// open cave; `area` bounds the texture; `seed` varies the specks.
void paintRock(cairo_t* cr, const std::vector<Polygon>& regions,
               const std::vector<std::vector<Point>>& exposed, const Box& area, const Palette& pal,
               uint64_t seed) {
    using namespace tzdraw;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The dark rim: half of it shows outside the rock.
    pathOf(cr, regions);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, pal.rim);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
    pathOf(cr, regions);
    cairo_clip(cr);
    setColor(cr, pal.deep);
    cairo_paint(cr);
    // Depth: bands of light along the open edges, brightest at the edge.
    const double widths[] = {300, 200, 120, 60, 22};
    for (int i = 0; i < 5; ++i) {
        setColor(cr, pal.deep.mix(pal.mid, 0.25 + 0.19 * i).mix(pal.lit, i == 4 ? 0.55 : 0.0));
        cairo_set_line_width(cr, widths[i]);
        for (const auto& c : exposed) {
            chainPath(cr, c);
            cairo_stroke(cr);
        }
    }
    // Strata: wavy bands keyed to the level's coordinates, so they run on from piece to piece.
    cairo_set_line_width(cr, 3);
    for (double y = std::floor(area.y0 / 46) * 46; y < area.y1; y += 46) {
        cairo_new_path(cr);
        for (double x = area.x0 - 20; x <= area.x1 + 20; x += 16)
            (x == area.x0 - 20 ? cairo_move_to : cairo_line_to)(cr, x, y + 9 * std::sin(x / 83.0 + y * 0.37));
        setColor(cr, pal.rim.withAlpha(0.22));
        cairo_stroke(cr);
    }
    // Specks of lighter and darker stone, and a few cracks.
    Rng rng(seed);
    double w = area.x1 - area.x0, h = area.y1 - area.y0;
    int specks = int(w * h / 900);
    for (int i = 0; i < specks; ++i) {
        double x = rng.uniform(area.x0, area.x1), y = rng.uniform(area.y0, area.y1);
        setColor(cr, (rng.uniform() < 0.5 ? pal.lit : pal.rim).withAlpha(rng.uniform(0.12, 0.35)));
        cairo_arc(cr, x, y, rng.uniform(1.2, 4.5), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 2.5);
    for (int i = 0, n = int(w * h / 60000); i < n; ++i) {
        double x = rng.uniform(area.x0, area.x1), y = rng.uniform(area.y0, area.y1);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 5; ++k)
            cairo_line_to(cr, x += rng.uniform(-22, 22), y += rng.uniform(6, 26));
        setColor(cr, pal.rim.withAlpha(0.5));
        cairo_stroke(cr);
    }
    // A thin lit lip right on the open edge.
    setColor(cr, pal.lit.lighter(0.25).withAlpha(0.8));
    cairo_set_line_width(cr, 5);
    for (const auto& c : exposed) {
        chainPath(cr, c);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

bool writeCanvas(tzdraw::Canvas& c, const std::filesystem::path& file) {
    std::vector<uint8_t> png = c.png();
    return !png.empty() && tztool::writeFile(file, png);
}

} // namespace

bool drawCavePiece(const Cave& cave, const Piece& piece, const std::filesystem::path& file) {
    tzdraw::Canvas canvas(int(std::ceil(piece.artW * kTerrainDensity)),
                          int(std::ceil(piece.artH * kTerrainDensity)));
    cairo_t* cr = canvas.cr();
    double w = piece.cell.x1 - piece.cell.x0, h = piece.cell.y1 - piece.cell.y0;
    cairo_scale(cr, kTerrainDensity, kTerrainDensity);
    cairo_translate(cr, piece.artW / 2, piece.artH / 2);
    cairo_scale(cr, (piece.flip ? -1 : 1) * piece.artW / w, piece.artH / h);
    cairo_translate(cr, -(piece.cell.x0 + piece.cell.x1) / 2, -(piece.cell.y0 + piece.cell.y1) / 2);
    const double margin = 60;
    std::vector<Polygon> regions;
    std::vector<std::vector<Point>> exposed;
    Box wide{piece.cell.x0 - margin, piece.cell.y0 - margin, piece.cell.x1 + margin, piece.cell.y1 + margin};
    for (const HeightField* f : {&cave.ceiling, &cave.floor}) {
        regions.push_back(fieldPolygon(*f, piece.cell, margin));
        exposed.push_back(cutChain(f->chain, wide));
    }
    paintRock(cr, regions, exposed, wide, paletteFor(cave.level),
              uint64_t(cave.level) * 1000 + uint64_t(piece.cell.x0));
    return writeCanvas(canvas, file);
}

bool isBedrock(const std::string& ornament) {
    return ornament.rfind("bedrock", 0) == 0;
}

bool drawCaveBedrock(const Cave& cave, const Box& cell, const std::filesystem::path& file) {
    double w = cell.x1 - cell.x0, h = cell.y1 - cell.y0;
    tzdraw::Canvas canvas(int(std::ceil(w * kTerrainDensity)), int(std::ceil(h * kTerrainDensity)));
    cairo_t* cr = canvas.cr();
    cairo_scale(cr, kTerrainDensity, kTerrainDensity);
    cairo_translate(cr, -cell.x0, -cell.y0);
    // The rock reaches past the picture on every side, so its rim falls outside it.
    const double margin = 60;
    Box wide{cell.x0 - margin, cell.y0 - margin, cell.x1 + margin, cell.y1 + margin};
    Polygon all{{wide.x0, wide.y0}, {wide.x1, wide.y0}, {wide.x1, wide.y1}, {wide.x0, wide.y1}};
    paintRock(cr, {clockwise(all)}, {}, wide, paletteFor(cave.level),
              uint64_t(cave.level) * 1000 + uint64_t(cell.x0) + 7);
    return writeCanvas(canvas, file);
}

bool drawArenaPiece(const nlohmann::json& piece, const std::string& name, const std::filesystem::path& file) {
    double w = piece["size"][0], h = piece["size"][1];
    tzdraw::Canvas canvas{int(w), int(h)}; // small pieces: drawn at full density
    cairo_t* cr = canvas.cr();
    cairo_translate(cr, w / 2, h / 2);
    HeightField field{.solidBelow = piece["solidBelow"].get<bool>()};
    for (const auto& q : piece["profile"])
        field.chain.push_back({q[0].get<double>(), q[1].get<double>()});
    Box cell{-w / 2, -h / 2, w / 2, h / 2};
    std::vector<Polygon> regions{fieldPolygon(field, cell, 40)};
    std::vector<std::vector<Point>> exposed{field.chain};
    for (const auto& s : piece.value("sensors", nlohmann::json::array())) {
        Polygon p;
        for (const auto& q : s["shape"])
            p.push_back({q[0].get<double>(), q[1].get<double>()});
        regions.push_back(clockwise(p));
    }
    for (Polygon& r : regions)
        r = clockwise(r);
    paintRock(cr, regions, exposed, {-w / 2 - 40, -h / 2 - 40, w / 2 + 40, h / 2 + 40}, paletteFor(3),
              uint64_t(name.back()) * 7919);
    return writeCanvas(canvas, file);
}

} // namespace levels
