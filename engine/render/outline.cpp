#include "engine/render/outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace engine {
namespace {

double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Monotone chain; no three corners in a line.
std::vector<Point> convexHull(std::vector<Point> pts) {
    std::sort(pts.begin(), pts.end(),
              [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](Point a, Point b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
    if (pts.size() < 3) return pts;
    std::vector<Point> hull(2 * pts.size());
    size_t k = 0;
    for (const Point& p : pts) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Removing the edge (i, i+1) of a convex polygon by extending its neighbouring edges until they
// meet: the meeting point, and the area that adds. False when the neighbours never meet ahead.
bool extendOver(const std::vector<Point>& p, size_t i, Point& meet, double& added) {
    size_t n = p.size();
    Point a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n], d = p[(i + 2) % n];
    double dx1 = b.x - a.x, dy1 = b.y - a.y, dx2 = c.x - d.x, dy2 = c.y - d.y;
    double den = dx1 * dy2 - dy1 * dx2;
    if (std::abs(den) < 1e-12) return false;
    double t = ((d.x - a.x) * dy2 - (d.y - a.y) * dx2) / den;
    double s = ((d.x - a.x) * dy1 - (d.y - a.y) * dx1) / den;
    if (t <= 1 || s <= 1) return false;
    meet = {a.x + t * dx1, a.y + t * dy1};
    added = std::abs(cross(b, meet, c)) / 2;
    return true;
}

// Fewest doubled pixels: the GL driver shades the blocks along an inner edge once for each of its
// two triangles, so the triangulation with the shortest inner edges is the cheapest to draw.
std::vector<uint16_t> shortestTriangulation(const std::vector<Point>& p) {
    size_t n = p.size();
    auto len = [&](size_t i, size_t j) { return std::hypot(p[i].x - p[j].x, p[i].y - p[j].y); };
    std::vector<double> cost(n * n, 0);
    std::vector<size_t> pick(n * n, 0);
    for (size_t gap = 2; gap < n; ++gap)
        for (size_t i = 0; i + gap < n; ++i) {
            size_t j = i + gap;
            double best = std::numeric_limits<double>::max();
            for (size_t k = i + 1; k < j; ++k) {
                double c = cost[i * n + k] + cost[k * n + j] + (k > i + 1 ? len(i, k) : 0) +
                           (j > k + 1 ? len(k, j) : 0);
                if (c < best) best = c, pick[i * n + j] = k;
            }
            cost[i * n + j] = best;
        }
    std::vector<uint16_t> tris;
    std::vector<std::pair<size_t, size_t>> todo{{0, n - 1}};
    while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        if (j < i + 2) continue;
        size_t k = pick[i * n + j];
        tris.insert(tris.end(),
                    {static_cast<uint16_t>(i), static_cast<uint16_t>(k), static_cast<uint16_t>(j)});
        todo.push_back({i, k});
        todo.push_back({k, j});
    }
    return tris;
}

} // namespace

double polygonArea(const std::vector<Point>& pts) {
    double a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i)
        a += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    return std::abs(a) / 2;
}

Outline traceOutline(const uint8_t* rgba, int w, int h, int pitch, int maxCorners, double maxShare) {
    Outline out;
    if (!rgba || w <= 0 || h <= 0) return out;
    // Linear sampling reaches half a texel past a visible texel; a little more keeps rounding safe.
    const double reach = 0.5 + 1.0 / 64;
    auto clampX = [&](double x) { return std::clamp(x, 0.0, static_cast<double>(w)); };
    auto clampY = [&](double y) { return std::clamp(y, 0.0, static_cast<double>(h)); };
    std::vector<Point> pts;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<ptrdiff_t>(y) * pitch;
        int x0 = 0, x1 = w - 1;
        while (x0 < w && row[x0 * 4 + 3] == 0)
            ++x0;
        if (x0 == w) continue;
        while (row[x1 * 4 + 3] == 0)
            --x1;
        double top = clampY(y - reach), bottom = clampY(y + 1 + reach);
        double left = clampX(x0 - reach), right = clampX(x1 + 1 + reach);
        pts.insert(pts.end(), {{left, top}, {right, top}, {left, bottom}, {right, bottom}});
    }
    if (pts.empty()) {
        out.invisible = true;
        return out;
    }
    std::vector<Point> hull = convexHull(std::move(pts));
    const double eps = 1e-6;
    while (static_cast<int>(hull.size()) > maxCorners) {
        size_t best = hull.size();
        double bestAdded = std::numeric_limits<double>::max();
        Point bestMeet;
        for (size_t i = 0; i < hull.size(); ++i) {
            Point meet;
            double added = 0;
            if (!extendOver(hull, i, meet, added) || added >= bestAdded) continue;
            // The polygon must stay on the picture: beyond it lie other pictures of the atlas.
            if (meet.x < -eps || meet.y < -eps || meet.x > w + eps || meet.y > h + eps) continue;
            best = i, bestAdded = added, bestMeet = {clampX(meet.x), clampY(meet.y)};
        }
        if (best == hull.size()) return out;
        hull[best] = bestMeet;
        hull.erase(hull.begin() + static_cast<ptrdiff_t>((best + 1) % hull.size()));
    }
    if (hull.size() < 3 || polygonArea(hull) > maxShare * w * h) return out;
    out.triangles = shortestTriangulation(hull);
    out.corners = std::move(hull);
    return out;
}

} // namespace engine
