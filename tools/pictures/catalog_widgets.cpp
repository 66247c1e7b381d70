// Pictures of the pop-up boxes and widgets: frames, button faces and icons, the result panels'
// backdrops, stars and lights, the loading spinner, the talking bird with its bubble and the bar.
// One look throughout: warm parchment and amber light inside dark carved wood, as if lit by a torch
// in the cave.
#include "catalog.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pictures {
namespace {

using namespace tzdraw;

const Color kWood = Color::hex(0x6b3d1c), kWoodDark = Color::hex(0x2e1608), kWoodLight = Color::hex(0xa8693a);
const Color kAmber = Color::hex(0xffc14d), kEmber = Color::hex(0xe8641e);

Rect inset(const Canvas& c, double d) {
    return {d, d, c.width() - 2 * d, c.height() - 2 * d};
}

// A carved wooden rim, hollow: the frame every box panel stands in, over the box's own backdrop.
void woodFrame(Canvas& c, double rim, double radius) {
    panel(c, inset(c, 2),
          {.top = kWoodLight,
           .bottom = kWood,
           .border = kWoodDark,
           .borderWidth = 4,
           .radius = radius,
           .gloss = false});
    // Grain lines along the rim.
    cairo_t* cr = c.cr();
    Rng rng(31);
    cairo_save(cr);
    roundedRectPath(cr, inset(c, 4), radius);
    cairo_clip(cr);
    for (int i = 0; i < 40; ++i) {
        double y = rng.uniform(0, c.height());
        setColor(cr, kWoodDark.withAlpha(rng.uniform(0.1, 0.25)));
        cairo_set_line_width(cr, rng.uniform(1, 2.5));
        cairo_move_to(cr, 0, y);
        cairo_curve_to(cr, c.width() / 3.0, y + rng.uniform(-6, 6), 2 * c.width() / 3.0,
                       y + rng.uniform(-6, 6), c.width(), y + rng.uniform(-4, 4));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The inside is cut out: each box puts its own backdrop behind the frame.
    Rect in = inset(c, rim);
    double r = std::max(4.0, radius - rim / 2);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    roundedRectPath(cr, in, r);
    cairo_fill(cr);
    cairo_restore(cr);
    roundedRectPath(cr, in, r);
    setColor(cr, kWoodDark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    roundedRectPath(cr, inset(c, rim - 5), r + 4);
    setColor(cr, Color::hex(0xffd27a, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Brass studs at the corners.
    for (double sx : {rim / 2 + 2, c.width() - rim / 2 - 2})
        for (double sy : {rim / 2 + 2, c.height() - rim / 2 - 2}) {
            cairo_arc(cr, sx, sy, rim * 0.28, 0, 2 * M_PI);
            setRadial(cr, {sx - 2, sy - 2}, 0, rim * 0.3,
                      {{0, Color::hex(0xfff0b0)}, {1, Color::hex(0x9a6a1c)}});
            cairo_fill(cr);
        }
}

void drawFrame(Canvas& c) {
    woodFrame(c, 30, 34);
}

// The title plate: a wooden board with an amber inlay the title is written on.
void drawFrameTitle(Canvas& c) {
    panel(c, inset(c, 3),
          {.top = kWoodLight,
           .bottom = kWood,
           .border = kWoodDark,
           .borderWidth = 4,
           .radius = c.height() / 2.0 - 4,
           .shadow = 0,
           .gloss = true});
    Rect in = inset(c, 14);
    panel(c, in,
          {.top = Color::hex(0xe3892f),
           .bottom = Color::hex(0x9c4a14),
           .border = kWoodDark,
           .borderWidth = 2,
           .radius = in.h / 2,
           .gloss = true});
}

// The light button face the box buttons' black labels stand on.
void drawButtonWhite(Canvas& c) {
    panel(c, inset(c, 2),
          {.top = Color::hex(0xfff6dc),
           .bottom = Color::hex(0xe9c68a),
           .border = kWoodDark,
           .borderWidth = 4,
           .radius = 26,
           .gloss = true});
}

// A round wooden button with a glyph drawn by `glyph`.
void roundButton(Canvas& c, Color top, Color bottom, void (*glyph)(cairo_t*, double, double, double)) {
    cairo_t* cr = c.cr();
    double cx = c.width() / 2.0, cy = c.height() / 2.0, r = std::min(cx, cy) - 2;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColor(cr, kWoodDark);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r - 3.5, 0, 2 * M_PI);
    setLinear(cr, {0, cy - r}, {0, cy + r}, {{0, top}, {1, bottom}});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - r * 0.35, r * 0.55, M_PI, 2 * M_PI);
    setColor(cr, Color::hex(0xffffff, 0.25));
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    glyph(cr, cx, cy, r);
}

void crossGlyph(cairo_t* cr, double cx, double cy, double r) {
    double d = r * 0.38;
    for (auto [w, col] :
         {std::pair{r * 0.36, Color::hex(0x3a1405)}, std::pair{r * 0.2, Color::hex(0xfff1d0)}}) {
        cairo_move_to(cr, cx - d, cy - d);
        cairo_line_to(cr, cx + d, cy + d);
        cairo_move_to(cr, cx + d, cy - d);
        cairo_line_to(cr, cx - d, cy + d);
        setColor(cr, col);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}

void backGlyph(cairo_t* cr, double cx, double cy, double r) {
    double d = r * 0.4;
    for (auto [w, col] :
         {std::pair{r * 0.3, Color::hex(0x3a1405)}, std::pair{r * 0.16, Color::hex(0xfff1d0)}}) {
        cairo_move_to(cr, cx + d * 0.2, cy - d);
        cairo_line_to(cr, cx - d * 0.8, cy);
        cairo_line_to(cr, cx + d * 0.2, cy + d);
        cairo_move_to(cr, cx - d * 0.8, cy);
        cairo_line_to(cr, cx + d, cy);
        setColor(cr, col);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}

void drawBtnClose(Canvas& c) {
    roundButton(c, Color::hex(0xf2673a), Color::hex(0xa82a12), crossGlyph);
}
void drawBtnBack(Canvas& c) {
    roundButton(c, Color::hex(0xf7b545), Color::hex(0xb0621a), backGlyph);
}

// Two upright bars, dark under light like the cross.
void pauseGlyph(cairo_t* cr, double cx, double cy, double r) {
    double d = r * 0.22, h = r * 0.36;
    for (auto [w, col] :
         {std::pair{r * 0.34, Color::hex(0x3a1405)}, std::pair{r * 0.18, Color::hex(0xfff1d0)}}) {
        for (double x : {cx - d, cx + d}) {
            cairo_move_to(cr, x, cy - h);
            cairo_line_to(cr, x, cy + h);
        }
        setColor(cr, col);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}
void drawBtnPause(Canvas& c) {
    roundButton(c, Color::hex(0xf7b545), Color::hex(0xb0621a), pauseGlyph);
}

// The heads-up display's life: a heart, full (red) or spent (grey), with a dark rim.
void heart(Canvas& c, Color top, Color bottom) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    auto path = [&](double in) {
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2, h - 2 - in);
        cairo_curve_to(cr, -w * 0.05 + in, h * 0.55, w * 0.05 + in, -h * 0.05 + in, w / 2,
                       h * 0.3 + in * 0.5);
        cairo_curve_to(cr, w * 0.95 - in, -h * 0.05 + in, w * 1.05 - in, h * 0.55, w / 2, h - 2 - in);
        cairo_close_path(cr);
    };
    path(0);
    setColor(cr, kWoodDark);
    cairo_fill(cr);
    path(2.5);
    setLinear(cr, {0, 0}, {0, h}, {{0, top}, {1, bottom}});
    cairo_fill(cr);
    cairo_arc(cr, w * 0.3, h * 0.32, w * 0.08, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xffffff, 0.5));
    cairo_fill(cr);
}
void drawHeartFull(Canvas& c) {
    heart(c, Color::hex(0xff5a4a), Color::hex(0xb0181a));
}
void drawHeartSpent(Canvas& c) {
    heart(c, Color::hex(0x9a9a9a), Color::hex(0x5a5a5a));
}

// A little pile of seeds, the flock's food.
void drawFood(Canvas& c) {
    cairo_t* cr = c.cr();
    Rng rng(7);
    for (int i = 0; i < 14; ++i) {
        double x = rng.uniform(5, c.width() - 5), y = rng.uniform(c.height() * 0.35, c.height() - 4);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, rng.uniform(0, M_PI));
        cairo_scale(cr, 4, 2.4);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        setColor(cr, kWoodDark);
        cairo_fill_preserve(cr);
        setColor(cr, Color::hex(rng.uniform(0, 1) < 0.5 ? 0xe8b04a : 0xc98a2e));
        cairo_fill(cr);
    }
}

// Rays of warm light turning behind the level-complete panel.
void drawEffectLight(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.width() / 2.0, cy = c.height() / 2.0, r = cx;
    const int rays = 16;
    for (int i = 0; i < rays; ++i) {
        double a0 = i * 2 * M_PI / rays, a1 = a0 + M_PI / rays * 0.8;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, r, a0, a1);
        cairo_close_path(cr);
        setRadial(cr, {cx, cy}, 0, r, {{0, Color::hex(0xfff2b0, 0.9)}, {1, Color::hex(0xffb040, 0)}});
        cairo_fill(cr);
    }
    glow(c, {cx, cy}, r * 0.45, Color::hex(0xfff6d0, 0.8));
}

// The panels' backdrops: a lit cave opening for a win, a dim one for a loss.
void caveBackdrop(Canvas& c, Color deep, Color warm, uint64_t seed) {
    Canvas inner(c.width(), c.height());
    cave(inner, {.deep = deep, .warm = warm, .ceiling = 0.2, .floor = 0.2, .seed = seed});
    cairo_t* cr = c.cr();
    cairo_save(cr);
    roundedRectPath(cr, inset(c, 1), 16);
    cairo_clip(cr);
    cairo_set_source_surface(cr, inner.surface(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}
void drawBgComplete(Canvas& c) {
    caveBackdrop(c, Color::hex(0x3a1c0a), Color::hex(0xd98a34), 21);
    glow(c, {c.width() / 2.0, c.height() * 0.45}, 220, Color::hex(0xffd27a, 0.5));
}
void drawBgGameover(Canvas& c) {
    caveBackdrop(c, Color::hex(0x120a10), Color::hex(0x4a2c3a), 22);
    glow(c, {c.width() / 2.0, c.height() * 0.5}, 200, Color::hex(0x7a5cff, 0.15));
}

// The hero, proud on a win and dazed on a loss.
void drawBirdComplete(Canvas& c) {
    double w = c.width(), h = c.height();
    glow(c, {w / 2, h / 2}, h * 0.45, Color::hex(0xffe08a, 0.45));
    bird(c, {.at = {w / 2 - 15, h / 2 + 10}, .size = 190, .wing = 1.0, .angle = -0.2});
    bird(c, {.at = {w / 2 + 110, h / 2 - 40},
             .size = 80,
             .body = Color::hex(0x3f8fd8),
             .belly = Color::hex(0xbfe3ff),
             .wing = 0.8,
             .angle = -0.3});
}
void drawBirdGameover(Canvas& c) {
    double w = c.width(), h = c.height();
    bird(c, {.at = {w / 2, h * 0.62}, .size = 150, .wing = 0.0, .angle = 0.5});
    // Stars circling the dazed head.
    cairo_t* cr = c.cr();
    for (int i = 0; i < 3; ++i) {
        double a = i * 2.1, x = w / 2 + std::cos(a) * 50, y = h * 0.28 + std::sin(a) * 14;
        cairo_arc(cr, x, y, 7, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xffd85a));
        cairo_fill(cr);
    }
}

void starPath(cairo_t* cr, double cx, double cy, double r) {
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
        double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr * 0.97;
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
}
void star(Canvas& c, Color top, Color bottom, Color edge) {
    cairo_t* cr = c.cr();
    double cx = c.width() / 2.0, cy = c.height() / 2.0 + 2, r = c.height() / 2.0 - 3;
    starPath(cr, cx, cy, r);
    setLinear(cr, {0, cy - r}, {0, cy + r}, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, edge);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
}
void drawStarFull(Canvas& c) {
    star(c, Color::hex(0xfff27a), Color::hex(0xf09a16), Color::hex(0x7a3a06));
}
void drawStarEmpty(Canvas& c) {
    star(c, Color::hex(0x7a5a44), Color::hex(0x4a3020), Color::hex(0x2a1608));
}

// The game-over box's lights: a low ember glow and a cold beam from above.
void drawLight2(Canvas& c) {
    glow(c, {c.width() / 2.0, c.height() / 2.0}, c.width() / 2.0, Color::hex(0xff8a3a, 0.55));
}
void drawLight1(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_move_to(cr, w * 0.4, 0);
    cairo_line_to(cr, w * 0.6, 0);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xe8e0ff, 0.6)}, {1, Color::hex(0xc0b0ff, 0)}});
    cairo_fill(cr);
}

