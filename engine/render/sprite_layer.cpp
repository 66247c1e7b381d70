#include "engine/render/sprite_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sched.h>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace engine {
namespace {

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

// Eight 16-bit lanes: two texels' channels, widened for the filter's sums. The compiler's own
// vector types give SIMD on every CPU it builds for; where SSE2 is known, its widening, narrowing and
// spreading instructions are named outright (the compiler's own forms of them cost several more).
using U16x8 = uint16_t __attribute__((vector_size(16)));

// x / 255, rounded, per lane, for x up to 255 * 255 (the sums stay below 65536).
inline U16x8 div255(U16x8 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

#if defined(__SSE2__)
inline U16x8 widen(uint64_t two) {
    return reinterpret_cast<U16x8>(
        _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(two)), _mm_setzero_si128()));
}
// The low four lanes as bytes (each below 256).
inline uint32_t narrow(U16x8 v) {
    const __m128i m = reinterpret_cast<__m128i>(v);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(m, m)));
}
inline U16x8 spread(uint16_t k) {
    return reinterpret_cast<U16x8>(_mm_set1_epi16(static_cast<short>(k)));
}
#else
using U8x8 = uint8_t __attribute__((vector_size(8)));
inline U16x8 widen(uint64_t two) {
    U8x8 b;
    std::memcpy(&b, &two, 8);
    return __builtin_convertvector(b, U16x8);
}
inline uint32_t narrow(U16x8 v) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i)
        out |= uint32_t(v[i]) << (8 * i);
    return out;
}
inline U16x8 spread(uint16_t k) {
    return U16x8{} + k;
}
#endif

// Each half's lanes with the other half's added: the filter's two texels summed.
inline U16x8 halvesAdded(U16x8 m) {
    return m + __builtin_shufflevector(m, m, 4, 5, 6, 7, 0, 1, 2, 3);
}

// The filter's weights for a pair: 256 - w in the low half (the first texel), w in the high half.
inline U16x8 pairWeights(uint16_t w) {
    constexpr U16x8 kFirst = {256, 256, 256, 256, 0, 0, 0, 0};
    constexpr U16x8 kFirstToSecond = {0xffff, 0xffff, 0xffff, 0xffff, 1, 1, 1, 1}; // -1 and 1
    return kFirst + spread(w) * kFirstToSecond;
}

// One row's pixels of a sprite: count pixels from out on, the first sampling the window at (u, v)
// (in 1/65536 of a texel) and each next one a step further.
struct Span {
    uint8_t* out;
    int count;
    int32_t u, v;
};

// What every span of one sprite shares: its window, its steps and its premultiplied colour (no
// channel above its alpha).
struct Ink {
    const TexelWindow* win;
    int32_t stepU, stepV;
    uint8_t r, g, b, a;
};

