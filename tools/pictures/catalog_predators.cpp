// The arena predators' extra pictures: the stun stars' sheet, the molehill, the gecko's tongue, the
// spider's silk tip, and the death effects' crack, smear, splat and burst circle.
#include "catalog.h"

#include <cairo.h>
#include <cmath>

namespace pictures {
namespace {

using namespace tzdraw;

void starPath(cairo_t* cr, double cx, double cy, double r, double turn) {
    for (int i = 0; i < 10; ++i) {
        double a = turn + i * M_PI / 5 - M_PI / 2, rr = i % 2 == 0 ? r : r * 0.45;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

// 20 frames of 95 x 40 in 5 columns and 4 rows: three stars circling on a flat ring, one turn in all.
void drawDizzySheet(Canvas& c) {
    cairo_t* cr = c.cr();
    const double fw = 95, fh = 40;
    for (int f = 0; f < 20; ++f) {
        // Integer division picks the row: frame 7 is column 2, row 1, so its cell starts at (190,
        // 40) and its centre is (237.5, 60).
        double ox = (f % 5) * fw, oy = (f / 5) * fh, cx = ox + fw / 2, cy = oy + fh / 2;
        ellipsePath(cr, cx, cy, 36, 9);
        setColor(cr, Color::hex(0xfff2a0, 0.35));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        for (int s = 0; s < 3; ++s) {
            // The stars stay a third of a turn apart and move 18 degrees a frame. A frame 20 would
            // equal frame 0, so the sheet loops without a jump.
            double a = 2 * M_PI * (f / 20.0 + s / 3.0);
            // Nothing clips a star to its cell. At its lowest, a star's centre is 8 below the
            // middle and its radius is 9, reaching 17 of the 20 available; a bigger orbit or star
            // could spill into the next frame.
            double sx = cx + 34 * std::cos(a), sy = cy + 8 * std::sin(a);
            double r = 6.5 + 2.5 * std::sin(a); // nearer stars larger
            starPath(cr, sx, sy, r, a);
            setColor(cr, Color::hex(0xffd23a));
            // The path is kept so that the outline follows the same star; the stroke then clears
            // it for the next one.
            cairo_fill_preserve(cr);
            setColor(cr, Color::hex(0x9a5a00));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
}

// A heap of dug earth, darker at its foot, a few clods on top.
void drawMound(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_move_to(cr, 2, h - 2);
    // The curve only leans towards its control points: at height 39 they sit at 3.9, but the top
    // of the heap comes at about 12.
    cairo_curve_to(cr, w * 0.2, h * 0.1, w * 0.8, h * 0.1, w - 2, h - 2);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0x8a5a32)}, {1, Color::hex(0x4a2c14)}});
    cairo_fill(cr);
    Rng rng(11);
    for (int i = 0; i < 9; ++i) {
        // Clods are not clipped to the heap, so one near an upper corner of this range can break
        // its outline.
        ellipsePath(cr, rng.uniform(w * 0.25, w * 0.75), rng.uniform(h * 0.3, h * 0.7), rng.uniform(3, 6),
                    rng.uniform(2, 4));
        setColor(cr, Color::hex(0x6b4322));
        cairo_fill(cr);
    }
}

// A pink tongue with a sticky round tip at its left end.
void drawGeckoTongue(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // At height 8 this is a strip 4 high with corner radius 2, so its ends are fully round. It
    // starts at x = 6, beneath the tip painted next, which hides the joint.
    roundedRectPath(cr, {6, h * 0.25, w - 6, h * 0.5}, h * 0.25);
    setColor(cr, Color::hex(0xe0607a));
    cairo_fill(cr);
    ellipsePath(cr, 5, h / 2, 5, h / 2);
    setColor(cr, Color::hex(0xc23a58));
    cairo_fill(cr);
}

// The silk's tip: a white tuft of threads opening downwards.
void drawSpiderSilk(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_set_line_width(cr, 1.5);
    setColor(cr, Color::hex(0xf4f4f4, 0.9));
    for (int i = 0; i < 7; ++i) {
        // Runs from -1 to 1, so the middle thread (i = 3) hangs straight and the others spread
        // evenly to both sides.
        double t = (i - 3) / 3.0;
        cairo_move_to(cr, w / 2, 2);
        cairo_curve_to(cr, w / 2 + t * 4, h * 0.4, w / 2 + t * w * 0.45, h * 0.7, w / 2 + t * w * 0.45,
                       h - 2);
        cairo_stroke(cr);
    }
    ellipsePath(cr, w / 2, h * 0.75, w * 0.35, h * 0.18);
    setColor(cr, Color::hex(0xffffff, 0.5));
    cairo_fill(cr);
}

// A starred crack in glass: rays from a shattered centre crossed by rings of short cuts.
void drawGlassBroken(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), cx = w / 2, cy = c.height() / 2;
    Rng rng(23);
    const int rays = 14;
    std::vector<double> angles;
    for (int i = 0; i < rays; ++i)
        angles.push_back(2 * M_PI * i / rays + rng.uniform(-0.15, 0.15));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double a : angles) {
        // The longest ray is 0.49 of the width, just short of the picture's edge.
        double len = rng.uniform(w * 0.3, w * 0.49), px = cx, py = cy;
        cairo_move_to(cr, px, py);
        for (int k = 1; k <= 5; ++k) {
            // The jitter is taken from the ray's own angle each time, so the line wavers without
            // drifting away.
            double r = len * k / 5, jitter = rng.uniform(-0.06, 0.06);
            px = cx + r * std::cos(a + jitter), py = cy + r * std::sin(a + jitter);
            cairo_line_to(cr, px, py);
        }
        setColor(cr, Color::hex(0xffffff, 0.85));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (double ring : {0.08, 0.17, 0.28}) {
        for (int i = 0; i < rays; ++i) {
            // For the last ray the modulo wraps to ray 0, closing the ring; the added full turn
            // keeps a1 above a0.
            double a0 = angles[i], a1 = angles[(i + 1) % rays] + (i + 1 == rays ? 2 * M_PI : 0);
            // Each cut draws its own two radii, so neighbouring cuts seldom meet on a ray and the
            // ring looks broken.
            double r0 = w * ring * rng.uniform(0.85, 1.15), r1 = w * ring * rng.uniform(0.85, 1.15);
            cairo_move_to(cr, cx + r0 * std::cos(a0), cy + r0 * std::sin(a0));
            cairo_line_to(cr, cx + r1 * std::cos(a1), cy + r1 * std::sin(a1));
        }
        setColor(cr, Color::hex(0xe8f4ff, 0.7));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    setRadial(cr, {cx, cy}, 0, w * 0.06, {{0, Color::hex(0xffffff, 0.9)}, {1, Color::hex(0xffffff, 0)}});
    cairo_arc(cr, cx, cy, w * 0.06, 0, 2 * M_PI);
    cairo_fill(cr);
}

// A long red smear running down, wide at its top, in streaks that thin out.
void drawBloodSmear(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rng rng(31);
    for (int i = 0; i < 6; ++i) {
        double x0 = w * (0.2 + 0.12 * i) + rng.uniform(-6, 6), wd = rng.uniform(10, 26),
               end = h * rng.uniform(0.55, 0.98);
        // Down the left side to a point at the streak's end, then back up the mirrored right side.
        cairo_move_to(cr, x0 - wd, 20);
        cairo_curve_to(cr, x0 - wd * 0.8, end * 0.5, x0 - wd * 0.3, end * 0.8, x0, end);
        cairo_curve_to(cr, x0 + wd * 0.3, end * 0.8, x0 + wd * 0.8, end * 0.5, x0 + wd, 20);
        cairo_close_path(cr);
        setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xb00010)}, {1, Color::hex(0x6a0008, 0.7)}});
        cairo_fill(cr);
        ellipsePath(cr, x0, end, wd * 0.45, wd * 0.55);
        setColor(cr, Color::hex(0x8a000c));
        cairo_fill(cr);
    }
    // Painted last: it spans y from 2 to 58 and covers the streaks' flat tops at y = 20.
    ellipsePath(cr, w / 2, 30, w * 0.42, 28);
    setColor(cr, Color::hex(0xa0000e));
    cairo_fill(cr);
}

