// The object catalogue's pictures: the items and the coin sheet, every hazard, the hanging spider's
// mask and the fan. Their paths and sizes come from the catalogue itself; a hazard is painted from
// the fixtures of its outline, part by part in the material each names, so that what kills a bird is
// exactly what it sees.
#include "catalog.h"
#include "tzdata.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace pictures {
namespace {
using namespace tzdraw;
using nlohmann::json;

void strokeWith(cairo_t* cr, const Color& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// ---- Items --------------------------------------------------------------------------------------

// A cut gem: a flat table, a crown of facets and a pointed pavilion, lit from the top left.
void drawDiamond(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), cx = w / 2;
    Point tl{w * 0.28, h * 0.08}, tr{w * 0.72, h * 0.08}, l{w * 0.04, h * 0.36}, r{w * 0.96, h * 0.36},
        tip{cx, h * 0.95};
    Color pink = Color::hex(0xf07ef1), deep = Color::hex(0x8a2c9a), pale = Color::hex(0xffe6ff);
    Polygon crown = {tl, tr, r, l}, pavilion = {l, r, tip};
    polygonPath(cr, pavilion);
    setLinear(cr, {0, l.y}, {0, tip.y}, {{0, pink}, {1, deep}});
    cairo_fill(cr);
    polygonPath(cr, crown);
    setLinear(cr, {tl.x, tl.y}, {r.x, r.y}, {{0, pale}, {0.5, pink}, {1, pink.darker(0.2)}});
    cairo_fill(cr);
    // Facet lines: the crown's kites and the pavilion's long cuts to the point.
    const double xs[] = {0.28, 0.5, 0.72};
    // Each table point runs down to the girdle 0.11 to either side: 0.28 to 0.17 and 0.39, 0.5 to
    // 0.39 and 0.61, 0.72 to 0.61 and 0.83. The pavilion's cuts start from these same four feet,
    // so the two lists change together.
    for (double f : xs) {
        cairo_move_to(cr, w * f, h * 0.08);
        cairo_line_to(cr, w * (f - 0.11), h * 0.36);
        cairo_move_to(cr, w * f, h * 0.08);
        cairo_line_to(cr, w * (f + 0.11), h * 0.36);
    }
    for (double f : {0.17, 0.39, 0.61, 0.83}) {
        cairo_move_to(cr, w * f, h * 0.36);
        cairo_line_to(cr, tip.x, tip.y);
    }
    // All facet lines go into one stroke, so the translucent colour does not darken where they
    // cross.
    strokeWith(cr, deep.withAlpha(0.55), 2);
    Polygon whole = {tl, tr, r, tip, l};
    polygonPath(cr, whole);
    strokeWith(cr, Color::hex(0x5a1466), 3.5);
    // Glints.
    for (auto [x, y, s] : {std::tuple{0.34, 0.2, 9.0}, {0.62, 0.55, 5.0}}) {
        double gx = w * x, gy = h * y;
        cairo_move_to(cr, gx - s, gy);
        cairo_line_to(cr, gx + s, gy);
        cairo_move_to(cr, gx, gy - s);
        cairo_line_to(cr, gx, gy + s);
        strokeWith(cr, Color::hex(0xffffff, 0.95), 2.5);
    }
}

// A bundle of straw tied at the waist: stalks fan out above and below the band.
void drawStraw(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2;
    Rng rng(11);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both strokes of a stalk use the same numbers: the wide dark one shows as an edge round the
    // narrow one. The path is built twice because the first stroke clears it.
    for (int i = 0; i < 46; ++i) {
        // t places both the top end and the waist of a stalk, while its foot is drawn on its own.
        // The control points at the waist stay within 22 pixels of the centre, 14 from t and 8
        // from bend.
        double t = rng.uniform(-1, 1), bend = rng.uniform(-8, 8);
        double topX = cx + t * w * 0.42, botX = cx + rng.uniform(-1, 1) * w * 0.38;
        double topY = h * rng.uniform(0.05, 0.16), botY = h * rng.uniform(0.84, 0.95);
        cairo_move_to(cr, topX, topY);
        cairo_curve_to(cr, cx + t * 14 + bend, cy - 20, cx + t * 14 - bend, cy + 20, botX, botY);
        Color straw = Color::hex(0xe8c95a).mix(Color::hex(0xb88a2a), rng.uniform(0, 0.8));
        strokeWith(cr, straw.darker(0.35), 5.5);
        cairo_move_to(cr, topX, topY);
        cairo_curve_to(cr, cx + t * 14 + bend, cy - 20, cx + t * 14 - bend, cy + 20, botX, botY);
        strokeWith(cr, straw, 3);
    }
    // The band is in fixed pixels while the stalks' ends follow the canvas, so another size in the
    // catalogue changes the fan and not the band.
    roundedRectPath(cr, {cx - 34, cy - 11, 68, 22}, 6);
    setLinear(cr, {0, cy - 11}, {0, cy + 11}, {{0, Color::hex(0xc0533a)}, {1, Color::hex(0x7a2a1c)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x4a1a10), 2.5);
}

// A plump pink earthworm in an S, its rings drawn across the body.
void drawWorm(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // Centre line of the body for t from 0 to 1: one full sine wave, 0.18 of the height up and
    // down. The rings and the head use it too, so they follow a change of the curve.
    auto at = [&](double t) {
        return Point{w * (0.1 + 0.8 * t), h * 0.5 + std::sin(t * 2 * M_PI) * h * 0.18};
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        Point p = at(0);
        cairo_move_to(cr, p.x, p.y);
        for (int i = 1; i <= 40; ++i) {
            Point q = at(i / 40.0);
            cairo_line_to(cr, q.x, q.y);
        }
        if (pass == 0)
            strokeWith(cr, Color::hex(0x7a2a3a), h * 0.44);
        else
            strokeWith(cr, Color::hex(0xf29aa8), h * 0.34);
    }
    for (int i = 2; i < 19; ++i) {
        // The second point, a hundredth further on, gives the body's direction; turned by a right
        // angle it is the ring's. x grows with t, so len is above zero. The ring reaches 0.15 of
        // the height to each side, inside the pink's 0.17.
        Point p = at(i / 20.0), q = at(i / 20.0 + 0.01);
        double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy), nx = -dy / len, ny = dx / len;
        cairo_move_to(cr, p.x + nx * h * 0.15, p.y + ny * h * 0.15);
        cairo_line_to(cr, p.x - nx * h * 0.15, p.y - ny * h * 0.15);
        strokeWith(cr, Color::hex(0xc45a6c, i == 7 ? 1 : 0.6), i == 7 ? 6 : 2);
    }
    Point head = at(1);
    eye(c, {head.x - 6, head.y - 4}, 4.5, {0.5, -0.2});
}

// The coin turns: face on, narrowing, edge on, and its back.
void drawCoinFrame(Canvas& c, double x, double y, double fw, double fh, int frame) {
    cairo_t* cr = c.cr();
    // Width of the coin in each of the four frames as a share of the full one. frame is the index,
    // so it must be 0 to 3.
    const double widths[] = {1, 0.55, 0.12, 0.55};
    double rx = fw * 0.46 * widths[frame], ry = fh * 0.46, cx = x + fw / 2, cy = y + fh / 2;
    Color gold = Color::hex(0xf4c430), dark = Color::hex(0x8a5a10), light = Color::hex(0xfff2a0);
    if (frame != 0) { // the rim shows as it turns
        ellipsePath(cr, cx + 4, cy, rx, ry);
        setColor(cr, Color::hex(0xb8801c));
        cairo_fill(cr);
    }
    ellipsePath(cr, cx, cy, rx, ry);
    setLinear(cr, {cx - rx, cy - ry}, {cx + rx, cy + ry}, {{0, light}, {0.45, gold}, {1, dark}});
    cairo_fill_preserve(cr);
    strokeWith(cr, dark, 3);
    if (widths[frame] < 0.3) return;
    ellipsePath(cr, cx, cy, rx * 0.74, ry * 0.74);
    strokeWith(cr, dark.withAlpha(0.6), 2.5);
    // A five-pointed star on the face, squeezed with the turn; the back is plain.
    if (frame == 3) return;
    Polygon star;
    // Ten corners 36 degrees apart from the top, far and near by turns at 0.48 and 0.2 of ry. Only
    // x is squeezed by the frame's width, so the star turns with the coin.
    for (int k = 0; k < 10; ++k) {
        double a = -M_PI / 2 + k * M_PI / 5, r = (k % 2 ? 0.2 : 0.48) * ry;
        star.push_back({cx + std::cos(a) * r * widths[frame], cy + std::sin(a) * r});
    }
    polygonPath(cr, star);
    setColor(cr, light);
    cairo_fill_preserve(cr);
    strokeWith(cr, dark.withAlpha(0.7), 2);
}

// ---- Hazards, painted from their outline's parts ------------------------------------------------

struct Part {
    std::string art;
    Polygon poly; // canvas pixels
    // Read by the saw and the spiked wheel only; they are drawn from centre and radius and ignore
    // poly.
    double radius = 0;
    Point centre;
};

// Needs at least one corner: with none the start values remain and width and height come out as
// -2e9.
Rect boundsOf(const Polygon& p) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Point& q : p)
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The polygon drawn a little inside its outline, so a roughened edge stays within the body.
Polygon inset(const Polygon& p, double by) {
    // c is the mean of the corners. Each corner moves straight toward it: at 100 pixels away with
    // by = 4, k is 0.96 and the corner ends at 96.
    Point c{0, 0};
    for (const Point& q : p)
        c.x += q.x / p.size(), c.y += q.y / p.size();
    Polygon out;
    for (const Point& q : p) {
        double d = std::hypot(q.x - c.x, q.y - c.y);
        // A corner no farther out than by stays where it is; moving it would carry it to the
        // centre or past it, and at distance 0 the division would fail.
        double k = d > by ? (d - by) / d : 1;
        out.push_back({c.x + (q.x - c.x) * k, c.y + (q.y - c.y) * k});
    }
    return out;
}