// A span laid one pixel at a time. Texels come from a padded window (one texel of its edge repeated
// all round it, so that a pair never needs clamping) or from a page read with clamping.
template <bool Padded> void laySpanNarrow(const Span& span, const Ink& ink) {
    const TexelWindow& win = *ink.win;
    const uint16_t ta = ink.a;
    const U16x8 tint = {ink.r, ink.g, ink.b, ta, ink.r, ink.g, ink.b, ta};
    constexpr U16x8 kColour = {0xffff, 0xffff, 0xffff, 0, 0xffff, 0xffff, 0xffff, 0};
    constexpr U16x8 kOpaque = {0, 0, 0, 255, 0, 0, 0, 255};
    const int maxX = win.w - 1, maxY = win.h - 1;
    const size_t pitch = static_cast<size_t>(win.pitch) * 4;
    auto texel = [&](int x, int y) {
        uint32_t t;
        std::memcpy(&t, win.rgba + y * pitch + static_cast<size_t>(x) * 4, 4);
        return uint64_t{t};
    };
    int32_t u = span.u, v = span.v;
    uint8_t* out = span.out;
    for (int c = 0; c < span.count; ++c, u += ink.stepU, v += ink.stepV, out += 4) {
        U16x8 top, bottom;
        if constexpr (Padded) {
            // Clamped so that both texels of a pair lie in the window or its padding: they are then
            // the texels a clamped read of each would give.
            const int x0 = std::clamp(u >> 16, -1, maxX), y0 = std::clamp(v >> 16, -1, maxY);
            const uint8_t* p = win.rgba + static_cast<ptrdiff_t>(y0) * static_cast<ptrdiff_t>(pitch) +
                               static_cast<ptrdiff_t>(x0) * 4;
            uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + pitch, 8);
            if (((a | b) & 0xff000000ff000000u) == 0) continue; // nothing shows here
            top = widen(a), bottom = widen(b);
        } else {
            const int x0 = u >> 16, y0 = v >> 16;
            const int xa = std::clamp(x0, 0, maxX), xb = std::clamp(x0 + 1, 0, maxX);
            const int ya = std::clamp(y0, 0, maxY), yb = std::clamp(y0 + 1, 0, maxY);
            const uint64_t a = texel(xa, ya) | texel(xb, ya) << 32, b = texel(xa, yb) | texel(xb, yb) << 32;
            if (((a | b) & 0xff000000ff000000u) == 0) continue;
            top = widen(a), bottom = widen(b);
        }
        const uint16_t wx = (u >> 8) & 0xff, wy = (v >> 8) & 0xff;
        // The filter: down each of the two columns at once (top * (256 - wy) + bottom * wy), then
        // across between the two columns' results.
        const U16x8 down = (top * spread(static_cast<uint16_t>(256 - wy)) + bottom * spread(wy)) >> 8;
        const U16x8 colour = halvesAdded(down * pairWeights(wx)) >> 8;
        // The texel's colour times its alpha times the picture's colour, then laid over.
        const U16x8 k = div255(__builtin_shufflevector(colour, colour, 3, 3, 3, 3, 4, 5, 6, 7) * tint);
        const uint16_t a = k[3];
        if (a == 0) continue; // the colour is premultiplied: nothing shows without alpha
        uint32_t dst;
        std::memcpy(&dst, out, 4);
        const uint32_t bytes = narrow(div255(((colour & kColour) | kOpaque) * k) +
                                      div255(widen(dst) * spread(static_cast<uint16_t>(255 - a))));
        std::memcpy(out, &bytes, 4);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TZ_WIDE_LAYING 1
// Spans from a padded window laid eight pixels at a time, with the arithmetic of laySpanNarrow()
// lane for lane, so that both lay the same bytes. Two channels share each 32-bit lane (red and
// blue, green and alpha), 16 bits each, as the narrow path's lanes hold them. Where nothing shows,
// the sums give back the pixel below exactly (x * 255 / 255), so no pixel needs skipping.
#define TZ_AVX2 __attribute__((target("avx2")))
TZ_AVX2 inline __m256i div255x8(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
// A lane's 8-bit value into both of its halves.
TZ_AVX2 inline __m256i both(__m256i w) {
    return _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
}
// (a * (256 - w) + b * w) >> 8 in every 16-bit lane.
TZ_AVX2 inline __m256i mix(__m256i a, __m256i b, __m256i w) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, _mm256_sub_epi16(_mm256_set1_epi16(256), w)),
                         _mm256_mullo_epi16(b, w)),
        8);
}
// Red and blue, and green and alpha, of each lane's pixel.
TZ_AVX2 inline __m256i rb(__m256i t) {
    return _mm256_and_si256(t, _mm256_set1_epi32(0x00ff00ff));
}
TZ_AVX2 inline __m256i ga(__m256i t) {
    return _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(0x00ff00ff));
}

// The first (or second) 32 bits of each of the eight 64-bit lanes of a and b, in their order.
TZ_AVX2 inline __m256i firsts(__m256i a, __m256i b) {
    const __m256 mixed = _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88);
    return _mm256_permute4x64_epi64(_mm256_castps_si256(mixed), 0xd8);
}
TZ_AVX2 inline __m256i seconds(__m256i a, __m256i b) {
    const __m256 mixed = _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xdd);
    return _mm256_permute4x64_epi64(_mm256_castps_si256(mixed), 0xd8);
}

