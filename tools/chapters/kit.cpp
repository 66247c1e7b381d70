// The shared scenery of the chapters: sky, clouds, trees, leaves, lights, hills, water, ground and
// the cave. Each fills the canvas it is given, whatever its size.
#include <cairo.h>

#include <cmath>
#include <tuple>

#include "chapters.h"

namespace chapters {
using namespace tzdraw;

// Paints the current path and uses it up: the fill keeps the path, the stroke clears it. The
// stroke is centred on the contour, so half its width covers the fill's edge. The line colour,
// width and round joins stay set on the context afterwards.
void fillOutlined(cairo_t* cr, const Color& fill, const Color& line, double width) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}
// The same with an outline colour derived from the fill, for shapes that need no line colour of
// their own.
void fillOutlined(cairo_t* cr, const Color& fill, double width) {
    fillOutlined(cr, fill, outlineOf(fill), width);
}

namespace {

// The three greens of the foliage and the leaf sprays. Callers lighten or darken them for variety,
// so a change here shifts many trees at once.
const Color kLeaf = Color::hex(0x4caf50), kLeafDark = Color::hex(0x2e7d32), kLeafLight = Color::hex(0x9ccc65);
// Shared by trunks, branches and twigs, so that they match where they meet.
const Color kBark = Color::hex(0x8d5a3b);

// Morning sky over the forest: a soft blue gradient with a warm haze near the horizon and far hills.
void sky(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    setLinear(cr, {0, 0}, {0, h},
              {{0, Color::hex(0x5ec8f2)},
               {0.55, Color::hex(0xaee4f7)},
               {0.8, Color::hex(0xf4f1c8)},
               {1, Color::hex(0xc9e7a0)}});
    // Paint covers the whole canvas without a path, so the sky must come before everything else in
    // the picture.
    cairo_paint(cr);
    glow(c, {w * 0.78, h * 0.22}, h * 0.5, Color::hex(0xfff8d0, 0.8));
    for (int band = 0; band < 2; ++band) {
        // The second band lies 0.08 h lower and is painted over the first, so it reads as the
        // nearer row of hills.
        double base = h * (0.72 + 0.08 * band);
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 16; ++i) {
            double x = w * i / 16.0;
            // 1 + sin runs from 0 to 2, so the crest only rises from its base line, by at most 0.1
            // h: the far band stays between 0.62 h and 0.72 h.
            cairo_line_to(cr, x, base - h * 0.05 * (1 + std::sin(i * 1.7 + band * 2)));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The far band is paler and more see-through, which lets the haze of the sky show through
        // it.
        setColor(cr, band ? Color::hex(0x8fc97a, 0.9) : Color::hex(0xa8d7b0, 0.7));
        cairo_fill(cr);
    }
}

// Builds a cloud from five overlapping puffs and a flat bar. The seed changes only the widths of
// the puffs; the arch of the cloud is fixed.
void cloud(Canvas& c, uint64_t seed) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rng r(seed);
    Color fill = Color::hex(0xffffff, 0.95), line = Color::hex(0x9ecbe0);
    cairo_new_path(cr);
    int puffs = 5;
    for (int i = 0; i < puffs; ++i) {
        // The middle of each fifth: t is 0.1, 0.3, 0.5, 0.7 and 0.9.
        double t = (i + 0.5) / puffs;
        double rx = w * (0.16 + r.uniform(0, 0.05)), ry = h * (0.28 + 0.12 * std::sin(t * M_PI));
        // The sine lifts and swells the middle: the third puff is centred at 0.44 h with a half
        // height of 0.40 h, the outer two at about 0.56 h with about 0.32 h.
        ellipsePath(cr, w * (0.1 + 0.8 * t), h * (0.62 - 0.18 * std::sin(t * M_PI)), rx, ry);
    }
    cairo_new_sub_path(cr);
    // The bar evens out the underside between the puffs. Its corner radius is half its height, so
    // its ends are full half circles.
    roundedRectPath(cr, {w * 0.08, h * 0.5, w * 0.84, h * 0.38}, h * 0.19);
    // With the winding rule, places covered by several puffs stay filled; the even-odd rule could
    // punch holes there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, line);
    cairo_set_line_width(cr, std::max(3.0, h * 0.05));
    // The stroke comes before the fill, the reverse of fillOutlined(). The fill then hides the
    // lines where puffs cross, and only the outer half of the stroke is left, as one contour round
    // the whole cloud.
    cairo_stroke_preserve(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, fill}, {1, Color::hex(0xdff1fb)}});
    cairo_fill(cr);
}
// cloud1 and cloud2 differ only in their seeds.
void cloud1(Canvas& c, const DrawContext&) {
    cloud(c, 3);
}
void cloud2(Canvas& c, const DrawContext&) {
    cloud(c, 8);
}

