// The story's characters in their poses, the parts that the layouts put together (a body and its
// wings meeting at the pivots the layout gives), and the story's objects: hearts, thought bubbles,
// the idea, the lamp, the gem, the music note.
#include <cairo.h>

#include <cmath>

#include "chapters.h"

namespace chapters {
using namespace tzdraw;

namespace {

// The hero's colours are the defaults of Bird, so the hero's pictures leave them out while the
// mate's name both body and belly. The blush is partly transparent, so the head's shading shows
// through it.
const Color kHero = Color::hex(0xe53935), kHeroBelly = Color::hex(0xfdd835);
const Color kMate = Color::hex(0xb9776a), kMateBelly = Color::hex(0xf6d5c4);
const Color kBeak = Color::hex(0xffa726), kBlush = Color::hex(0xff8a9a, 0.7), kHeart = Color::hex(0xf0466e);

// The kinds differ in what eye() puts on the white: LookUp moves the pupil up, Heart replaces it
// with a heart, and Closed draws a single curved line with no white at all.
enum class Eyes { Open, LookUp, Heart, Closed };

// Describes one bird for drawBird, in a unit box whose y grows downwards, facing right by default.
// The picture table fills it with designated initialisers, which C++ accepts only in the order of
// declaration, so moving a field here breaks those entries.
struct Bird {
    Color body = kHero, belly = kHeroBelly;
    bool facingLeft = false;
    // Changes more than the wings: a flying bird has a level, flatter body, no feet, and a smaller
    // head placed further forward and lower than that of a standing one.
    bool flying = false;
    Eyes eyes = Eyes::Open;
    bool blush = false, lashes = false, flower = false;
    bool thinking = false; // a wing raised to the chin
    bool wings = true;     // false: the body alone (its wings are separate pictures)
    double wingUp = 0.8;   // flying: 0 down, 1 up
    bool head = true;      // false: a body whose head is a separate picture
    // Turning this off drops the tail, the body, the feet and both flying wings, but the parts
    // that remain keep their places in the box. That is what lets a separate wing picture line up
    // with its body.
    bool torso = true;     // false: only the parts asked for (head or folded wing) in the body's box
    // drawBird draws the folded wing of a standing bird if either this or `wings` is set.
    bool foldedWingOnly = false;
    // The figure's scale (of the picture's smaller side) and its shift from the centre, in that scale:
    // a body drawn off centre to meet a head the layout places apart.
    double size = 0.98, shiftX = 0, shiftY = 0;
};

// Leaves a closed path and paints nothing, so the caller chooses fill and outline. The point given
// is near the middle: with size 100, s is 50, the lower tip is 45 below it and the notch between
// the lobes 22.5 above it.
void heartPath(cairo_t* cr, double x, double y, double size) {
    double s = size / 2;
    cairo_move_to(cr, x, y + s * 0.9);
    cairo_curve_to(cr, x - s * 1.4, y - s * 0.1, x - s * 0.7, y - s * 1.2, x, y - s * 0.45);
    cairo_curve_to(cr, x + s * 0.7, y - s * 1.2, x + s * 1.4, y - s * 0.1, x, y + s * 0.9);
    cairo_close_path(cr);
}

// Draws one eye round (x, y), where r is the radius of the white. The pupil and its highlight sit
// right of the centre whichever way the bird looks, so callers work out a mirrored x themselves
// and call this outside any mirrored space.
void eye(cairo_t* cr, double x, double y, double r, Eyes kind, double lw, bool lashes) {
    if (kind == Eyes::Closed) {
        // With y downwards these angles run through the bottom of the circle, so the closed lid is
        // a line that sags. It returns before the lashes are drawn.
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
        // Looking up lifts the pupil by 0.3 r. Its centre is then about 0.36 r from the middle of
        // the eye, and with its radius of 0.58 r it reaches 0.94 r, still inside the white.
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
            // The three lashes stand at -0.15, 0.3 and 0.75 radians from straight up, measured
            // clockwise, so they lean to the right. Each runs from the rim of the eye to 1.45 r.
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
    // The path runs along the upper edge to the tip at (-len, -0.35 len) and comes back by two
    // scalloped feathers to the root. Since the root is the origin, callers place the wing by a
    // translation and turn or flip it about that point.
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -len * 0.25, -len * 0.55, -len * 0.8, -len * 0.6, -len, -len * 0.35);
    cairo_curve_to(cr, -len * 0.8, -len * 0.22, -len * 0.85, -len * 0.1, -len * 0.65, -len * 0.05);
    cairo_curve_to(cr, -len * 0.7, len * 0.05, -len * 0.4, len * 0.12, 0, 0);
    cairo_close_path(cr);
    // The gradient is set in the wing's own space, so the light edge turns and flips together with
    // the wing.
    setLinear(cr, {0, -len * 0.5}, {0, len * 0.1}, {{0, col.lighter(0.2)}, {1, col.darker(0.1)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Two thinner feather lines, the second further out. For len 100 they run from (-20, -5) to
    // (-55, -24) and from (-40, -10) to (-75, -28).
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
    // Paints from back to front: tail, far wing, body, belly, feet, crest, head and beak, then eye
    // and near or folded wing. Later parts hide the joins of earlier ones, so a change of order
    // shows seams. Line widths are in box units, as the caller has scaled the space.
    cairo_save(cr);
    if (b.facingLeft) cairo_scale(cr, -1, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Color wingCol = b.body.darker(0.12);
    // A negative angle turns anticlockwise, which lifts the breast of a standing bird and lowers
    // its tail. The tail takes the whole tilt and the body half of it.
    double tilt = b.flying ? 0.0 : -0.35;
    if (b.torso) {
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
        // The far wing goes in before the body, which covers its root. It is darker and a little
        // shorter than the near one, 0.42 against 0.46.
        if (b.flying && b.wings && b.torso) {
            cairo_save(cr);
            cairo_translate(cr, 0.02, -0.05);
            cairo_rotate(cr, M_PI * 0.5 - b.wingUp * 0.9);
            cairo_scale(cr, -1, 1);
            wingShape(cr, 0.42, wingCol.darker(0.15), lw);
            cairo_restore(cr);
        }
        // Body and belly.
        cairo_save(cr);
        // Body and belly share this turn, so the belly stays in place on the body. The belly is
        // set forward and has no outline.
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
                // Both feet go into one path and are stroked together below. They reach down to
                // 0.46, just inside the lower edge of the box at 0.5.
                cairo_move_to(cr, fx, 0.36);
                cairo_line_to(cr, fx + 0.02, 0.46);
                cairo_rel_line_to(cr, 0.06, 0);
            }
            setColor(cr, kBeak.darker(0.2));
            cairo_set_line_width(cr, lw * 1.3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
    // Head, crest, face.
    double hx = b.flying ? 0.28 : 0.1, hy = b.flying ? -0.08 : -0.2, hr = b.flying ? 0.17 : 0.21;
    if (b.head) {
        for (int i = 0; i < 3; ++i) {
            // Three crest feathers, at 0.5 and 0.15 radians behind straight up and 0.2 in front of
            // it. Their bases lie inside the head circle, which is painted next and covers them,
            // and their tips reach 1.5 head radii.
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
            // Five petals stand round a point above and behind the middle of the head. The yellow
            // centre is painted last and covers the place where they meet.
            for (int i = 0; i < 5; ++i) {
                double a = i * 2 * M_PI / 5;
                cairo_arc(cr, hx - hr * 0.5 + std::cos(a) * hr * 0.22,
                          hy - hr * 0.85 + std::sin(a) * hr * 0.22, hr * 0.16, 0, 2 * M_PI);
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
    }
    // Ends the mirroring, so whatever follows must mirror itself: the eye by the sign in `dir`,
    // the wings by a scale of their own.
    cairo_restore(cr);
    // The eye unmirrored, so its highlight stays up and to the right.
    double dir = b.facingLeft ? -1 : 1;
    if (b.head) eye(cr, dir * (hx + hr * 0.35), hy - hr * 0.15, hr * 0.36, b.eyes, lw * 0.8, b.lashes);
    if (b.flying && b.wings && b.torso) {
        // The near wing, over the body.
        cairo_save(cr);
        // Mirrors again for the wing, since the mirrored space was closed before the eye.
        if (b.facingLeft) cairo_scale(cr, -1, 1);
        cairo_translate(cr, 0.06, -0.02);
        // The factor is 1.1 here and 0.9 for the far wing, so the two do not lie on top of each
        // other. At wingUp 0.8 they are turned back from straight down by 0.88 and 0.72 radians.
        cairo_rotate(cr, M_PI * 0.5 - b.wingUp * 1.1);
        cairo_scale(cr, -1, 1);
        wingShape(cr, 0.46, wingCol.lighter(0.1), lw);
        cairo_restore(cr);
    }
    if (!b.flying && (b.wings || b.foldedWingOnly)) {
        cairo_save(cr);
        if (b.facingLeft) cairo_scale(cr, -1, 1);
        if (b.thinking) {
            // Raised to the chin, under the eye.
            cairo_translate(cr, -0.04, 0.12);
            // The flip sends the wing forward instead of back. Its tip comes to about (0.26,
            // -0.08), which is on the lower front edge of the standing head's circle.
            cairo_scale(cr, -1, 1);
            cairo_rotate(cr, 0.25);
        } else {
            // Folded along the side, its tip back and down towards the tail.
            cairo_translate(cr, 0.12, 0.03);
            // The vertical flip turns the wing's upward reach into a downward one. The tip comes
            // to about (-0.21, 0.18), near the root of the tail.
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
    // The smaller side sets the scale, so a bird is not stretched on an oblong canvas. For 400 by
    // 300 with size 0.98, s is 294, and the line width of 0.012 below becomes about 3.5 pixels.
    // The shifts count in the same s, not in canvas widths.
    double s = std::min(c.width(), c.height()) * b.size;
    cairo_save(cr);
    cairo_translate(cr, c.width() / 2.0 + b.shiftX * s, c.height() / 2.0 + b.shiftY * s);
    cairo_scale(cr, s, s);
    drawBird(cr, b, 0.012);
    cairo_restore(cr);
}

// The bird is captured by value, because the returned function stays in the table long after the
// argument is gone. The context goes unused: a whole figure is placed by its canvas, not by a
// pivot.
Draw pose(Bird b) {
    return [b](Canvas& c, const DrawContext&) { figure(c, b); };
}

// A head on its own: the figure's head and face, filling the picture round its centre. A layout
// sizes it at 3.5 head radii of the body it sits on (0.74 of a standing body's box) and hinges it
// on its lower edge, inside the body, so that it nods.
Draw headPart(Bird b) {
    // Both flags are needed: without the torso there is no tail, body or flying wing, but a
    // standing bird's folded wing depends on `wings` alone.
    b.torso = false;
    b.wings = false;
    return [b](Canvas& c, const DrawContext&) {
        cairo_t* cr = c.cr();
        // These head positions and radii repeat those in drawBird and must change together with
        // them, or the head is no longer centred in its picture.
        double hx = b.flying ? 0.28 : 0.1, hy = b.flying ? -0.08 : -0.2, hr = b.flying ? 0.17 : 0.21;
        // Leaves 1.75 head radii on each side of the centre, enough for the beak's tip at 1.7 and
        // the crest at 1.5. For a standing head in a 147 pixel square this gives s = 200.
        double s = std::min(c.width(), c.height()) / (2 * 1.75 * hr);
        cairo_save(cr);
        cairo_translate(cr, c.width() / 2.0, c.height() / 2.0);
        cairo_scale(cr, s, s);
        // Brings the head's centre to the middle of the canvas. drawBird mirrors a left-facing
        // bird about x 0, which puts the head at -hx, so the shift changes sign.
        cairo_translate(cr, b.facingLeft ? hx : -hx, -hy);
        drawBird(cr, b, 0.012);
        cairo_restore(cr);
    };
}

// A standing bird's folded wing alone, in the box of the body it lies on.
Draw foldedWing(Bird b) {
    // With torso and head off, the folded wing is all that drawBird still paints. It goes through
    // pose() like the body, so with the same size and shifts both pictures fit when laid on each
    // other.
    b.torso = false;
    b.head = false;
    b.foldedWingOnly = true;
    return pose(b);
}

// A wing on its own, rooted at the pivot the layout gives it and filling the rest of the picture.
Draw wingPart(Color col) {
    return [col](Canvas& c, const DrawContext& ctx) {
        // Works in canvas pixels from the pivot. Take 200 by 100 with the anchor at (0.9, 0.8):
        // the root is at (180, 80), the wing reaches left, and len is 180 * 0.96 = 172.8. An
        // anchorX of exactly 0.5 makes the wing reach right.
        cairo_t* cr = c.cr();
        double w = c.width(), h = c.height();
        double rx = ctx.anchorX * w, ry = ctx.anchorY * h;
        bool reachesLeft = ctx.anchorX > 0.5;
        double len = std::max(rx, w - rx) * 0.96;
        // A root at the top edge hangs the wing below it (a downstroke).
        bool hangs = ctx.anchorY < 0.25;
        // The height the wing may use: below the root for a hanging wing, above it for the rest.
        double room = hangs ? h - ry : ry;
        cairo_save(cr);
        cairo_translate(cr, rx, ry);
        if (!reachesLeft) cairo_scale(cr, -1, 1);
        // wingShape rises from its root, so a hanging wing is flipped upside down.
        if (hangs) cairo_scale(cr, 1, -1);
        // The wing must stay inside the picture on its side of the root.
        double fit = std::min(1.0, (room * 0.98) / (len * 0.62));
        // The upper edge stays below 0.62 len, so a wing too tall for its room is squeezed in
        // height and keeps its length. In the example above it needs about 107 of the 80 there
        // are, and the factor is 78.4 / 107.1 = 0.73.
        cairo_scale(cr, 1, fit);
        wingShape(cr, len, col, std::max(3.0, len * 0.035));
        cairo_restore(cr);
    };
}

// ---- Objects ----

void heart(Canvas& c, Color col, bool shine) {
    cairo_t* cr = c.cr();
    // Unlike the birds, this and the objects that follow, except the hawk, are laid out in canvas
    // pixels as shares of width and height. Outlines are a share of the size with a lower limit in
    // pixels, so a small picture keeps a visible edge.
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
        // Starts every puff as a separate piece of the path. Otherwise cairo would draw a line
        // from the end of one ellipse to the start of the next.
        cairo_new_sub_path(cr);
        ellipsePath(cr, w * 0.56 + std::cos(a) * w * 0.36, h * 0.44 + std::sin(a) * h * 0.3, w * puff,
                    h * puff * 1.2);
    }
    // The eight puffs overlap the middle and each other. Under the winding rule the overlaps count
    // as inside, where the even-odd rule would leave holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, Color::hex(0x6d8fa6));
    cairo_set_line_width(cr, std::max(3.0, w * 0.012));
    // The stroke comes before the fill on purpose. It outlines each ellipse, crossing lines
    // included, and the fill then covers whatever lies inside the cloud, so the outer half of the
    // line is left round the joined shape.
    cairo_stroke_preserve(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xffffff)}, {1, Color::hex(0xe3f2fd)}});
    cairo_fill(cr);
    for (auto [x, y, r] : {std::tuple{0.12, 0.86, 0.05}, std::tuple{0.04, 0.96, 0.03}}) {
        // Both radii come from the width, which keeps the small puffs round when the canvas is not
        // square.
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
        // Sixteen points, 22.5 degrees apart from the top, switch between the radii 0.92 r and
        // 0.42 r and so make a star of eight rays. Dividing by 8 and counting to 16 belong
        // together: they make one full turn.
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
    // The arc goes from 144 degrees over the top to 396, leaving the bottom open. The two lines
    // that follow draw the neck, and closing the path joins it to the start of the arc.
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
        // The rings of the base start at 0.72, 0.79 and 0.86 of the height. Each is 0.06 high,
        // which leaves a gap of 0.01 between them.
        roundedRectPath(cr, {w * 0.36, h * (0.72 + 0.07 * i), w * 0.28, h * 0.06}, h * 0.02);
        fillOutlined(cr, Color::hex(0x90a4ae), std::max(2.0, w * 0.02));
    }
}

void gem(Canvas& c, Color col) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // The glow has to come first: it lies behind the stone and shows round its edges.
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
    // The facet lines reuse the corners of the outline: one joins the two side corners at 0.38 of
    // the height, the others run from the top edge down to the lower tip. Moving the outline means
    // moving these as well.
    cairo_line_to(cr, w * 0.95, h * 0.38);
    cairo_move_to(cr, w * 0.35, h * 0.12);
    cairo_line_to(cr, w * 0.3, h * 0.38);
    cairo_line_to(cr, w * 0.5, h * 0.92);
    cairo_line_to(cr, w * 0.7, h * 0.38);
    cairo_line_to(cr, w * 0.65, h * 0.12);
    setColor(cr, Color::hex(0xffffff, 0.6));
    cairo_set_line_width(cr, std::max(2.0, w * 0.012));
    cairo_stroke(cr);
    // Eight points round (0.3, 0.3), alternately far from it and near to it, make a star with four
    // rays.
    Polygon sparkle = {{w * 0.3, h * 0.2}, {w * 0.33, h * 0.27}, {w * 0.4, h * 0.3}, {w * 0.33, h * 0.33},
                       {w * 0.3, h * 0.4}, {w * 0.27, h * 0.33}, {w * 0.2, h * 0.3}, {w * 0.27, h * 0.27}};
    polygonPath(cr, sparkle);
    setColor(cr, Color::hex(0xffffff, 0.9));
    cairo_fill(cr);
}

// The couple as the hero dreams of them: two small birds side by side under a heart.
void birdLove(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    // Half the width for each bird, or less if the canvas is low. At 0.8 of the height, centred at
    // 0.6, a bird's box runs from 0.2 down to the bottom edge, which leaves the top for the heart.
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
        // The line width is a larger share than in figure(), 0.02 against 0.012, because each bird
        // takes up a smaller part of its canvas.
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
    // The stem ends at the height of the note head's centre and overlaps its right side, so no gap
    // shows between them. The flag starts inside the stem for the same reason.
    cairo_rectangle(cr, w * 0.53, h * 0.12, w * 0.09, h * 0.66);
    fillOutlined(cr, col, std::max(2.0, w * 0.04));
    cairo_move_to(cr, w * 0.6, h * 0.12);
    cairo_curve_to(cr, w * 0.85, h * 0.2, w * 0.95, h * 0.35, w * 0.8, h * 0.5);
    cairo_curve_to(cr, w * 0.85, h * 0.35, w * 0.75, h * 0.28, w * 0.6, h * 0.28);
    cairo_close_path(cr);
    fillOutlined(cr, col, std::max(2.0, w * 0.04));
}

// An egg, pale blue with brown speckles, standing slightly tilted.
void eggShape(cairo_t* cr, double x, double y, double rx, double ry, double lw, uint64_t seed) {
    // Paints about its own centre, tilted by 0.12 radians anticlockwise. rx sets how far the
    // curves' control points reach, and the shell itself extends about three quarters of that to
    // each side; ry is the true half height.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.12);
    cairo_move_to(cr, 0, -ry);
    cairo_curve_to(cr, rx * 0.95, -ry, rx * 1.05, ry * 0.55, 0, ry);
    cairo_curve_to(cr, -rx * 1.05, ry * 0.55, -rx * 0.95, -ry, 0, -ry);
    cairo_close_path(cr);
    Color shell = Color::hex(0xcfe9ef);
    setRadial(cr, {-rx * 0.3, -ry * 0.35}, 0, ry * 1.3, {{0, shell.lighter(0.6)}, {1, shell.darker(0.12)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(shell));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // The seed fixes the speckles, so drawing the same egg again does not reshuffle them. Adding
    // or removing a draw from `r` in the loop moves the speckles that come after it.
    Rng r(seed);
    for (int i = 0; i < 9; ++i) {
        ellipsePath(cr, r.uniform(-0.55, 0.55) * rx, r.uniform(-0.6, 0.6) * ry, rx * r.uniform(0.06, 0.12),
                    rx * r.uniform(0.05, 0.09));
        setColor(cr, Color::hex(0x8d6e63, 0.75));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
void egg(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    eggShape(c.cr(), w / 2, h / 2, w * 0.4, h * 0.46, std::max(2.0, w * 0.035), 3);
}

const Color kStraw = Color::hex(0xe8c35a), kTwig = Color::hex(0x8d5a33);

// Strands of straw or twigs crossing a band: `n` curved strokes between (x0, x1), around y.
void strands(cairo_t* cr, double x0, double x1, double y, double spread, int n, const Color& col, double lw,
             uint64_t seed) {
    // The seed fixes the pattern of the strands, and callers pass different seeds to get rows that
    // do not look alike.
    Rng r(seed);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < n; ++i) {
        // Each strand begins in the first 40 percent of the band and ends in the last 40 percent.
        // Between 0 and 100 that is a start in 0 to 40 and an end in 60 to 100, so every strand
        // crosses the middle.
        double a = r.uniform(x0, x0 + (x1 - x0) * 0.4), b = r.uniform(x0 + (x1 - x0) * 0.6, x1);
        double ya = y + r.uniform(-spread, spread), yb = y + r.uniform(-spread, spread);
        cairo_move_to(cr, a, ya);
        cairo_curve_to(cr, (a + b) / 2, ya - spread * r.uniform(-0.8, 0.8), (a + b) / 2, yb, b, yb);
        Color k = i % 3 == 0 ? col.darker(0.25) : i % 3 == 1 ? col : col.lighter(0.2);
        setColor(cr, outlineOf(k));
        // The same curve is stroked twice, first dark at 1.6 lw and then in its colour at lw,
        // which leaves a dark edge of 0.3 lw on each side. The path has to be kept between the two
        // strokes.
        cairo_set_line_width(cr, lw * 1.6);
        cairo_stroke_preserve(cr);
        setColor(cr, k);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
}

// A nest: a deep bowl of woven twigs and straw; with eggs, their tops show over the rim.
void nest(Canvas& c, int eggs, bool full) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = std::max(2.0, h * 0.025);
    // A full bowl starts higher, at 0.35 of the height instead of 0.5. The eggs, the bowl and the
    // woven rows are all placed from this line and move with it.
    double rim = h * (full ? 0.35 : 0.5);
    // The eggs go in before the bowl, which then hides their lower parts. They are spread evenly
    // about the middle: three stand at 0.33, 0.5 and 0.67 of the width. With none the loop does
    // nothing. Each has its own seed and so its own speckles.
    for (int i = 0; i < eggs; ++i) {
        double x = w * (0.5 + (i - (eggs - 1) / 2.0) * 0.17);
        eggShape(cr, x, rim - h * 0.05, w * 0.08, h * 0.2, lw, uint64_t(11 + i));
    }
    cairo_move_to(cr, w * 0.04, rim);
    cairo_curve_to(cr, w * 0.1, h * 0.98, w * 0.9, h * 0.98, w * 0.96, rim);
    // The front edge of the rim dips below the straight line between its ends, which is what makes
    // the bowl look round.
    cairo_curve_to(cr, w * 0.7, rim + h * 0.1, w * 0.3, rim + h * 0.1, w * 0.04, rim);
    cairo_close_path(cr);
    Color bowl = Color::hex(0xa0703c);
    setLinear(cr, {0, rim}, {0, h}, {{0, bowl.lighter(0.1)}, {1, bowl.darker(0.3)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(bowl));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Four woven rows, twigs and straw by turns. Each lies 0.13 of the height lower and is 0.04 of
    // the width shorter at each end, following the bowl as it narrows.
    for (int row = 0; row < 4; ++row)
        strands(cr, w * (0.06 + row * 0.04), w * (0.94 - row * 0.04), rim + h * (0.06 + row * 0.13), h * 0.05,
                9, row % 2 ? kStraw : kTwig, lw * 0.9, uint64_t(20 + row));
}

// A bundle of straw tied in the middle.
void strawBundle(Canvas& c, double tie) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = std::max(2.0, h * 0.05);
    strands(cr, w * 0.04, w * 0.96, h * 0.5, h * 0.22, 16, kStraw, lw, 7);
    // The value is tested for being above zero and nothing else, so a larger one does not make a
    // larger band.
    if (tie > 0) {
        roundedRectPath(cr, {w * 0.46, h * 0.22, w * 0.07, h * 0.56}, w * 0.02);
        fillOutlined(cr, Color::hex(0xd84343), std::max(1.5, lw * 0.5));
    }
}

// A stick of wood with a fork and two leaves.
void woodStick(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = std::max(2.0, h * 0.05);
    cairo_move_to(cr, w * 0.03, h * 0.62);
    cairo_curve_to(cr, w * 0.35, h * 0.45, w * 0.65, h * 0.62, w * 0.97, h * 0.42);
    cairo_line_to(cr, w * 0.97, h * 0.62);
    cairo_curve_to(cr, w * 0.65, h * 0.82, w * 0.35, h * 0.65, w * 0.03, h * 0.82);
    cairo_close_path(cr);
    fillOutlined(cr, kTwig, lw);
    // The fork is a line stroked twice, dark and wide, then in the wood's colour and narrower, so
    // it appears to have an outline like the stick it grows from.
    cairo_move_to(cr, w * 0.6, h * 0.6);
    cairo_line_to(cr, w * 0.75, h * 0.12);
    setColor(cr, outlineOf(kTwig));
    cairo_set_line_width(cr, h * 0.13);
    cairo_stroke_preserve(cr);
    setColor(cr, kTwig);
    cairo_set_line_width(cr, h * 0.08);
    cairo_stroke(cr);
    // The first leaf sits near the end of the fork, the second above the left part of the stick.
    for (double x : {0.75, 0.2}) {
        ellipsePath(cr, w * x, h * 0.2, w * 0.05, h * 0.16);
        fillOutlined(cr, Color::hex(0x66bb6a), std::max(1.5, lw * 0.5));
    }
}

// A hawk in flight, facing right: broad dark wings (raised or spread), a pale breast, a hooked
// yellow beak, a fierce eye and talons out.
void hawk(Canvas& c, const Color& col, double wingUp, bool diving) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), s = std::min(w, h);
    // The width is worked out in pixels here and divided by s further down, once the space is
    // scaled. For s = 100 the limit of 2.5 pixels applies and becomes 0.025 units; for s = 500 it
    // is 6 pixels, or 0.012.
    double lw = std::max(2.5, s * 0.012);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, s, s);
    // The hawk faces right, so a clockwise turn of about 26 degrees points its beak down. The turn
    // comes after the scale and before any drawing, so it carries the whole bird.
    if (diving) cairo_rotate(cr, 0.45);
    lw /= s;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Draws one wing about a shoulder on the upper body. It is called twice, before and after the
    // rest of the bird, with different turns and shades.
    auto wing = [&](double turn, const Color& k) {
        cairo_save(cr);
        cairo_translate(cr, -0.02, -0.04);
        cairo_rotate(cr, 0.6 - wingUp * 1.1 + turn);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, -0.1, -0.25, -0.3, -0.42, -0.47, -0.45);
        // The two line_to calls below are joined by a comma into one statement, so both run on
        // every pass. With a semicolon between them the second would fall out of the loop and the
        // feathers would lose their teeth.
        for (int i = 0; i < 4; ++i) // the long primaries
            cairo_line_to(cr, -0.42 + i * 0.08, -0.33 + i * 0.07),
                cairo_line_to(cr, -0.4 + i * 0.08 + 0.02, -0.4 + i * 0.075);
        cairo_curve_to(cr, -0.1, -0.12, 0.05, -0.05, 0.08, 0.02);
        cairo_close_path(cr);
        fillOutlined(cr, k, lw);
        cairo_restore(cr);
    };
    // The far wing, darker and painted first so that the body covers its root. Its turn differs by
    // 0.55 radians from that of the near wing, so it shows behind it.
    wing(-0.3, col.darker(0.25));
    // Tail fan.
    Polygon tail = {{-0.18, 0.05}, {-0.46, 0.0}, {-0.48, 0.1}, {-0.44, 0.2}, {-0.16, 0.14}};
    polygonPath(cr, tail);
    fillOutlined(cr, col.darker(0.1), lw);
    ellipsePath(cr, 0, 0.05, 0.26, 0.14);
    setRadial(cr, {0.02, 0.0}, 0.01, 0.3, {{0, col.lighter(0.2)}, {1, col.darker(0.15)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(col));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    ellipsePath(cr, 0.07, 0.09, 0.15, 0.07);
    setColor(cr, Color::hex(0xf3e3c3));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) { // bars on the breast
        cairo_move_to(cr, 0.0 + i * 0.05, 0.08);
        cairo_rel_line_to(cr, 0.02, 0.03);
    }
    setColor(cr, col.darker(0.3));
    cairo_set_line_width(cr, lw * 0.8);
    cairo_stroke(cr);
    // Talons.
    for (double fx : {0.02, 0.09}) {
        // Both legs are collected in one path and stroked once after the loop.
        cairo_move_to(cr, fx, 0.16);
        cairo_line_to(cr, fx + 0.03, 0.25);
        cairo_rel_line_to(cr, 0.04, -0.01);
        cairo_move_to(cr, fx + 0.03, 0.25);
        cairo_rel_line_to(cr, -0.03, 0.02);
    }
    setColor(cr, Color::hex(0xf9a825));
    cairo_set_line_width(cr, lw * 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Head with a hooked beak and a frowning eye.
    cairo_arc(cr, 0.27, -0.06, 0.1, 0, 2 * M_PI);
    fillOutlined(cr, col.lighter(0.05), lw);
    cairo_move_to(cr, 0.34, -0.1);
    cairo_curve_to(cr, 0.44, -0.1, 0.47, -0.04, 0.43, 0.01);
    cairo_line_to(cr, 0.41, -0.03);
    cairo_line_to(cr, 0.35, -0.02);
    cairo_close_path(cr);
    fillOutlined(cr, Color::hex(0xfbc02d), lw);
    cairo_arc(cr, 0.29, -0.08, 0.03, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xffeb3b));
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x1b1410));
    cairo_set_line_width(cr, lw * 0.7);
    cairo_stroke(cr);
    // No colour is set for the pupil or for the brow after it: both use the dark one left from the
    // eye's outline. A setColor put in between would recolour them.
    cairo_arc(cr, 0.295, -0.08, 0.013, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_move_to(cr, 0.24, -0.13);
    cairo_line_to(cr, 0.33, -0.1);
    cairo_set_line_width(cr, lw * 1.5);
    cairo_stroke(cr);
    // The near wing comes last, over the body and the base of the head.
    wing(0.25, col);
    cairo_restore(cr);
}

// A chick: a fluffy yellow ball with a big head, its beak open wide for food; in its shell when
// `shell` (the lower half of a cracked egg round it).
void chick(Canvas& c, bool beakOpen, bool shell, bool facingLeft) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), s = std::min(w, h);
    double lw = std::max(2.0, s * 0.02);
    Color down = Color::hex(0xffe066);
    cairo_save(cr);
    if (facingLeft) {
        // Moves the origin to the right edge and flips, so x becomes w - x and the chick stays on
        // the canvas.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    double cx = w / 2, body = s * 0.3;
    ellipsePath(cr, cx, h * 0.68, body, body * 0.9);
    setRadial(cr, {cx - body * 0.3, h * 0.6}, 0, body * 1.3, {{0, down.lighter(0.4)}, {1, down.darker(0.1)}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(down));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    double hx = cx + s * 0.04, hy = h * 0.36, hr = s * 0.22;
    for (int i = 0; i < 3; ++i) { // a tuft of down
        // The strands start 0.9 head radii above the centre, inside the head circle, which is
        // painted next and hides their roots.
        cairo_move_to(cr, hx - hr * 0.2 + i * hr * 0.2, hy - hr * 0.9);
        cairo_line_to(cr, hx - hr * 0.3 + i * hr * 0.25, hy - hr * 1.35);
    }
    setColor(cr, outlineOf(down));
    cairo_stroke(cr);
    cairo_arc(cr, hx, hy, hr, 0, 2 * M_PI);
    setRadial(cr, {hx - hr * 0.3, hy - hr * 0.4}, 0, hr * 1.4, {{0, down.lighter(0.45)}, {1, down}});
    cairo_fill_preserve(cr);
    setColor(cr, outlineOf(down));
    cairo_stroke(cr);
    double bx = hx + hr * 0.75, by = hy + hr * 0.15;
    if (beakOpen) {
        Polygon upper = {{bx, by - hr * 0.25}, {bx + hr * 0.75, by - hr * 0.35}, {bx, by + hr * 0.05}};
        Polygon lower = {{bx, by + hr * 0.1}, {bx + hr * 0.6, by + hr * 0.45}, {bx, by + hr * 0.35}};
        Polygon mouth = {{bx - hr * 0.05, by - hr * 0.1},
                         {bx + hr * 0.55, by - hr * 0.2},
                         {bx + hr * 0.45, by + hr * 0.35},
                         {bx - hr * 0.05, by + hr * 0.25}};
        // The red mouth goes first and is a little larger than the gap, so the two halves of the
        // beak painted over it leave no space between.
        polygonPath(cr, mouth);
        setColor(cr, Color::hex(0xd84343));
        cairo_fill(cr);
        polygonPath(cr, upper);
        fillOutlined(cr, kBeak, lw);
        polygonPath(cr, lower);
        fillOutlined(cr, kBeak, lw);
    } else {
        Polygon beak = {{bx, by - hr * 0.2}, {bx + hr * 0.5, by}, {bx, by + hr * 0.2}};
        polygonPath(cr, beak);
        fillOutlined(cr, kBeak, lw);
    }
    cairo_restore(cr);
    // The mirrored space is closed by now, so the eye's x is mirrored by hand while its highlight
    // stays on the right. On a 200 pixel square the eye is at 121.2, or at 78.8 when facing left.
    double ex = facingLeft ? w - (hx + hr * 0.3) : hx + hr * 0.3;
    eye(cr, ex, hy - hr * 0.15, hr * 0.3, Eyes::Open, lw * 0.8, false);
    // The shell is painted last to hide the lower body. It is drawn outside the mirrored space and
    // so does not depend on the direction the chick faces.
    if (shell) {
        // The broken edge runs in eight steps from 0.12 to 0.88 of the width, alternating between
        // 0.64 and 0.56 of the height. The curve after it goes round the bottom and back to this
        // starting point.
        cairo_move_to(cr, w * 0.12, h * 0.62);
        for (int i = 0; i <= 8; ++i)
            cairo_line_to(cr, w * (0.12 + 0.095 * i), h * (i % 2 ? 0.56 : 0.64));
        cairo_curve_to(cr, w * 0.9, h * 0.95, w * 0.1, h * 0.95, w * 0.12, h * 0.62);
        cairo_close_path(cr);
        Color shellCol = Color::hex(0xdff0f4);
        setLinear(cr, {0, h * 0.55}, {0, h}, {{0, shellCol.lighter(0.5)}, {1, shellCol.darker(0.12)}});
        cairo_fill_preserve(cr);
        setColor(cr, outlineOf(shellCol));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
}

// An egg with a zigzag crack across it, or its two broken halves.
void crackedEgg(Canvas& c, bool broken) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = std::max(2.0, w * 0.035);
    if (!broken) {
        eggShape(cr, w / 2, h / 2, w * 0.4, h * 0.46, lw, 5);
        cairo_move_to(cr, w * 0.18, h * 0.45);
        for (int i = 1; i <= 6; ++i)
            cairo_line_to(cr, w * (0.18 + 0.11 * i), h * (i % 2 ? 0.38 : 0.5));
        setColor(cr, Color::hex(0x5d4037));
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        return;
    }
    // Angles from 0 to pi give the lower half of a circle, a cup with a flat rim. The opposite
    // turns make the left cup open towards the left and the right one towards the right, as if
    // they had fallen apart.
    for (auto [x, a] : {std::pair{0.28, -0.5}, std::pair{0.72, 0.5}}) {
        cairo_save(cr);
        cairo_translate(cr, w * x, h * 0.6);
        cairo_rotate(cr, a);
        cairo_arc(cr, 0, 0, w * 0.2, 0, M_PI);
        cairo_close_path(cr);
        fillOutlined(cr, Color::hex(0xdff0f4), lw);
        cairo_restore(cr);
    }
}

// A fat, juicy worm in a curve, the chicks' dream.
void worm(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), r = std::min(w, h) * 0.14;
    Color pink = Color::hex(0xf48fb1);
    // Goes from the head at i = 6 back to the tail, so each ring overlaps the one in front of it.
    // The line climbs to 0.3 of the height at i = 2 and sinks to 0.8 at the head, which is 1.15
    // times as thick.
    for (int i = 6; i >= 0; --i) {
        double t = i / 6.0, x = w * (0.15 + 0.7 * t), y = h * (0.55 - 0.25 * std::sin(t * M_PI * 1.5));
        cairo_arc(cr, x, y, r * (i == 6 ? 1.15 : 1), 0, 2 * M_PI);
        fillOutlined(cr, i % 2 ? pink : pink.darker(0.08), std::max(2.0, r * 0.12));
    }
    // Repeats the position of the ring at i = 6, where t is 1, so that the eye sits on the head.
    // It must follow any change to the curve above.
    double hx = w * 0.85, hy = h * (0.55 - 0.25 * std::sin(M_PI * 1.5));
    eye(cr, hx + r * 0.2, hy - r * 0.3, r * 0.35, Eyes::Open, std::max(1.5, r * 0.08), false);
}
// A chick's stubby wing, rooted at the pivot the layout gives.
Draw chickWing() {
    return wingPart(Color::hex(0xf6cf45));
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
// Returns both colours through its reference parameters. Chick has no test of its own: whatever is
// neither Hero nor Mate gets the yellow pair, and so would a value added to Who later.
void colours(Who who, Color& body, Color& belly) {
    body = who == Who::Hero ? kHero : who == Who::Mate ? kMate : Color::hex(0xffca28);
    belly = who == Who::Hero ? kHeroBelly : who == Who::Mate ? kMateBelly : Color::hex(0xfff3c4);
}
} // namespace

// Turns the public Look into the Bird used here. The eyes can be open or closed, and the lashes
// and flower come with the mate rather than by choice. For wings that move, a caller sets `wings`
// to false and adds pictures from storyWing.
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
    // The belly goes unused, but colours() fills in both.
    Color body, belly;
    colours(who, body, belly);
    // Uses the same shades as the hero's wing pairs in the table below, lighter by 0.1 for one
    // wing and darker by 0.25 for the other, so wings made here match those.
    return wingPart(dark ? body.darker(0.25) : body.lighter(0.1));
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The keys are picture names and must differ: std::map keeps the first of two equal
// keys and drops the second without a message. Flying birds whose wings are separate pictures set
// `wings` to false, or they would show a second pair.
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
        // The pair dreaming of eggs and a nest, then building it: the mate's body with its head (and
        // wing) as separate pictures, the hero flying in with straw and with wood.
        {"bird_female2", pose({.body = kMate,
                               .belly = kMateBelly,
                               .eyes = Eyes::LookUp,
                               .blush = true,
                               .lashes = true,
                               .flower = true})},
        {"bird_male6", pose({.facingLeft = true, .eyes = Eyes::Closed, .blush = true})},
        {"bird_male7", pose({.facingLeft = true})},
        {"bird_female3", pose({.body = kMate, .belly = kMateBelly, .wings = false, .head = false})},
        {"bird_female3_wing", foldedWing({.body = kMate, .belly = kMateBelly})},
        {"bird_female3_head",
         headPart(
             {.body = kMate, .belly = kMateBelly, .eyes = Eyes::LookUp, .lashes = true, .flower = true})},
        {"bird_male8", pose({.eyes = Eyes::LookUp, .thinking = true})},
        {"bird_female4", pose({.body = kMate, .belly = kMateBelly, .head = false})},
        {"head_bird_female4", headPart({.body = kMate,
                                        .belly = kMateBelly,
                                        .eyes = Eyes::Closed,
                                        .blush = true,
                                        .lashes = true,
                                        .flower = true})},
        {"bird_female5", pose({.body = kMate,
                               .belly = kMateBelly,
                               .facingLeft = true,
                               .eyes = Eyes::Heart,
                               .blush = true,
                               .lashes = true,
                               .flower = true})},
        {"bird_male9", pose({.facingLeft = true, .flying = true, .wings = false})},
        {"wing1_bird_male9", wingPart(kHero.lighter(0.1))},
        {"wing2_bird_male9", wingPart(kHero.darker(0.25))},
        {"bird_male10", pose({.flying = true, .wings = false})},
        {"wing1_bird_male10", wingPart(kHero.lighter(0.1))},
        {"wing2_bird_male10", wingPart(kHero.darker(0.25))},
        {"ellipse3", [](Canvas& c, const DrawContext&) { bubble(c, 0.1); }},
        {"ellipse4", [](Canvas& c, const DrawContext&) { bubble(c, 0.11); }},
        {"ellipse5", [](Canvas& c, const DrawContext&) { bubble(c, 0.12); }},
        {"egg1", egg},
        {"nest1", [](Canvas& c, const DrawContext&) { nest(c, 0, true); }},
        {"straw1", [](Canvas& c, const DrawContext&) { strawBundle(c, 1); }},
        {"straw2", [](Canvas& c, const DrawContext&) { strawBundle(c, 0); }},
        {"straw3", [](Canvas& c, const DrawContext&) { strawBundle(c, 0); }},
        {"wood3", woodStick},
        // The pair at the nest while the hawks come, fighting them off, and nodding by the saved
        // nest (their heads apart, to nod).
        {"bird_female6", pose({.body = kMate, .belly = kMateBelly, .facingLeft = true, .head = false})},
        {"bird_female6_head1", headPart({.body = kMate,
                                         .belly = kMateBelly,
                                         .facingLeft = true,
                                         .eyes = Eyes::Closed,
                                         .blush = true,
                                         .lashes = true,
                                         .flower = true})},
        {"bird_male11", pose({.head = false})},
        {"bird_male11_head", headPart({.eyes = Eyes::Closed, .blush = true})},
        {"bird_female7", pose({.body = kMate, .belly = kMateBelly, .flying = true, .wings = false})},
        {"wing1_bird_female7", wingPart(kMate.lighter(0.1))},
        {"wing2_bird_female7", wingPart(kMate.darker(0.25))},
        {"bird_male12", pose({.facingLeft = true, .flying = true, .wings = false})},
        {"wing1_bird_male12", wingPart(kHero.lighter(0.1))},
        {"wing2_bird_male12", wingPart(kHero.darker(0.25))},
        {"bird_female8", pose({.body = kMate,
                               .belly = kMateBelly,
                               .facingLeft = true,
                               .head = false,
                               .size = 262.0 / 400,
                               .shiftX = -0.305,
                               .shiftY = 0.05})},
        {"head_bird_female8", headPart({.body = kMate,
                                        .belly = kMateBelly,
                                        .facingLeft = true,
                                        .eyes = Eyes::Closed,
                                        .blush = true,
                                        .lashes = true,
                                        .flower = true})},
        {"bird_male13", pose({.head = false, .size = 286.0 / 420, .shiftX = 0.364, .shiftY = -0.021})},
        {"head_bird_male13", headPart({.eyes = Eyes::Closed, .blush = true})},
        {"hawk1", [](Canvas& c, const DrawContext&) { hawk(c, Color::hex(0x7b5232), 0.9, false); }},
        {"hawk2", [](Canvas& c, const DrawContext&) { hawk(c, Color::hex(0x5d4030), 0.5, false); }},
        {"hawk3", [](Canvas& c, const DrawContext&) { hawk(c, Color::hex(0x6d4c41), 1.2, true); }},
        {"nest3", [](Canvas& c, const DrawContext&) { nest(c, 0, true); }},
        {"straw4", [](Canvas& c, const DrawContext&) { strawBundle(c, 0); }},
        {"straw5", [](Canvas& c, const DrawContext&) { strawBundle(c, 1); }},
        // The watch over the nest: the hero hovering on guard, the mate sitting on it (head and
        // wings apart); then he flies home to her egg, and the nest fills with eggs.
        {"bird_male17", pose({.facingLeft = true, .flying = true, .wings = false})},
        {"wing1_bird_male17", wingPart(kHero.lighter(0.1))},
        {"wing2_bird_male17", wingPart(kHero.darker(0.25))},
        {"bird_female13", pose({.body = kMate,
                                .belly = kMateBelly,
                                .facingLeft = true,
                                .wings = false,
                                .head = false,
                                .size = 271.0 / 360,
                                .shiftX = -0.04,
                                .shiftY = -0.122})},
        {"head_bird_female13",
         headPart({.body = kMate, .belly = kMateBelly, .facingLeft = true, .lashes = true, .flower = true})},
        {"wing1_bird_female13", wingPart(kMate.lighter(0.05))},
        {"wing2_bird_female13", wingPart(kMate.darker(0.25))},
        {"bird_male18", pose({.facingLeft = true, .flying = true, .wings = false})},
        {"wing1_bird_male18", wingPart(kHero.lighter(0.1))},
        {"wing2_bird_male18", wingPart(kHero.darker(0.25))},
        {"nest4", [](Canvas& c, const DrawContext&) { nest(c, 3, true); }},
        {"egg5", egg},
        // The hawks come back at dusk and the mate trembles; the pair fight them off, then fly
        // home to the eggs hatching, and the family gathers round three hungry chicks.
        {"hawk5", [](Canvas& c, const DrawContext&) { hawk(c, Color::hex(0x4e342e), 1.0, false); }},
        {"bird_female10",
         pose({.body = kMate, .belly = kMateBelly, .facingLeft = true, .flying = true, .wings = false})},
        {"bird_female10_wing1", wingPart(kMate.lighter(0.05))},
        {"bird_female10_wing2", wingPart(kMate.darker(0.25))},
        {"bird_male15", pose({.flying = true, .wings = false})},
        {"bird_male15_wing1", wingPart(kHero.lighter(0.1))},
        {"bird_male15_wing2", wingPart(kHero.darker(0.25))},
        {"egg2", egg},
        {"egg3", [](Canvas& c, const DrawContext&) { crackedEgg(c, false); }},
        {"egg4", egg},
        {"egg6", [](Canvas& c, const DrawContext&) { crackedEgg(c, true); }},
        {"bird_baby1", [](Canvas& c, const DrawContext&) { chick(c, false, true, false); }},
        {"bird_baby2", [](Canvas& c, const DrawContext&) { chick(c, true, false, false); }},
        {"bird_baby3", [](Canvas& c, const DrawContext&) { chick(c, true, false, true); }},
        {"bird_baby4", [](Canvas& c, const DrawContext&) { chick(c, true, false, false); }},
        {"bird_male16", pose({.eyes = Eyes::Heart, .blush = true})},
        // The hungry night: the chicks crying in the nest, the parents by them, the dream of a
        // worm; the hero flying out and home in the moonlight.
        {"bird_baby5_wing1", chickWing()},
        {"bird_baby5_wing2", chickWing()},
        {"bird_baby6_wing1", chickWing()},
        {"bird_baby6_wing2", chickWing()},
        {"bird_baby8", [](Canvas& c, const DrawContext&) { chick(c, false, false, true); }},
        {"bird_baby9", [](Canvas& c, const DrawContext&) { chick(c, false, false, false); }},
        {"bird_male19", pose({.facingLeft = true, .head = false})},
        {"bird_male19_head", headPart({.facingLeft = true, .eyes = Eyes::LookUp})},
        {"bird_female14", pose({.body = kMate, .belly = kMateBelly, .wings = false, .head = false})},
        {"bird_female14_head",
         headPart(
             {.body = kMate, .belly = kMateBelly, .eyes = Eyes::LookUp, .lashes = true, .flower = true})},
        {"bird_female14_wing", foldedWing({.body = kMate, .belly = kMateBelly})},
        {"bird_female6_head2",
         headPart({.body = kMate, .belly = kMateBelly, .facingLeft = true, .lashes = true, .flower = true})},
        {"ellipse6", [](Canvas& c, const DrawContext&) { bubble(c, 0.11); }},
        {"worm1", worm},
        {"bird_male20", pose({.facingLeft = true, .flying = true, .wings = false})},
        {"bird_male20_wing1", wingPart(kHero.lighter(0.1))},
        {"bird_male20_wing2", wingPart(kHero.darker(0.25))},
        {"bird_male21", pose({.flying = true, .wings = false})},
        {"bird_male21_wing1", wingPart(kHero.lighter(0.1))},
        {"bird_male21_wing2", wingPart(kHero.darker(0.25))},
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