TZ_AVX2 void laySpansWide(const Span* spans, int n, const Ink& ink) {
    const TexelWindow& win = *ink.win;
    const int pitch = win.pitch * 4;
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i stepU8 = _mm256_set1_epi32(ink.stepU * 8), stepV8 = _mm256_set1_epi32(ink.stepV * 8);
    const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(ink.stepU));
    const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(ink.stepV));
    const __m256i lowX = _mm256_set1_epi32(-1), maxX = _mm256_set1_epi32(win.w - 1),
                  maxY = _mm256_set1_epi32(win.h - 1), pitchV = _mm256_set1_epi32(pitch);
    const __m256i byteMask = _mm256_set1_epi32(0xff), w255 = _mm256_set1_epi16(255);
    const __m256i tintRB = _mm256_set1_epi32(int(ink.r) | int(ink.b) << 16);
    const __m256i tintGA = _mm256_set1_epi32(int(ink.g) | int(ink.a) << 16);
    const __m256i opaque = _mm256_set1_epi32(255 << 16), lowHalf = _mm256_set1_epi32(0xffff);
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    const auto* pairsAt = reinterpret_cast<const long long*>(win.rgba);
    const auto* pairsBelow = reinterpret_cast<const long long*>(win.rgba + pitch);
    for (int i = 0; i < n; ++i) {
        const Span& sp = spans[i];
        __m256i u = _mm256_add_epi32(_mm256_set1_epi32(sp.u), laneU);
        __m256i v = _mm256_add_epi32(_mm256_set1_epi32(sp.v), laneV);
        auto* out = reinterpret_cast<__m256i*>(sp.out);
        for (int left = sp.count; left > 0;
             left -= 8, ++out, u = _mm256_add_epi32(u, stepU8), v = _mm256_add_epi32(v, stepV8)) {
            const __m256i x0 = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(u, 16), lowX), maxX);
            const __m256i y0 = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(v, 16), lowX), maxY);
            const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(y0, pitchV), _mm256_slli_epi32(x0, 2));
            // Each pixel's two texels of a row come as one 64-bit read, four pixels a gather.
            const __m128i atLow = _mm256_castsi256_si128(at), atHigh = _mm256_extracti128_si256(at, 1);
            const __m256i top0 = _mm256_i32gather_epi64(pairsAt, atLow, 1);
            const __m256i top1 = _mm256_i32gather_epi64(pairsAt, atHigh, 1);
            const __m256i bottom0 = _mm256_i32gather_epi64(pairsBelow, atLow, 1);
            const __m256i bottom1 = _mm256_i32gather_epi64(pairsBelow, atHigh, 1);
            // Nothing shows where every texel read is transparent (the corners of a round picture).
            const __m256i any =
                _mm256_or_si256(_mm256_or_si256(top0, top1), _mm256_or_si256(bottom0, bottom1));
            if (_mm256_testz_si256(any, alphas)) continue;
            const __m256i tl = firsts(top0, top1), tr = seconds(top0, top1);
            const __m256i bl = firsts(bottom0, bottom1), br = seconds(bottom0, bottom1);
            const __m256i wx = both(_mm256_and_si256(_mm256_srli_epi32(u, 8), byteMask));
            const __m256i wy = both(_mm256_and_si256(_mm256_srli_epi32(v, 8), byteMask));
            const __m256i colourRB = mix(mix(rb(tl), rb(bl), wy), mix(rb(tr), rb(br), wy), wx);
            const __m256i colourGA = mix(mix(ga(tl), ga(bl), wy), mix(ga(tr), ga(br), wy), wx);
            const __m256i alpha = both(_mm256_srli_epi32(colourGA, 16));
            const __m256i kRB = div255x8(_mm256_mullo_epi16(alpha, tintRB));
            const __m256i kGA = div255x8(_mm256_mullo_epi16(alpha, tintGA));
            const __m256i keep = _mm256_sub_epi16(w255, both(_mm256_srli_epi32(kGA, 16)));
            const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), lane);
            const __m256i dst = left >= 8 ? _mm256_loadu_si256(out)
                                          : _mm256_maskload_epi32(reinterpret_cast<const int*>(out), mask);
            const __m256i outRB = _mm256_add_epi16(div255x8(_mm256_mullo_epi16(colourRB, kRB)),
                                                   div255x8(_mm256_mullo_epi16(rb(dst), keep)));
            const __m256i opaqueGA = _mm256_or_si256(_mm256_and_si256(colourGA, lowHalf), opaque);
            const __m256i outGA = _mm256_add_epi16(div255x8(_mm256_mullo_epi16(opaqueGA, kGA)),
                                                   div255x8(_mm256_mullo_epi16(ga(dst), keep)));
            const __m256i bytes = _mm256_or_si256(outRB, _mm256_slli_epi32(outGA, 8));
            if (left >= 8)
                _mm256_storeu_si256(out, bytes);
            else
                _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, bytes);
        }
    }
}
#endif