// A round clump of foliage with a lit top.
void foliage(cairo_t* cr, double x, double y, double rx, double ry, const Color& base, uint64_t seed) {
    Rng r(seed);
    cairo_new_path(cr);
    // Nine ellipses 40 degrees apart form a ring. Their sizes vary with the seed, and the clump
    // can reach about 1.1 rx and 1.05 ry from its centre, so leave room for that when placing one
    // near an edge.
    for (int i = 0; i < 9; ++i) {
        double a = i * 2 * M_PI / 9;
        ellipsePath(cr, x + std::cos(a) * rx * 0.55, y + std::sin(a) * ry * 0.5, rx * r.uniform(0.42, 0.55),
                    ry * r.uniform(0.42, 0.55));
        // Starts a fresh sub-path, so that no line joins one ellipse to the next.
        cairo_new_sub_path(cr);
    }
    // A middle ellipse closes the gap that the ring would leave at the centre.
    ellipsePath(cr, x, y, rx * 0.7, ry * 0.7);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, outlineOf(base));
    cairo_set_line_width(cr, std::max(3.0, rx * 0.05));
    // Stroked first and filled after, as in cloud(), so that the outlines inside the clump vanish
    // under the fill.
    cairo_stroke_preserve(cr);
    // The gradient's centre lies up and to the left of the clump's, which puts the light on that
    // side and the shade at the lower right.
    setRadial(cr, {x - rx * 0.3, y - ry * 0.4}, 0, std::max(rx, ry) * 1.2,
              {{0, base.lighter(0.35)}, {0.6, base}, {1, base.darker(0.25)}});
    cairo_fill(cr);
}

// Width is a nominal measure: the trunk is 0.7 of it across at the top and 1.6 at the foot. A
// width of 100 gives 70 and 160, with most of the flare close to the ground.
void trunk(cairo_t* cr, double x, double top, double bottom, double width) {
    cairo_move_to(cr, x - width * 0.35, top);
    cairo_curve_to(cr, x - width * 0.45, (top + bottom) / 2, x - width * 0.5, bottom - width, x - width * 0.8,
                   bottom);
    cairo_line_to(cr, x + width * 0.8, bottom);
    cairo_curve_to(cr, x + width * 0.5, bottom - width, x + width * 0.45, (top + bottom) / 2,
                   x + width * 0.35, top);
    cairo_close_path(cr);
    // The gradient runs across the trunk, dark at both sides and lightest just left of the middle,
    // so that the flat shape looks round.
    cairo_pattern_t* p = cairo_pattern_create_linear(x - width, 0, x + width, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, kBark.darker(0.3).r, kBark.darker(0.3).g, kBark.darker(0.3).b);
    cairo_pattern_add_color_stop_rgb(p, 0.45, kBark.lighter(0.15).r, kBark.lighter(0.15).g,
                                     kBark.lighter(0.15).b);
    cairo_pattern_add_color_stop_rgb(p, 1, kBark.darker(0.35).r, kBark.darker(0.35).g, kBark.darker(0.35).b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // cairo_set_source holds its own reference to the pattern, so ours can be dropped here;
    // without this call each trunk would leak a pattern.
    cairo_pattern_destroy(p);
    setColor(cr, outlineOf(kBark));
    cairo_set_line_width(cr, std::max(3.0, width * 0.06));
    cairo_stroke(cr);
}

// A large tree: trunk and a crown of foliage clumps.
void tree1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // The trunk comes first and the crown last, since the foliage has to hide the trunk's cut top
    // at 0.3 h.
    trunk(cr, w * 0.5, h * 0.3, h, w * 0.16);
    // A branch reaching out to the left, where the hero sits.
    cairo_move_to(cr, w * 0.45, h * 0.52);
    // The branch is 0.08 h thick where it leaves the trunk and narrows to a point at 0.02 w, 0.575
    // h. Its root lies inside the trunk, so no gap shows.
    cairo_curve_to(cr, w * 0.3, h * 0.5, w * 0.12, h * 0.55, w * 0.02, h * 0.575);
    cairo_curve_to(cr, w * 0.15, h * 0.6, w * 0.3, h * 0.58, w * 0.46, h * 0.6);
    cairo_close_path(cr);
    fillOutlined(cr, kBark, std::max(3.0, w * 0.008));
    foliage(cr, w * 0.5, h * 0.2, w * 0.48, h * 0.18, kLeaf, 11);
    foliage(cr, w * 0.28, h * 0.3, w * 0.26, h * 0.12, kLeafDark, 12);
    foliage(cr, w * 0.74, h * 0.32, w * 0.24, h * 0.11, kLeaf, 13);
}
// A distant tree line across the whole width, tiling edge to edge.
void tree2(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    int n = 9;
    for (int i = 0; i <= n; ++i) {
        // The last clump is the first one again, so that copies laid edge to edge join.
        Rng r(21 + uint64_t(i % n));
        // The first clump is centred on the left edge and the tenth on the right edge, so each
        // shows one half, and the two halves make a whole clump at the join.
        double x = w * i / n;
        double top = h * r.uniform(0.15, 0.4);
        cairo_rectangle(cr, x - w * 0.008, top + h * 0.2, w * 0.016, h);
        setColor(cr, Color::hex(0x6d8f5a));
        cairo_fill(cr);
        // The foliage seed wraps with i % n too; otherwise the two halves at a join would have
        // different outlines.
        foliage(cr, x, top + h * 0.15, w / n * 0.62, h * 0.2, Color::hex(0x6fae6a), 30 + uint64_t(i % n));
    }
    // The ground strip is painted last and hides the lower ends of the stems, which run on past
    // the bottom of the canvas.
    cairo_rectangle(cr, 0, h * 0.6, w, h * 0.4);
    setLinear(cr, {0, h * 0.6}, {0, h}, {{0, Color::hex(0x7dbb6c)}, {1, Color::hex(0x5b9a55)}});
    cairo_fill(cr);
}
// A long branch across the picture with a few leaves.
void tree3(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // The upper edge is traced from left to right and the lower edge back again. Both ends lie on
    // the canvas's sides and are 0.25 h thick, so the branch seems to go on beyond the picture.
    cairo_move_to(cr, 0, h * 0.45);
    cairo_curve_to(cr, w * 0.3, h * 0.25, w * 0.6, h * 0.55, w, h * 0.35);
    cairo_line_to(cr, w, h * 0.6);
    cairo_curve_to(cr, w * 0.6, h * 0.8, w * 0.3, h * 0.5, 0, h * 0.7);
    cairo_close_path(cr);
    fillOutlined(cr, kBark, std::max(3.0, h * 0.03));
    // Four clumps at 0.12, 0.37, 0.62 and 0.87 of the width, alternately higher and lower, each
    // with its own seed.
    for (int i = 0; i < 4; ++i)
        foliage(cr, w * (0.12 + 0.25 * i), h * (0.3 + 0.1 * (i % 2)), w * 0.07, h * 0.25, kLeaf,
                40 + uint64_t(i));
}
// A tree at an edge of the picture.
void tree4(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    // This trunk starts at the very top of the canvas, and the foliage covers only its upper part.
    trunk(c.cr(), w * 0.55, 0, h, w * 0.42);
    foliage(c.cr(), w * 0.5, h * 0.08, w * 0.6, h * 0.12, kLeafDark, 51);
}
// The plan of tree1 without the side branch and with a single clump as its crown.
void tree5(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    trunk(c.cr(), w * 0.5, h * 0.3, h, w * 0.18);
    foliage(c.cr(), w * 0.5, h * 0.25, w * 0.48, h * 0.22, kLeaf, 55);
}

