#include "engine/physics/trace.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/runtime/runtime.h"

namespace engine::physics {
namespace {

struct Grid {
    int w = 0, h = 0;
    std::vector<std::uint8_t> cells; // 1: opaque
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && cells[y * w + x]; }
};

Grid cellsOf(const std::uint8_t* rgba, int w, int h, int pitch, int c) {
    Grid g{(w + c - 1) / c, (h + c - 1) / c, {}};
    g.cells.assign(static_cast<size_t>(g.w) * g.h, 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = rgba + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] >= kTraceAlpha) g.cells[(y / c) * g.w + x / c] = 1;
    }
    return g;
}

// Keeps only the largest patch of cells that touch by their sides.
void keepLargestPatch(Grid& g) {
    std::vector<int> label(g.cells.size(), 0);
    int best = 0, bestSize = 0, next = 0;
    for (size_t start = 0; start < g.cells.size(); ++start) {
        if (!g.cells[start] || label[start]) continue;
        int id = ++next, size = 0;
        std::deque<size_t> open{start};
        label[start] = id;
        while (!open.empty()) {
            size_t i = open.front();
            open.pop_front();
            ++size;
            int x = static_cast<int>(i % g.w), y = static_cast<int>(i / g.w);
            const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (!g.at(nx[k], ny[k])) continue;
                size_t j = static_cast<size_t>(ny[k]) * g.w + nx[k];
                if (!label[j]) label[j] = id, open.push_back(j);
            }
        }
        if (size > bestSize) best = id, bestSize = size;
    }
    for (size_t i = 0; i < g.cells.size(); ++i)
        g.cells[i] = label[i] == best && best ? 1 : 0;
}

struct Corner {
    int x, y;
    bool operator==(const Corner&) const = default;
};

// The outer edge of the patch, corner by corner, with the opaque cells on the right of the way
// (clockwise on the screen). Starts on the top edge of the first opaque cell, which lies outside.
std::vector<Corner> outerEdge(const Grid& g) {
    int first = -1;
    for (size_t i = 0; i < g.cells.size() && first < 0; ++i)
        if (g.cells[i]) first = static_cast<int>(i);
    if (first < 0) return {};
    // Directions: 0 right, 1 down, 2 left, 3 up (screen axes).
    const int dx[] = {1, 0, -1, 0}, dy[] = {0, 1, 0, -1};
    // Whether the edge leaving corner p in direction d has an opaque cell on its right and an empty
    // one on its left.
    auto walkable = [&](Corner p, int d) {
        int rx, ry, lx, ly; // the cells right and left of the edge
        switch (d) {
        case 0:
            rx = p.x, ry = p.y, lx = p.x, ly = p.y - 1;
            break;
        case 1:
            rx = p.x - 1, ry = p.y, lx = p.x, ly = p.y;
            break;
        case 2:
            rx = p.x - 1, ry = p.y - 1, lx = p.x - 1, ly = p.y;
            break;
        default:
            rx = p.x, ry = p.y - 1, lx = p.x - 1, ly = p.y - 1;
            break;
        }
        return g.at(rx, ry) && !g.at(lx, ly);
    };
    Corner start{first % g.w, first / g.w}, p = start;
    int d = 0;
    std::vector<Corner> out;
    const size_t limit = 4 * g.cells.size() + 4;
    do {
        out.push_back(p);
        p = {p.x + dx[d], p.y + dy[d]};
        // Right first keeps the walk tight on its own patch where two cells meet only at a corner.
        for (int turn : {1, 0, 3, 2}) {
            int nd = (d + turn) % 4;
            if (walkable(p, nd)) {
                d = nd;
                break;
            }
        }
    } while (!(p == start && d == 0) && out.size() < limit);
    return out;
}

double distanceToLine(const Point& p, const Point& a, const Point& b) {
    double vx = b.x - a.x, vy = b.y - a.y, len = std::hypot(vx, vy);
    if (len == 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::abs(vx * (a.y - p.y) - vy * (a.x - p.x)) / len;
}

// Douglas-Peucker on the open run pts[from..to], keeping what lies further than tolerance.
void simplify(const std::vector<Point>& pts, size_t from, size_t to, double tolerance,
              std::vector<bool>& keep) {
    if (to <= from + 1) return;
    double worst = 0;
    size_t at = from;
    for (size_t i = from + 1; i < to; ++i) {
        double d = distanceToLine(pts[i], pts[from], pts[to]);
        if (d > worst) worst = d, at = i;
    }
    if (worst <= tolerance) return;
    keep[at] = true;
    simplify(pts, from, at, tolerance, keep);
    simplify(pts, at, to, tolerance, keep);
}

} // namespace

std::vector<double> traceAlphaOutline(const std::uint8_t* rgba, int w, int h, int pitch, int coarseness) {
    if (!rgba || w <= 0 || h <= 0 || coarseness < 1 || pitch < w * 4) return {};
    Grid g = cellsOf(rgba, w, h, pitch, coarseness);
    keepLargestPatch(g);
    auto corners = outerEdge(g);
    if (corners.size() < 4) return {};
    std::vector<Point> pts;
    pts.reserve(corners.size() + 1);
    for (const auto& c : corners)
        pts.push_back(
            {std::min(double(c.x * coarseness), double(w)), std::min(double(c.y * coarseness), double(h))});
    // The closed ring as two open runs, split at the corner furthest from the first.
    size_t far = 0;
    double farDist = -1;
    for (size_t i = 0; i < pts.size(); ++i) {
        double d = std::hypot(pts[i].x - pts[0].x, pts[i].y - pts[0].y);
        if (d > farDist) farDist = d, far = i;
    }
    pts.push_back(pts[0]);
    std::vector<bool> keep(pts.size(), false);
    keep[0] = keep[far] = true;
    double tolerance = coarseness * 0.75;
    simplify(pts, 0, far, tolerance, keep);
    simplify(pts, far, pts.size() - 1, tolerance, keep);
    std::vector<double> flat;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        if (!keep[i]) continue;
        flat.push_back(pts[i].x - w / 2.0);
        flat.push_back(pts[i].y - h / 2.0);
    }
    if (flat.size() < 6) return {};
    return flat;
}

const TracedPicture* OutlineTracer::trace(const std::string& path, int coarseness) {
    auto key = std::make_pair(path, coarseness);
    auto it = traced_.find(key);
    if (it != traced_.end()) return it->second ? &*it->second : nullptr;
    std::optional<TracedPicture> result;
    auto full = rt_.service<Files>().pathFor(path, Folder::Resource);
    SDL_Surface* raw = full ? IMG_Load(full->c_str()) : nullptr;
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (rgba) {
        SDL_LockSurface(rgba);
        auto outline = traceAlphaOutline(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                                         rgba->pitch, coarseness);
        SDL_UnlockSurface(rgba);
        if (!outline.empty()) result = TracedPicture{std::move(outline), double(rgba->w), double(rgba->h)};
        SDL_FreeSurface(rgba);
    }
    if (!result) engine::log("physics: no outline to trace in " + path);
    auto& kept = traced_.emplace(key, std::move(result)).first->second;
    return kept ? &*kept : nullptr;
}

} // namespace engine::physics