std::atomic<bool> wideAllowed{true};

} // namespace

bool laysWide() {
#ifdef TZ_WIDE_LAYING
    static const bool has = __builtin_cpu_supports("avx2");
    return has && wideAllowed.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

namespace {

template <bool Padded>
void laySprite(const PointSprite& s, const PagePixels& page, const TexelWindow& win, const LayerPixels& layer,
               int row0, int row1, bool wide) {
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
    // A premultiplied colour has no channel above its alpha: the sums then stay within a byte.
    const uint8_t ta = s.rgba >> 24;
    const auto channel = [&](int shift) {
        return static_cast<uint8_t>(std::min<uint32_t>(s.rgba >> shift & 0xff, ta));
    };
    const Ink ink{&win, fixed(sx * du), fixed(tx * dv), channel(0), channel(8), channel(16), ta};
    constexpr int kSpans = 32;
    Span spans[kSpans];
    int held = 0;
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
        const Span span{layer.rgba + (static_cast<size_t>(r) * layer.w + c0) * 4, c1 - c0 + 1,
                        fixed(uAt - win.x0 + (s0 + sx * dx) * du), fixed(vAt - win.y0 + (t0 + tx * dx) * dv)};
#ifdef TZ_WIDE_LAYING
        if (Padded && wide) {
            spans[held++] = span;
            if (held == kSpans) laySpansWide(spans, std::exchange(held, 0), ink);
            continue;
        }
#endif
        laySpanNarrow<Padded>(span, ink);
    }
#ifdef TZ_WIDE_LAYING
    if (held > 0) laySpansWide(spans, held, ink);
#endif
    (void)wide;
    (void)spans;
}

// Clears rows [row0, row1) (within the layer) and lays the sprites named by `which` over them.
// windows[windowOf[i]] is sprite i's window; with no windowOf, every sprite reads the first.
void layRows(const PointSprite* sprites, const uint32_t* which, size_t n, const PagePixels& page,
             const TexelWindow* windows, const uint16_t* windowOf, const LayerPixels& layer, int row0,
             int row1) {
    std::memset(layer.rgba + static_cast<size_t>(row0) * layer.w * 4, 0,
                static_cast<size_t>(row1 - row0) * layer.w * 4);
    // A strip's sprites lie far apart in the list: each is fetched a few sprites ahead of its turn.
    constexpr size_t kAhead = 6;
    const bool wide = laysWide();
    for (size_t i = 0; i < n; ++i) {
        size_t k = which ? which[i] : i;
        if (which && i + kAhead < n) {
            __builtin_prefetch(&sprites[which[i + kAhead]]);
            if (windowOf) __builtin_prefetch(&windowOf[which[i + kAhead]]);
        }
        const TexelWindow& win = windows[windowOf ? windowOf[k] : 0];
        if (win.padded)
            laySprite<true>(sprites[k], page, win, layer, row0, row1, wide);
        else
            laySprite<false>(sprites[k], page, win, layer, row0, row1, wide);
    }
}

TexelWindow wholePage(const PagePixels& page) {
    return {page.rgba, page.w, 0, 0, page.w, page.h, false};
}

// The rows a sprite may touch, within the layer: those laySprite() may lay.
void rowsOf(const PointSprite& s, const LayerPixels& layer, int& from, int& to) {
    const double reachY = std::abs(s.ay) + std::abs(s.by);
    from = std::max(0, ceilInt(s.y - reachY - 0.5 - layer.y));
    to = std::min(layer.h - 1, floorInt(s.y + reachY - 0.5 - layer.y));
}

// The rows a shape may touch, within the layer.
void rowsOf(const LayerShape& s, const LayerCorner* corners, const LayerPixels& layer, int& from, int& to) {
    if (s.count == 0) {
        from = 1, to = 0;
        return;
    }
    float y0 = corners[s.first].y, y1 = y0;
    for (uint32_t i = 1; i < s.count; ++i)
        y0 = std::min(y0, corners[s.first + i].y), y1 = std::max(y1, corners[s.first + i].y);
    from = std::max(0, floorInt(y0 - layer.y) - 1);
    to = std::min(layer.h - 1, ceilInt(y1 - layer.y) + 1);
}

// A convex shape of one colour laid over rows [row0, row1): the pixels whose centres lie inside
// every edge (on an edge counts as inside).
void layShape(const LayerShape& s, const LayerCorner* pts, const LayerPixels& layer, int row0, int row1) {
    const uint32_t n = s.count;
    if (n < 3) return;
    pts += s.first;
    double twiceArea = 0;
    float yMin = pts[0].y, yMax = pts[0].y;
    for (uint32_t i = 0; i < n; ++i) {
        const LayerCorner &p = pts[i], &q = pts[(i + 1) % n];
        twiceArea += double(p.x) * q.y - double(q.x) * p.y;
        yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
    }
    if (twiceArea == 0) return;
    const double turn = twiceArea > 0 ? 1 : -1;
    const int r0 = std::max(row0, ceilInt(yMin - 0.5 - layer.y));
    const int r1 = std::min(row1 - 1, floorInt(yMax - 0.5 - layer.y));
    // A premultiplied colour has no channel above its alpha: the sums below then stay within a byte.
    const uint16_t a = s.rgba >> 24;
    if (a == 0) return;
    const auto channel = [&](int shift) { return std::min<uint16_t>(s.rgba >> shift & 0xff, a); };
    const U16x8 colour = {channel(0), channel(8), channel(16), a, 0, 0, 0, 0};
    const U16x8 keep = spread(static_cast<uint16_t>(255 - a));
    for (int r = r0; r <= r1; ++r) {
        const double yc = layer.y + r + 0.5;
        double from = -1e30, to = 1e30;
        // Inside the edge p -> q: turn * ((q - p) x (centre - p)) >= 0, a bound on x along the row.
        for (uint32_t i = 0; i < n && from <= to; ++i) {
            const LayerCorner &p = pts[i], &q = pts[(i + 1) % n];
            const double ex = double(q.x) - p.x, ey = double(q.y) - p.y;
            const double k = turn * ey, rest = turn * ex * (yc - p.y);
            if (k == 0) {
                if (rest < 0) from = 1, to = 0;
            } else if (k > 0) {
                to = std::min(to, p.x + rest / k);
            } else {
                from = std::max(from, p.x + rest / k);
            }
        }
        if (from > to) continue;
        const int c0 = std::max(0, ceilInt(from - 0.5 - layer.x));
        const int c1 = std::min(layer.w - 1, floorInt(to - 0.5 - layer.x));
        uint8_t* out = layer.rgba + (static_cast<size_t>(r) * layer.w + c0) * 4;
        for (int c = c0; c <= c1; ++c, out += 4) {
            uint32_t dst;
            std::memcpy(&dst, out, 4);
            const uint32_t bytes = a == 255 ? narrow(colour) : narrow(colour + div255(widen(dst) * keep));
            std::memcpy(out, &bytes, 4);
        }
    }
}

// Clears rows [row0, row1) (within the layer) and lays the shapes named by `which` (all, with none)
// over them.
void layShapeRows(const LayerShape* shapes, const uint32_t* which, size_t n, const LayerCorner* corners,
                  const LayerPixels& layer, int row0, int row1) {
    std::memset(layer.rgba + static_cast<size_t>(row0) * layer.w * 4, 0,
                static_cast<size_t>(row1 - row0) * layer.w * 4);
    for (size_t i = 0; i < n; ++i)
        layShape(shapes[which ? which[i] : i], corners, layer, row0, row1);
}

} // namespace

