/*
 * Lays a grid over a level, marks the cells that rock covers, measures how far each cell is from
 * rock, and finds cheapest ways across it. The fills come first, then measure(), and only then
 * reads of room; a fill after that leaves the old rooms in place. Paths, distances and legs all
 * run the one search() template, which varies by where a cell's cost comes from and whether a
 * target is given. They leave the grid untouched and keep their working state in a Search of their
 * own, which lets legs() search on several threads.
 */
#include "libraries/libRoute/clearance.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <utility>

namespace route {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Threads that search the legs of a route at once.
constexpr size_t kLegThreads = 4;

// One line of the squared distance transform (lower envelope of parabolas, Felzenszwalb and
// Huttenlocher): f holds 0 on rock and a huge value elsewhere; d gets the squared distances.
void transformLine(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                   std::vector<double>& z) {
    // The first loop builds the envelope: v lists the cells whose parabolas form it and z where
    // each takes over from the one before. The second loop reads it off from left to right. For f
    // = {0, 1e12, 1e12, 0} the parabolas of 1 and 2 are dropped, those of 0 and 3 meet at 9 / 6 =
    // 1.5, and d becomes {0, 1, 1, 0}.
    int n = static_cast<int>(f.size());
    int k = 0;
    v[0] = 0;
    z[0] = -kInf, z[1] = kInf;
    auto meet = [&](int q, int p) {
        return ((f[size_t(q)] + double(q) * q) - (f[size_t(p)] + double(p) * p)) / (2.0 * q - 2.0 * p);
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[size_t(k)]);
        // A parabola whose stretch would begin at or after the new meeting point is hidden and
        // comes off. z[0] is minus infinity, so with finite f the loop ends before k drops below
        // 0.
        while (s <= z[size_t(k)])
            s = meet(q, v[size_t(--k)]);
        ++k;
        v[size_t(k)] = q, z[size_t(k)] = s, z[size_t(k) + 1] = kInf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < q)
            ++k;
        int p = v[size_t(k)];
        d[size_t(q)] = double(q - p) * (q - p) + f[size_t(p)];
    }
}

} // namespace

// room_ takes its size from solid_, so solid_ must stay declared before it. A width of 95 with
// cells of 10 gives 10 columns.
ClearanceGrid::ClearanceGrid(double width, double height, double cell)
    : nx_(std::max(1, int(std::ceil(width / cell)))), ny_(std::max(1, int(std::ceil(height / cell)))),
      cell_(cell), solid_(size_t(nx_) * size_t(ny_), 0), room_(solid_.size(), 0) {}

void ClearanceGrid::fillConvex(const std::vector<engine::Point>& p) {
    if (p.size() < 3) return;
    double x0 = kInf, x1 = -kInf, y0 = kInf, y1 = -kInf, orient = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        // Adds up to twice the signed area. Its sign tells the winding, and multiplying by it
        // below makes the inside positive for either winding.
        orient += a.x * b.y - b.x * a.y;
    }
    int cx0 = std::max(0, int(std::floor(x0 / cell_))), cx1 = std::min(nx_ - 1, int(std::floor(x1 / cell_)));
    int cy0 = std::max(0, int(std::floor(y0 / cell_))), cy1 = std::min(ny_ - 1, int(std::floor(y1 / cell_)));
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx) {
            double px = (cx + 0.5) * cell_, py = (cy + 0.5) * cell_;
            bool inside = true;
            for (size_t i = 0; i < p.size() && inside; ++i) {
                const auto& a = p[i];
                const auto& b = p[(i + 1) % p.size()];
                inside = ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x)) * orient >= 0;
            }
            if (inside) solid_[size_t(cy * nx_ + cx)] = 1;
        }
}

void ClearanceGrid::fillDisc(engine::Point c, double r) {
    // The box only limits which cells are tried; the distance to the centre decides. With cells of
    // 10, a disc of radius 5 at (0, 0) marks nothing, since the nearest cell centre is 7.07 away.
    int cx0 = std::max(0, int(std::floor((c.x - r) / cell_))),
        cx1 = std::min(nx_ - 1, int((c.x + r) / cell_));
    int cy0 = std::max(0, int(std::floor((c.y - r) / cell_))),
        cy1 = std::min(ny_ - 1, int((c.y + r) / cell_));
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
            if (std::hypot((cx + 0.5) * cell_ - c.x, (cy + 0.5) * cell_ - c.y) <= r)
                solid_[size_t(cy * nx_ + cx)] = 1;
}

