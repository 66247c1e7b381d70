// Rock, caves and creatures of the drawing library.
#include "tzdraw.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace tzdraw {

// Paints rock, cave scenes and cartoon creatures from style values and seeds. A cave is layered
// from back to front: its outlines are made jagged, roughened, and handed to the rock painter,
// which clips its texture to them. Random draws come from seeded generators in a fixed order, so
// equal styles give equal pictures, and an extra draw alters what follows it. Creatures are laid
// out around their own centre in fractions of their size and mirrored by a negative x scale. Their
// eyes are placed separately in unmirrored coordinates.
Polygon roughen(std::span<const Point> pts, double amplitude, double step, uint64_t seed) {
    Polygon out;
    // Fewer than three points enclose no area, and a step of zero or less cannot divide an edge,
    // so such input comes back unchanged.
    if (pts.size() < 3 || step <= 0) return Polygon(pts.begin(), pts.end());
    Rng rng(seed);
    std::vector<double> offsets;
    std::vector<Point> normals;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo joins the last point to the first, so the closing edge is roughened too.
        Point a = pts[i], b = pts[(i + 1) % pts.size()];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Rounding up keeps pieces no longer than step: length 40 with step 14 gives 3 pieces. At
        // least one piece keeps the start point of a zero-length edge.
        int n = std::max(1, int(std::ceil(len / step)));
        // A unit vector at right angles to the edge; repeated points get a zero vector instead of
        // a division by zero.
        Point normal = len > 0 ? Point{dy / len, -dx / len} : Point{0, 0};
        for (int k = 0; k < n; ++k) {
            // t stops short of 1 because the end point is added as the start of the next edge.
            double t = double(k) / n;
            out.push_back({a.x + dx * t, a.y + dy * t});
            normals.push_back(normal);
            offsets.push_back(k == 0 ? 0 : rng.uniform(-amplitude, amplitude)); // corners stay put
        }
    }
    // One smoothing pass turns white noise into a stony, not hairy, edge.
    for (size_t i = 0; i < out.size(); ++i) {
        // A zero offset marks a corner, which must not pick up its neighbours' shifts.
        if (offsets[i] == 0) continue;
        double prev = offsets[(i + out.size() - 1) % out.size()], next = offsets[(i + 1) % out.size()];
        // Reads the raw offsets, so the order of the loop does not matter. The weights add up to
        // 1, which keeps the result within the amplitude: 4 between 0 and -4 becomes 2 - 1 = 1.
        double o = 0.5 * offsets[i] + 0.25 * (prev + next);
        out[i].x += normals[i].x * o;
        out[i].y += normals[i].y * o;
    }
    return out;
}