// One leaf: a pointed oval with its vein.
void leaf(cairo_t* cr, double x, double y, double len, double angle, const Color& fill) {
    // The leaf is drawn lying along the x axis with its stalk at the origin, then moved and turned
    // as a whole. Save and restore keep that shift from reaching the next leaf.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.3, -len * 0.3, len * 0.75, -len * 0.25, len, 0);
    cairo_curve_to(cr, len * 0.75, len * 0.25, len * 0.3, len * 0.3, 0, 0);
    cairo_close_path(cr);
    // The gradient is set in the leaf's own turned space, so the lighter half stays on the same
    // side of the vein at any angle.
    setLinear(cr, {0, -len * 0.3}, {0, len * 0.3}, {{0, fill.lighter(0.25)}, {1, fill.darker(0.15)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(fill));
    cairo_set_line_width(cr, std::max(2.0, len * 0.035));
    cairo_stroke(cr);
    // The vein stops at 85% of the length, short of the tip.
    cairo_move_to(cr, len * 0.05, 0);
    cairo_line_to(cr, len * 0.85, 0);
    setColor(cr, fill.darker(0.35));
    cairo_set_line_width(cr, std::max(1.5, len * 0.02));
    cairo_stroke(cr);
    cairo_restore(cr);
}
// A spray of leaves on a twig, fanned from one corner: the frame the layouts hang at the edges.
void spray(Canvas& c, int leaves, double spread, const Color& base, uint64_t seed) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    Rng r(seed);
    // Leaf length follows the shorter side, so a long narrow canvas does not get oversized leaves.
    double len = std::min(w, h) * 0.42;
    cairo_move_to(cr, w * 0.05, h * 0.55);
    cairo_curve_to(cr, w * 0.35, h * 0.45, w * 0.6, h * 0.5, w * 0.85, h * 0.45);
    setColor(cr, kBark.darker(0.1));
    cairo_set_line_width(cr, std::max(3.0, h * 0.025));
    cairo_stroke(cr);
    for (int i = 0; i < leaves; ++i) {
        // The leaves are spaced along the twig at the middles of equal steps; with six, the first
        // t is 1/12.
        double t = (i + 0.5) / leaves;
        double x = w * (0.1 + 0.7 * t), y = h * (0.52 - 0.05 * t);
        // Even leaves turn clockwise and odd ones the other way, and the constant -0.3 tilts the
        // whole fan upwards. With a spread of 0.9 and a random factor of 1 the angles are 0.6 and
        // -1.2 radians.
        double a = (i % 2 ? -1 : 1) * spread * r.uniform(0.6, 1.1) - 0.3;
        // The tone cycles through darker, plain and lighter, so that neighbouring leaves stand out
        // from each other.
        Color col = i % 3 == 0 ? base.darker(0.15) : i % 3 == 1 ? base : base.lighter(0.15);
        leaf(cr, x, y, len * r.uniform(0.75, 1.0), a, col);
    }
}
// The sprays share one twig and differ in number of leaves, spread in radians, colour and seed.
void leaf1(Canvas& c, const DrawContext&) {
    spray(c, 6, 0.9, kLeaf, 61);
}
void leaf2(Canvas& c, const DrawContext&) {
    spray(c, 7, 1.1, kLeafDark, 62);
}
void leaf3(Canvas& c, const DrawContext&) {
    spray(c, 5, 1.3, kLeafLight.darker(0.2), 63);
}
void leaf4(Canvas& c, const DrawContext&) {
    spray(c, 8, 0.8, kLeaf.darker(0.1), 64);
}
void leaf5(Canvas& c, const DrawContext&) {
    // A low bush: a row of foliage clumps.
    double w = c.width(), h = c.height();
    // Every second clump is dark and sits 0.1 h higher. Each is 0.2 w in half width but only 0.23
    // w from the next, so they overlap into one bush.
    for (int i = 0; i < 4; ++i)
        foliage(c.cr(), w * (0.15 + 0.23 * i), h * (0.55 - 0.1 * (i % 2)), w * 0.2, h * 0.38,
                i % 2 ? kLeafDark : kLeaf, 70 + uint64_t(i));
}

// Specks of sunlight floating in the air (drawn light, for the "screen" blend).
void dotLight(Canvas& c, const DrawContext&) {
    Rng r(81);
    for (int i = 0; i < 28; ++i) {
        // Places scale with the canvas, but the radii are in canvas units, so the specks stay
        // small on a large picture.
        double x = r.uniform(0, c.width()), y = r.uniform(0, c.height()), rad = r.uniform(2.5, 6);
        glow(c, {x, y}, rad * 2.2, Color::hex(0xfff6c0, r.uniform(0.3, 0.55)));
    }
}
void light2(Canvas& c, const DrawContext&) {
    glow(c, {c.width() / 2.0, c.height() / 2.0}, std::min(c.width(), c.height()) / 2.0,
         Color::hex(0xfff3b0, 0.35));
}
// Soft rays around a glowing centre; it turns slowly behind the characters.
void effectLight2(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    // The rays end at a circle that fits inside the canvas, so turning the picture about its
    // centre does not cut them off.
    double cx = c.width() / 2.0, cy = c.height() / 2.0, rad = std::min(cx, cy);
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart, each 0.18 radians or about 10 degrees wide, so the gaps
        // are wider than the rays.
        double a = i * M_PI / 6;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, rad, a - 0.09, a + 0.09);
        cairo_close_path(cr);
        setRadial(cr, {cx, cy}, rad * 0.2, rad,
                  {{0, Color::hex(0xfff8d8, 0.22)}, {1, Color::hex(0xfff8d8, 0)}});
        cairo_fill(cr);
    }
    // The glow goes on last and softens the point where all the rays meet.
    glow(c, {cx, cy}, rad * 0.45, Color::hex(0xfffbe8, 0.25));
}