// The two ends of a part's longest side-to-side axis: the way its grain or edge runs.
std::pair<Point, Point> longAxis(const Rect& b) {
    // The top or left end comes first. A square counts as upright, the same test as upright in
    // paintWood and paintBlade, so the axis and the shading agree.
    if (b.h >= b.w) return {{b.cx(), b.y}, {b.cx(), b.y + b.h}};
    return {{b.x, b.cy()}, {b.x + b.w, b.cy()}};
}

void paintRock(Canvas& c, const Part& p, uint64_t seed) {
    Polygon edge = roughen(inset(p.poly, 4), 4, 16, seed);
    rock(c, edge,
         {.base = Color::hex(0x7a6c62),
          .light = Color::hex(0xb3a596),
          .dark = Color::hex(0x2e2620),
          .outlineWidth = 4,
          .seed = seed});
    // Sharp cracks: these rocks hurt.
    cairo_t* cr = c.cr();
    Rect b = boundsOf(p.poly);
    Rng rng(seed + 7);
    for (int i = 0; i < 3; ++i) {
        double x = b.x + b.w * rng.uniform(0.25, 0.75), y = b.y + b.h * rng.uniform(0.2, 0.7);
        cairo_move_to(cr, x, y);
        // Four steps, each downward by 3 to 8 hundredths of the box's height, so a crack covers 12
        // to 32 hundredths of it while it wavers sideways.
        for (int k = 0; k < 4; ++k) {
            x += rng.uniform(-0.08, 0.08) * b.w;
            y += rng.uniform(0.03, 0.08) * b.h;
            cairo_line_to(cr, x, y);
        }
        strokeWith(cr, Color::hex(0x1e1814, 0.6), 2);
    }
}