void allowWideLaying(bool allow) {
    wideAllowed = allow;
}

void layShapes(const LayerShape* shapes, size_t n, const LayerCorner* corners, const LayerPixels& layer,
               int row0, int row1) {
    row0 = std::max(row0, 0);
    row1 = std::min(row1, layer.h);
    if (row0 >= row1) return;
    layShapeRows(shapes, nullptr, n, corners, layer, row0, row1);
}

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
    finish();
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
    begin(sprites, n, page, layer);
    finish();
}

void LayerWorkers::begin(const PointSprite* sprites, size_t n, const PagePixels& page,
                         const LayerPixels& layer) {
    finish();
    if (!page.rgba || page.w <= 0 || page.h <= 0 || layer.w <= 0 || layer.h <= 0) return;
    findWindows(sprites, n, page);
    Job job;
    job.sprites = sprites;
    job.page = page;
    job.layer = layer;
    start(job, n, [&](size_t i, int& from, int& to) { rowsOf(sprites[i], layer, from, to); });
}

void LayerWorkers::lay(const LayerShape* shapes, size_t n, const LayerCorner* corners,
                       const LayerPixels& layer) {
    begin(shapes, n, corners, layer);
    finish();
}

void LayerWorkers::begin(const LayerShape* shapes, size_t n, const LayerCorner* corners,
                         const LayerPixels& layer) {
    finish();
    if (layer.w <= 0 || layer.h <= 0) return;
    Job job;
    job.shapes = shapes;
    job.corners = corners;
    job.layer = layer;
    start(job, n, [&](size_t i, int& from, int& to) { rowsOf(shapes[i], corners, layer, from, to); });
}

