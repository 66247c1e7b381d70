// Outlines traced from pictures' alpha: small pictures drawn here, their outlines' corners and
// bounds checked against what the pictures show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/shapes.h"
#include "engine/physics/trace.h"

using namespace engine::physics;

namespace {

// An RGBA picture, four bytes to a pixel and rows without padding. It starts fully transparent,
// and fill changes the alpha byte alone, so the colours stay zero.
struct Picture {
    int w, h;
    std::vector<std::uint8_t> px;
    Picture(int w, int h) : w(w), h(h), px(static_cast<size_t>(w) * h * 4, 0) {}
    // Opaque over the cells [x0, x1) x [y0, y1).
    Picture& fill(int x0, int y0, int x1, int y1, std::uint8_t alpha = 255) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                px[(static_cast<size_t>(y) * w + x) * 4 + 3] = alpha;
        return *this;
    }
    std::vector<double> trace(int coarseness) const {
        return traceAlphaOutline(px.data(), w, h, w * 4, coarseness);
    }
};

// Box around a flat x, y, x, y list. It starts inside out so that the first point replaces every
// side; an empty list leaves it inside out.
engine::Bounds boundsOf(const std::vector<double>& flat) {
    engine::Bounds b{1e9, 1e9, -1e9, -1e9};
    for (size_t i = 0; i + 1 < flat.size(); i += 2) {
        b.xMin = std::min(b.xMin, flat[i]), b.xMax = std::max(b.xMax, flat[i]);
        b.yMin = std::min(b.yMin, flat[i + 1]), b.yMax = std::max(b.yMax, flat[i + 1]);
    }
    return b;
}

TEST(TraceOutline, ShapesTheirCornersAndBounds) {
    struct Case {
        const char* what;
        Picture pic;
        int coarseness;
        size_t corners;
        engine::Bounds bounds;
    };
    // The left half at full height plus the lower right quarter. The corners are (0,0), (10,0),
    // (10,10), (20,10), (20,20) and (0,20), six with the inner one at (10,10).
    Picture l(20, 20);
    l.fill(0, 0, 10, 20).fill(0, 10, 20, 20);
    Picture specks(30, 10);
    // Outlines are measured from the picture's centre, here (15, 5), so the larger patch spanning
    // x 10 to 30 and y 2 to 10 becomes -5 to 15 and -3 to 5.
    specks.fill(0, 0, 4, 4).fill(10, 2, 30, 10); // only the larger patch counts
    Picture faint(10, 10);
    // The second fill raises the middle to 255. Cells 2 to 8 less the centre 5 give -3 to 3, while
    // counting the faint rim would give -5 to 5.
    faint.fill(0, 0, 10, 10, 100).fill(2, 2, 8, 8); // below half alpha is not there
    // Traced with cells of 4, which do not divide 10: the third cell would run from 8 to 12, yet
    // the bounds must end at the picture's edge, 5 from its centre.
    Picture odd(10, 10);
    odd.fill(0, 0, 10, 10);
    std::vector<Case> cases{
        {"a full rectangle", Picture(20, 10).fill(0, 0, 20, 10), 1, 4, {-10, -5, 10, 5}},
        {"an L keeps its inner corner", l, 1, 6, {-10, -10, 10, 10}},
        {"a speck apart is left out", specks, 1, 4, {-5, -3, 15, 5}},
        {"faint pixels are not there", faint, 1, 4, {-3, -3, 3, 3}},
        {"cells past the edge stop at it", odd, 4, 4, {-5, -5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto out = c.pic.trace(c.coarseness);
        EXPECT_EQ(out.size() / 2, c.corners);
        auto b = boundsOf(out);
        EXPECT_DOUBLE_EQ(b.xMin, c.bounds.xMin);
        EXPECT_DOUBLE_EQ(b.yMin, c.bounds.yMin);
        EXPECT_DOUBLE_EQ(b.xMax, c.bounds.xMax);
        EXPECT_DOUBLE_EQ(b.yMax, c.bounds.yMax);
        // A body can be cut from it.
        EXPECT_FALSE(convexPieces(pointsFromFlat(out)).empty());
    }
}

TEST(TraceOutline, ACoarseDiscIsSimplifiedAndStaysCloseToIt) {
    Picture disc(64, 64);
    // Distances are taken from 31.5, the middle of pixel indices 0 to 63. Columns 2 to 61 are
    // filled, so the disc's edges lie at 2 and 62, or -30 and 30 from the centre.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 31.5) * (x - 31.5) + (y - 31.5) * (y - 31.5) <= 30 * 30) disc.fill(x, y, x + 1, y + 1);
    auto fine = disc.trace(1), coarse = disc.trace(8);
    EXPECT_LT(coarse.size(), fine.size());
    EXPECT_LE(coarse.size() / 2, 16u);
    for (const auto& out : {fine, coarse}) {
        auto b = boundsOf(out);
        // The tolerance is one coarse cell, as an outline made of cells of 8 may miss the true
        // edge by that much.
        EXPECT_NEAR(b.xMin, -30, 8);
        EXPECT_NEAR(b.xMax, 30, 8);
        auto pieces = convexPieces(pointsFromFlat(out));
        ASSERT_FALSE(pieces.empty());
        // A physics polygon has a vertex limit, so a round outline has to come apart into pieces
        // that each respect it.
        for (const auto& p : pieces)
            EXPECT_LE(p.size(), kMaxPolygonVertices);
    }
}

TEST(TraceOutline, NothingToTrace) {
    Picture clear(8, 8);
    EXPECT_TRUE(clear.trace(1).empty());
    // The picture is full here, so it is the coarseness of zero that yields the empty outline.
    EXPECT_TRUE(Picture(8, 8).fill(0, 0, 8, 8).trace(0).empty());
    EXPECT_TRUE(traceAlphaOutline(nullptr, 8, 8, 32, 1).empty());
}

} // namespace