void paintWood(Canvas& c, const Part& p, uint64_t seed, bool thorny) {
    cairo_t* cr = c.cr();
    Rect b = boundsOf(p.poly);
    auto [a, z] = longAxis(b);
    Color base = thorny ? Color::hex(0x4a3426) : Color::hex(0x8a5a32);
    if (thorny) { // thorns first, so the wood covers their roots
        Rng rng(seed);
        for (size_t i = 0; i < p.poly.size(); ++i) {
            Point s = p.poly[i], e = p.poly[(i + 1) % p.poly.size()];
            double len = std::hypot(e.x - s.x, e.y - s.y);
            // One thorn about every 34 pixels between 15 and 90 hundredths of the edge, clear of
            // the corners: an edge of 340 pixels steps by 0.1 and gets eight. A short edge still
            // gets one.
            for (double t = 0.15; t < 0.9; t += 34 / std::max(len, 1.0)) {
                Point m{s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t};
                // The normal points outward only when the corners run clockwise on the screen: a
                // top edge going right gives (0, -1), which is up. The other way round the thorns
                // would point inward and be covered by the wood.
                double nx = (e.y - s.y) / len, ny = -(e.x - s.x) / len, k = rng.uniform(9, 15);
                cairo_move_to(cr, m.x - (e.x - s.x) / len * 5, m.y - (e.y - s.y) / len * 5);
                cairo_line_to(cr, m.x + nx * k, m.y + ny * k);
                cairo_line_to(cr, m.x + (e.x - s.x) / len * 5, m.y + (e.y - s.y) / len * 5);
                cairo_close_path(cr);
                setColor(cr, Color::hex(0xd8c8a8));
                cairo_fill_preserve(cr);
                strokeWith(cr, Color::hex(0x2a1a10), 1.5);
            }
        }
    }
    polygonPath(cr, p.poly);
    cairo_save(cr);
    // The clip keeps the shading and the grain inside the part, and the path stays for the fill
    // below. After the restore the outline is built again, since the grain's strokes have used it
    // up, and is stroked unclipped at its full width.
    cairo_clip_preserve(cr);
    bool upright = b.h >= b.w;
    setLinear(cr, upright ? Point{b.x, 0} : Point{0, b.y},
              upright ? Point{b.x + b.w, 0} : Point{0, b.y + b.h},
              {{0, base.lighter(0.25)}, {0.5, base}, {1, base.darker(0.35)}});
    cairo_fill(cr);
    Rng rng(seed + 3);
    for (int i = 0; i < 5; ++i) { // grain along the long axis
        double o = rng.uniform(-0.4, 0.4);
        if (upright) {
            cairo_move_to(cr, a.x + o * b.w, a.y);
            cairo_curve_to(cr, a.x + (o + 0.1) * b.w, b.cy(), a.x + (o - 0.1) * b.w, b.cy(), z.x + o * b.w,
                           z.y);
        } else {
            cairo_move_to(cr, a.x, a.y + o * b.h);
            cairo_curve_to(cr, b.cx(), a.y + (o + 0.1) * b.h, b.cx(), a.y + (o - 0.1) * b.h, z.x,
                           z.y + o * b.h);
        }
        strokeWith(cr, base.darker(0.5).withAlpha(0.5), 1.5);
    }
    cairo_restore(cr);
    polygonPath(cr, p.poly);
    strokeWith(cr, Color::hex(0x2a1a0e), 3);
}

