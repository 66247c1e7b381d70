// The pictures of the story's nights: the nest with the predators creeping up (snakes, scorpions,
// spiders, mice, a hawk, a cat's eyes) and their shadows, the hit flashes of the fight, the moon,
// the sweat of the mate, the chicks and the white speed lines (chapter 7); the dark wood with its
// bananas, the hero carrying a worm home and the thought of home in his bubble (chapter 8).
#include <cairo.h>

#include <cmath>

#include "chapters.h"

namespace chapters {
using namespace tzdraw;

namespace {

// Near-black brown shared by the pupils, the brows and the spider's edge. Shapes that should look
// softer take outlineOf of their own colour instead.
const Color kInk = Color::hex(0x1b1410);

// Outline width follows the shorter side so that a picture keeps its look at the size the layouts
// ask for: 300 by 200 gives 200 * 0.025 = 5. Below 80 pixels the floor of 2 takes over and the
// lines grow heavier relative to the shape.
double lineOf(const Canvas& c) {
    return std::max(2.0, std::min(c.width(), c.height()) * 0.025);
}

// A night sky over the forest floor: deep blue to violet, a few stars, dark hills.
void nightSky(Canvas& c, uint32_t top, uint32_t bottom, uint64_t seed, bool fight) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    fillVertical(c, Color::hex(top), Color::hex(bottom));
    // The caller's seed fixes the star field, and night() passes a different one for bg5, bg6 and
    // bg7. Every star takes four numbers in the order x, y, radius, opacity, so an extra draw or a
    // changed order moves all the stars after it.
    Rng rng(seed);
    for (int i = 0; i < 70; ++i) {
        // Stars stop at 0.55 of the height, just above the highest point the hills can reach: 0.62
        // - 0.05 = 0.57.
        double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.55), r = rng.uniform(1, 2.6);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xffffff, rng.uniform(0.4, 0.9)));
        cairo_fill(cr);
    }
    // The fight's orange glow goes on after the stars and before the hills, so it lights the sky
    // while the hills stay dark silhouettes in front of it.
    if (fight) glow(c, {w / 2, h / 2}, h * 0.6, Color::hex(0xff7043, 0.35));
    // The far ridge is painted first and the nearer, darker one over it, 0.08 of the height lower.
    // At the left edge the far ridge stands at 0.62 h and the near one at 0.70 h + sin(1) * 0.05
    // h, about 0.74 h.
    for (int layer = 0; layer < 2; ++layer) {
        cairo_move_to(cr, 0, h);
        // Nine points, i from 0 to 8, make the ridge run from exactly 0 to w. With the two bottom
        // corners the path closes into a filled shape without a gap at the right edge.
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, w * i / 8, h * (0.62 + 0.08 * layer) + std::sin(i * 1.7 + layer) * h * 0.05);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColor(cr, Color::hex(layer ? 0x0d1326 : 0x18213d));
        cairo_fill(cr);
    }
}

// Drawn for moon3, moon4 and moon5 alike. The unused DrawContext gives it the signature the
// night() table stores, as with the other functions listed there by name.
void moon(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    glow(c, {w / 2, h / 2}, w / 2, Color::hex(0xfff9c4, 0.5));
    cairo_t* cr = c.cr();
    // The radius comes from the width alone, so the disc is whole only while the height is at
    // least 0.64 of the width.
    cairo_arc(cr, w / 2, h / 2, w * 0.32, 0, 2 * M_PI);
    // The light centre lies up and to the left of the disc's own centre, which leaves the lower
    // right rim the deeper yellow.
    setRadial(cr, {w * 0.45, h * 0.45}, 0, w * 0.32, {{0, Color::hex(0xfffde7)}, {1, Color::hex(0xfff176)}});
    cairo_fill(cr);
    // Centre x, centre y and radius of the darker spots. On a square canvas the farthest spot edge
    // is about 0.19 w from the middle, well inside the disc's 0.32 w.
    for (auto [x, y, r] :
         {std::tuple{0.42, 0.4, 0.06}, std::tuple{0.58, 0.56, 0.05}, std::tuple{0.5, 0.64, 0.03}}) {
        cairo_arc(cr, w * x, h * y, w * r, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xf9e07a));
        cairo_fill(cr);
    }
}

