// The nest-defence arena's pictures: the birds' light streaks, the egg sheet, the straw on the
// nest, the protected objects' icons and the pieces of a broken stone.
#include "catalog.h"

#include <cairo.h>
#include <cmath>

namespace pictures {
namespace {

using namespace tzdraw;

// The stroke uses up the current path, so a shape that is to be filled as well is filled first
// with cairo_fill_preserve. Colour and line width stay set on the context afterwards.
void strokeWith(cairo_t* cr, const Color& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A streak bright at its right end (where the bird flies), thinning and fading toward its tail.
void drawStreak(Canvas& c, const Color& core, const Color& halo) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), mid = h / 2;
    // Two passes of one outline: the halo at the full height of the canvas, then the narrower core
    // over it. On the 22 pixel high canvas the half thickness is 11, then 4.4.
    for (int pass = 0; pass < 2; ++pass) {
        double thick = pass == 0 ? h / 2 : h / 5;
        const Color& col = pass == 0 ? halo : core;
        cairo_move_to(cr, 0, mid);
        cairo_curve_to(cr, w * 0.5, mid - thick * 0.2, w * 0.85, mid - thick, w - thick, mid - thick);
        cairo_arc(cr, w - thick, mid, thick, -M_PI / 2, M_PI / 2);
        cairo_curve_to(cr, w * 0.85, mid + thick, w * 0.5, mid + thick * 0.2, 0, mid);
        cairo_close_path(cr);
        setLinear(cr, {0, 0}, {w, 0},
                  {{0, col.withAlpha(0)}, {0.55, col.withAlpha(col.a * 0.45)}, {1, col.withAlpha(col.a)}});
        cairo_fill(cr);
    }
}

void drawLightMale(Canvas& c) {
    drawStreak(c, Color::hex(0xfff6c8, 1), Color::hex(0xffa53a, 0.8));
}

void drawLightFemale(Canvas& c) {
    drawStreak(c, Color::hex(0xeafcff, 1), Color::hex(0x5ab8ff, 0.8));
}

// One egg: cream with speckles, cracking along a zigzag and falling apart in two shells.
void drawEggFrame(Canvas& c, double ox, double oy, double fw, double fh, int frame) {
    cairo_t* cr = c.cr();
    double cx = ox + fw / 2, cy = oy + fh / 2 + 6, rx = fw * 0.3, ry = fh * 0.38;
    // Frames count from 1. The crack is complete at t = 0.4, and there the shells start to part:
    // frame 8 has t = 0.39, crack 0.97 and apart 0, frame 9 has t = 0.44, crack 1 and apart 0.07.
    // Frame 19 ends at t = 1.
    double t = frame <= 1 ? 0 : (frame - 1) / 18.0; // 0 resting, up to 1 broken
    double crack = std::min(1.0, t * 2.5), apart = std::max(0.0, (t - 0.4) / 0.6);
    // Seeded anew in each call, so a corner of the zigzag has the same jitter in each frame.
    Rng rng(5);
    auto shell = [&](double dx, double dy, double turn, bool top) {
        cairo_save(cr);
        cairo_translate(cr, cx + dx, cy + dy);
        cairo_rotate(cr, turn);
        // Each half is the whole egg clipped at the middle. The two clips overlap from -2 to 2,
        // which leaves no gap between the halves while the egg is closed.
        cairo_rectangle(cr, -rx - 4, top ? -ry - 4 : -2, 2 * rx + 8, ry + 6);
        cairo_clip(cr);
        cairo_save(cr);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The scale is undone before the outline is stroked, since it would stretch the line; the
        // path itself outlives the restore.
        cairo_restore(cr);
        setRadial(cr, {-rx * 0.3, -ry * 0.35}, 2, ry * 1.2,
                  {{0, Color::hex(0xfffaf0)}, {0.7, Color::hex(0xf1e2c2)}, {1, Color::hex(0xcdb58a)}});
        cairo_fill_preserve(cr);
        strokeWith(cr, Color::hex(0x8a6d45), 2.5);
        // The same seed for both halves puts the speckles in the same places, so a speckle on the
        // cut matches up.
        Rng spots(9);
        for (int k = 0; k < 9; ++k) {
            double a = spots.uniform(0, 2 * M_PI), r = spots.uniform(0.2, 0.8);
            ellipsePath(cr, std::cos(a) * rx * r, std::sin(a) * ry * r, 2.5, 2);
            setColor(cr, Color::hex(0xb08a58, 0.7));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    };
    if (apart <= 0) {
        shell(0, 0, 0, true);
        shell(0, 0, 0, false);
    } else {
        shell(-apart * 10, -apart * 16, -apart * 0.5, true);
        shell(apart * 6, apart * 4, apart * 0.25, false);
        // The yolk spilling out.
        ellipsePath(cr, cx, cy + ry * 0.55, rx * (0.5 + apart * 0.6), ry * 0.18 * (0.5 + apart));
        setColor(cr, Color::hex(0xf7b52c, 0.9));
        cairo_fill(cr);
    }
    // The zigzag has seven segments at any length and widens with crack: at 0.5 its right end is
    // at the egg's centre. It is gone in the last frame, where apart reaches 1.
    if (crack > 0 && apart < 1) {
        cairo_move_to(cr, cx - rx, cy);
        int n = 7;
        for (int k = 1; k <= n; ++k) {
            double x = cx - rx + 2 * rx * k / n * crack;
            cairo_line_to(cr, x, cy + (k % 2 ? -5 : 5) + rng.uniform(-1, 1));
        }
        strokeWith(cr, Color::hex(0x5a4024), 2);
    }
}

// Nineteen frames in rows of five, 90 pixels a cell: k = 18 lands at column 3, row 3, and the
// twentieth cell stays empty. The sheet's 450 by 360 in kArena follows from this layout.
void drawEggSheet(Canvas& c) {
    for (int k = 0; k < 19; ++k)
        drawEggFrame(c, (k % 5) * 90.0, (k / 5) * 90.0, 90, 90, k + 1);
}

// The egg icon: the resting egg at the icon's size.
void drawEggIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    // In its 90 pixel frame the egg spans 18 to 72 across and about 17 to 85 down; moved by (-15,
    // -13) it fits the 60 by 75 box that is scaled to the icon.
    cairo_scale(cr, c.width() / 60.0, c.height() / 75.0);
    cairo_translate(cr, -15, -13);
    drawEggFrame(c, 0, 0, 90, 90, 1);
}

void drawBabyIcon(Canvas& c) {
    bird(c, {.at = {c.width() / 2.0, c.height() * 0.55},
             .size = c.width() * 0.95,
             .body = Color::hex(0xf3b23a),
             .belly = Color::hex(0xfde7a0),
             .beak = Color::hex(0xf07a1c),
             .wing = 0.3});
}

void drawStrawNest(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rng rng(21);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 40; ++i) {
        double y = h * rng.uniform(0.25, 0.85), x0 = w * rng.uniform(0.02, 0.3),
               x1 = w * rng.uniform(0.7, 0.98);
        cairo_move_to(cr, x0, y + rng.uniform(-6, 6));
        cairo_curve_to(cr, w * 0.4, y - rng.uniform(4, 12), w * 0.6, y + rng.uniform(4, 12), x1,
                       y + rng.uniform(-6, 6));
        Color straw = Color::hex(0xe8c95a).mix(Color::hex(0xa8782a), rng.uniform(0, 0.9));
        strokeWith(cr, straw.darker(0.3), 4.5);
        // The lighter stroke goes over the dark one straw by straw, so where straws cross the
        // upper one keeps its dark edge.
        cairo_move_to(cr, x0, y);
        cairo_curve_to(cr, w * 0.4, y - 6, w * 0.6, y + 6, x1, y);
        strokeWith(cr, straw, 2.5);
    }
}