void paintSteel(Canvas& c, const Part& p) {
    cairo_t* cr = c.cr();
    Rect b = boundsOf(p.poly);
    polygonPath(cr, p.poly);
    setLinear(cr, {b.x, b.y}, {b.x + b.w, b.y + b.h},
              {{0, Color::hex(0xc8d0da)}, {0.45, Color::hex(0x7d8896)}, {1, Color::hex(0x3c444e)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x1c2026), 3);
    // Rivets sit 9 pixels in from the corners of the bounding box, so a plate under 30 pixels in
    // either direction goes without them, and without the slot too.
    if (b.w < 30 || b.h < 30) return;
    for (Point q : {Point{b.x + 9, b.y + 9},
                    {b.x + b.w - 9, b.y + 9},
                    {b.x + 9, b.y + b.h - 9},
                    {b.x + b.w - 9, b.y + b.h - 9}}) {
        cairo_arc(cr, q.x, q.y, 4, 0, 2 * M_PI);
        setRadial(cr, {q.x - 1, q.y - 1}, 0, 4, {{0, Color::hex(0xf0f4f8)}, {1, Color::hex(0x4a525c)}});
        cairo_fill(cr);
    }
    // A dark slot: the mouth the blade comes out of.
    if (b.w > 80) {
        roundedRectPath(cr, {b.cx() - b.w * 0.3, b.y + 4, b.w * 0.6, 8}, 3);
        setColor(cr, Color::hex(0x101216));
        cairo_fill(cr);
    }
}

void paintBlade(Canvas& c, const Part& p) {
    cairo_t* cr = c.cr();
    Rect b = boundsOf(p.poly);
    polygonPath(cr, p.poly);
    auto [a, z] = longAxis(b);
    bool upright = b.h >= b.w;
    // The stops at 0.5 and 0.52 make a nearly hard step from light to dark: the ridge between the
    // blade's two faces.
    setLinear(cr, upright ? Point{b.x, 0} : Point{0, b.y},
              upright ? Point{b.x + b.w, 0} : Point{0, b.y + b.h},
              {{0, Color::hex(0xf4f8fc)},
               {0.5, Color::hex(0xaab4c0)},
               {0.52, Color::hex(0x6c7684)},
               {1, Color::hex(0x9aa4b0)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x20242a), 2.5);
    // The sharpened edge catches the light.
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, z.x, z.y);
    strokeWith(cr, Color::hex(0xffffff, 0.55), 1.5);
    // A red smear near the point says what it is for.
    polygonPath(cr, p.poly);
    cairo_save(cr);
    cairo_clip(cr);
    // The point is the corner farthest out from the hazard's centre.
    Point tip = p.poly[0];
    // Only a strictly greater distance replaces tip, so of equally distant corners the first wins.
    // The part needs at least one corner.
    for (const Point& q : p.poly)
        if (std::hypot(q.x - p.centre.x, q.y - p.centre.y) >
            std::hypot(tip.x - p.centre.x, tip.y - p.centre.y))
            tip = q;
    cairo_arc(cr, tip.x, tip.y, std::min(b.w, b.h) * 0.45 + 4, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xb0141c, 0.55));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A living part's ragged edge, drawn inside its outline: filled by `setFill`, outlined in `line`.
Polygon ragged(cairo_t* cr, const Part& p, double in, uint64_t seed, const std::function<void()>& setFill,
               const Color& line, double width) {
    // The roughening is kept one pixel under the inset: 7 gives 6 and 8 gives 7. setFill runs with
    // the path in place, so it may set only the source. The edge is returned for callers to clip
    // their inner detail to.
    Polygon edge = roughen(inset(p.poly, in), in - 1, in + 4, seed);
    polygonPath(cr, edge);
    setFill();
    cairo_fill_preserve(cr);
    strokeWith(cr, line, width);
    return edge;
}

void paintLeaf(Canvas& c, const Part& p, uint64_t seed) {
    cairo_t* cr = c.cr();
    Rect b = boundsOf(p.poly);
    // Tiers of needles, each a jagged band, darker towards the bottom.
    Polygon edge = ragged(
        cr, p, 7, seed,
        [&] {
            setLinear(cr, {0, b.y}, {0, b.y + b.h}, {{0, Color::hex(0x3d7a3a)}, {1, Color::hex(0x1c3e22)}});
        },
        Color::hex(0x0e2210), 3.5);
    polygonPath(cr, edge);
    cairo_save(cr);
    cairo_clip(cr);
    for (int tier = 1; tier < 4; ++tier) {
        double y = b.y + b.h * tier / 4.0;
        cairo_move_to(cr, b.x, y);
        // Each step of 14 pixels flips the parity of int(x / 14), so the line jumps between 10
        // below and 2 above the tier's height.
        for (double x = b.x; x <= b.x + b.w; x += 14)
            cairo_line_to(cr, x, y + ((int(x / 14) % 2) ? 10 : -2));
        strokeWith(cr, Color::hex(0x0e2210, 0.7), 3);
    }
    cairo_restore(cr);
}

void paintBramble(Canvas& c, const Part& p, uint64_t seed) {
    cairo_t* cr = c.cr();
    Rect b = boundsOf(p.poly);
    Polygon edge = ragged(
        cr, p, 8, seed,
        [&] {
            setRadial(cr, {b.cx(), b.cy() - b.h * 0.1}, 0, b.w * 0.6,
                      {{0, Color::hex(0x4a5a2a)}, {1, Color::hex(0x1e2a12)}});
        },
        Color::hex(0x0c1208), 3);
    // Tangled stems with thorns all over.
    Rng rng(seed + 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    polygonPath(cr, edge);
    cairo_save(cr);
    cairo_clip(cr);
    // The ends are random points of the bounding box, so a stem can leave the body; the clip to
    // edge trims it.
    for (int i = 0; i < 14; ++i) {
        Point s{rng.uniform(b.x, b.x + b.w), rng.uniform(b.y, b.y + b.h)};
        Point e{rng.uniform(b.x, b.x + b.w), rng.uniform(b.y, b.y + b.h)};
        cairo_move_to(cr, s.x, s.y);
        cairo_curve_to(cr, s.x + rng.uniform(-40, 40), s.y - 40, e.x + rng.uniform(-40, 40), e.y + 40, e.x,
                       e.y);
        strokeWith(cr, Color::hex(0x6a4a2a), 3);
        for (int k = 0; k < 3; ++k) {
            double t = rng.uniform(0.1, 0.9);
            Point m{s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t};
            cairo_move_to(cr, m.x - 3, m.y);
            cairo_line_to(cr, m.x + rng.uniform(-8, 8), m.y - 9);
            cairo_line_to(cr, m.x + 3, m.y);
            cairo_close_path(cr);
            setColor(cr, Color::hex(0xe8dcc0));
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// A steel circular saw: teeth up to the body's edge, a hub and lightening holes.
void paintSaw(Canvas& c, const Part& p) {
    cairo_t* cr = c.cr();
    double R = p.radius, x = p.centre.x, y = p.centre.y;
    int teeth = 28;
    Polygon ring;
    // Two corners a tooth: the root at 0.84 R, then the tip at R, 0.6 of the way to the next root,
    // so the teeth lean to one side. The tips end exactly on the fixture's radius.
    for (int k = 0; k < teeth; ++k) {
        double a = k * 2 * M_PI / teeth, a2 = (k + 0.6) * 2 * M_PI / teeth;
        ring.push_back({x + std::cos(a) * R * 0.84, y + std::sin(a) * R * 0.84});
        ring.push_back({x + std::cos(a2) * R, y + std::sin(a2) * R});
    }
    polygonPath(cr, ring);
    setLinear(cr, {x - R, y - R}, {x + R, y + R},
              {{0, Color::hex(0xe8edf2)}, {0.5, Color::hex(0x98a2ae)}, {1, Color::hex(0x505862)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x1c2026), 3);
    cairo_arc(cr, x, y, R * 0.78, 0, 2 * M_PI);
    strokeWith(cr, Color::hex(0x1c2026, 0.4), 2);
    for (int k = 0; k < 5; ++k) {
        double a = k * 2 * M_PI / 5 + 0.3;
        cairo_arc(cr, x + std::cos(a) * R * 0.5, y + std::sin(a) * R * 0.5, R * 0.1, 0, 2 * M_PI);
        setColor(cr, Color::hex(0x30363e));
        cairo_fill(cr);
    }
    cairo_arc(cr, x, y, R * 0.16, 0, 2 * M_PI);
    setRadial(cr, {x - 4, y - 4}, 0, R * 0.16, {{0, Color::hex(0xf4f6f8)}, {1, Color::hex(0x3a4048)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x1c2026), 2);
}

// A heavy wooden wheel banded in iron, with iron spikes all round.
void paintSpikeWheel(Canvas& c, const Part& p) {
    cairo_t* cr = c.cr();
    double R = p.radius, x = p.centre.x, y = p.centre.y;
    // The spikes reach to 2 pixels from the nearest canvas edge whatever R is: on a 200 by 200
    // canvas limit is 98.
    double limit = std::min(c.width(), c.height()) / 2.0 - 2;
    int spikes = 14;
    for (int k = 0; k < spikes; ++k) {
        double a = k * 2 * M_PI / spikes, s = 0.13;
        // The feet of the spikes lie at 0.8 R, under the wheel that is painted afterwards out to
        // 0.86 R.
        Polygon spike = {{x + std::cos(a - s) * R * 0.8, y + std::sin(a - s) * R * 0.8},
                         {x + std::cos(a) * limit, y + std::sin(a) * limit},
                         {x + std::cos(a + s) * R * 0.8, y + std::sin(a + s) * R * 0.8}};
        // paintBlade reads only poly and centre; with the wheel's centre the outer corner is the
        // farthest, so the smear lands on the tip.
        paintBlade(c, {"blade", spike, 0, {x, y}});
    }
    cairo_arc(cr, x, y, R * 0.86, 0, 2 * M_PI);
    setRadial(cr, {x, y}, R * 0.2, R * 0.86, {{0, Color::hex(0xa06a3a)}, {1, Color::hex(0x5a3618)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x3a3e44), R * 0.06);
    for (int k = 0; k < 6; ++k) { // spokes
        double a = k * M_PI / 3;
        cairo_move_to(cr, x + std::cos(a) * R * 0.18, y + std::sin(a) * R * 0.18);
        cairo_line_to(cr, x + std::cos(a) * R * 0.8, y + std::sin(a) * R * 0.8);
        strokeWith(cr, Color::hex(0x2a1a0e), R * 0.07);
    }
    cairo_arc(cr, x, y, R * 0.2, 0, 2 * M_PI);
    setRadial(cr, {x - 5, y - 5}, 0, R * 0.2, {{0, Color::hex(0xc8d0da)}, {1, Color::hex(0x3c444e)}});
    cairo_fill_preserve(cr);
    strokeWith(cr, Color::hex(0x1c2026), 3);
}

// The shape's points count from the picture's centre: (-30, 20) in a 200 by 100 picture becomes
// (70, 70). A fixture without art is a rock, one without radius gets 0, and one without shape gets
// an empty poly.
std::vector<Part> partsOf(const json& fixtures, double w, double h) {
    std::vector<Part> out;
    for (const auto& f : fixtures) {
        Part p;
        p.art = f.value("art", "rock");
        p.centre = {w / 2, h / 2};
        if (f.contains("radius")) p.radius = f["radius"];
        for (const auto& q : f.value("shape", json::array()))
            p.poly.push_back({w / 2 + q[0].get<double>(), h / 2 + q[1].get<double>()});
        out.push_back(std::move(p));
    }
    return out;
}

void paintHazard(Canvas& c, const std::vector<Part>& parts, uint64_t seed) {
    cairo_set_line_join(c.cr(), CAIRO_LINE_JOIN_ROUND);
    int i = 0;
    // Parts are painted in the fixtures' order, later ones on top. One of an unknown material is
    // reported on stderr and left out; the rest are still painted.
    for (const Part& p : parts) {
        // Each part has its own seed: the first hazard's are 31, 32 and so on, the second's start
        // at 62. The count goes up for parts whose painter takes no seed, too.
        uint64_t s = seed * 31 + i++;
        if (p.art == "rock")
            paintRock(c, p, s);
        else if (p.art == "wood")
            paintWood(c, p, s, false);
        else if (p.art == "thorn")
            paintWood(c, p, s, true);
        else if (p.art == "steel")
            paintSteel(c, p);
        else if (p.art == "blade")
            paintBlade(c, p);
        else if (p.art == "leaf")
            paintLeaf(c, p, s);
        else if (p.art == "bramble")
            paintBramble(c, p, s);
        else if (p.art == "saw")
            paintSaw(c, p);
        else if (p.art == "spikewheel")
            paintSpikeWheel(c, p);
        else
            std::fprintf(stderr, "tz_pictures: unknown material %s\n", p.art.c_str());
    }
}

// ---- The hanging spider's window and the fan ---------------------------------------------------

// White shows, black hides: the whole picture's box, with a black rim so nothing outside shows.
void drawMask(Canvas& c) {
    cairo_t* cr = c.cr();
    setColor(cr, Color::hex(0x000000));
    cairo_paint(cr);
    cairo_rectangle(cr, 3, 3, c.width() - 6, c.height() - 6);
    setColor(cr, Color::hex(0xffffff));
    cairo_fill(cr);
}

// A small wind fan on a post: grey blades round a hub, seen from the side.
void drawFan(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), cx = w / 2, hub = h * 0.3;
    cairo_rectangle(cr, cx - 3, hub, 6, h - hub - 4);
    setColor(cr, Color::hex(0x5a6068));
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 14, h - 8, 28, 6);
    cairo_fill(cr);
    // Two blades, centred 14 pixels above and below the hub and reaching 14 pixels each way, so
    // they meet at it. The upper one ends 28 pixels above the hub, which is at 0.3 of the height,
    // so the canvas has to be about 96 pixels high to hold it.
    for (double dy : {-1.0, 1.0}) {
        ellipsePath(cr, cx, hub + dy * 14, 8, 14);
        setLinear(cr, {cx - 8, 0}, {cx + 8, 0}, {{0, Color::hex(0xdde2e8)}, {1, Color::hex(0x7a828c)}});
        cairo_fill_preserve(cr);
        strokeWith(cr, Color::hex(0x2a2e34), 1.5);
    }
    cairo_arc(cr, cx, hub, 5, 0, 2 * M_PI);
    setColor(cr, Color::hex(0x2a2e34));
    cairo_fill(cr);
}

// Element i of a size pair, 0 for width and 1 for height, rounded to the nearest pixel; halves go
// away from zero, 84.5 to 85.
int px(const json& size, int i) {
    return static_cast<int>(std::lround(size[i].get<double>()));
}

} // namespace

std::vector<DynamicPicture> objectPictures(const std::filesystem::path& repo) {
    std::vector<DynamicPicture> out;
    auto objects = tzdata::readJson(tzdata::cataloguePath(repo));
    auto shared = tzdata::readJson(tzdata::sharedShapesPath(repo));
    // If either read comes back empty, so does the whole list, and the items that need no outline
    // are left out as well.
    if (!objects || !shared) return out;
    const json& items = (*objects)["items"];
    const std::pair<const char*, void (*)(Canvas&)> kItems[] = {
        {"diamond", drawDiamond}, {"straw", drawStraw}, {"worm", drawWorm}};
    for (auto [name, draw] : kItems) {
        // at throws when the catalogue lacks one of these items, unlike a hazard without a shape,
        // which is reported and skipped.
        const json& r = items.at(name);
        out.push_back({r.at("img"), px(r["size_default"], 0), px(r["size_default"], 1), draw});
    }
    const json& coin = items.at("coin");
    int fw = px(coin["size_default"], 0), fh = px(coin["size_default"], 1), cols = coin["colSheet"];
    int rows = coin["rowSheet"], frames = coin["numFrames"];
    // The lambda runs after this function has returned, so it holds copies of the numbers and
    // refers to nothing in the JSON.
    out.push_back({coin["imgSheet"], fw * cols, fh * rows, [=](Canvas& c) {
                       // Frames fill the sheet row by row and repeat the four views: with 4
                       // columns, k = 6 goes to column 2, row 1 and shows view 2.
                       for (int k = 0; k < frames; ++k)
                           drawCoinFrame(c, (k % cols) * fw, (k / cols) * fh, fw, fh, k % 4);
                   }});
    uint64_t seed = 1;
    for (const auto& [name, r] : (*objects)["obstructions"].items()) {
        int w = px(r["size_default"], 0), h = px(r["size_default"], 1);
        std::string path = r.value("img", "images/obstructions/" + name + ".png");
        // physicsData lets a hazard use an outline stored under another name; without it the
        // hazard's own name is looked up.
        std::string outline = r.value("physicsData", name);
        if (!(*shared)["shapes"].contains(outline)) {
            std::fprintf(stderr, "tz_pictures: %s has no shape in shared.json\n", name.c_str());
            continue;
        }
        auto parts = partsOf((*shared)["shapes"][outline], w, h);
        // A seed is taken only once a shape is found, so a skipped hazard uses none. A new hazard
        // shifts the seeds of those after it, and with them their cracks and grain.
        uint64_t s = seed++;
        out.push_back({path, w, h, [parts, s](Canvas& c) { paintHazard(c, parts, s); }});
    }
    const json& spider = (*objects)["boots"].at("spider_3");
    out.push_back(
        {spider.at("mask"), px(spider["size_default"], 0), px(spider["size_default"], 1), drawMask});
    const json& fan = (*objects)["fan"].at("fan_1");
    out.push_back({fan.at("img"), px(fan["size_default"], 0), px(fan["size_default"], 1), drawFan});
    return out;
}

} // namespace pictures