// The loading cover's spinner: eight amber beads fading round the circle.
void drawIconLoading(Canvas& c) {
    cairo_t* cr = c.cr();
    double cx = c.width() / 2.0, cy = c.height() / 2.0, r = cx - 9;
    for (int i = 0; i < 8; ++i) {
        double a = -M_PI / 2 + i * M_PI / 4, t = i / 7.0;
        cairo_arc(cr, cx + std::cos(a) * r, cy + std::sin(a) * r, 4 + 3 * t, 0, 2 * M_PI);
        setColor(cr, kEmber.mix(kAmber, t).withAlpha(0.3 + 0.7 * t));
        cairo_fill(cr);
    }
}

// The talking bird: the hero perched on a ledge, beak open, one wing raised as it speaks.
void drawBirdTalk(Canvas& c) {
    double w = c.width(), h = c.height();
    // The bird stands in the left part: the picture's right half hangs past the screen's edge.
    Polygon ledge = roughen(
        std::vector<Point>{{10, h - 80}, {w * 0.6, h - 95}, {w * 0.62, h - 4}, {20, h - 4}}, 6, 18, 9);
    rock(c, ledge, {.seed = 4});
    glow(c, {w * 0.3, h * 0.45}, h * 0.42, Color::hex(0xffc870, 0.35));
    bird(c, {.at = {w * 0.3, h * 0.5}, .size = 200, .wing = 0.85, .facingLeft = true, .angle = 0.05});
}