// Two glowing slit eyes in the dark.
void catEye(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // The order is glow, iris, pupil, because each covers the one before. The irises span 0.08 to
    // 0.42 and 0.58 to 0.92 of the width, so they cannot touch.
    for (double x : {0.25, 0.75}) {
        glow(c, {w * x, h / 2}, h * 0.5, Color::hex(0xeeff41, 0.4));
        ellipsePath(cr, w * x, h / 2, w * 0.17, h * 0.34);
        setColor(cr, Color::hex(0xeeff41));
        cairo_fill(cr);
        ellipsePath(cr, w * x, h / 2, w * 0.03, h * 0.28);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
}

// A soft dark oval under a creature (drawn for a multiply blend).
void shadow(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    ellipsePath(cr, w / 2, h / 2, w * 0.48, h * 0.45);
    // The fade is circular and uses the oval's horizontal radius, so it reaches zero at the left
    // and right tips. Opacity sets the darkness: when a record asks for multiply, drawOne puts
    // white underneath, and the centre's red channel becomes 58 * 0.75 + 255 * 0.25, about 107.
    setRadial(cr, {w / 2, h / 2}, 0, w * 0.48,
              {{0, Color::hex(0x3a3550, 0.75)}, {1, Color::hex(0x3a3550, 0)}});
    cairo_fill(cr);
}

// All parts scale with r, and the brow reaches more than 1.3 r above the centre, so callers must
// leave that much room. It returns with the ink colour and a thin line width still set; a caller
// that strokes afterwards has to set its own, as snake does for the tongue.
void angryEye(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    fillOutlined(cr, Color::hex(0xffee58), kInk, r * 0.25);
    cairo_arc(cr, x, y, r * 0.45, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xd50000));
    cairo_fill(cr);
    cairo_move_to(cr, x - r * 1.2, y - r * 1.3);
    cairo_line_to(cr, x + r * 1.1, y - r * 0.6);
    setColor(cr, kInk);
    cairo_set_line_width(cr, r * 0.35);
    cairo_stroke(cr);
}

// A snake rearing up to the right, its body in S curves.
void snake(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    Color body = Color::hex(0x7cb342);
    cairo_move_to(cr, w * 0.04, h * 0.8);
    cairo_curve_to(cr, w * 0.25, h * 0.55, w * 0.4, h * 1.0, w * 0.6, h * 0.75);
    cairo_curve_to(cr, w * 0.75, h * 0.55, w * 0.7, h * 0.35, w * 0.78, h * 0.3);
    // The body is one path stroked twice, first in the edge colour and then narrower by lw on both
    // sides. At 300 by 200, lw is 5 and the widths are 40 and 30. With lw at its floor of 2, the
    // canvas must be more than 20 pixels high for any body colour to remain.
    cairo_set_line_width(cr, h * 0.2);
    // The round cap finishes the tail and stays set for the tongue as well. It does not reach
    // other pictures, since drawOne makes a new canvas for each.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, outlineOf(body));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, h * 0.2 - 2 * lw);
    setColor(cr, body);
    cairo_stroke(cr);
    // The head has to follow the body: the neck ends at (0.78, 0.3), inside this ellipse, so its
    // cap is hidden.
    ellipsePath(cr, w * 0.82, h * 0.25, w * 0.14, h * 0.17);
    fillOutlined(cr, body.lighter(0.1), lw);
    angryEye(cr, w * 0.85, h * 0.2, h * 0.05);
    // The forked tongue is one line: out to the lower tip at 0.99, back to the fork at 0.97, then
    // out to the upper tip.
    cairo_move_to(cr, w * 0.95, h * 0.3);
    cairo_line_to(cr, w * 0.99, h * 0.33);
    cairo_line_to(cr, w * 0.97, h * 0.3);
    cairo_line_to(cr, w * 0.99, h * 0.27);
    setColor(cr, Color::hex(0xe53935));
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
}