// A patch of bright sky seen between the trunks, soft at its edges.
void sky1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    ellipsePath(cr, w / 2, h / 2, w * 0.48, h * 0.46);
    // The gradient is centred a little above the middle of the ellipse and ends fully transparent,
    // so the brightest sky sits high in the patch.
    setRadial(cr, {w / 2, h * 0.4}, 0, std::max(w, h) * 0.5,
              {{0, Color::hex(0xfdf8dc)}, {0.5, Color::hex(0xb7e6f6)}, {1, Color::hex(0x8fd3ee, 0)}});
    cairo_fill(cr);
}
// A wide beam of sunlight slanting down through the leaves (drawn light, for the "screen" blend).
void light1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    for (int i = 0; i < 4; ++i) {
        // Each beam widens from 0.1 w at the top to 0.18 w at the foot while drifting to the
        // right. Neighbours start 0.22 w apart, so they do not overlap; the last one runs out past
        // the right edge.
        double x = w * (0.15 + 0.22 * i);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w * 0.1, 0);
        cairo_line_to(cr, x + w * 0.3, h);
        cairo_line_to(cr, x + w * 0.12, h);
        cairo_close_path(cr);
        setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xfff2c0, 0.45)}, {1, Color::hex(0xfff2c0, 0)}});
        cairo_fill(cr);
    }
    glow(c, {w * 0.3, 0}, h * 0.35, Color::hex(0xfff6d0, 0.5));
}
// The flash of a blow: a burst of short rays round a white heart.
void light3(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height(), cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    cairo_t* cr = c.cr();
    glow(c, {cx, cy}, r, Color::hex(0xfff3c4, 0.6));
    for (int i = 0; i < 14; ++i) {
        // The fourteen rays alternate: even ones reach 0.95 r, odd ones 0.7 r and are turned 0.1
        // radians further, so the burst looks uneven.
        double a = i * M_PI / 7 + 0.1 * (i % 2), len = i % 2 ? 0.7 : 0.95;
        // Each ray is a thin triangle whose base lies a quarter of the radius out, leaving the
        // middle to the glow.
        cairo_move_to(cr, cx + std::cos(a - 0.08) * r * 0.25, cy + std::sin(a - 0.08) * r * 0.25);
        cairo_line_to(cr, cx + std::cos(a) * r * len, cy + std::sin(a) * r * len);
        cairo_line_to(cr, cx + std::cos(a + 0.08) * r * 0.25, cy + std::sin(a + 0.08) * r * 0.25);
        cairo_close_path(cr);
        setColor(cr, Color::hex(0xfffde7, 0.8));
        cairo_fill(cr);
    }
}
// A tall trunk rising out of the picture with a crown at its top, or a bare one at the edge.
void tallTree(Canvas& c, double width, bool crown, const Color& leaves, uint64_t seed) {
    double w = c.width(), h = c.height();
    // A bare trunk starts at the top edge, so it seems to go on above the picture. With a crown it
    // starts at 0.2 h, behind the foliage.
    trunk(c.cr(), w * 0.5, crown ? h * 0.2 : 0, h, w * width);
    if (crown) {
        foliage(c.cr(), w * 0.5, h * 0.14, w * 0.48, h * 0.14, leaves, seed);
        // The smaller side clump takes the next seed and a darker tone, so that it does not repeat
        // the main one.
        foliage(c.cr(), w * 0.3, h * 0.22, w * 0.24, h * 0.08, leaves.darker(0.15), seed + 1);
    }
}
// With no crown, only the width shapes this tree.
void tree6(Canvas& c, const DrawContext&) {
    tallTree(c, 0.3, false, kLeaf, 91);
}
void tree7(Canvas& c, const DrawContext&) {
    tallTree(c, 0.22, true, kLeafDark, 93);
}
void tree8(Canvas& c, const DrawContext&) {
    // Far trunks in the haze.
    double w = c.width(), h = c.height();
    // Five trunks at even steps of 0.2 w. The see-through grey-green lets the picture behind tint
    // them, which makes them look distant.
    for (int i = 0; i < 5; ++i) {
        double x = w * (0.1 + 0.2 * i);
        cairo_rectangle(c.cr(), x - w * 0.025, 0, w * 0.05, h);
        setColor(c.cr(), Color::hex(0x6f8f73, 0.55));
        cairo_fill(c.cr());
        foliage(c.cr(), x, h * 0.1, w * 0.12, h * 0.12, Color::hex(0x7fae84), 95 + uint64_t(i));
    }
}
void tree9(Canvas& c, const DrawContext&) {
    tallTree(c, 0.26, true, kLeaf, 97);
}
void tree10(Canvas& c, const DrawContext&) {
    tallTree(c, 0.34, true, kLeafDark.darker(0.1), 99);
}
void leaf6(Canvas& c, const DrawContext&) {
    spray(c, 6, 1.0, kLeafLight.darker(0.1), 66);
}
void leaf7(Canvas& c, const DrawContext&) {
    spray(c, 9, 0.7, kLeafDark.lighter(0.1), 67);
}
// A broad banana leaf curving up from its stalk at the bottom, split here and there.
void bananaLeaf(Canvas& c, double bend, const Color& col) {
    // bend moves the tip sideways in parts of the width: -0.12 puts it at 0.38 w and 0.2 at 0.7 w.
    // The stalk stays at the middle of the bottom edge.
    double w = c.width(), h = c.height(), lw = std::max(3.0, w * 0.012);
    cairo_t* cr = c.cr();
    cairo_move_to(cr, w * 0.5, h);
    cairo_curve_to(cr, w * 0.05, h * 0.7, w * (0.1 + bend), h * 0.2, w * (0.5 + bend), h * 0.02);
    cairo_curve_to(cr, w * (0.9 + bend * 0.5), h * 0.25, w * 0.95, h * 0.7, w * 0.5, h);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {w, 0}, {{0, col.darker(0.15)}, {0.5, col.lighter(0.15)}, {1, col.darker(0.1)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // The midrib starts and ends at the same two points as the outline; change the tip in one and
    // it must change in the other.
    cairo_move_to(cr, w * 0.5, h);
    cairo_curve_to(cr, w * 0.45, h * 0.6, w * (0.35 + bend), h * 0.3, w * (0.5 + bend), h * 0.02);
    setColor(cr, col.lighter(0.35));
    cairo_set_line_width(cr, lw * 1.3);
    cairo_stroke(cr);
    for (int i = 1; i < 7; ++i) {
        // Six pairs of side veins climb from about 0.86 h to 0.19 h. Each starts just beside the
        // midrib, follows the bend, and rises 0.06 h on its way out.
        double t = i / 7.0, y = h * (1 - t * 0.95);
        cairo_move_to(cr, w * (0.48 + bend * t), y);
        cairo_line_to(cr, w * 0.12, y - h * 0.06);
        cairo_move_to(cr, w * (0.52 + bend * t), y);
        cairo_line_to(cr, w * 0.88, y - h * 0.06);
    }
    setColor(cr, col.darker(0.3));
    cairo_set_line_width(cr, lw * 0.5);
    // All twelve veins are separate sub-paths of one path, so a single stroke draws them.
    cairo_stroke(cr);
}
// This leaf leans to the left and banana3 further to the right.
void banana2(Canvas& c, const DrawContext&) {
    bananaLeaf(c, -0.12, Color::hex(0x388e3c));
}
void banana3(Canvas& c, const DrawContext&) {
    bananaLeaf(c, 0.2, Color::hex(0x66bb6a));
}

// Dusk over the forest: deep blue above, a last warm glow low down, the first stars, dark hills.
void bg3(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    setLinear(cr, {0, 0}, {0, h},
              {{0, Color::hex(0x0d1b3d)},
               {0.55, Color::hex(0x2c3f7a)},
               {0.85, Color::hex(0x8a5d8f)},
               {1, Color::hex(0xd9896a)}});
    cairo_paint(cr);
    Rng r(131);
    // Stars keep to the top 55% of the sky, where it is still blue, and so stay clear of the
    // hills, whose crest is at 0.68 h at its highest.
    for (int i = 0; i < 70; ++i)
        glow(c, {r.uniform(0, w), r.uniform(0, h * 0.55)}, r.uniform(1.5, 3.5),
             Color::hex(0xfdf6d8, r.uniform(0.4, 0.9)));
    cairo_move_to(cr, 0, h);
    for (int i = 0; i <= 16; ++i)
        cairo_line_to(cr, w * i / 16.0, h * (0.8 - 0.06 * (1 + std::sin(i * 1.3))));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColor(cr, Color::hex(0x1c2a40));
    cairo_fill(cr);
}
// Deep night with a big moon's light washing the top right.
void bg4(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    setLinear(cr, {0, 0}, {0, h},
              {{0, Color::hex(0x070d24)}, {0.7, Color::hex(0x18285a)}, {1, Color::hex(0x22386e)}});
    cairo_paint(cr);
    // Only the moon's light is painted here; the disc comes from separate pictures such as moon1.
    glow(c, {w * 0.75, h * 0.25}, h * 0.7, Color::hex(0x9fb8ff, 0.28));
    Rng r(137);
    // Stars may fall as low as 0.8 h, below the highest hill crest at 0.76 h. The hills must
    // therefore be painted after them to cover those.
    for (int i = 0; i < 110; ++i)
        glow(c, {r.uniform(0, w), r.uniform(0, h * 0.8)}, r.uniform(1.2, 3.2),
             Color::hex(0xf3f6ff, r.uniform(0.35, 0.9)));
    // The front band is 0.05 h lower and darker than the one behind it, and is painted second.
    for (int band = 0; band < 2; ++band) {
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 20; ++i)
            cairo_line_to(cr, w * i / 20.0,
                          h * (0.86 + 0.05 * band - 0.05 * (1 + std::sin(i * 0.9 + band * 2))));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColor(cr, band ? Color::hex(0x0a1226) : Color::hex(0x142040));
        cairo_fill(cr);
    }
}
// The big tree that holds the nest: a trunk up the picture with a fork, its crown in the night.
void tree11(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    trunk(cr, w * 0.5, h * 0.25, h, w * 0.2);
    // The three clumps are darkened by different amounts, so they stay distinct within the dark
    // crown.
    foliage(cr, w * 0.5, h * 0.15, w * 0.5, h * 0.16, kLeafDark.darker(0.2), 141);
    foliage(cr, w * 0.2, h * 0.3, w * 0.22, h * 0.1, kLeafDark.darker(0.3), 142);
    foliage(cr, w * 0.82, h * 0.28, w * 0.22, h * 0.1, kLeafDark.darker(0.25), 143);
}
// Night laid over a day picture (for the "multiply" blend: white leaves what is under it as it
// is): deep blue, darkest at the edges and at `dark`, lighter round the moonlit point.
void nightShadow(Canvas& c, Point moon, double strength) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // The point is given in parts of the picture, and strength scales the opacity: 0.75 gives
    // 0.525 at the light point and 0.75 from halfway outwards.
    setRadial(cr, {w * moon.x, h * moon.y}, 0, std::max(w, h) * 0.9,
              {{0, Color::hex(0x8090c8, strength * 0.7)},
               {0.5, Color::hex(0x34407a, strength)},
               {1, Color::hex(0x10183a, strength)}});
    cairo_paint(cr);
}
void nightShadow1(Canvas& c, const DrawContext&) {
    nightShadow(c, {0.5, 0.45}, 0.75);
}
void nightShadow3(Canvas& c, const DrawContext&) {
    // Night over the whole frame, the nest and the birds too, darkest at the edges; clear round
    // the moon (top right), so that it and the hero's glow shine through as light.
    double w = c.width(), h = c.height();
    // The shade starts at a small circle and is fully clear inside it. On a 1920 by 1080 frame
    // that circle has a radius of about 130, and the darkest tone is reached 1824 from its centre.
    setRadial(
        c.cr(), {w * 0.81, h * 0.18}, std::min(w, h) * 0.12, std::max(w, h) * 0.95,
        {{0, Color::hex(0x3a4680, 0)}, {0.3, Color::hex(0x2a3470, 0.55)}, {1, Color::hex(0x0a1030, 0.85)}});
    cairo_paint(c.cr());
}
// A soft shadow on the ground or under a nest ("multiply").
void groundShadow(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_save(c.cr());
    // The origin moves to the centre and one unit becomes half the canvas on each axis, so a round
    // gradient of radius 1 turns into an ellipse that just touches all four edges.
    cairo_translate(c.cr(), w / 2, h / 2);
    cairo_scale(c.cr(), w / 2, h / 2);
    setRadial(c.cr(), {0, 0}, 0, 1, {{0, Color::hex(0x101830, 0.7)}, {1, Color::hex(0x101830, 0)}});
    cairo_paint(c.cr());
    cairo_restore(c.cr());
}
// The moon: a pale disc with its seas, in a wide halo.
void moon(Canvas& c, double halo) {
    // halo is the part of the radius left to the glow round the disc. On a 200 by 200 canvas 0.45
    // gives a disc of radius 55 and 0.35 one of 65.
    double w = c.width(), h = c.height(), r = std::min(w, h) / 2;
    cairo_t* cr = c.cr();
    glow(c, {w / 2, h / 2}, r, Color::hex(0xdfe8ff, 0.45));
    double disc = r * (1 - halo);
    cairo_arc(cr, w / 2, h / 2, disc, 0, 2 * M_PI);
    // The bright centre is shifted up and to the left, which gives the disc some roundness.
    setRadial(cr, {w / 2 - disc * 0.3, h / 2 - disc * 0.3}, 0, disc * 1.2,
              {{0, Color::hex(0xfffdf0)}, {1, Color::hex(0xe6e2c8)}});
    cairo_fill(cr);
    // Places and sizes of the seas are in disc radii. Each centre's distance plus its radius stays
    // below 1, so none spills over the rim.
    for (auto [x, y, rr] :
         {std::tuple{-0.3, -0.1, 0.2}, std::tuple{0.25, 0.2, 0.15}, std::tuple{0.1, -0.35, 0.1}}) {
        cairo_arc(cr, w / 2 + x * disc, h / 2 + y * disc, rr * disc, 0, 2 * M_PI);
        setColor(cr, Color::hex(0xcfcab0, 0.6));
        cairo_fill(cr);
    }
}
void moon1(Canvas& c, const DrawContext&) {
    moon(c, 0.45);
}
void moon2(Canvas& c, const DrawContext&) {
    moon(c, 0.35);
}
// Light round the flying hero ("screen"): a warm glow that reads as light over the dark.
void birdLight(Canvas& c, const DrawContext&) {
    glow(c, {c.width() / 2.0, c.height() / 2.0}, std::min(c.width(), c.height()) / 2.0,
         Color::hex(0xfff1b8, 0.6));
}