void ClearanceGrid::measure() {
    // Must be finite: with infinity, two cells without rock would give infinity minus infinity, a
    // NaN, in transformLine().
    const double far = 1e12;
    const size_t n = size_t(std::max(nx_, ny_));
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    std::vector<double> sq(solid_.size());
    // Columns, then rows.
    f.resize(size_t(ny_)), d.resize(size_t(ny_));
    for (int x = 0; x < nx_; ++x) {
        for (int y = 0; y < ny_; ++y)
            f[size_t(y)] = solid_[size_t(y * nx_ + x)] ? 0 : far;
        transformLine(f, d, v, z);
        for (int y = 0; y < ny_; ++y)
            sq[size_t(y * nx_ + x)] = d[size_t(y)];
    }
    // transformLine() takes the line's length from f, so f is resized for each pass; v and z keep
    // the length of the longer axis.
    f.resize(size_t(nx_)), d.resize(size_t(nx_));
    for (int y = 0; y < ny_; ++y) {
        for (int x = 0; x < nx_; ++x)
            f[size_t(x)] = sq[size_t(y * nx_ + x)];
        transformLine(f, d, v, z);
        for (int x = 0; x < nx_; ++x) {
            // Distances are counted in cells up to here. With cells of 10, rock three cells away
            // gives a room of 3 * 10 - 5 = 25.
            double dist = d[size_t(x)] >= far ? 1e6 : std::sqrt(d[size_t(x)]) * cell_;
            room_[size_t(y * nx_ + x)] =
                solid_[size_t(y * nx_ + x)] ? 0.f : float(std::max(0.0, dist - cell_ / 2));
        }
    }
}

bool ClearanceGrid::contains(double x, double y) const {
    return x >= 0 && y >= 0 && x < nx_ * cell_ && y < ny_ * cell_;
}

int ClearanceGrid::cellOf(double x, double y) const {
    int cx = std::clamp(int(std::floor(x / cell_)), 0, nx_ - 1);
    int cy = std::clamp(int(std::floor(y / cell_)), 0, ny_ - 1);
    return cy * nx_ + cx;
}

engine::Point ClearanceGrid::centreOf(int c) const {
    return {(c % nx_ + 0.5) * cell_, (c / nx_ + 0.5) * cell_};
}

float ClearanceGrid::roomAt(double x, double y) const {
    return room_[size_t(cellOf(x, y))];
}

namespace {

// A search's working state; one serves several searches in turn, clearing only what each touched.
struct Search {
    std::vector<double> cost;
    std::vector<int> from;
    std::vector<uint8_t> done;
    std::vector<int> touched; // the cells whose cost was set
    // Pairs of the cost so far plus the estimate, and the cell; a cell may be in it several times.
    std::vector<std::pair<double, int>> open;
    explicit Search(int n) : cost(size_t(n), kInf), from(size_t(n), -1), done(size_t(n), 0) {}
    void clear() {
        for (int c : touched)
            cost[size_t(c)] = kInf, from[size_t(c)] = -1, done[size_t(c)] = 0;
        touched.clear();
        open.clear();
    }
};

// Dijkstra, or A* toward `to` when it is given (the straight-line heuristic: every cell costs at
// least 1 a unit). `cellCost(n)` gives a cell's cost, empty where it cannot be entered.
template <class Cost>
Search& search(const ClearanceGrid& g, Search& s, int start, std::optional<int> to, const Cost& cellCost) {
    auto h = [&](int c) {
        if (!to) return 0.0;
        auto a = g.centreOf(c), b = g.centreOf(*to);
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    // The open cells, cheapest first, as a heap.
    auto& open = s.open;
    const std::greater<> later;
    auto push = [&](double k, int c) {
        open.push_back({k, c});
        std::push_heap(open.begin(), open.end(), later);
    };
    s.cost[size_t(start)] = 0;
    s.touched.push_back(start);
    push(h(start), start);
    const double diag = std::sqrt(2.0) * g.cell();
    while (!open.empty()) {
        int c = open.front().second;
        std::pop_heap(open.begin(), open.end(), later);
        open.pop_back();
        // A cheaper way pushes the cell again instead of moving its old entry, so the entries left
        // over are skipped here.
        if (s.done[size_t(c)]) continue;
        s.done[size_t(c)] = 1;
        // The target's cost is final once it is taken from the heap, not when it is first reached.
        if (to && c == *to) break;
        int x = c % g.nx(), y = c / g.nx();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy) continue;
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= g.nx() || ny >= g.ny()) continue;
                int n = ny * g.nx() + nx;
                // A finished cell is not opened again. That holds only while the estimate never
                // exceeds the true cost, so with a target, a cell cost below 1 could give a way
                // that is not the cheapest.
                if (s.done[size_t(n)]) continue;
                auto k = cellCost(n);
                if (!k) continue;
                double next = s.cost[size_t(c)] + (dx && dy ? diag : g.cell()) * *k;
                if (next < s.cost[size_t(n)]) {
                    if (s.cost[size_t(n)] == kInf) s.touched.push_back(n);
                    s.cost[size_t(n)] = next;
                    s.from[size_t(n)] = c;
                    push(next + h(n), n);
                }
            }
    }
    return s;
}