// A scorpion seen from the side, tail curled over its back.
void scorpion(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    Color body = Color::hex(0xa1522d);
    // Legs come before the body, which then hides their upper ends: they start at 0.7 h, and the
    // body covers 0.53 h to 0.83 h at its middle.
    for (int i = 0; i < 3; ++i) {
        double x = w * (0.3 + 0.14 * i);
        cairo_move_to(cr, x, h * 0.7);
        cairo_line_to(cr, x - w * 0.06, h * 0.95);
        setColor(cr, outlineOf(body));
        cairo_set_line_width(cr, lw * 1.4);
        cairo_stroke(cr);
    }
    ellipsePath(cr, w * 0.45, h * 0.68, w * 0.28, h * 0.15);
    fillOutlined(cr, body, lw);
    // The tail starts inside the body in the same colour, so its root merges with it. It must be
    // stroked after the body, or the body's outline would cut across the root.
    cairo_move_to(cr, w * 0.2, h * 0.68);
    cairo_curve_to(cr, w * 0.02, h * 0.5, w * 0.05, h * 0.05, w * 0.3, h * 0.1);
    cairo_set_line_width(cr, h * 0.1);
    setColor(cr, body);
    cairo_stroke(cr);
    // The sting's base runs from 0.02 h to 0.2 h at x = 0.3 w and covers the blunt tail end, which
    // spans only 0.05 h to 0.15 h there.
    Point sting[] = {{w * 0.3, h * 0.02}, {w * 0.42, h * 0.12}, {w * 0.3, h * 0.2}};
    polygonPath(cr, sting);
    fillOutlined(cr, Color::hex(0x3e2723), lw);
    for (double y : {0.55, 0.8}) {
        ellipsePath(cr, w * 0.85, h * y, w * 0.1, h * 0.08);
        fillOutlined(cr, body.lighter(0.15), lw);
    }
    angryEye(cr, w * 0.68, h * 0.6, h * 0.05);
}

// A round black spider with eight legs and red eyes.
void spider(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    for (int i = 0; i < 4; ++i)
        for (int side : {-1, 1}) {
            // Spreads the four legs of a side from top to bottom: a is -0.5, -0.17, 0.16 and 0.49.
            // The first leg has its knee at 0.15 h and its foot at 0.35 h, the last its knee at
            // about 0.55 h and its foot at about 0.85 h.
            double a = (-0.5 + i * 0.33);
            cairo_move_to(cr, w / 2, h * 0.55);
            cairo_line_to(cr, w / 2 + side * w * 0.3, h * (0.35 + a * 0.4));
            cairo_line_to(cr, w / 2 + side * w * 0.46, h * (0.6 + a * 0.5));
            setColor(cr, Color::hex(0x212121));
            cairo_set_line_width(cr, lw * 1.3);
            cairo_stroke(cr);
        }
    // The body is drawn over the legs because all eight start at its centre. Its radius uses the
    // shorter side, so it stays round and on the canvas whatever the proportions.
    cairo_arc(cr, w / 2, h * 0.55, std::min(w, h) * 0.26, 0, 2 * M_PI);
    fillOutlined(cr, Color::hex(0x37474f), kInk, lw);
    for (double x : {0.42, 0.58})
        angryEye(cr, w * x, h * 0.5, std::min(w, h) * 0.06);
}