template <class RowsOf> void LayerWorkers::start(const Job& job, size_t n, RowsOf rowsOf) {
    // Each strip of rows gets the items that reach it, in order: a strip's pixels stay in the cache
    // while its items are laid.
    const int strips = (job.layer.h + kStripRows - 1) / kStripRows;
    if (static_cast<int>(bins_.size()) < strips) bins_.resize(strips);
    for (int i = 0; i < strips; ++i)
        bins_[i].clear();
    for (size_t i = 0; i < n; ++i) {
        int from = 0, to = 0;
        rowsOf(i, from, to);
        for (int b = from / kStripRows; b <= to / kStripRows && from <= to; ++b)
            bins_[b].push_back(static_cast<uint32_t>(i));
    }
    {
        std::lock_guard lock(mutex_);
        job_ = job;
        job_.strips = strips;
        next_ = 0;
        running_ = static_cast<int>(threads_.size());
        ++generation_;
    }
    begun_ = true;
    start_.notify_all();
}

void LayerWorkers::finish() {
    if (!begun_) return;
    begun_ = false;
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
                    // The copy has one texel of padding all round: its edge texels repeated.
                    const int w = x1 - x0, h = y1 - y0, pitch = w + 2;
                    windows_.push_back({nullptr, pitch, x0, y0, w, h, true});
                    rects.push_back(r);
                    last = rects.size() - 1;
                    size_t base = copies_.size(), row = static_cast<size_t>(pitch) * 4;
                    at.emplace_back(last, base + row + 4);
                    copies_.resize(base + row * (h + 2));
                    for (int y = -1; y <= h; ++y) {
                        const uint8_t* from =
                            page.rgba + (static_cast<size_t>(y0 + std::clamp(y, 0, h - 1)) * page.w + x0) * 4;
                        uint8_t* to = copies_.data() + base + row * (y + 1);
                        std::memcpy(to, from, 4);
                        std::memcpy(to + 4, from, static_cast<size_t>(w) * 4);
                        std::memcpy(to + 4 + static_cast<size_t>(w) * 4,
                                    from + static_cast<size_t>(w - 1) * 4, 4);
                    }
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
        const int row0 = b * kStripRows, row1 = std::min(job.layer.h, (b + 1) * kStripRows);
        if (job.shapes)
            layShapeRows(job.shapes, bin.data(), bin.size(), job.corners, job.layer, row0, row1);
        else
            layRows(job.sprites, bin.data(), bin.size(), job.page, windows_.data(), windowOf_.data(),
                    job.layer, row0, row1);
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