// The speech bubble, pointing down-right toward the bird.
void drawTalkFrame(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rect body{6, 6, w - 12, h - 60};
    roundedRectPath(cr, body, 40);
    cairo_move_to(cr, w * 0.62, body.y + body.h - 2);
    cairo_line_to(cr, w * 0.9, h - 6);
    cairo_line_to(cr, w * 0.78, body.y + body.h - 2);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xfffaf0)}, {1, Color::hex(0xf4dcb0)}});
    cairo_fill_preserve(cr);
    setColor(cr, kWoodDark);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// The progress bar: a dark groove, an amber fill and the rounded mask that shapes it.
void drawBarBg(Canvas& c) {
    panel(c, inset(c, 1),
          {.top = Color::hex(0x2a1406),
           .bottom = Color::hex(0x4a2610),
           .border = kWoodDark,
           .borderWidth = 2,
           .radius = c.height() / 2.0 - 1,
           .gloss = false});
}
void drawBarFill(Canvas& c) {
    fillVertical(c, Color::hex(0xffe07a), Color::hex(0xe8641e));
    cairo_t* cr = c.cr();
    cairo_rectangle(cr, 0, 2, c.width(), c.height() * 0.3);
    setColor(cr, Color::hex(0xffffff, 0.3));
    cairo_fill(cr);
}
void drawBarMask(Canvas& c) {
    cairo_t* cr = c.cr();
    fillVertical(c, Color::hex(0x000000), Color::hex(0x000000));
    roundedRectPath(cr, inset(c, 3), c.height() / 2.0 - 3);
    setColor(cr, Color::hex(0xffffff));
    cairo_fill(cr);
}