// The thread runs from edge to edge, so it has no visible ends inside the picture. Its width is a
// fixed 2 pixels and does not grow with the canvas.
void silk(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    // Dividing by 2.0 keeps the half pixel and so the true middle: a width of 5 gives 2.5.
    cairo_move_to(cr, c.width() / 2.0, 0);
    cairo_line_to(cr, c.width() / 2.0, c.height());
    setColor(cr, Color::hex(0xeceff1, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A grey mouse facing left, crouched and ready.
void mouse(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    Color fur = Color::hex(0x8d8d99);
    // Tail, body, head, ear, nose, eye: painted back to front. The tail's root at (0.85, 0.75)
    // lies inside the body ellipse and disappears under it.
    cairo_move_to(cr, w * 0.85, h * 0.75);
    cairo_curve_to(cr, w * 1.0, h * 0.6, w * 0.95, h * 0.3, w * 0.99, h * 0.2);
    setColor(cr, Color::hex(0xf48fb1));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.58, h * 0.65, w * 0.32, h * 0.3);
    fillOutlined(cr, fur, lw);
    ellipsePath(cr, w * 0.28, h * 0.55, w * 0.2, h * 0.22);
    fillOutlined(cr, fur.lighter(0.1), lw);
    cairo_arc(cr, w * 0.34, h * 0.28, h * 0.13, 0, 2 * M_PI);
    fillOutlined(cr, Color::hex(0xf8bbd0), outlineOf(fur), lw);
    // The nose sits on the tip of the head, 0.28 - 0.2 = 0.08 of the width. Its radius follows the
    // height, so it would leave the canvas on the left if the height passed 1.6 times the width.
    cairo_arc(cr, w * 0.08, h * 0.6, h * 0.05, 0, 2 * M_PI);
    setColor(cr, kInk);
    cairo_fill(cr);
    angryEye(cr, w * 0.22, h * 0.48, h * 0.06);
}

// A hawk diving, wings spread.
void hawk(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    Color brown = Color::hex(0x6d4c41);
    // The sign mirrors one wing about the middle. The tips reach 0.01 w and 0.99 w, and the torso
    // drawn next covers the roots.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, w / 2, h * 0.45);
        cairo_curve_to(cr, w / 2 + side * w * 0.2, h * 0.05, w / 2 + side * w * 0.4, h * 0.1,
                       w / 2 + side * w * 0.49, h * 0.25);
        cairo_line_to(cr, w / 2 + side * w * 0.3, h * 0.5);
        cairo_close_path(cr);
        fillOutlined(cr, brown.darker(0.1), lw);
    }
    ellipsePath(cr, w / 2, h * 0.55, w * 0.13, h * 0.3);
    fillOutlined(cr, brown, lw);
    ellipsePath(cr, w / 2, h * 0.62, w * 0.07, h * 0.18);
    setColor(cr, Color::hex(0xd7ccc8));
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h * 0.3, h * 0.13, 0, 2 * M_PI);
    fillOutlined(cr, brown.lighter(0.2), lw);
    Point beak[] = {{w * 0.47, h * 0.34}, {w * 0.53, h * 0.34}, {w * 0.5, h * 0.45}};
    polygonPath(cr, beak);
    fillOutlined(cr, Color::hex(0xffb300), lw * 0.7);
    // Eye spacing follows the width and eye size the height. On a square canvas the centres are
    // 0.08 apart against two radii of 0.07, so a much taller canvas would make the eyes overlap.
    for (double x : {0.46, 0.54})
        angryEye(cr, w * x, h * 0.27, h * 0.035);
}

// A burst: a jagged yellow star with a white heart, for the blows of the fight.
void hitFlash(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    std::vector<Point> star;
    // Twenty points, 18 degrees apart, alternate between the outer and inner radius and give ten
    // spikes. On a 100 pixel square, even points lie 48 from the centre and odd ones 22.
    for (int i = 0; i < 20; ++i) {
        double a = i * M_PI / 10, r = (i % 2 ? 0.22 : 0.48) * std::min(w, h);
        star.push_back({w / 2 + std::cos(a) * r, h / 2 + std::sin(a) * r});
    }
    polygonPath(cr, star);
    fillOutlined(cr, Color::hex(0xffd600), Color::hex(0xff6d00), lineOf(c));
    // The white centre uses the same 0.22 as the notches, so it meets the star's edge only there
    // and does not spill out between the spikes.
    glow(c, {w / 2, h / 2}, std::min(w, h) * 0.22, Color::hex(0xffffff, 0.95));
}

void sweat(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // Two mirrored curves share the top point and the bottom point; the first runs down the right
    // side and the second back up the left, closing the drop.
    cairo_move_to(cr, w / 2, h * 0.04);
    cairo_curve_to(cr, w * 0.95, h * 0.55, w * 0.95, h * 0.96, w / 2, h * 0.96);
    cairo_curve_to(cr, w * 0.05, h * 0.96, w * 0.05, h * 0.55, w / 2, h * 0.04);
    // The edge is scaled to the width with its own floor instead of lineOf: 8 percent of a 20
    // pixel drop is 1.6, and below about 19 pixels the 1.5 applies.
    fillOutlined(cr, Color::hex(0x81d4fa), Color::hex(0x0277bd), std::max(1.5, w * 0.08));
}

// A branch: a long brown log with bark lines.
void wood(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    // The inset of lw at both ends keeps the outline on the canvas. The corner radius of 0.35 h is
    // half the log's 0.7 h height, which makes the ends full half circles.
    roundedRectPath(cr, {lw, h * 0.15, w - 2 * lw, h * 0.7}, h * 0.35);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0x8d6e63)}, {1, Color::hex(0x4e342e)}});
    // The path must survive the gradient fill because the stroke below outlines the same shape; a
    // plain fill would clear it.
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x3e2723));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // The bark marks set no colour and so take the dark brown of the outline above. They stand at
    // one to five sixths of the width, which leaves both ends bare.
    for (int i = 1; i < 6; ++i) {
        cairo_move_to(cr, w * i / 6, h * 0.35);
        cairo_line_to(cr, w * i / 6 + w * 0.05, h * 0.5);
        cairo_set_line_width(cr, lw * 0.6);
        cairo_stroke(cr);
    }
}

