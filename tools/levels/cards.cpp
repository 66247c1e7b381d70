// The menu carousel's card pictures, 500 x 290 JPEG: each level's opening stretch drawn from its own
// backdrop and terrain with the flock in it, the family in its tree for the story opening, and a
// path into misty mountains for the levels to come.
#include "levels.h"

#include "tztool.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levels {
namespace {

using tzdraw::Color;
constexpr int kCardW = 500, kCardH = 290;

double num(const nlohmann::json& r, const char* key, double fallback = 0) {
    return r.contains(key) && r[key].is_number() ? r[key].get<double>() : fallback;
}

bool writeJpeg(const tzdraw::Canvas& c, const std::filesystem::path& file) {
    return tztool::writeFile(file, c.jpeg(88));
}

// A round little bird facing dir (1 right, -1 left): body, wing, eye and beak.
void bird(cairo_t* cr, double x, double y, double r, Color body, double dir) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, dir, 1);
    tzdraw::ellipsePath(cr, 0, 0, r * 1.25, r);
    tzdraw::setColor(cr, body);
    cairo_fill_preserve(cr);
    tzdraw::setColor(cr, Color::hex(0x2e1608));
    cairo_set_line_width(cr, r * 0.14);
    cairo_stroke(cr);
    tzdraw::ellipsePath(cr, -r * 0.25, r * 0.05, r * 0.6, r * 0.38);
    tzdraw::setColor(cr, body.darker(0.25));
    cairo_fill(cr);
    const tzdraw::Point beak[] = {{r * 1.1, -r * 0.2}, {r * 1.75, r * 0.05}, {r * 1.1, r * 0.3}};
    tzdraw::polygonPath(cr, beak);
    tzdraw::setColor(cr, Color::hex(0xf5a623));
    cairo_fill(cr);
    cairo_arc(cr, r * 0.6, -r * 0.3, r * 0.22, 0, 2 * M_PI);
    tzdraw::setColor(cr, Color::hex(0xffffff));
    cairo_fill(cr);
    cairo_arc(cr, r * 0.66, -r * 0.3, r * 0.11, 0, 2 * M_PI);
    tzdraw::setColor(cr, Color::hex(0x111111));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The flock: the hero in front, his mate and a young one a little behind him.
void flock(cairo_t* cr, double x, double y, double dir, double size) {
    bird(cr, x - dir * size * 3.2, y + size * 1.2, size * 0.7, Color::hex(0xf7d84a), dir);
    bird(cr, x - dir * size * 2.0, y - size * 1.1, size * 0.9, Color::hex(0x5db7f0), dir);
    bird(cr, x, y, size, Color::hex(0xe8453c), dir);
}

} // namespace

bool drawLevelCard(const Sources& s, int level, const std::filesystem::path& res,
                   const std::filesystem::path& file) {
    const nlohmann::json& l = s.layouts.at(level);
    double W = num(l, "width", 1280), H = num(l, "height", 720);
    tzdraw::Canvas canvas{kCardW, kCardH};
    cairo_t* cr = canvas.cr();
    bool cave = l.contains("bird");
    // The stretch a player sees first: the screen around the start in a cave, the whole arena else.
    double scale = cave ? kCardW / 1280.0 : std::max(kCardW / W, kCardH / H);
    double viewW = kCardW / scale, viewH = kCardH / scale;
    double bx = cave ? num(l["bird"], "x") : W / 2, by = cave ? num(l["bird"], "y") : H * 0.55;
    double dir = cave && l["bird"].value("flip", "") == "hoz" ? -1 : 1;
    double vx = std::clamp(bx - (dir > 0 ? 160 : viewW - 160), 0.0, std::max(0.0, W - viewW));
    double vy = std::clamp(by - viewH / 2, 0.0, std::max(0.0, H - viewH));
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -vx, -vy);
    paintLevel(cr, s, level, res);
    flock(cr, cave ? bx + dir * 140 : bx, by, dir, 46);
    return writeJpeg(canvas, file);
}