void mountain1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // The outline runs from the bottom left corner over three peaks to the bottom right corner;
    // the middle peak is the highest.
    Polygon peaks = {{0, h},
                     {w * 0.2, h * 0.3},
                     {w * 0.38, h * 0.55},
                     {w * 0.6, h * 0.05},
                     {w * 0.82, h * 0.45},
                     {w, h * 0.25},
                     {w, h}};
    polygonPath(cr, peaks);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0x9fb7d6)}, {1, Color::hex(0x7c9a8a)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x55677a));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The snow cap shares its top point, 0.6 w and 0.05 h, with the highest peak, so the two have
    // to be moved together.
    Polygon snow = {{w * 0.53, h * 0.18}, {w * 0.6, h * 0.05}, {w * 0.67, h * 0.17}, {w * 0.62, h * 0.14}};
    polygonPath(cr, snow);
    setColor(cr, Color::hex(0xffffff, 0.9));
    cairo_fill(cr);
}
void river1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    // The upper bank runs from left to right and the lower bank back, from edge to edge, so the
    // water seems to flow on outside the picture.
    cairo_move_to(cr, 0, h * 0.4);
    cairo_curve_to(cr, w * 0.3, h * 0.2, w * 0.6, h * 0.6, w, h * 0.35);
    cairo_line_to(cr, w, h * 0.75);
    cairo_curve_to(cr, w * 0.6, h * 0.95, w * 0.3, h * 0.6, 0, h * 0.85);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0x7fd3f0)}, {1, Color::hex(0x3f9fd0)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x2b6f96));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Six short ripples are gathered into one path and stroked once, after the water, so that they
    // lie on top of it.
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, w * (0.1 + 0.15 * i), h * (0.55 + 0.05 * (i % 2)));
        cairo_rel_line_to(cr, w * 0.05, 0);
    }
    setColor(cr, Color::hex(0xffffff, 0.7));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}