const Picture kPictures[] = {
    {"images/frame1.png", 684, 485, drawFrame},
    {"images/frame_title1.png", 508, 111, drawFrameTitle},
    {"images/button/frame_button_white.png", 231, 85, drawButtonWhite},
    {"images/button/btn_close.png", 51, 52, drawBtnClose},
    {"images/button/btn_back.png", 84, 85, drawBtnBack},
    {"images/button/btn_pause.png", 44, 45, drawBtnPause},
    {"images/heart1.png", 30, 26, drawHeartFull},
    {"images/heart2.png", 30, 26, drawHeartSpent},
    {"images/food.png", 30, 24, drawFood},
    {"images/effect_light.png", 680, 680, drawEffectLight},
    {"images/bg_box_complete.png", 619, 350, drawBgComplete},
    {"images/bg_box_gameover.png", 619, 350, drawBgGameover},
    {"images/bird_complete.png", 389, 294, drawBirdComplete},
    {"images/bird_gameover.png", 189, 270, drawBirdGameover},
    {"images/star1.png", 70, 66, drawStarFull},
    {"images/star2.png", 70, 66, drawStarEmpty},
    {"images/light1.png", 254, 274, drawLight1},
    {"images/light2.png", 248, 79, drawLight2},
    {"images/iconloading.png", 70, 70, drawIconLoading},
    {"images/birdtalk.png", 419, 317, drawBirdTalk},
    {"images/talkframe.png", 353, 266, drawTalkFrame},
    {"images/bar/bar_bg.png", 230, 30, drawBarBg},
    {"images/bar/bar_fill.png", 230, 30, drawBarFill},
    {"images/bar/bar_mask.png", 230, 30, drawBarMask},
};

} // namespace

std::span<const Picture> widgetPictures() {
    return kPictures;
}

void boxWoodFrame(tzdraw::Canvas& c, double rim, double radius) {
    woodFrame(c, rim, radius);
}
void boxTitlePlate(tzdraw::Canvas& c) {
    drawFrameTitle(c);
}
void boxRoundButton(tzdraw::Canvas& c, tzdraw::Color top, tzdraw::Color bottom, Glyph glyph) {
    roundButton(c, top, bottom, glyph);
}

} // namespace pictures