// The nest: a bowl of twigs.
void nest(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    // Closing the path draws the straight rim at 0.25 h. The control points lie at the canvas
    // bottom, but the bowl itself only reaches 0.25 * 0.25 + 0.75 * 1.0, about 0.81 of the height.
    cairo_move_to(cr, w * 0.02, h * 0.25);
    cairo_curve_to(cr, w * 0.1, h * 1.0, w * 0.9, h * 1.0, w * 0.98, h * 0.25);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xbc8a5f)}, {1, Color::hex(0x6f4e37)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x4e342e));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    Rng rng(7);
    for (int i = 0; i < 26; ++i) {
        // The ranges keep the twigs on the canvas: the farthest start, 0.85 w, plus the length of
        // 0.12 w ends at 0.97 w, and the lowest end is at 0.9 h.
        double x = rng.uniform(0.08, 0.85) * w, y = rng.uniform(0.3, 0.8) * h;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w * 0.12, y + rng.uniform(-0.1, 0.1) * h);
        setColor(cr, Color::hex(rng.range(0, 1) ? 0xd7a86e : 0x5d4037));
        cairo_set_line_width(cr, lw * 0.7);
        cairo_stroke(cr);
    }
}

// Night over the forest for the outro: a dark blue cast, lighter in the middle (multiply).
void nightShadow(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    // Light and thin in the middle, dark and dense outside. At 1600 by 900 the gradient runs from
    // radius 90 to 1120, and the far corners, about 965 away, reach roughly 0.78 opacity. For a
    // multiply record drawOne adds the white backing, so no opaque base is needed here.
    setRadial(cr, {w / 2, h * 0.6}, h * 0.1, w * 0.7,
              {{0, Color::hex(0x9fa8da, 0.35)}, {1, Color::hex(0x1a237e, 0.85)}});
    cairo_fill(cr);
}

// A white streak fading at both ends.
void speedLine(Canvas& c, double peak) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // Half the height as corner radius rounds the ends fully. The four streaks are ordered by main
    // at 700 by 10, so the radius is 5; with a peak of 0.9 the opacity is 0.45 a quarter of the
    // way along.
    roundedRectPath(cr, {0, 0, w, h}, h / 2);
    setLinear(
        cr, {0, 0}, {w, 0},
        {{0, Color::hex(0xffffff, 0)}, {0.5, Color::hex(0xffffff, peak)}, {1, Color::hex(0xffffff, 0)}});
    cairo_fill(cr);
}

// The dark wood: near-black green with the glow of the moon through the trees.
void darkWood(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    fillVertical(c, Color::hex(0x0a1a24), Color::hex(0x0d2a1c));
    // The moonlight goes on before the trunks, so they stand dark against it.
    glow(c, {w * 0.85, h * 0.15}, h * 0.5, Color::hex(0xb3e5fc, 0.25));
    Rng rng(8);
    // Trunk widths are in pixels, 30 to 80, and do not scale with the canvas. The trunks are
    // partly transparent, so overlapping ones look darker, and one that starts near the right edge
    // is cut off there.
    for (int i = 0; i < 14; ++i) {
        double x = rng.uniform(0, w), tw = rng.uniform(30, 80);
        cairo_rectangle(cr, x, 0, tw, h);
        setColor(cr, Color::hex(0x06140e, rng.uniform(0.5, 0.9)));
        cairo_fill(cr);
    }
    // Bushes along the ground: centres are 0.125 w apart and the half width is 0.12 w, so
    // neighbours overlap and the first and last run off the sides.
    for (int i = 0; i < 9; ++i) {
        ellipsePath(cr, w * i / 8, h * 0.9, w * 0.12, h * 0.14);
        setColor(cr, Color::hex(0x123d26));
        cairo_fill(cr);
    }
}

