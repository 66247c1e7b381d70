/*
 * Builds outlines and triangles from plain points. Filled shapes take two steps: an outline
 * function appends points, and triangulate() cuts such a ring into index triples by clipping ears.
 * Strokes skip that step, as strokePolyline() emits finished triangles from offsets at each
 * vertex. Results are appended to the caller's vector, so what it already holds stays, and nothing
 * is shared between calls.
 */
#include "engine/render/tessellate.h"

#include <algorithm>
#include <cmath>

namespace engine::tess {
namespace {

// Twice the signed area of triangle oab. With y growing downwards, a positive value is a clockwise
// turn on screen: (0,0), (1,0), (0,1) gives 1.
double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum. j trails i by one and starts at the last point, so the closing edge is counted.
double signedArea(const std::vector<Point>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a / 2;
}

// Inside or on the edge of triangle abc (counter-clockwise in the math sense, area > 0).
bool inTriangle(Point p, Point a, Point b, Point c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

} // namespace

bool triangulate(const std::vector<Point>& pts, std::vector<int>& out) {
    size_t n = pts.size();
    if (n < 3) return false;
    // Work on an index ring with positive orientation, so a convex corner has cross > 0.
    std::vector<int> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = static_cast<int>(i);
    // Reversing the indices rather than the points keeps the emitted triples valid for the
    // caller's pts.
    if (signedArea(pts) < 0) std::reverse(ring.begin(), ring.end());
    // Counts corners refused in a row. Once it exceeds the ring's size, each corner has been tried
    // since the last change.
    size_t guard = 0;
    size_t i = 0;
    while (ring.size() > 3) {
        size_t m = ring.size();
        int ip = ring[(i + m - 1) % m], ic = ring[i % m], in = ring[(i + 1) % m];
        Point a = pts[ip], b = pts[ic], c = pts[in];
        bool ear = cross(a, b, c) > 0;
        for (size_t k = 0; ear && k < m; ++k) {
            int v = ring[k];
            if (v == ip || v == ic || v == in) continue;
            Point p = pts[v];
            // Vertices that coincide with the ear's corners (touching outlines) do not block it.
            if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y))
                continue;
            if (inTriangle(p, a, b, c)) ear = false;
        }
        if (ear) {
            out.insert(out.end(), {ip, ic, in});
            ring.erase(ring.begin() + static_cast<long>(i % m));
            guard = 0;
            // After the erase, i already names the following corner, so it wraps only when the
            // last one was cut.
            if (i >= ring.size()) i = 0;
            continue;
        }
        if (++guard > m) {
            // No ear left: collinear runs or a crossing outline. Drop a flat corner if there is
            // one, otherwise give up on the rest.
            bool dropped = false;
            for (size_t k = 0; k < m; ++k) {
                Point pa = pts[ring[(k + m - 1) % m]], pb = pts[ring[k]], pc = pts[ring[(k + 1) % m]];
                // A flat corner has no area, so removing it loses no surface and may free an ear
                // elsewhere.
                if (std::fabs(cross(pa, pb, pc)) < 1e-12) {
                    ring.erase(ring.begin() + static_cast<long>(k));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) return false;
            guard = 0;
            i = 0;
            continue;
        }
        i = (i + 1) % m;
    }
    // The last three points need the same area test, as dropped corners can leave a flat triangle.
    // A square thus yields two triples, one from the loop and one here.
    if (cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > 0)
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    return true;
}

// Grows with the square root of the radius: 100 gives 40 segments. The floor of 8 holds up to
// radius 4, the cap of 96 from 576.
int segmentsFor(double r) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(std::fabs(r)) * 4)), 8, 96);
}

// The first point is not repeated at the end; the ring closes implicitly, as triangulate()
// expects.
void circleOutline(double cx, double cy, double r, int segments, std::vector<Point>& out) {
    for (int i = 0; i < segments; ++i) {
        double t = 2 * M_PI * i / segments;
        out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
}

void roundedRectOutline(double x0, double y0, double x1, double y1, double radius, int seg,
                        std::vector<Point>& out) {
    // At half the shorter side the arcs meet, so a larger radius is cut to that.
    double r = std::clamp(radius, 0.0, std::min(x1 - x0, y1 - y0) / 2);
    if (r <= 0) {
        out.insert(out.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
        return;
    }
    // Corners in screen-clockwise order: top right, bottom right, bottom left, top left.
    const double cxs[4] = {x1 - r, x1 - r, x0 + r, x0 + r}, cys[4] = {y0 + r, y1 - r, y1 - r, y0 + r};
    for (int c = 0; c < 4; ++c) {
        double start = -M_PI / 2 + c * M_PI / 2;
        // Both ends of each quarter arc are included, giving seg + 1 points per corner; the
        // straight sides are the gaps between arcs.
        for (int i = 0; i <= seg; ++i) {
            double t = start + (M_PI / 2) * i / seg;
            out.push_back({cxs[c] + r * std::cos(t), cys[c] + r * std::sin(t)});
        }
    }
}

void strokePolyline(const std::vector<Point>& in, double width, bool closed, std::vector<Point>& out) {
    // Drop repeated points, which have no direction.
    std::vector<Point> p;
    for (Point q : in)
        if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) > 1e-9) p.push_back(q);
    // A closed line that repeats its first point at the end would otherwise have a closing segment
    // of zero length, and normal() would divide by zero.
    if (closed && p.size() > 2 && std::hypot(p[0].x - p.back().x, p[0].y - p.back().y) <= 1e-9) p.pop_back();
    size_t n = p.size();
    if (n < 2 || width <= 0) return;
    double hw = width / 2;
    auto normal = [&](size_t a, size_t b) {
        double dx = p[b].x - p[a].x, dy = p[b].y - p[a].y, len = std::hypot(dx, dy);
        return Point{-dy / len, dx / len};
    };
    // Offset of each vertex: the mitre of its two segments, clamped so sharp corners stay short.
    std::vector<Point> off(n);
    for (size_t i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
        // An open end has one segment, whose normal serves for both sides and makes a square cut.
        Point nPrev = hasPrev ? normal((i + n - 1) % n, i) : normal(i, i + 1);
        Point nNext = hasNext ? normal(i, (i + 1) % n) : nPrev;
        Point m{nPrev.x + nNext.x, nPrev.y + nNext.y};
        double ml = std::hypot(m.x, m.y);
        // The line doubles back here, so the normals cancel and the mitre has no direction; the
        // next segment's normal is used.
        if (ml < 1e-9) {
            off[i] = {nNext.x * hw, nNext.y * hw};
            continue;
        }
        m = {m.x / ml, m.y / ml};
        // Cosine of half the turn. For width 10 and a right angle it is 0.707, so the offset is 5
        // / 0.707 = 7.07; the limit stops it at 20.
        double cosHalf = m.x * nNext.x + m.y * nNext.y;
        double len = hw / std::max(cosHalf, 0.25); // mitre limit 4
        off[i] = {m.x * len, m.y * len};
    }
    size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        size_t a = s, b = (s + 1) % n;
        Point a0{p[a].x + off[a].x, p[a].y + off[a].y}, a1{p[a].x - off[a].x, p[a].y - off[a].y};
        Point b0{p[b].x + off[b].x, p[b].y + off[b].y}, b1{p[b].x - off[b].x, p[b].y - off[b].y};
        // Two triangles per segment. Neighbouring segments share the offset points of their common
        // vertex, so joins have no gap.
        out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
    }
}

} // namespace engine::tess
