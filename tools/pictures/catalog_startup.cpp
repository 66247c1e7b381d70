// Pictures the start-up shows before anything else: the splash card and the loading icon.
#include "catalog.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pictures {
namespace {

using namespace tzdraw;

// The title card behind the loading scene: the game's name over a warm-lit cave.
void drawSplash(Canvas& c) {
    double w = c.width(), h = c.height();
    // The cave goes down first, as the light, embers, name and birds are painted over it in turn.
    cave(c, {.deep = Color::hex(0x170b05),
             .warm = Color::hex(0xa4561e),
             .rock = {.base = Color::hex(0x5c3820),
                      .light = Color::hex(0x8f5c33),
                      .dark = Color::hex(0x1f1109),
                      .outlineWidth = 3,
                      .grain = 1,
                      .seed = 11},
             .ceiling = 0.16,
             .floor = 0.16,
             .seed = 2017});
    glow(c, {w / 2, h * 0.47}, 460, Color::hex(0xffb44a, 0.55));
    // A few embers drifting up through the light.
    Rng rng(5);
    for (int i = 0; i < 70; ++i) {
        double x = rng.uniform(w * 0.1, w * 0.9), y = rng.uniform(h * 0.25, h * 0.8);
        glow(c, {x, y}, rng.uniform(2, 6), Color::hex(0xffd27a, rng.uniform(0.3, 0.8)));
    }
    TextStyle title{.x = w / 2,
                    .y = h * 0.45,
                    .size = 168,
                    .font = "DejaVuSerif-Bold.ttf",
                    .fill = Color::hex(0xfff1c1),
                    .outline = Color::hex(0x3b1a07),
                    .outlineWidth = 7,
                    .shadow = Color::hex(0x000000, 0.55),
                    .shadowOffset = {7, 10},
                    .fillBottom = Color::hex(0xe9932c)};
    Rect ink = measure(c, "Tarrik Zuve", title);
    // Shrinks a name wider than 86% of the card, taking width to grow in step with font size. On a
    // 1280 card the limit is 1100.8, so a measured 1200 would bring size 168 down to about 154.
    if (ink.w > w * 0.86) title.size *= w * 0.86 / ink.w;
    // The rectangle is taken again from the drawn label, since the first one is stale after a
    // shrink. The underline and birds are all placed from it and so follow the name.
    ink = label(c, "Tarrik Zuve", title);
    // An underline of light and the hero flying over the name.
    cairo_t* cr = c.cr();
    double ly = ink.y + ink.h + 34;
    // The gradient runs across the name's own width and is clear at both ends, so the bar has no
    // hard edge.
    setLinear(cr, {ink.x, 0}, {ink.x + ink.w, 0},
              {{0, Color::hex(0xffd27a, 0)}, {0.5, Color::hex(0xffe6a6, 0.9)}, {1, Color::hex(0xffd27a, 0)}});
    cairo_rectangle(cr, ink.x, ly, ink.w, 4);
    cairo_fill(cr);
    bird(c, {.at = {ink.x + ink.w + 10, ink.y - 30}, .size = 92, .wing = 0.9, .angle = -0.25});
    bird(c, {.at = {ink.x - 40, ink.y + 10},
             .size = 54,
             .body = Color::hex(0x3f8fd8),
             .belly = Color::hex(0xbfe3ff),
             .wing = 0.2,
             .angle = -0.15});
    bird(c, {.at = {ink.x + 70, ink.y - 60},
             .size = 40,
             .body = Color::hex(0x57b54a),
             .belly = Color::hex(0xd8f2b0),
             .wing = 0.6,
             .angle = -0.1});
}

// The loading icon the reloading scene turns: twelve spokes fading round the circle.
void drawLoadIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.width() / 2.0, cy = c.height() / 2.0;
    // The margin of 9 leaves room for the round caps: half of the 17 wide stroke is 8.5. On 130 x
    // 127 the spokes end at 54.5 and their caps at 63, inside the half height of 63.5.
    double outer = std::min(cx, cy) - 9, inner = outer * 0.5;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int spokes = 12;
    for (int i = 0; i < spokes; ++i) {
        // The first spoke points up and the rest follow clockwise. Dividing by 11 rather than 12
        // lets t reach exactly 1 on the last, brightest spoke.
        double a = -M_PI / 2 + i * 2 * M_PI / spokes, t = double(i) / (spokes - 1);
        Point p0{cx + std::cos(a) * inner, cy + std::sin(a) * inner};
        Point p1{cx + std::cos(a) * outer, cy + std::sin(a) * outer};
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        setColor(cr, Color::hex(0x2a1206, 0.25 + 0.6 * t));
        cairo_set_line_width(cr, 17);
        // The path is kept for the narrower stroke on top, which leaves a dark rim 2.5 wide on
        // each side.
        cairo_stroke_preserve(cr);
        setColor(cr, Color::hex(0xffc65a).mix(Color::hex(0xe8641e), 1 - t).withAlpha(0.2 + 0.8 * t));
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
    }
    glow(c, {cx, cy}, inner * 0.75, Color::hex(0xffd98a, 0.6));
}

// Another catalog has a table of this name too; the unnamed namespace keeps them apart at link
// time.
const Picture kPictures[] = {
    {"wex2017logo.png", 1280, 720, drawSplash},
    {"images/iconload.png", 130, 127, drawLoadIcon},
};

} // namespace

std::span<const Picture> startupPictures() {
    // The span only points at the table, which lives as long as the program, so callers may keep
    // it.
    return kPictures;
}

} // namespace pictures