// A rock outline of a few corners, roughened, inside the canvas.
Polygon stoneShape(const Canvas& c, std::initializer_list<Point> unit, uint64_t seed) {
    Polygon p;
    for (const Point& q : unit)
        p.push_back({q.x * c.width(), q.y * c.height()});
    return roughen(p, std::min(c.width(), c.height()) * 0.03, std::min(c.width(), c.height()) * 0.1, seed);
}

// Same colours and outline width as paintRock in catalog_objects.cpp; change both to keep the
// stones alike.
RockStyle stoneStyle(uint64_t seed) {
    return {.base = Color::hex(0x7a6c62),
            .light = Color::hex(0xb3a596),
            .dark = Color::hex(0x2e2620),
            .outlineWidth = 4,
            .seed = seed};
}

// The round stone in pieces: a heap of shards where it broke.
void drawStone6Broken(Canvas& c) {
    const std::initializer_list<Point> pieces[] = {
        {{0.05, 0.75}, {0.2, 0.45}, {0.42, 0.55}, {0.38, 0.95}, {0.1, 0.95}},
        {{0.4, 0.6}, {0.55, 0.3}, {0.72, 0.42}, {0.68, 0.95}, {0.42, 0.95}},
        {{0.7, 0.5}, {0.88, 0.55}, {0.97, 0.85}, {0.85, 0.97}, {0.7, 0.95}},
        {{0.25, 0.2}, {0.4, 0.1}, {0.5, 0.3}, {0.33, 0.4}}};
    uint64_t seed = 31;
    for (const auto& p : pieces) {
        // Outline and surface share one seed, raised only after both have used it: 31 to 34 for
        // the four pieces.
        auto poly = stoneShape(c, p, seed);
        rock(c, poly, stoneStyle(seed++));
    }
}

void drawStoneHalf1(Canvas& c) {
    rock(c, stoneShape(c, {{0.1, 0.2}, {0.6, 0.05}, {0.75, 0.5}, {0.5, 0.95}, {0.08, 0.8}}, 41),
         stoneStyle(41));
}

void drawStoneHalf2(Canvas& c) {
    rock(c, stoneShape(c, {{0.3, 0.1}, {0.9, 0.2}, {0.92, 0.85}, {0.45, 0.95}, {0.25, 0.55}}, 43),
         stoneStyle(43));
}

const Picture kArena[] = {
    {"images/light.png", 428, 22, drawLightMale},
    {"images/light3.png", 428, 22, drawLightFemale},
    {"images/sheetcharacter/egg_sheet.png", 450, 360, drawEggSheet},
    {"images/sheetcharacter/straw.png", 77, 64, drawStrawNest},
    {"images/bird_baby.png", 35, 37, drawBabyIcon},
    {"images/egg.png", 28, 35, drawEggIcon},
    {"images/stone_6_broken.png", 480, 368, drawStone6Broken},
    {"images/stone_1_break_1.png", 100, 140, drawStoneHalf1},
    {"images/stone_1_break_2.png", 100, 140, drawStoneHalf2},
};

} // namespace

std::span<const Picture> arenaPictures() {
    return kArena;
}

} // namespace pictures
