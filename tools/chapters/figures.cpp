// The story's characters in their poses, the parts that the layouts put together (a body and its
// wings meeting at the pivots the layout gives), and the story's objects: hearts, thought bubbles,
// the idea, the lamp, the gem, the music note.
#include <cairo.h>

#include <cmath>

#include "chapters.h"

namespace chapters {
using namespace tzdraw;

namespace {

const Color kHero = Color::hex(0xe53935), kHeroBelly = Color::hex(0xfdd835);
const Color kMate = Color::hex(0xb9776a), kMateBelly = Color::hex(0xf6d5c4);
const Color kBeak = Color::hex(0xffa726), kBlush = Color::hex(0xff8a9a, 0.7), kHeart = Color::hex(0xf0466e);

enum class Eyes { Open, LookUp, Heart, Closed };

struct Bird {
    Color body = kHero, belly = kHeroBelly;
    bool facingLeft = false;
    bool flying = false;
    Eyes eyes = Eyes::Open;
    bool blush = false, lashes = false, flower = false;
    bool thinking = false; // a wing raised to the chin
    bool wings = true;     // false: the body alone (its wings are separate pictures)
    double wingUp = 0.8;   // flying: 0 down, 1 up
};

void heartPath(cairo_t* cr, double x, double y, double size) {
    double s = size / 2;
    cairo_move_to(cr, x, y + s * 0.9);
    cairo_curve_to(cr, x - s * 1.4, y - s * 0.1, x - s * 0.7, y - s * 1.2, x, y - s * 0.45);
    cairo_curve_to(cr, x + s * 0.7, y - s * 1.2, x + s * 1.4, y - s * 0.1, x, y + s * 0.9);
    cairo_close_path(cr);
}

void eye(cairo_t* cr, double x, double y, double r, Eyes kind, double lw, bool lashes) {
    if (kind == Eyes::Closed) {
        cairo_arc(cr, x, y, r * 0.8, 0.15 * M_PI, 0.85 * M_PI);
        setColor(cr, Color::hex(0x2b1a12));
        cairo_set_line_width(cr, lw * 1.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
        return;
    }
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    fillOutlined(cr, Color::hex(0xffffff), Color::hex(0x2b1a12), lw);
    if (kind == Eyes::Heart) {
        heartPath(cr, x, y, r * 1.3);
        setColor(cr, kHeart);
        cairo_fill(cr);
    } else {
        double py = kind == Eyes::LookUp ? y - r * 0.3 : y;
        cairo_arc(cr, x + r * 0.2, py, r * 0.58, 0, 2 * M_PI);
        setColor(cr, Color::hex(0x1b1410));
        cairo_fill(cr);
        cairo_arc(cr, x + r * 0.38, py - r * 0.25, r * 0.2, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xffffff));
        cairo_fill(cr);
    }
    if (lashes)
        for (int i = 0; i < 3; ++i) {
            double a = -M_PI / 2 + (i - 1) * 0.45 + 0.3;
            cairo_move_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
            cairo_line_to(cr, x + std::cos(a) * r * 1.45, y + std::sin(a) * r * 1.45);
            setColor(cr, Color::hex(0x2b1a12));
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
        }
}

// A wing from its root at (0, 0) reaching `len` along -x and a little up; drawn in the current space.
void wingShape(cairo_t* cr, double len, const Color& col, double lw) {
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -len * 0.25, -len * 0.55, -len * 0.8, -len * 0.6, -len, -len * 0.35);
    cairo_curve_to(cr, -len * 0.8, -len * 0.22, -len * 0.85, -len * 0.1, -len * 0.65, -len * 0.05);
    cairo_curve_to(cr, -len * 0.7, len * 0.05, -len * 0.4, len * 0.12, 0, 0);
    cairo_close_path(cr);
    setLinear(cr, {0, -len * 0.5}, {0, len * 0.1}, {{0, col.lighter(0.2)}, {1, col.darker(0.1)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    for (int i = 1; i <= 2; ++i) {
        cairo_move_to(cr, -len * 0.2 * i, -len * 0.05 * i);
        cairo_line_to(cr, -len * (0.35 + 0.2 * i), -len * (0.2 + 0.04 * i));
    }
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, lw * 0.6);
    cairo_stroke(cr);
}

// A bird filling a unit box (-0.5..0.5 each way), drawn in the current space.
void drawBird(cairo_t* cr, const Bird& b, double lw) {
    cairo_save(cr);
    if (b.facingLeft) cairo_scale(cr, -1, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Color wingCol = b.body.darker(0.12);
    double tilt = b.flying ? 0.0 : -0.35;
    // Tail.
    cairo_save(cr);
    cairo_rotate(cr, tilt);
    cairo_move_to(cr, -0.2, 0.12);
    cairo_line_to(cr, -0.48, 0.02);
    cairo_line_to(cr, -0.44, 0.14);
    cairo_line_to(cr, -0.49, 0.25);
    cairo_line_to(cr, -0.18, 0.24);
    cairo_close_path(cr);
    fillOutlined(cr, b.body.darker(0.2), lw);
    cairo_restore(cr);
    if (b.flying && b.wings) {
        cairo_save(cr);
        cairo_translate(cr, 0.02, -0.05);
        cairo_rotate(cr, M_PI * 0.5 - b.wingUp * 0.9);
        cairo_scale(cr, -1, 1);
        wingShape(cr, 0.42, wingCol.darker(0.15), lw);
        cairo_restore(cr);
    }
    // Body and belly.
    cairo_save(cr);
    cairo_rotate(cr, tilt * 0.5);
    ellipsePath(cr, 0, 0.08, 0.3, b.flying ? 0.22 : 0.3);
    setRadial(cr, {-0.05, -0.05}, 0.02, 0.4, {{0, b.body.lighter(0.2)}, {1, b.body.darker(0.1)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(b.body));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    ellipsePath(cr, 0.08, 0.15, 0.18, b.flying ? 0.12 : 0.19);
    setLinear(cr, {0, 0}, {0, 0.35}, {{0, b.belly.lighter(0.2)}, {1, b.belly}});
    cairo_fill(cr);
    cairo_restore(cr);
    if (!b.flying) {
        // Feet on the branch.
        for (double fx : {0.0, 0.1}) {
            cairo_move_to(cr, fx, 0.36);
            cairo_line_to(cr, fx + 0.02, 0.46);
            cairo_rel_line_to(cr, 0.06, 0);
        }
        setColor(cr, kBeak.darker(0.2));
        cairo_set_line_width(cr, lw * 1.3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    // Head, crest, face.
    double hx = b.flying ? 0.28 : 0.1, hy = b.flying ? -0.08 : -0.2, hr = b.flying ? 0.17 : 0.21;
    for (int i = 0; i < 3; ++i) {
        double a = -M_PI / 2 - 0.5 + i * 0.35;
        cairo_move_to(cr, hx + std::cos(a) * hr * 0.7, hy + std::sin(a) * hr * 0.7);
        cairo_line_to(cr, hx + std::cos(a - 0.2) * hr * 1.5, hy + std::sin(a - 0.2) * hr * 1.5);
        cairo_line_to(cr, hx + std::cos(a + 0.25) * hr * 0.9, hy + std::sin(a + 0.25) * hr * 0.9);
        cairo_close_path(cr);
        fillOutlined(cr, b.body.darker(0.1), lw);
    }
    cairo_arc(cr, hx, hy, hr, 0, 2 * M_PI);
    setRadial(cr, {hx - hr * 0.3, hy - hr * 0.4}, 0, hr * 1.3, {{0, b.body.lighter(0.25)}, {1, b.body}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(b.body));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    if (b.flower) {
        for (int i = 0; i < 5; ++i) {
            double a = i * 2 * M_PI / 5;
            cairo_arc(cr, hx - hr * 0.5 + std::cos(a) * hr * 0.22, hy - hr * 0.85 + std::sin(a) * hr * 0.22,
                      hr * 0.16, 0, 2 * M_PI);
            fillOutlined(cr, Color::hex(0xff80ab), lw * 0.7);
        }
        cairo_arc(cr, hx - hr * 0.5, hy - hr * 0.85, hr * 0.12, 0, 2 * M_PI);
        fillOutlined(cr, Color::hex(0xffeb3b), lw * 0.6);
    }
    // Beak.
    cairo_move_to(cr, hx + hr * 0.8, hy - hr * 0.15);
    cairo_line_to(cr, hx + hr * 1.7, hy + hr * 0.1);
    cairo_line_to(cr, hx + hr * 0.8, hy + hr * 0.4);
    cairo_close_path(cr);
    fillOutlined(cr, kBeak, lw);
    if (b.blush) {
        ellipsePath(cr, hx + hr * 0.25, hy + hr * 0.5, hr * 0.28, hr * 0.16);
        setColor(cr, kBlush);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The eye unmirrored, so its highlight stays up and to the right.
    double dir = b.facingLeft ? -1 : 1;
    eye(cr, dir * (hx + hr * 0.35), hy - hr * 0.15, hr * 0.36, b.eyes, lw * 0.8, b.lashes);
    if (b.flying && b.wings) {
        // The near wing, over the body.
        cairo_save(cr);
        if (b.facingLeft) cairo_scale(cr, -1, 1);
        cairo_translate(cr, 0.06, -0.02);
        cairo_rotate(cr, M_PI * 0.5 - b.wingUp * 1.1);
        cairo_scale(cr, -1, 1);
        wingShape(cr, 0.46, wingCol.lighter(0.1), lw);
        cairo_restore(cr);
    }
    if (!b.flying && b.wings) {
        cairo_save(cr);
        if (b.facingLeft) cairo_scale(cr, -1, 1);
        if (b.thinking) {
            // Raised to the chin, under the eye.
            cairo_translate(cr, -0.04, 0.12);
            cairo_scale(cr, -1, 1);
            cairo_rotate(cr, 0.25);
        } else {
            // Folded along the side, its tip back and down towards the tail.
            cairo_translate(cr, 0.12, 0.03);
            cairo_scale(cr, 1, -1);
            cairo_rotate(cr, 0.1);
        }
        wingShape(cr, 0.34, wingCol, lw);
        cairo_restore(cr);
    }
}

// Draws a figure into the canvas, filling it (the unit box scaled to the smaller side).
void figure(Canvas& c, const Bird& b) {
    cairo_t* cr = c.cr();
    double s = std::min(c.width(), c.height()) * 0.98;
    cairo_save(cr);
    cairo_translate(cr, c.width() / 2.0, c.height() / 2.0);
    cairo_scale(cr, s, s);
    drawBird(cr, b, 0.012);
    cairo_restore(cr);
}

Draw pose(Bird b) {
    return [b](Canvas& c, const DrawContext&) { figure(c, b); };
}

// A wing on its own, rooted at the pivot the layout gives it and filling the rest of the picture.
Draw wingPart(Color col) {
    return [col](Canvas& c, const DrawContext& ctx) {
        cairo_t* cr = c.cr();
        double w = c.width(), h = c.height();
        double rx = ctx.anchorX * w, ry = ctx.anchorY * h;
        bool reachesLeft = ctx.anchorX > 0.5;
        double len = std::max(rx, w - rx) * 0.96;
        cairo_save(cr);
        cairo_translate(cr, rx, ry);
        if (!reachesLeft) cairo_scale(cr, -1, 1);
        // The wing must stay inside the picture above its root.
        double fit = std::min(1.0, (ry * 0.98) / (len * 0.62));
        cairo_scale(cr, 1, fit);
        wingShape(cr, len, col, std::max(3.0, len * 0.035));
        cairo_restore(cr);
    };
}

// ---- Objects ----

void heart(Canvas& c, Color col, bool shine) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), s = std::min(w, h);
    heartPath(cr, w / 2, h * 0.52, s * 0.86);
    setRadial(cr, {w * 0.38, h * 0.35}, 0, s * 0.7,
              {{0, col.lighter(0.35)}, {0.7, col}, {1, col.darker(0.2)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, std::max(3.0, s * 0.035));
    cairo_stroke(cr);
    if (shine) {
        ellipsePath(cr, w * 0.33, h * 0.32, s * 0.09, s * 0.05);
        setColor(cr, Color::hex(0xffffff, 0.75));
        cairo_fill(cr);
    }
}

// A thought bubble: a round cloud with two small puffs trailing down-left towards the thinker.
void bubble(Canvas& c, double puff) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_new_path(cr);
    ellipsePath(cr, w * 0.56, h * 0.44, w * 0.4, h * 0.36);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_new_sub_path(cr);
        ellipsePath(cr, w * 0.56 + std::cos(a) * w * 0.36, h * 0.44 + std::sin(a) * h * 0.3, w * puff,
                    h * puff * 1.2);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, Color::hex(0x6d8fa6));
    cairo_set_line_width(cr, std::max(3.0, w * 0.012));
    cairo_stroke_preserve(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xffffff)}, {1, Color::hex(0xe3f2fd)}});
    cairo_fill(cr);
    for (auto [x, y, r] : {std::tuple{0.12, 0.86, 0.05}, std::tuple{0.04, 0.96, 0.03}}) {
        ellipsePath(cr, w * x, h * y, w * r, w * r);
        fillOutlined(cr, Color::hex(0xffffff), Color::hex(0x6d8fa6), std::max(2.0, w * 0.01));
    }
}

void idea(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    glow(c, {cx, cy}, r, Color::hex(0xfff59d, 0.8));
    cairo_new_path(cr);
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8 - M_PI / 2, rr = i % 2 ? r * 0.42 : r * 0.92;
        cairo_line_to(cr, cx + std::cos(a) * rr, cy + std::sin(a) * rr);
    }
    cairo_close_path(cr);
    fillOutlined(cr, Color::hex(0xffd54f), Color::hex(0xb8860b), std::max(2.0, r * 0.06));
}

void lamp(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    glow(c, {w / 2, h * 0.36}, std::min(w, h) * 0.5, Color::hex(0xfff9c4, 0.9));
    cairo_arc(cr, w / 2, h * 0.38, w * 0.3, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, w * 0.62, h * 0.7);
    cairo_line_to(cr, w * 0.38, h * 0.7);
    cairo_close_path(cr);
    setRadial(cr, {w * 0.42, h * 0.3}, 0, w * 0.4, {{0, Color::hex(0xffffff)}, {1, Color::hex(0xffee58)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0xb08d1a));
    cairo_set_line_width(cr, std::max(3.0, w * 0.03));
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(cr, {w * 0.36, h * (0.72 + 0.07 * i), w * 0.28, h * 0.06}, h * 0.02);
        fillOutlined(cr, Color::hex(0x90a4ae), std::max(2.0, w * 0.02));
    }
}

void gem(Canvas& c, Color col) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    glow(c, {w / 2, h / 2}, std::min(w, h) * 0.55, col.lighter(0.5).withAlpha(0.6));
    Polygon outline = {{w * 0.25, h * 0.12},
                       {w * 0.75, h * 0.12},
                       {w * 0.95, h * 0.38},
                       {w * 0.5, h * 0.92},
                       {w * 0.05, h * 0.38}};
    polygonPath(cr, outline);
    setLinear(cr, {0, 0}, {w, h}, {{0, col.lighter(0.5)}, {0.5, col}, {1, col.darker(0.3)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, std::max(3.0, w * 0.025));
    cairo_stroke(cr);
    // Facets.
    cairo_move_to(cr, w * 0.05, h * 0.38);
    cairo_line_to(cr, w * 0.95, h * 0.38);
    cairo_move_to(cr, w * 0.35, h * 0.12);
    cairo_line_to(cr, w * 0.3, h * 0.38);
    cairo_line_to(cr, w * 0.5, h * 0.92);
    cairo_line_to(cr, w * 0.7, h * 0.38);
    cairo_line_to(cr, w * 0.65, h * 0.12);
    setColor(cr, Color::hex(0xffffff, 0.6));
    cairo_set_line_width(cr, std::max(2.0, w * 0.012));
    cairo_stroke(cr);
    Polygon sparkle = {{w * 0.3, h * 0.2}, {w * 0.33, h * 0.27}, {w * 0.4, h * 0.3}, {w * 0.33, h * 0.33},
                       {w * 0.3, h * 0.4}, {w * 0.27, h * 0.33}, {w * 0.2, h * 0.3}, {w * 0.27, h * 0.27}};
    polygonPath(cr, sparkle);
    setColor(cr, Color::hex(0xffffff, 0.9));
    cairo_fill(cr);
}

// The couple as the hero dreams of them: two small birds side by side under a heart.
void birdLove(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), s = std::min(w * 0.5, h * 0.8);
    Bird hero{.eyes = Eyes::Closed, .blush = true};
    Bird mate{.body = kMate,
              .belly = kMateBelly,
              .facingLeft = true,
              .eyes = Eyes::Closed,
              .blush = true,
              .lashes = true};
    for (auto [b, x] : {std::pair{hero, 0.3}, std::pair{mate, 0.7}}) {
        cairo_save(cr);
        cairo_translate(cr, w * x, h * 0.6);
        cairo_scale(cr, s, s);
        drawBird(cr, b, 0.02);
        cairo_restore(cr);
    }
    heartPath(cr, w * 0.5, h * 0.18, h * 0.28);
    fillOutlined(cr, kHeart, std::max(2.0, h * 0.02));
}

void note(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Color col = Color::hex(0x7e57c2);
    ellipsePath(cr, w * 0.36, h * 0.78, w * 0.24, h * 0.13);
    fillOutlined(cr, col, std::max(2.0, w * 0.04));
    cairo_rectangle(cr, w * 0.53, h * 0.12, w * 0.09, h * 0.66);
    fillOutlined(cr, col, std::max(2.0, w * 0.04));
    cairo_move_to(cr, w * 0.6, h * 0.12);
    cairo_curve_to(cr, w * 0.85, h * 0.2, w * 0.95, h * 0.35, w * 0.8, h * 0.5);
    cairo_curve_to(cr, w * 0.85, h * 0.35, w * 0.75, h * 0.28, w * 0.6, h * 0.28);
    cairo_close_path(cr);
    fillOutlined(cr, col, std::max(2.0, w * 0.04));
}

// The emitter's particle: a white heart with soft edges (the emitter gives it its colour).
void particleHeart(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    heartPath(cr, w / 2, h * 0.52, std::min(w, h) * 0.8);
    setRadial(cr, {w / 2, h / 2}, 0, w * 0.5,
              {{0, Color::hex(0xffffff)}, {0.8, Color::hex(0xffffff, 0.9)}, {1, Color::hex(0xffffff, 0.5)}});
    cairo_fill(cr);
}

} // namespace

namespace {
void colours(Who who, Color& body, Color& belly) {
    body = who == Who::Hero ? kHero : who == Who::Mate ? kMate : Color::hex(0xffca28);
    belly = who == Who::Hero ? kHeroBelly : who == Who::Mate ? kMateBelly : Color::hex(0xfff3c4);
}
} // namespace

Draw storyBird(const Look& look) {
    Bird b;
    colours(look.who, b.body, b.belly);
    b.facingLeft = look.facingLeft, b.flying = look.flying, b.wings = look.wings;
    b.eyes = look.closedEyes ? Eyes::Closed : Eyes::Open;
    b.blush = look.blush;
    b.lashes = b.flower = look.who == Who::Mate;
    return pose(b);
}

Draw storyWing(Who who, bool dark) {
    Color body, belly;
    colours(who, body, belly);
    return wingPart(dark ? body.darker(0.25) : body.lighter(0.1));
}

const std::map<std::string, Draw>& figures() {
    static const std::map<std::string, Draw> all = {
        // The hero flying: his body and the two wings the layout hinges on it, and whole, large.
        {"bird_male1", pose({.facingLeft = true, .flying = true, .wings = false})},
        {"bird_male1_wing1", wingPart(kHero.lighter(0.1))},
        {"bird_male1_wing2", wingPart(kHero.darker(0.25))},
        {"bird_male5", pose({.flying = true, .wingUp = 1})},
        // The hero in the tree: in love, thinking of a gift, of the gem, dreaming of the two of them.
        {"bird_male2", pose({.eyes = Eyes::Heart, .blush = true})},
        {"bird_male3", pose({.eyes = Eyes::LookUp, .thinking = true})},
        {"bird_male24", pose({.eyes = Eyes::LookUp})},
        {"bird_male4", pose({.eyes = Eyes::Closed, .blush = true})},
        {"bird_male14", pose({.facingLeft = true, .eyes = Eyes::Heart, .blush = true})},
        // The mate.
        {"bird_female1",
         pose({.body = kMate, .belly = kMateBelly, .facingLeft = true, .lashes = true, .flower = true})},
        {"bird_female9", pose({.body = kMate,
                               .belly = kMateBelly,
                               .eyes = Eyes::Closed,
                               .blush = true,
                               .lashes = true,
                               .flower = true})},
        {"heart1", [](Canvas& c, const DrawContext&) { heart(c, kHeart, true); }},
        {"heart2", [](Canvas& c, const DrawContext&) { heart(c, Color::hex(0xff6f91), true); }},
        {"heart4", [](Canvas& c, const DrawContext&) { heart(c, Color::hex(0xe91e63), true); }},
        {"ellipse1", [](Canvas& c, const DrawContext&) { bubble(c, 0.1); }},
        {"ellipse2", [](Canvas& c, const DrawContext&) { bubble(c, 0.12); }},
        {"ytuong_icon", idea},
        {"lamp_icon", lamp},
        {"diamond", [](Canvas& c, const DrawContext&) { gem(c, Color::hex(0x26c6da)); }},
        {"diamond2", [](Canvas& c, const DrawContext&) { gem(c, Color::hex(0x4dd0e1)); }},
        {"bird_love", birdLove},
        {"note_music", note},
        {"particle_heart", particleHeart},
    };
    return all;
}

} // namespace chapters