static Rect boundsOf(std::span<const Point> pts) {
    // Starts from the first point, so the span must not be empty; rock has already turned away
    // anything under three points.
    double x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void rock(Canvas& c, std::span<const Point> polygon, const RockStyle& s) {
    if (polygon.size() < 3) return;
    cairo_t* cr = c.cr();
    Rect b = boundsOf(polygon);
    Rng rng(s.seed);
    cairo_save(cr);
    polygonPath(cr, polygon);
    // Keeps the path for the fill below, while the clip holds the bands, specks and cracks inside
    // the outline. They are scattered over the bounding box and rely on this.
    cairo_clip_preserve(cr);
    setLinear(cr, {0, b.y}, {0, b.y + b.h}, {{0, s.light}, {0.35, s.base}, {1, s.base.mix(s.dark, 0.55)}});
    cairo_fill(cr);
    if (s.grain > 0) {
        // Strata: gently waving bands across the rock.
        cairo_set_line_width(cr, 2);
        // About one band per 28 pixels of height at grain 1, so a 280 pixel rock gets 10, and
        // small or faint ones still get 2.
        int bands = std::max(2, int(b.h / 28 * s.grain));
        for (int i = 0; i < bands; ++i) {
            // Each band stays in the middle of its own slice, so bands do not bunch up: with
            // height 280 and 10 bands, band 3 lies 89.6 to 106.4 below the top.
            double y = b.y + b.h * (i + rng.uniform(0.2, 0.8)) / bands;
            double phase = rng.uniform(0, 6.28), amp = rng.uniform(2, 7);
            cairo_move_to(cr, b.x - 5, y);
            for (double x = b.x; x <= b.x + b.w + 10; x += 12)
                cairo_line_to(cr, x, y + amp * std::sin(phase + x / 37.0));
            setColor(cr, s.dark.withAlpha(rng.uniform(0.12, 0.28)));
            cairo_stroke(cr);
        }
        // Specks of lighter and darker stone.
        int specks = int(b.w * b.h / 260 * s.grain);
        for (int i = 0; i < specks; ++i) {
            double x = rng.uniform(b.x, b.x + b.w), y = rng.uniform(b.y, b.y + b.h);
            double r = rng.uniform(0.6, 2.4);
            // The colour choice is evaluated before the alpha argument, so the two draws keep a
            // fixed order.
            setColor(cr, (rng.uniform() < 0.5 ? s.light : s.dark).withAlpha(rng.uniform(0.15, 0.4)));
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // A few cracks.
        int cracks = std::max(1, int(b.w * b.h / 40000 * s.grain));
        cairo_set_line_width(cr, 1.5);
        for (int i = 0; i < cracks; ++i) {
            double x = rng.uniform(b.x, b.x + b.w), y = rng.uniform(b.y, b.y + b.h);
            cairo_move_to(cr, x, y);
            for (int k = 0; k < 4; ++k) {
                x += rng.uniform(-14, 14);
                // Each step goes down while wandering sideways, so a crack cannot turn back up.
                y += rng.uniform(4, 16);
                cairo_line_to(cr, x, y);
            }
            setColor(cr, s.dark.withAlpha(0.45));
            cairo_stroke(cr);
        }
    }
    // Inner shade along the edge, then the outline.
    polygonPath(cr, polygon);
    setColor(cr, s.dark.withAlpha(0.35));
    // The clip cuts away the outer half of this wide stroke, leaving a shade twice the outline
    // width inside the edge.
    cairo_set_line_width(cr, s.outlineWidth * 4);
    cairo_stroke_preserve(cr);
    // The clip has to go before the outline, or only its inner half would show. This lifts the
    // caller's clip as well, until the restore at the end.
    cairo_reset_clip(cr);
    if (s.outlineWidth > 0) {
        setColor(cr, s.dark);
        cairo_set_line_width(cr, s.outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    // The path is not part of the saved state, so without an outline stroke it would stay behind
    // for the caller.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// The edge of a ceiling or floor: points from right to left (ceiling) or left to right (floor)
// at about `y`, with spikes of up to `spike` pixels pointing by `dir` (+1 down, -1 up).
static Polygon jaggedEdge(double w, double y, double dir, double spike, Rng& rng) {
    // The points run from x = 0 to w whichever way the spikes point; cave reverses them for the
    // ceiling.
    Polygon edge;
    double x = 0;
    while (x < w) {
        edge.push_back({x, y + rng.uniform(-10, 10)});
        double gap = rng.uniform(40, 110);
        // The chance is drawn before the width is tested, so it uses up one number even where no
        // spike fits before the right edge.
        if (rng.uniform() < 0.45 && x + gap < w) {
            double half = rng.uniform(10, 26), len = spike * rng.uniform(0.35, 1);
            double mid = x + gap / 2;
            // Values inside braces are evaluated from left to right, so the draws in these points
            // have a fixed order.
            edge.push_back({mid - half, y + dir * rng.uniform(0, 6)});
            edge.push_back({mid + rng.uniform(-4, 4), y + dir * len});
            edge.push_back({mid + half, y + dir * rng.uniform(0, 6)});
        }
        x += gap;
    }
    edge.push_back({w, y + rng.uniform(-10, 10)});
    return edge;
}

void cave(Canvas& c, const CaveStyle& s) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rng rng(s.seed);
    fillVertical(c, s.deep, s.deep.mix(s.warm, 0.25));
    // The radius follows the longer side: a 1000x600 canvas gets 600, centred at (500, 330).
    glow(c, {w / 2, h * 0.55}, std::max(w, h) * 0.6, s.warm.withAlpha(0.85));
    // Far wall: dim rock shapes that give depth without drawing the eye.
    RockStyle far = s.rock;
    far.base = s.deep.mix(s.warm, 0.35), far.light = s.deep.mix(s.warm, 0.5), far.dark = s.deep;
    // An outline width of zero also removes the inner shade, whose width is a multiple of it, so
    // these shapes have soft edges.
    far.grain = 0.3, far.outlineWidth = 0;
    for (int i = 0; i < 5; ++i) {
        // Each shape is centred in its own fifth of the width: at width 1000, shape 2 falls
        // between 420 and 580.
        double x = w * (i + rng.uniform(0.1, 0.9)) / 5, rw = w * rng.uniform(0.12, 0.2),
               rh = h * rng.uniform(0.2, 0.4);
        Polygon p{{x - rw, h},
                  {x - rw * 0.6, h - rh * 0.7},
                  {x, h - rh},
                  {x + rw * 0.7, h - rh * 0.6},
                  {x + rw, h}};
        // A seed for each shape keeps their edges and textures from repeating. roughen and rock
        // start separate generators from it, so they do not disturb rng.
        far.seed = s.seed * 31 + i;
        rock(c, roughen(p, 8, 18, far.seed), far);
    }
    RockStyle rs = s.rock;
    // At height 600 and a ceiling of 0.2 the edge lies near y = 120, with spikes reaching down by
    // up to 96. The floor draws from the same rng afterwards, so changes here move it too.
    Polygon ceiling = jaggedEdge(w, h * s.ceiling, 1, h * 0.16, rng);
    std::reverse(ceiling.begin(), ceiling.end());
    // The outline goes along the top from left to right, so the reversed edge must lead back from
    // right to left or the polygon would cross itself. Corners 10 pixels outside keep the top
    // edge, roughened by at most 4, off the canvas.
    ceiling.insert(ceiling.begin(), {{-10, -10}, {w + 10, -10}});
    rs.seed = s.seed + 1;
    rock(c, roughen(ceiling, 4, 14, rs.seed), rs);
    Polygon floor = jaggedEdge(w, h * (1 - s.floor), -1, h * 0.1, rng);
    // The floor edge already runs from left to right, so the lower right corner comes first and
    // the lower left closes the shape.
    floor.push_back({w + 10, h + 10});
    floor.push_back({-10, h + 10});
    rs.seed = s.seed + 2;
    rock(c, roughen(floor, 4, 14, rs.seed), rs);
    cairo_new_path(cr);
}

void eye(Canvas& c, Point at, double radius, Point look) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_arc(cr, at.x, at.y, radius, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xffffff));
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x1a1a1a));
    cairo_set_line_width(cr, std::max(1.0, radius * 0.15));
    cairo_stroke(cr);
    // The pupil's centre moves by 0.8 of look and its radius is half the eye's, so a look longer
    // than 0.625 pushes it over the rim. It is filled with the dark colour still set from the
    // outline.
    cairo_arc(cr, at.x + look.x * radius * 0.8, at.y + look.y * radius * 0.8, radius * 0.5, 0, 2 * M_PI);
    cairo_fill(cr);
    // The highlight sits up and to the left of the pupil's centre whatever the look, as if the
    // light came from one side.
    cairo_arc(cr, at.x + look.x * radius * 0.8 - radius * 0.18, at.y + look.y * radius * 0.8 - radius * 0.2,
              radius * 0.16, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xffffff));
    cairo_fill(cr);
    cairo_restore(cr);
}