// A round splat with drops thrown round it.
void drawBloodSplat(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    Rng rng(37);
    const int lobes = 11;
    for (int i = 0; i <= lobes; ++i) {
        double a = 2 * M_PI * i / lobes, r = std::min(w, h) * rng.uniform(0.26, 0.36);
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    setColor(cr, Color::hex(0xb00010));
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i) {
        // The body reaches at most 0.36 of the shorter side, so the drops' centres all lie outside
        // it.
        double a = rng.uniform(0, 2 * M_PI), r = std::min(w, h) * rng.uniform(0.38, 0.47);
        cairo_arc(cr, cx + r * std::cos(a), cy + r * std::sin(a), rng.uniform(2, 6), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A soft white disc for the burst of a fading predator.
void drawCircle(Canvas& c) {
    // Only the width is used, for both axes, so the picture has to be square.
    double w = c.width();
    setRadial(c.cr(), {w / 2, w / 2}, 0, w / 2,
              {{0, Color::hex(0xffffff, 1)}, {0.6, Color::hex(0xfff8e0, 0.8)}, {1, Color::hex(0xffffff, 0)}});
    cairo_arc(c.cr(), w / 2, w / 2, w / 2, 0, 2 * M_PI);
    cairo_fill(c.cr());
}

// Most painters scale to their canvas, but the dizzy sheet has fixed cells: 5 x 95 = 475 and 4 x
// 40 = 160 must match its entry.
const Picture kPredators[] = {
    {"images/dizzy_sheet.png", 475, 160, drawDizzySheet},
    {"images/mound.png", 121, 39, drawMound},
    {"images/boots/gecko_tongue.png", 166, 8, drawGeckoTongue},
    {"images/spider_silk.png", 34, 50, drawSpiderSilk},
    {"images/glass_broken.png", 450, 450, drawGlassBroken},
    {"images/blood.png", 203, 600, drawBloodSmear},
    {"images/blood2.png", 145, 151, drawBloodSplat},
    {"images/circle.png", 64, 64, drawCircle},
};

} // namespace

std::span<const Picture> predatorPictures() {
    return kPredators;
}

} // namespace pictures