// Empty means not reached; when start and target are the same, the way is that one cell.
std::vector<int> walkBack(const Search& s, int to) {
    if (s.cost[size_t(to)] == kInf) return {};
    std::vector<int> out;
    for (int c = to; c != -1; c = s.from[size_t(c)])
        out.push_back(c);
    std::reverse(out.begin(), out.end());
    return out;
}

// A table's entry as a cell cost.
struct FromTable {
    const ClearanceGrid::CostTable& table;
    std::optional<double> operator()(int c) const {
        double k = table[size_t(c)];
        if (k == kInf) return std::nullopt;
        return k;
    }
};

} // namespace

std::vector<int> ClearanceGrid::path(int from, int to, const CellCost& cost) const {
    Search s(size());
    return walkBack(search(*this, s, from, to, cost), to);
}

std::vector<double> ClearanceGrid::distances(int from, const CellCost& cost) const {
    Search s(size());
    return std::move(search(*this, s, from, std::nullopt, cost).cost);
}

ClearanceGrid::CostTable ClearanceGrid::tabulate(const CellCost& cost) const {
    CostTable out(static_cast<size_t>(size()));
    for (int c = 0; c < size(); ++c)
        out[size_t(c)] = cost(c).value_or(kInf);
    return out;
}

std::vector<int> ClearanceGrid::path(int from, int to, const CostTable& cost) const {
    Search s(size());
    return walkBack(search(*this, s, from, to, FromTable{cost}), to);
}

std::vector<double> ClearanceGrid::distances(int from, const CostTable& cost) const {
    Search s(size());
    return std::move(search(*this, s, from, std::nullopt, FromTable{cost}).cost);
}

std::vector<std::vector<int>> ClearanceGrid::legs(int from, const std::vector<int>& stops,
                                                  const CostTable& cost) const {
    // Each way is searched as if every stop before it was reached, on a few threads at once; from
    // the first that finds none, the rest are searched again in turn from where the last one ended.
    std::vector<std::vector<int>> out(stops.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        Search s(size());
        // Each index is handed out once, so the threads write to different elements of out and
        // need no lock.
        for (size_t k; (k = next++) < stops.size();) {
            int start = k == 0 ? from : stops[k - 1];
            out[k] = walkBack(search(*this, s, start, stops[k], FromTable{cost}), stops[k]);
            s.clear();
        }
    };
    {
        // The calling thread works too, so the helpers are one fewer: 3 stops give 2, 10 stops
        // give 3, and one or none gives 0.
        size_t helpers = std::min<size_t>(kLegThreads, stops.size()) - std::min<size_t>(1, stops.size());
        // The threads join when this block ends, so out is complete before it is read below.
        std::vector<std::jthread> threads;
        for (size_t t = 0; t < helpers; ++t)
            threads.emplace_back(work);
        work();
    }
    Search s(size());
    for (size_t k = 0; k < stops.size(); ++k) {
        if (!out[k].empty()) {
            from = stops[k];
            continue;
        }
        // None to this stop: the ways on start from the last stop reached.
        for (size_t j = k + 1; j < stops.size(); ++j) {
            // With stops A, B, C and no way to B, C is searched again from A; if that reaches C,
            // the stop after it starts from C.
            int start = out[j - 1].empty() ? from : stops[j - 1];
            if (!out[j - 1].empty()) from = stops[j - 1];
            out[j] = walkBack(search(*this, s, start, stops[j], FromTable{cost}), stops[j]);
            s.clear();
        }
        break;
    }
    return out;
}

} // namespace route