void ground1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 0, h * 0.35);
    // The left end is fixed at 0.35 h, so the loop starts at 1; the rest of the edge waves between
    // 0.22 h and 0.38 h.
    for (int i = 1; i <= 8; ++i)
        cairo_line_to(cr, w * i / 8.0, h * (0.3 + 0.08 * std::sin(i * 1.3)));
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h},
              {{0, Color::hex(0x8bc34a)}, {0.4, Color::hex(0x689f38)}, {1, Color::hex(0x6d4c41)}});
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x33691e));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}
// The cave mouth in a rock face: dark inside, warm rim.
void cave1(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    Polygon face =
        roughen(std::vector<Point>{{0, h}, {w * 0.1, h * 0.2}, {w * 0.5, 0}, {w * 0.9, h * 0.15}, {w, h}},
                std::min(w, h) * 0.03, std::min(w, h) * 0.08, 91);
    // The rock face has to come first, because the dark opening is simply painted over it. The
    // fixed seed keeps the face the same on each drawing.
    rock(c, face, {.seed = 91});
    cairo_t* cr = c.cr();
    // The opening reaches down to 1.02 h, just past the bottom edge, so the cave is open at ground
    // level instead of closing in a curve.
    ellipsePath(cr, w * 0.5, h * 0.7, w * 0.28, h * 0.32);
    setRadial(cr, {w * 0.5, h * 0.75}, 0, w * 0.3, {{0, Color::hex(0x0d0705)}, {1, Color::hex(0x3b2012)}});
    cairo_fill(cr);
}
// A boulder in front of the cave.
void cave2(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    // The boulder's foot lies on the bottom edge, and its roughness scales with the shorter side.
    // Its seed differs from the cave's, so the two stones do not look alike.
    Polygon stone = roughen(
        std::vector<Point>{
            {w * 0.02, h}, {w * 0.15, h * 0.3}, {w * 0.55, h * 0.05}, {w * 0.9, h * 0.35}, {w * 0.98, h}},
        std::min(w, h) * 0.04, std::min(w, h) * 0.1, 92);
    rock(c, stone, {.seed = 92});
}

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid. The keys
// are looked up from elsewhere: home() asks for "tree1" with at(), which throws if that name is
// gone. Some drawings serve several names, such as groundShadow for three shadows, so an edit to
// one changes them all.
const std::map<std::string, Draw>& scenery() {
    static const std::map<std::string, Draw> all = {
        {"bg1", sky},
        {"cloud1", cloud1},
        {"cloud2", cloud2},
        {"tree1", tree1},
        {"tree2", tree2},
        {"tree3", tree3},
        {"tree4", tree4},
        {"tree5", tree5},
        {"leaf1", leaf1},
        {"leaf2", leaf2},
        {"leaf3", leaf3},
        {"leaf4", leaf4},
        {"leaf5", leaf5},
        {"dot_light", dotLight},
        {"light2", light2},
        {"effect_light2", effectLight2},
        {"mountain1", mountain1},
        {"river1", river1},
        {"ground1", ground1},
        {"cave1", cave1},
        {"cave2", cave2},
        {"sky1", sky1},
        {"light1", light1},
        {"light3", light3},
        {"light4", light3},
        {"tree6", tree6},
        {"tree7", tree7},
        {"tree8", tree8},
        {"tree9", tree9},
        {"tree10", tree10},
        {"leaf6", leaf6},
        {"leaf7", leaf7},
        {"banana2", banana2},
        {"banana3", banana3},
        {"bg3", bg3},
        {"bg4", bg4},
        {"tree11", tree11},
        {"night_shadow1", nightShadow1},
        {"night_shadow3", nightShadow3},
        {"bird_shadow1", groundShadow},
        {"bird_shadow2", groundShadow},
        {"nest_shadow1", groundShadow},
        {"moon1", moon1},
        {"moon2", moon2},
        {"bird_light1", birdLight},
        {"bird_light2", birdLight},
    };
    return all;
}

} // namespace chapters
