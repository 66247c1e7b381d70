#include "engine/physics/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <queue>
#include <tuple>
#include <unordered_map>

namespace engine::physics {
namespace {

// Pieces smaller than this (in square pixels) are slivers the physics library would refuse.
constexpr double kMinPieceArea = 1.0;
// Pieces are kept within this many pixels on each side: small pieces let the broad phase skip
// most of a big outline when a ball touches one part of it.
constexpr double kMaxPieceSize = 256;

double cross(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

double dist(const Point& a, const Point& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// How far from a straight line the turn at b may be and still count as straight, scaled by the
// lengths of the two edges so that big and small outlines are judged alike.
bool nearlyStraight(const Point& a, const Point& b, const Point& c) {
    return std::fabs(cross(a, b, c)) <= 1e-9 * dist(a, b) * dist(b, c);
}

bool turnsLeftOrStraight(const Point& a, const Point& b, const Point& c) {
    return cross(a, b, c) >= -1e-7 * dist(a, b) * dist(b, c);
}

bool samePoint(const Point& a, const Point& b) {
    return a.x == b.x && a.y == b.y;
}

// Inside or on the edge of the positive-area triangle abc.
bool inTriangle(const Point& p, const Point& a, const Point& b, const Point& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

using Triangle = std::array<int, 3>;

double dist2(const Point& a, const Point& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Ear clipping over a linked ring of the outline's vertices, always cutting the ear with the
// shortest new edge, which keeps triangles compact instead of fanning out in long slivers. Only
// reflex vertices can lie inside an ear, so only they are tested, and after a cut only the two
// neighbours can have changed. When no ear is left (the outline crosses itself) the most convex
// corner is cut anyway so that the work always ends.
std::vector<Triangle> triangulate(const PointList& p) {
    int n = static_cast<int>(p.size());
    std::vector<int> prev(n), next(n);
    for (int i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    std::vector<char> reflex(n);
    auto turnOf = [&](int i) { return cross(p[prev[i]], p[i], p[next[i]]); };
    for (int i = 0; i < n; ++i)
        reflex[i] = turnOf(i) <= 0;
    auto isEar = [&](int i) {
        int a = prev[i], c = next[i];
        if (reflex[i]) return false;
        for (int j = next[c]; j != a; j = next[j]) {
            if (!reflex[j]) continue; // convex vertices cannot block
            if (samePoint(p[j], p[a]) || samePoint(p[j], p[i]) || samePoint(p[j], p[c])) continue;
            if (inTriangle(p[j], p[a], p[i], p[c])) return false;
        }
        return true;
    };
    // Ears by the length of the edge they would leave, shortest first; an entry whose vertex changed
    // since it was queued is stale and skipped.
    using Entry = std::tuple<double, int, unsigned>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> ears;
    std::vector<unsigned> version(n, 0);
    std::vector<char> alive(n, 1);
    auto review = [&](int i) {
        reflex[i] = turnOf(i) <= 0;
        ++version[i];
        if (isEar(i)) ears.emplace(dist2(p[prev[i]], p[next[i]]), i, version[i]);
    };
    auto takeEar = [&] {
        while (!ears.empty()) {
            auto [d, v, ver] = ears.top();
            ears.pop();
            if (alive[v] && ver == version[v]) return v;
        }
        return -1;
    };
    for (int i = 0; i < n; ++i)
        review(i);
    std::vector<Triangle> tris;
    tris.reserve(n);
    int remaining = n, start = 0;
    while (remaining > 3) {
        int i = takeEar();
        if (i < 0) { // an ear far away may have been missed: look again everywhere
            int j = start;
            do {
                review(j);
                j = next[j];
            } while (j != start);
            i = takeEar();
        }
        if (i < 0) {
            double bestTurn = -INFINITY;
            int j = start;
            do {
                double t = cross(p[prev[j]], p[j], p[next[j]]);
                if (t > bestTurn) bestTurn = t, i = j;
                j = next[j];
            } while (j != start);
        }
        int a = prev[i], c = next[i];
        tris.push_back({a, i, c});
        next[a] = c;
        prev[c] = a;
        alive[i] = 0;
        --remaining;
        start = a;
        reflex[a] = turnOf(a) <= 0; // both first: each one's ear test looks at the other
        reflex[c] = turnOf(c) <= 0;
        review(a);
        review(c);
    }
    tris.push_back({prev[start], start, next[start]});
    return tris;
}

// Points along every edge longer than maxEdge, so that long straight edges (the bottom of a floor)
// do not make pieces that reach across the whole outline. The points added stay within a fixed
// number: a very large outline gets longer pieces instead, so cutting it stays quick.
constexpr double kMaxAddedPoints = 1024;
PointList subdivideLongEdges(const PointList& p, double maxEdge) {
    double perimeter = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i)
        perimeter += dist(p[i], p[(i + 1) % n]);
    maxEdge = std::max(maxEdge, perimeter / kMaxAddedPoints);
    PointList out;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const Point &a = p[i], &b = p[(i + 1) % n];
        out.push_back(a);
        int parts = static_cast<int>(std::ceil(dist(a, b) / maxEdge));
        for (int k = 1; k < parts; ++k) {
            double t = static_cast<double>(k) / parts;
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

int cornerCount(const PointList& p, const std::vector<int>& ring) {
    int s = static_cast<int>(ring.size()), count = 0;
    for (int j = 0; j < s; ++j)
        if (!nearlyStraight(p[ring[(j + s - 1) % s]], p[ring[j]], p[ring[(j + 1) % s]])) ++count;
    return count;
}

bool convexRing(const PointList& p, const std::vector<int>& ring) {
    int s = static_cast<int>(ring.size());
    for (int j = 0; j < s; ++j)
        if (!turnsLeftOrStraight(p[ring[(j + s - 1) % s]], p[ring[j]], p[ring[(j + 1) % s]])) return false;
    return true;
}

// The ring of P and Q joined across their shared edge a->b (in P; b->a in Q).
std::vector<int> joinAcross(const std::vector<int>& P, const std::vector<int>& Q, int a, int b) {
    std::vector<int> out;
    int ps = static_cast<int>(P.size()), qs = static_cast<int>(Q.size());
    int pb = static_cast<int>(std::find(P.begin(), P.end(), b) - P.begin());
    for (int k = 0; k < ps; ++k)
        out.push_back(P[(pb + k) % ps]); // b ... a
    int qa = static_cast<int>(std::find(Q.begin(), Q.end(), a) - Q.begin());
    for (int k = 1; k < qs - 1; ++k)
        out.push_back(Q[(qa + k) % qs]); // after a, before b
    return out;
}

// Greedy joining of neighbouring triangles while the union stays convex and small enough: far
// fewer pieces than triangles, which keeps both the body and the broad phase light.
std::vector<std::vector<int>> mergePieces(const PointList& p, const std::vector<Triangle>& tris,
                                          std::size_t maxVertices) {
    std::vector<std::vector<int>> pieces;
    for (const auto& t : tris)
        pieces.push_back({t[0], t[1], t[2]});
    std::vector<bool> dead(pieces.size(), false);
    auto key = [n = static_cast<std::uint64_t>(p.size())](int a, int b) {
        return static_cast<std::uint64_t>(a) * n + static_cast<std::uint64_t>(b);
    };
    std::unordered_map<std::uint64_t, int> owner;
    for (int k = 0; k < static_cast<int>(pieces.size()); ++k)
        for (std::size_t j = 0; j < 3; ++j)
            owner[key(pieces[k][j], pieces[k][(j + 1) % 3])] = k;

    bool changed = true;
    while (changed) {
        changed = false;
        for (int k = 0; k < static_cast<int>(pieces.size()); ++k) {
            if (dead[k]) continue;
            for (std::size_t j = 0; j < pieces[k].size(); ++j) {
                int a = pieces[k][j], b = pieces[k][(j + 1) % pieces[k].size()];
                auto it = owner.find(key(b, a));
                if (it == owner.end() || it->second == k || dead[it->second]) continue;
                int q = it->second;
                std::vector<int> joined = joinAcross(pieces[k], pieces[q], a, b);
                std::vector<int> sorted = joined;
                std::sort(sorted.begin(), sorted.end());
                if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) continue;
                if (!convexRing(p, joined) || cornerCount(p, joined) > static_cast<int>(maxVertices))
                    continue;
                for (std::size_t e = 0; e < pieces[q].size(); ++e)
                    owner[key(pieces[q][e], pieces[q][(e + 1) % pieces[q].size()])] = k;
                owner.erase(key(a, b));
                owner.erase(key(b, a));
                pieces[k] = std::move(joined);
                dead[q] = true;
                changed = true;
                j = static_cast<std::size_t>(-1); // look at the grown piece's edges again
            }
        }
    }
    std::vector<std::vector<int>> out;
    for (std::size_t k = 0; k < pieces.size(); ++k)
        if (!dead[k]) out.push_back(std::move(pieces[k]));
    return out;
}

} // namespace

PointList pointsFromFlat(const std::vector<double>& flat) {
    PointList pts;
    pts.reserve(flat.size() / 2);
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2)
        pts.push_back({flat[i], flat[i + 1]});
    return pts;
}

double signedArea(const PointList& pts) {
    double a = 0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) {
        const Point& p = pts[i];
        const Point& q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

bool isConvex(const PointList& pts) {
    std::size_t n = pts.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double c = cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
        int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        if (s == 0) continue;
        if (sign == 0)
            sign = s;
        else if (s != sign)
            return false;
    }
    // Turning the same way at every corner is not enough: a star turns one way too. A convex
    // ring goes round exactly once.
    double turn = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point &a = pts[i], &b = pts[(i + 1) % n], &c = pts[(i + 2) % n];
        double a1 = std::atan2(b.y - a.y, b.x - a.x), a2 = std::atan2(c.y - b.y, c.x - b.x);
        double d = a2 - a1;
        while (d > M_PI)
            d -= 2 * M_PI;
        while (d < -M_PI)
            d += 2 * M_PI;
        turn += d;
    }
    return sign != 0 && std::fabs(std::fabs(turn) - 2 * M_PI) < 1e-6;
}

PointList cleanOutline(const PointList& pts, double weld) {
    PointList out;
    out.reserve(pts.size());
    for (const Point& p : pts) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        if (out.empty() || dist(out.back(), p) > weld) out.push_back(p);
    }
    while (out.size() > 1 && dist(out.front(), out.back()) <= weld)
        out.pop_back();
    // Straight corners and spikes (a point that goes out and comes straight back) add nothing.
    bool removed = true;
    while (removed && out.size() >= 3) {
        removed = false;
        for (std::size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
            std::size_t n = out.size();
            const Point& a = out[(i + n - 1) % n];
            const Point& c = out[(i + 1) % n];
            if (nearlyStraight(a, out[i], c) || dist(a, c) <= weld) {
                out.erase(out.begin() + static_cast<long>(i));
                removed = true;
                --i;
            }
        }
    }
    if (out.size() < 3) return {};
    if (signedArea(out) < 0) std::reverse(out.begin(), out.end());
    return out;
}

std::vector<PointList> convexPieces(const PointList& outline, std::size_t maxVertices) {
    maxVertices = std::max<std::size_t>(3, maxVertices);
    std::vector<PointList> out;
    if (outline.size() > kMaxOutlinePoints) return out;
    for (const Point& q : outline) // (points that are not finite are dropped below, as ever)
        if ((std::isfinite(q.x) && std::fabs(q.x) > kMaxShapeCoordinate) ||
            (std::isfinite(q.y) && std::fabs(q.y) > kMaxShapeCoordinate))
            return out;
    PointList p = cleanOutline(outline);
    if (p.size() < 3 || signedArea(p) < kMinPieceArea) return out;
    if (isConvex(p)) {
        if (p.size() <= maxVertices) {
            out.push_back(std::move(p));
            return out;
        }
        // A convex outline with many corners: fans of neighbouring corners about the first one.
        for (std::size_t first = 1; first + 1 < p.size(); first += maxVertices - 2) {
            PointList piece{p[0]};
            for (std::size_t k = first; k < std::min(p.size(), first + maxVertices - 1); ++k)
                piece.push_back(p[k]);
            if (piece.size() >= 3 && signedArea(piece) >= kMinPieceArea) out.push_back(std::move(piece));
        }
        return out;
    }
    p = subdivideLongEdges(p, kMaxPieceSize / 2);
    std::vector<Triangle> tris = triangulate(p);
    for (const auto& ring : mergePieces(p, tris, maxVertices)) {
        PointList piece;
        for (int idx : ring)
            piece.push_back(p[idx]);
        piece = cleanOutline(piece);
        if (piece.size() < 3 || piece.size() > maxVertices || signedArea(piece) < kMinPieceArea) continue;
        out.push_back(std::move(piece));
    }
    return out;
}

} // namespace engine::physics