static void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Separates the ellipse from any current point, which the arc would otherwise join with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Dropping the scale before anything is stroked keeps outlines evenly thick on flat ellipses.
    cairo_restore(cr);
}

static void fillOutlined(cairo_t* cr, const Color& fill, const Color& line, double width) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, width);
    // The stroke uses up the path, so the next shape starts empty.
    cairo_stroke(cr);
}

void bird(Canvas& c, const BirdStyle& s) {
    cairo_t* cr = c.cr();
    double L = s.size;
    Color line = s.body.darker(0.6);
    double lw = std::max(1.0, L * 0.04);
    cairo_save(cr);
    cairo_translate(cr, s.at.x, s.at.y);
    cairo_rotate(cr, s.angle);
    // The mirror is set last and so acts on the points first. The rotation therefore turns the
    // same way on screen whichever way the bird faces.
    if (s.facingLeft) cairo_scale(cr, -1, 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Tail feathers behind the body.
    cairo_move_to(cr, -L * 0.35, -L * 0.05);
    cairo_line_to(cr, -L * 0.68, -L * 0.2);
    cairo_line_to(cr, -L * 0.62, L * 0.02);
    cairo_line_to(cr, -L * 0.7, L * 0.16);
    cairo_line_to(cr, -L * 0.35, L * 0.1);
    cairo_close_path(cr);
    fillOutlined(cr, s.body.darker(0.2), line, lw);
    // Body and belly.
    ellipse(cr, 0, 0, L * 0.42, L * 0.3);
    fillOutlined(cr, s.body, line, lw);
    ellipse(cr, L * 0.06, L * 0.1, L * 0.28, L * 0.17);
    setColor(cr, s.belly);
    cairo_fill(cr);
    // Beak and eye on the head end.
    cairo_move_to(cr, L * 0.36, -L * 0.1);
    cairo_line_to(cr, L * 0.6, -L * 0.02);
    cairo_line_to(cr, L * 0.36, L * 0.07);
    cairo_close_path(cr);
    fillOutlined(cr, s.beak, s.beak.darker(0.5), lw);
    cairo_restore(cr);
    // The eye is drawn unmirrored so its highlight stays on the same side.
    double ex = s.facingLeft ? -L * 0.2 : L * 0.2;
    double ca = std::cos(s.angle), sa = std::sin(s.angle);
    double ey = -L * 0.1;
    // Applies the rotation and offset by hand, since the transform is gone. For size 100, angle 0
    // and facing left, the eye is 20 left of and 10 above the bird's centre.
    eye(c, {s.at.x + ex * ca - ey * sa, s.at.y + ex * sa + ey * ca}, L * 0.09,
        {s.facingLeft ? -0.4 : 0.4, 0});
    // Wing over the body, hinged at its shoulder; `wing` swings it from down to up.
    cairo_save(cr);
    cairo_translate(cr, s.at.x, s.at.y);
    cairo_rotate(cr, s.angle);
    if (s.facingLeft) cairo_scale(cr, -1, 1);
    // Moves the origin to the shoulder, so the rotation that follows pivots there and not at the
    // body's centre.
    cairo_translate(cr, -L * 0.02, -L * 0.08);
    cairo_rotate(cr, -0.9 * (std::clamp(s.wing, 0.0, 1.0) - 0.35) * 2);
    cairo_move_to(cr, L * 0.12, 0);
    cairo_curve_to(cr, L * 0.05, -L * 0.45, -L * 0.35, -L * 0.5, -L * 0.42, -L * 0.28);
    cairo_curve_to(cr, -L * 0.3, -L * 0.12, -L * 0.12, 0, L * 0.12, 0);
    cairo_close_path(cr);
    fillOutlined(cr, s.body.lighter(0.15), line, lw);
    cairo_restore(cr);
}

void critter(Canvas& c, const CritterStyle& s) {
    cairo_t* cr = c.cr();
    double L = s.length, H = s.height;
    Color line = s.body.darker(0.6);
    double lw = std::max(1.0, H * 0.06);
    double dir = s.facingLeft ? -1 : 1;
    cairo_save(cr);
    cairo_translate(cr, s.at.x, s.at.y);
    cairo_scale(cr, dir, 1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The tail is drawn first so that the body covers its root. An open curve cannot be outlined
    // like a closed shape, so it is stroked twice: at height 50 the widths are 12 and 9, which
    // leaves a 1.5 rim on each side.
    if (s.tail > 0) {
        cairo_move_to(cr, -L * 0.45, 0);
        cairo_curve_to(cr, -L * (0.45 + s.tail * 0.5), -H * 0.1, -L * (0.45 + s.tail * 0.6), -H * 0.9,
                       -L * (0.45 + s.tail), -H * 0.6);
        setColor(cr, line);
        cairo_set_line_width(cr, H * 0.18 + lw);
        cairo_stroke_preserve(cr);
        setColor(cr, s.body);
        cairo_set_line_width(cr, H * 0.18);
        cairo_stroke(cr);
    }
    if (s.legs == 0) {
        // Legless: a sinuous body made of overlapping segments.
        for (int i = 0; i <= 12; ++i) {
            // One full wave spans the body from tail to head. Raising step sends it towards the
            // tail, and a whole step brings back the same pose.
            double t = i / 12.0, x = -L / 2 + L * t,
                   y = std::sin(t * 2 * M_PI + s.step * 2 * M_PI) * H * 0.25;
            ellipse(cr, x, y, H * 0.32, H * 0.3);
            fillOutlined(cr, i % 2 ? s.body : s.belly.mix(s.body, 0.4), line, lw);
        }
    } else {
        // Integer division ignores an odd leg: 5 legs make 2 pairs.
        int pairs = s.legs / 2;
        bool spidery = s.legs >= 6;
        for (int i = 0; i < pairs; ++i) {
            // A single pair stands in the middle, which also avoids dividing by zero. Three pairs
            // at length 100 stand at -30, 0 and 30.
            double x = pairs == 1 ? 0 : -L * 0.3 + L * 0.6 * i / (pairs - 1);
            // Neighbouring pairs are half a cycle apart, so they swing in opposite directions.
            double swing = std::sin((s.step + i * 0.5) * 2 * M_PI) * H * 0.25;
            if (spidery) {
                // Jointed legs splayed fore and aft, the far ones darker behind the body.
                for (int side = 0; side < 2; ++side) {
                    double sign = x < 0 ? -1 : 1, reach = side ? 0.8 : 1.0, sw = side ? -swing : swing;
                    // The second side has a shorter reach and the opposite swing, so both legs
                    // stay visible: at length 100, x = -30 and no swing the knees are at -71 and
                    // -56.8.
                    double knee = (x * 1.2 + sign * L * 0.35) * reach + sw;
                    cairo_move_to(cr, x * 0.5, 0);
                    cairo_line_to(cr, knee, -H * 0.75);
                    cairo_line_to(cr, knee * 1.25 + sign * L * 0.12 + sw * 0.5, H * 0.85);
                    setColor(cr, side ? line.darker(0.3) : line);
                    cairo_set_line_width(cr, H * 0.08);
                    cairo_stroke(cr);
                }
                continue;
            }
            cairo_move_to(cr, x, H * 0.2);
            cairo_line_to(cr, x + swing, H * 0.85);
            setColor(cr, line);
            cairo_set_line_width(cr, H * 0.16);
            cairo_stroke(cr);
        }
        // Painted after the legs to hide where they join.
        ellipse(cr, 0, 0, L * 0.5, H * 0.5);
        fillOutlined(cr, s.body, line, lw);
        ellipse(cr, 0, H * 0.2, L * 0.35, H * 0.22);
        setColor(cr, s.belly);
        cairo_fill(cr);
    }
    // Head at the front, with ears.
    double hx = L * 0.5, hy = s.legs == 0 ? std::sin(2 * M_PI + s.step * 2 * M_PI) * H * 0.25 : -H * 0.25;
    double hr = H * 0.42;
    if (s.ears > 0) {
        for (double side : {-0.5, 0.35}) {
            cairo_move_to(cr, hx + side * hr - hr * 0.3 * s.ears, hy - hr * 0.6);
            // At ears = 1 the tips stand 1.7 head radii above the head's centre. The head is
            // painted afterwards and covers the ears' lower parts.
            cairo_line_to(cr, hx + side * hr, hy - hr * (0.6 + 1.1 * s.ears));
            cairo_line_to(cr, hx + side * hr + hr * 0.35 * s.ears, hy - hr * 0.5);
            cairo_close_path(cr);
            fillOutlined(cr, s.body, line, lw);
        }
    }
    ellipse(cr, hx, hy, hr * 1.05, hr);
    fillOutlined(cr, s.body, line, lw);
    cairo_arc(cr, hx + hr * 0.95, hy + hr * 0.1, hr * 0.14, 0, 2 * M_PI);
    setColor(cr, line);
    cairo_fill(cr);
    cairo_restore(cr);
    // The mirror has been undone, so dir flips the eye's position and look by hand while its
    // highlight stays on the same side.
    eye(c, {s.at.x + dir * (hx + hr * 0.3), s.at.y + hy - hr * 0.2}, hr * 0.3, {dir * 0.4, 0});
}

} // namespace tzdraw
