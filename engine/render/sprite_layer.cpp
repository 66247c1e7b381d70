#include "engine/render/sprite_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sched.h>

namespace engine {
namespace {

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Four bytes at once as two lanes (bytes 0 and 2, then 1 and 3, each widened to 16 bits).
constexpr uint32_t kLanes = 0x00ff00ff;

// a * (256 - w) + b * w, per lane, back to 8 bits: the texture filter between two texels.
inline uint32_t mixLanes(uint32_t a, uint32_t b, uint32_t w) {
    return ((a * (256 - w) + b * w) >> 8) & kLanes;
}

// x * k / 255 for each lane (k up to 255), rounded.
inline uint32_t scaleLanes(uint32_t x, uint32_t k) {
    x = x * k + 0x00800080;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// floor and ceil without a call into the maths library (the baseline instruction set has none).
inline int floorInt(double x) {
    int i = static_cast<int>(x);
    return i - (x < i);
}
inline int ceilInt(double x) {
    int i = static_cast<int>(x);
    return i + (x > i);
}

// Where along a row k0 + k * d lies in -1..1: d in [k0 * m + lo, k0 * m + hi] (m = -1 / k).
struct Edge {
    bool flat = false; // k is 0: the whole row, or none of it
    double m = 0, lo = 0, hi = 0;
    static Edge of(double k) {
        Edge e;
        if (k == 0) {
            e.flat = true;
            return e;
        }
        e.m = -1 / k;
        e.lo = std::min(e.m, -e.m);
        e.hi = -e.lo;
        return e;
    }
    void narrow(double k0, double& from, double& to) const {
        if (flat) {
            if (std::abs(k0) > 1) from = 1, to = 0;
            return;
        }
        from = std::max(from, k0 * m + lo);
        to = std::min(to, k0 * m + hi);
    }
};

void laySprite(const PointSprite& s, const PagePixels& page, const TexelWindow& win, const LayerPixels& layer,
               int row0, int row1) {
    const double det = double(s.ax) * s.by - double(s.ay) * s.bx;
    if (std::abs(det) < 1e-9) return;
    const double reachY = std::abs(s.ay) + std::abs(s.by), reachX = std::abs(s.ax) + std::abs(s.bx);
    // Rows and columns whose pixel centres may lie in the box.
    int r0 = std::max(row0, ceilInt(s.y - reachY - 0.5 - layer.y));
    int r1 = std::min(row1 - 1, floorInt(s.y + reachY - 0.5 - layer.y));
    if (r0 > r1 || s.x + reachX < layer.x || s.x - reachX > layer.x + layer.w) return;
    // s and t (the box's own coordinates, -1..1) move by these per pixel to the right; texel
    // coordinates follow them, in 1/65536 of a texel.
    const double inv = 1 / det;
    const double sx = s.by * inv, tx = -s.ay * inv, sy = -s.bx * inv, ty = s.ax * inv;
    const Edge edgeS = Edge::of(sx), edgeT = Edge::of(tx);
    const double du = 0.5 * (double(s.u1) - s.u0) * page.w, dv = 0.5 * (double(s.v1) - s.v0) * page.h;
    const double uAt = s.u0 * double(page.w) + du - 0.5, vAt = s.v0 * double(page.h) + dv - 0.5;
    const auto fixed = [](double v) { return static_cast<int32_t>(v * 65536 + (v < 0 ? -0.5 : 0.5)); };
    const int32_t stepU = fixed(sx * du), stepV = fixed(tx * dv);
    const uint32_t tr = s.rgba & 0xff, tg = s.rgba >> 8 & 0xff, tb = s.rgba >> 16 & 0xff, ta = s.rgba >> 24;
    const int maxX = win.w - 1, maxY = win.h - 1;
    auto texel = [&](int x, int y) {
        uint32_t t;
        std::memcpy(&t, win.rgba + (static_cast<size_t>(y) * win.pitch + x) * 4, 4);
        return t;
    };
    for (int r = r0; r <= r1; ++r) {
        const double dy = layer.y + r + 0.5 - s.y;
        const double s0 = dy * sy, t0 = dy * ty;
        double from = -1e30, to = 1e30;
        edgeS.narrow(s0, from, to);
        edgeT.narrow(t0, from, to);
        if (from > to) continue;
        int c0 = std::max(0, ceilInt(s.x + from - 0.5 - layer.x));
        int c1 = std::min(layer.w - 1, floorInt(s.x + to - 0.5 - layer.x));
        if (c0 > c1) continue;
        const double dx = layer.x + c0 + 0.5 - s.x;
        // Texel coordinates of the first pixel, sampled at texel centres as GL does.
        int32_t u = fixed(uAt - win.x0 + (s0 + sx * dx) * du);
        int32_t v = fixed(vAt - win.y0 + (t0 + tx * dx) * dv);
        uint8_t* out = layer.rgba + (static_cast<size_t>(r) * layer.w + c0) * 4;
        for (int c = c0; c <= c1; ++c, u += stepU, v += stepV, out += 4) {
            const int x0 = u >> 16, y0 = v >> 16;
            const uint32_t wx = (u >> 8) & 0xff, wy = (v >> 8) & 0xff;
            const int xa = std::clamp(x0, 0, maxX), xb = std::clamp(x0 + 1, 0, maxX);
            const int ya = std::clamp(y0, 0, maxY), yb = std::clamp(y0 + 1, 0, maxY);
            const uint32_t p00 = texel(xa, ya), p01 = texel(xb, ya), p10 = texel(xa, yb), p11 = texel(xb, yb);
            if (((p00 | p01 | p10 | p11) >> 24) == 0) continue; // nothing shows here
            const uint32_t rb = mixLanes(mixLanes(p00 & kLanes, p01 & kLanes, wx),
                                         mixLanes(p10 & kLanes, p11 & kLanes, wx), wy);
            const uint32_t ga = mixLanes(mixLanes(p00 >> 8 & kLanes, p01 >> 8 & kLanes, wx),
                                         mixLanes(p10 >> 8 & kLanes, p11 >> 8 & kLanes, wx), wy);
            const uint32_t alpha = ga >> 16;
            const uint32_t a = div255(alpha * ta);
            if (a == 0) continue; // the colour is premultiplied: nothing shows without alpha
            // The texel's colour times its alpha times the picture's colour, then laid over.
            const uint32_t sr = div255((rb & 0xff) * div255(alpha * tr));
            const uint32_t sb = div255((rb >> 16) * div255(alpha * tb));
            const uint32_t sg = div255((ga & 0xff) * div255(alpha * tg));
            uint32_t dst;
            std::memcpy(&dst, out, 4);
            const uint32_t keep = 255 - a;
            const uint32_t outRb = (sr | sb << 16) + scaleLanes(dst & kLanes, keep);
            const uint32_t outGa = (sg | a << 16) + scaleLanes(dst >> 8 & kLanes, keep);
            dst = outRb | outGa << 8;
            std::memcpy(out, &dst, 4);
        }
    }
}

// Clears rows [row0, row1) (within the layer) and lays the sprites named by `which` over them.
// windows[windowOf[i]] is sprite i's window; with no windowOf, every sprite reads the first.
void layRows(const PointSprite* sprites, const uint32_t* which, size_t n, const PagePixels& page,
             const TexelWindow* windows, const uint16_t* windowOf, const LayerPixels& layer, int row0,
             int row1) {
    std::memset(layer.rgba + static_cast<size_t>(row0) * layer.w * 4, 0,
                static_cast<size_t>(row1 - row0) * layer.w * 4);
    for (size_t i = 0; i < n; ++i) {
        size_t k = which ? which[i] : i;
        laySprite(sprites[k], page, windows[windowOf ? windowOf[k] : 0], layer, row0, row1);
    }
}

TexelWindow wholePage(const PagePixels& page) {
    return {page.rgba, page.w, 0, 0, page.w, page.h};
}

// The rows a sprite may touch, within the layer.
void rowsOf(const PointSprite& s, const LayerPixels& layer, int& from, int& to) {
    const double reachY = std::abs(s.ay) + std::abs(s.by);
    from = std::max(0, floorInt(s.y - reachY - layer.y) - 1);
    to = std::min(layer.h - 1, ceilInt(s.y + reachY - layer.y) + 1);
}

} // namespace

void laySprites(const PointSprite* sprites, size_t n, const PagePixels& page, const LayerPixels& layer,
                int row0, int row1) {
    row0 = std::max(row0, 0);
    row1 = std::min(row1, layer.h);
    if (row0 >= row1 || !page.rgba || page.w <= 0 || page.h <= 0) return;
    const TexelWindow whole = wholePage(page);
    layRows(sprites, nullptr, n, page, &whole, nullptr, layer, row0, row1);
}

namespace {

// The CPUs this process may run on (a pinned run may have fewer than the machine).
int usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

LayerWorkers::LayerWorkers() {
    int n = std::min(8, usableCpus());
    for (int i = 1; i < n; ++i)
        threads_.emplace_back([this] { loop(); });
}

LayerWorkers::~LayerWorkers() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    start_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void LayerWorkers::lay(const PointSprite* sprites, size_t n, const PagePixels& page,
                       const LayerPixels& layer) {
    if (!page.rgba || page.w <= 0 || page.h <= 0 || layer.w <= 0 || layer.h <= 0) return;
    // Each strip of rows gets the sprites that reach it, in order: a strip's pixels stay in the
    // cache while its sprites are laid.
    const int strips = (layer.h + kStripRows - 1) / kStripRows;
    if (static_cast<int>(bins_.size()) < strips) bins_.resize(strips);
    for (int i = 0; i < strips; ++i)
        bins_[i].clear();
    findWindows(sprites, n, page);
    for (size_t i = 0; i < n; ++i) {
        int from = 0, to = 0;
        rowsOf(sprites[i], layer, from, to);
        for (int b = from / kStripRows; b <= to / kStripRows && from <= to; ++b)
            bins_[b].push_back(static_cast<uint32_t>(i));
    }
    {
        std::lock_guard lock(mutex_);
        job_ = {sprites, page, layer, strips};
        next_ = 0;
        running_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    start_.notify_all();
    work(job_);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return running_ == 0; });
}

void LayerWorkers::findWindows(const PointSprite* sprites, size_t n, const PagePixels& page) {
    // One window per picture (texture rectangle) the sprites show, a texel wider all round for the
    // filter; a picture too large to copy, or one of too many, reads the page itself.
    constexpr int kLargest = 256 * 256;
    constexpr size_t kMostWindows = 64;
    std::vector<Rect>& rects = rects_;
    rects.clear();
    windows_.assign(1, wholePage(page));
    rects.push_back({-1, -1, -1, -1});
    windowOf_.resize(n);
    copies_.clear();
    std::vector<std::pair<size_t, size_t>> at; // window -> offset of its copy
    size_t last = 0;
    for (size_t i = 0; i < n; ++i) {
        const PointSprite& s = sprites[i];
        Rect r{s.u0, s.v0, s.u1, s.v1};
        if (!(rects[last] == r)) {
            last = 0;
            for (size_t k = 1; k < rects.size(); ++k)
                if (rects[k] == r) last = k;
            if (last == 0) {
                int x0 = std::max(0, floorInt(std::min(r.u0, r.u1) * double(page.w)) - 1);
                int y0 = std::max(0, floorInt(std::min(r.v0, r.v1) * double(page.h)) - 1);
                int x1 = std::min(page.w, ceilInt(std::max(r.u0, r.u1) * double(page.w)) + 1);
                int y1 = std::min(page.h, ceilInt(std::max(r.v0, r.v1) * double(page.h)) + 1);
                if (x1 > x0 && y1 > y0 && (x1 - x0) * (y1 - y0) <= kLargest && rects.size() < kMostWindows) {
                    windows_.push_back({nullptr, x1 - x0, x0, y0, x1 - x0, y1 - y0});
                    rects.push_back(r);
                    last = rects.size() - 1;
                    at.emplace_back(last, copies_.size());
                    size_t base = copies_.size(), row = static_cast<size_t>(x1 - x0) * 4;
                    copies_.resize(base + row * (y1 - y0));
                    for (int y = y0; y < y1; ++y)
                        std::memcpy(copies_.data() + base + row * (y - y0),
                                    page.rgba + (static_cast<size_t>(y) * page.w + x0) * 4, row);
                }
            }
        }
        windowOf_[i] = static_cast<uint16_t>(last);
    }
    // The copies are in place now (the store no longer moves).
    for (auto [w, offset] : at)
        windows_[w].rgba = copies_.data() + offset;
}

void LayerWorkers::work(const Job& job) {
    for (int b; (b = next_.fetch_add(1)) < job.strips;) {
        const auto& bin = bins_[b];
        layRows(job.sprites, bin.data(), bin.size(), job.page, windows_.data(), windowOf_.data(), job.layer,
                b * kStripRows, std::min(job.layer.h, (b + 1) * kStripRows));
    }
}

void LayerWorkers::loop() {
    uint64_t seen = 0;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            start_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) return;
            seen = generation_;
            job = job_;
        }
        work(job);
        {
            std::lock_guard lock(mutex_);
            if (--running_ == 0) done_.notify_one();
        }
    }
}

} // namespace engine