// The family at home: a broad tree on a hill at dawn with the nest and its birds in the branches.
bool drawOpeningCard(const std::filesystem::path& file) {
    tzdraw::Canvas canvas{kCardW, kCardH};
    cairo_t* cr = canvas.cr();
    tzdraw::fillVertical(canvas, Color::hex(0xffc98a), Color::hex(0x8fd3f4));
    tzdraw::glow(canvas, {90, 70}, 80, Color::hex(0xfff2c0, 0.8));
    tzdraw::ellipsePath(cr, 250, 330, 420, 110);
    tzdraw::setColor(cr, Color::hex(0x5f9e3a));
    cairo_fill(cr);
    tzdraw::setLinear(cr, {0, 120}, {0, 290}, {{0, Color::hex(0x8a5a2b)}, {1, Color::hex(0x4e2f14)}});
    const tzdraw::Point trunk[] = {{230, 290}, {242, 150}, {200, 110}, {250, 125},
                                   {290, 95},  {272, 150}, {285, 290}};
    tzdraw::polygonPath(cr, trunk);
    cairo_fill(cr);
    tzdraw::Rng rng(7);
    for (int i = 0; i < 14; ++i) {
        double a = rng.uniform(0, 2 * M_PI), d = rng.uniform(0, 95);
        cairo_arc(cr, 255 + std::cos(a) * d * 1.6, 90 + std::sin(a) * d * 0.55, rng.uniform(38, 58), 0,
                  2 * M_PI);
        tzdraw::setColor(cr, Color::hex(0x3f8a2e).lighter(rng.uniform(0, 0.25)));
        cairo_fill(cr);
    }
    tzdraw::ellipsePath(cr, 300, 150, 62, 20);
    tzdraw::setColor(cr, Color::hex(0xc9a062));
    cairo_fill(cr);
    bird(cr, 262, 128, 20, Color::hex(0xe8453c), 1);
    bird(cr, 338, 130, 18, Color::hex(0x5db7f0), -1);
    for (int i = 0; i < 3; ++i)
        bird(cr, 284 + i * 17, 140, 9, Color::hex(0xf7d84a), i == 2 ? -1 : 1);
    return writeJpeg(canvas, file);
}

// What is to come: a path winding away between misty mountains.
bool drawComingSoonCard(const std::filesystem::path& file) {
    tzdraw::Canvas canvas{kCardW, kCardH};
    cairo_t* cr = canvas.cr();
    tzdraw::fillVertical(canvas, Color::hex(0xb9c7d6), Color::hex(0xe9eef2));
    const double peaks[3][6] = {
        {0, 150, 120, 60, 260, 140}, {180, 170, 330, 80, 500, 160}, {-40, 230, 140, 150, 420, 240}};
    const Color tones[3] = {Color::hex(0x8796a8), Color::hex(0x6f8196), Color::hex(0x53677a)};
    for (int i = 0; i < 3; ++i) {
        const auto& p = peaks[i];
        cairo_move_to(cr, p[0] - 80, kCardH);
        cairo_line_to(cr, p[0], p[1]);
        cairo_line_to(cr, p[2], p[3]);
        cairo_line_to(cr, p[4], p[5]);
        cairo_line_to(cr, p[4] + 120, kCardH);
        cairo_close_path(cr);
        tzdraw::setColor(cr, tones[i]);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, p[1] + 30, kCardW, 60);
        tzdraw::setLinear(
            cr, {0, p[1] + 30}, {0, p[1] + 90},
            {{0, Color::hex(0xf2f5f8, 0)}, {0.5, Color::hex(0xf2f5f8, 0.6)}, {1, Color::hex(0xf2f5f8, 0)}});
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 240, kCardW, 50);
    tzdraw::setColor(cr, Color::hex(0x4f7a3a));
    cairo_fill(cr);
    cairo_move_to(cr, 180, kCardH);
    cairo_curve_to(cr, 240, 262, 300, 262, 262, 244);
    cairo_curve_to(cr, 240, 236, 262, 232, 270, 230);
    cairo_line_to(cr, 276, 231);
    cairo_curve_to(cr, 272, 236, 262, 240, 286, 248);
    cairo_curve_to(cr, 330, 266, 300, 276, 330, kCardH);
    cairo_close_path(cr);
    tzdraw::setColor(cr, Color::hex(0xcfae7a));
    cairo_fill(cr);
    return writeJpeg(canvas, file);
}

} // namespace levels
