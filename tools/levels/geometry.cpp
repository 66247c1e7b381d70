/*
 * Cuts a height line to a rectangular cell and turns the rock on its solid side into small convex
 * polygons, or into one closed outline for drawing. Both routes begin with cutChain, which needs a
 * non-empty chain running left to right. Decomposition then grows runs of segments for as long as
 * the convexity test accepts them, and that test judges the simplified shape. The y axis points
 * down throughout, so positive area means clockwise on the screen.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace levels {

// Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) gives 2. An empty polygon gives 0.
double signedArea2(const Polygon& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point &u = p[i], &v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

Polygon clockwise(Polygon p) {
    if (signedArea2(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

// Positive when the path o, a, b turns clockwise on the screen; its size is twice the triangle's
// area.
static double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Polygon simplify(const Polygon& in) {
    Polygon p;
    for (const Point& q : in)
        if (p.empty() || std::hypot(q.x - p.back().x, q.y - p.back().y) > 0.05) p.push_back(q);
    // The first and last points are neighbours too, so the closing duplicates go as well.
    while (p.size() > 1 && std::hypot(p[0].x - p.back().x, p[0].y - p.back().y) <= 0.05)
        p.pop_back();
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const Point &a = p[(i + p.size() - 1) % p.size()], &b = p[i], &c = p[(i + 1) % p.size()];
            double len = std::hypot(c.x - a.x, c.y - a.y);
            // Cross divided by len is b's distance from the line a-c, so points within 0.02 of it
            // are dropped. With len 100, a point 0.01 off gives 1 against a limit of 2.
            if (std::abs(cross(a, b, c)) <= 0.02 * std::max(1.0, len)) {
                p.erase(p.begin() + long(i));
                changed = true;
                // The erase shifts the points and gives the neighbours new angles, so the scan
                // restarts. A degenerate outline can end with fewer than three points.
                break;
            }
        }
    }
    return p;
}

bool convexFixture(const Polygon& in) {
    Polygon p = simplify(in);
    if (p.size() < 3 || p.size() > 8) return false;
    double sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        double c = cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]);
        if (sign == 0) sign = c;
        // Each turn must go the same way as the first; a zero turn fails as well.
        if (c * sign <= 0) return false;
    }
    return std::abs(signedArea2(p)) > 1;
}

std::vector<Point> cutChain(const std::vector<Point>& chain, const Box& cell) {
    // Height of the line at x, continued level beyond either end of the chain.
    auto yAt = [&](double x) {
        if (x <= chain.front().x) return chain.front().y;
        for (size_t i = 1; i < chain.size(); ++i)
            if (x <= chain[i].x) {
                const Point &a = chain[i - 1], &b = chain[i];
                return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
            }
        return chain.back().y;
    };
    std::vector<Point> xs{{cell.x0, yAt(cell.x0)}};
    for (const Point& p : chain)
        if (p.x > cell.x0 && p.x < cell.x1) xs.push_back(p);
    xs.push_back({cell.x1, yAt(cell.x1)});
    // Crossings of the cell's top and bottom become points, so clamping keeps the shape exact.
    std::vector<Point> out;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (i > 0) {
            const Point &a = xs[i - 1], &b = xs[i];
            for (double edge : {cell.y0, cell.y1}) {
                if ((a.y - edge) * (b.y - edge) < 0) {
                    double t = (edge - a.y) / (b.y - a.y);
                    out.push_back({a.x + (b.x - a.x) * t, edge});
                }
            }
            // The top edge is tested first, but a segment climbing to the right meets the bottom
            // first. From (0,150) to (10,-50) in a cell spanning 0 to 100, the crossings come out
            // at x 7.5 and then 2.5, and are swapped.
            if (out.size() >= 2 && out[out.size() - 1].x < out[out.size() - 2].x)
                std::swap(out[out.size() - 1], out[out.size() - 2]);
        }
        out.push_back(xs[i]);
    }
    for (Point& p : out)
        p.y = std::clamp(p.y, cell.y0, cell.y1);
    return out;
}

// Works on a floor; a ceiling is mirrored top to bottom around the cell first.
std::vector<Polygon> decompose(const HeightField& field, const Box& cell, bool merge) {
    std::vector<Point> chain = cutChain(field.chain, cell);
    auto flip = [&](Point p) { return Point{p.x, cell.y0 + cell.y1 - p.y}; };
    if (!field.solidBelow)
        for (Point& p : chain)
            p = flip(p);
    double bottom = cell.y1;
    // The lowest point of the line on screen. Below it the rock is unbroken and becomes the slab;
    // the runs stand on it.
    double base = chain[0].y;
    for (const Point& p : chain)
        base = std::max(base, p.y);
    std::vector<Polygon> out;
    if (bottom - base > 0.5)
        out.push_back({{cell.x0, base}, {cell.x1, base}, {cell.x1, bottom}, {cell.x0, bottom}});
    auto run = [&](size_t a, size_t b) {
        Polygon p{{chain[a].x, base}};
        for (size_t i = a; i <= b; ++i)
            p.push_back(chain[i]);
        p.push_back({chain[b].x, base});
        return simplify(p);
    };
    size_t a = 0;
    while (a + 1 < chain.size()) {
        // A segment lying on the base encloses nothing. A cell without rock has its whole line
        // here and yields no polygons.
        if (chain[a].y >= base - 0.01 && chain[a + 1].y >= base - 0.01) {
            ++a;
            continue;
        }
        size_t b = a + 1;
        // Greedy growth: heights 40, 60, 50 have base 60, and joining both segments would leave a
        // notch at the middle point, so they become two triangles.
        while (merge && b + 1 < chain.size() &&
               !(chain[b].y >= base - 0.01 && chain[b + 1].y >= base - 0.01) && convexFixture(run(a, b + 1)))
            ++b;
        Polygon p = run(a, b);
        if (p.size() >= 3 && std::abs(signedArea2(p)) > 1) out.push_back(p);
        a = b;
    }
    for (Polygon& p : out) {
        if (!field.solidBelow)
            for (Point& q : p)
                q = flip(q);
        // Mirroring a ceiling back reverses its winding, so the order is settled only now.
        p = clockwise(p);
    }
    return out;
}

Polygon fieldPolygon(const HeightField& field, const Box& cell, double margin) {
    Box wide{cell.x0 - margin, cell.y0 - margin, cell.x1 + margin, cell.y1 + margin};
    std::vector<Point> chain = cutChain(field.chain, wide);
    Polygon p(chain.begin(), chain.end());
    // The chain ends at the right, so the outline closes through the right corner first, on the
    // rock's far side.
    double edge = field.solidBelow ? wide.y1 : wide.y0;
    p.push_back({wide.x1, edge});
    p.push_back({wide.x0, edge});
    return p;
}

} // namespace levels