// A bunch of bananas hanging from a broad leaf.
void bananas(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    cairo_move_to(cr, w * 0.02, h * 0.1);
    cairo_curve_to(cr, w * 0.3, h * -0.05, w * 0.8, h * 0.05, w * 0.98, h * 0.3);
    cairo_curve_to(cr, w * 0.7, h * 0.35, w * 0.3, h * 0.3, w * 0.02, h * 0.1);
    fillOutlined(cr, Color::hex(0x2e7d32), lw);
    // The fruit is drawn after the leaf, so its tops lie over the leaf's lower edge, which passes
    // 0.29 h at mid-width. The five stems run from 0.3 w to 0.66 w.
    for (int i = 0; i < 5; ++i) {
        double x = w * (0.3 + 0.09 * i);
        cairo_move_to(cr, x, h * 0.3);
        cairo_curve_to(cr, x - w * 0.08, h * 0.55, x - w * 0.02, h * 0.85, x + w * 0.06, h * 0.95);
        cairo_curve_to(cr, x + w * 0.02, h * 0.8, x + w * 0.0, h * 0.55, x + w * 0.05, h * 0.3);
        cairo_close_path(cr);
        fillOutlined(cr, Color::hex(0xfdd835), Color::hex(0x8d6e00), lw * 0.8);
    }
}

// A tall dark trunk in the front of the wood.
void darkTrunk(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    // The sides start at the very top and end at the very bottom, so the trunk seems to continue
    // past the picture. It widens from 0.4 w to 0.8 w at the foot.
    cairo_move_to(cr, w * 0.3, 0);
    cairo_curve_to(cr, w * 0.2, h * 0.4, w * 0.35, h * 0.8, w * 0.1, h);
    cairo_line_to(cr, w * 0.9, h);
    cairo_curve_to(cr, w * 0.65, h * 0.8, w * 0.8, h * 0.4, w * 0.7, 0);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {w, 0}, {{0, Color::hex(0x3e2a20)}, {1, Color::hex(0x1b120d)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x0f0a07));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// A pink worm in a wavy S.
void worm(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_move_to(cr, w * 0.1, h * 0.5);
    cairo_curve_to(cr, w * 0.3, h * 0.05, w * 0.5, h * 0.95, w * 0.9, h * 0.4);
    // The round caps add half the stroke, 0.15 h, beyond both ends of the path. The left end
    // starts at 0.1 w, so the width should be at least 1.5 times the height to keep it whole.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Edge and body are two strokes of one path: at a height of 50 they are 15 and 11 wide,
    // leaving a 2 pixel rim.
    cairo_set_line_width(cr, h * 0.3);
    setColor(cr, Color::hex(0xad1457));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, h * 0.22);
    setColor(cr, Color::hex(0xf48fb1));
    cairo_stroke(cr);
}

// The thought of home without words: the nest with a chick in it and a question mark over it.
void homeThought(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    // The chick is drawn before the nest so that the bowl, whose rim is at 0.68 h, hides its lower
    // part and it appears to sit inside.
    ellipsePath(cr, w * 0.45, h * 0.62, w * 0.14, h * 0.15);
    fillOutlined(cr, Color::hex(0xffca28), lw);
    cairo_arc(cr, w * 0.47, h * 0.58, h * 0.03, 0, 2 * M_PI);
    setColor(cr, kInk);
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.08, h * 0.68);
    cairo_curve_to(cr, w * 0.15, h * 1.0, w * 0.75, h * 1.0, w * 0.82, h * 0.68);
    cairo_close_path(cr);
    fillOutlined(cr, Color::hex(0xa1785a), Color::hex(0x4e342e), lw);
    // The question mark: a hook and a dot.
    cairo_move_to(cr, w * 0.7, h * 0.22);
    cairo_curve_to(cr, w * 0.7, h * 0.02, w * 0.98, h * 0.02, w * 0.96, h * 0.22);
    // The hook ends straight above the dot, both at 0.83 w. On a 200 pixel square the rounded end
    // reaches y = 98 and the dot begins at 108.5, so the two stay apart.
    cairo_curve_to(cr, w * 0.95, h * 0.34, w * 0.83, h * 0.34, w * 0.83, h * 0.46);
    cairo_set_line_width(cr, lw * 2.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, Color::hex(0x5e35b1));
    cairo_stroke(cr);
    // The dot is filled with the violet still set from the hook.
    cairo_arc(cr, w * 0.83, h * 0.58, lw * 1.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

} // namespace

// main.cpp keeps pointers into this map, so it must return the one static object and not a copy.
// It is built on the first call. A name may stand in only one of the four tables, or
// eachNameDrawnOnce ends the run; a wanted name found in none of them ends it too.
const std::map<std::string, Draw>& night() {
    // Several names may share a function, but a name repeated within this list is dropped
    // silently: the map keeps the first entry, and the check in main.cpp cannot see the second.
    // Functions with extra parameters, such as nightSky and speedLine, are wrapped in lambdas that
    // fix those values.
    static const std::map<std::string, Draw> all = {
        {"bg5", [](Canvas& c, const DrawContext&) { nightSky(c, 0x0b1030, 0x2a1f4f, 5, false); }},
        {"bg6", [](Canvas& c, const DrawContext&) { nightSky(c, 0x1a0f3a, 0x5a2246, 6, true); }},
        {"bg7", [](Canvas& c, const DrawContext&) { nightSky(c, 0x10204a, 0x3b4a7a, 7, false); }},
        {"moon3", moon},
        {"moon4", moon},
        {"cat_eye1", catEye},
        {"snake_shadow1", shadow},
        {"mouse_shadow1", shadow},
        {"scorpion_shadow1", shadow},
        {"snake1", snake},
        {"scorpion1", scorpion},
        {"scorpion3", scorpion},
        {"spider1", spider},
        {"spider2", spider},
        {"spider4", spider},
        {"spider5", spider},
        {"spider_silk1", silk},
        {"mouse1", mouse},
        {"mouse2", mouse},
        {"mouse3", mouse},
        {"hawk4", hawk},
        {"hawk6", hawk},
        {"hit_eff1", hitFlash},
        {"sweat1", sweat},
        {"wood1", wood},
        {"wood2", wood},
        {"nest2", nest},
        {"nest5", nest},
        {"night_shadow2", nightShadow},
        {"bird_female11", storyBird({.who = Who::Mate, .facingLeft = true})},
        {"bird_female16", storyBird({.who = Who::Mate, .flying = true})},
        {"bird_female17", storyBird({.who = Who::Mate, .facingLeft = true, .flying = true, .wings = false})},
        {"bird_female17_wing1", storyWing(Who::Mate, false)},
        {"bird_female17_wing2", storyWing(Who::Mate, true)},
        {"bird_baby5", storyBird({.who = Who::Chick, .blush = true})},
        {"bird_baby6", storyBird({.who = Who::Chick, .closedEyes = true, .blush = true})},
        {"bird_baby7", storyBird({.who = Who::Chick, .blush = true})},
        {"bird_baby10", storyBird({.who = Who::Chick, .closedEyes = true})},
        {"bird_baby11", storyBird({.who = Who::Chick})},
        {"bird_baby12", storyBird({.who = Who::Chick, .facingLeft = true})},
        {"bg8", darkWood},
        {"moon5", moon},
        {"banana1", bananas},
        {"tree13", darkTrunk},
        {"tree_shadow8", shadow},
        {"tree_shadow9", shadow},
        {"worm2", worm},
        {"worm3", worm},
        {"text1", homeThought},
        {"bird_male22", storyBird({.who = Who::Hero, .facingLeft = true, .flying = true, .wings = false})},
        {"bird_male22_wing1", storyWing(Who::Hero, false)},
        {"bird_male22_wing2", storyWing(Who::Hero, true)},
        {"bird_male23", storyBird({.who = Who::Hero, .facingLeft = true, .flying = true, .wings = false})},
        {"bird_male23_wing1", storyWing(Who::Hero, false)},
        {"bird_male23_wing2", storyWing(Who::Hero, true)},
        {"bird_female12", storyBird({.who = Who::Mate, .facingLeft = true, .blush = true})},
        {"bird_baby13", storyBird({.who = Who::Chick, .facingLeft = true, .blush = true})},
        {"bird_baby14", storyBird({.who = Who::Chick, .closedEyes = true, .blush = true})},
        {"line_light1", [](Canvas& c, const DrawContext&) { speedLine(c, 0.9); }},
        {"line_light2", [](Canvas& c, const DrawContext&) { speedLine(c, 0.7); }},
        {"line_light3", [](Canvas& c, const DrawContext&) { speedLine(c, 0.55); }},
        {"line_light4", [](Canvas& c, const DrawContext&) { speedLine(c, 0.4); }},
    };
    return all;
}

} // namespace chapters
