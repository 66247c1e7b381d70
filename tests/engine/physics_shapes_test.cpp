#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/shapes.h"

using namespace engine::physics;

namespace {

PointList regular(int n, double r) {
    PointList p;
    for (int i = 0; i < n; ++i)
        p.push_back({r * std::cos(2 * M_PI * i / n), r * std::sin(2 * M_PI * i / n)});
    return p;
}

PointList star(int points, double outer, double inner) {
    PointList p;
    for (int i = 0; i < 2 * points; ++i) {
        double r = i % 2 ? inner : outer, a = M_PI * i / points;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

PointList reversed(PointList p) {
    return {p.rbegin(), p.rend()};
}

} // namespace

// Every piece must be one the physics library accepts, and together they must cover the outline.
TEST(PhysicsShapes, SplitsIntoSmallConvexPiecesCoveringTheOutline) {
    struct Case {
        const char* what;
        PointList outline;
        std::size_t maxPieces;
    };
    const PointList cup =
        pointsFromFlat({-100, -100, -80, -100, -80, 0, 80, 0, 80, -100, 100, -100, 100, 20, -100, 20});
    const Case cases[] = {
        {"convex quad stays whole", pointsFromFlat({0, 0, 10, 0, 10, 10, 0, 10}), 1},
        {"mirrored quad (other winding)", reversed(pointsFromFlat({0, 0, 10, 0, 10, 10, 0, 10})), 1},
        {"convex 24-gon", regular(24, 50), 4},
        {"cup", cup, 3},
        {"mirrored cup", reversed(cup), 3},
        {"five-pointed star", star(5, 50, 20), 6},
        {"outline with repeats, a straight corner and a closing point",
         pointsFromFlat({0, 0, 0, 0, 5, 0, 10, 0, 10, 10, 0, 10, 0, 0}), 1},
        // Long edges are cut into a bounded number of points, however long they are.
        {"floor near the size bound", pointsFromFlat({0, 0, 99000, 0, 99000, 100, 49500, 50, 0, 100}), 2000},
    };
    for (const Case& c : cases) {
        auto pieces = convexPieces(c.outline);
        ASSERT_FALSE(pieces.empty()) << c.what;
        EXPECT_LE(pieces.size(), c.maxPieces) << c.what;
        double total = 0;
        for (const auto& p : pieces) {
            EXPECT_LE(p.size(), kMaxPolygonVertices) << c.what;
            EXPECT_TRUE(isConvex(p)) << c.what;
            EXPECT_GT(signedArea(p), 0) << c.what;
            total += signedArea(p);
        }
        EXPECT_NEAR(total, std::fabs(signedArea(c.outline)), 1e-6 * std::fabs(signedArea(c.outline)))
            << c.what;
    }
}

TEST(PhysicsShapes, DegenerateOutlinesGiveNothing) {
    const PointList cases[] = {
        {},
        pointsFromFlat({0, 0, 10, 10}),
        pointsFromFlat({0, 0, 10, 0, 20, 0}),     // a line
        pointsFromFlat({0, 0, 0.1, 0, 0.1, 0.1}), // a speck
        pointsFromFlat({0, 0, NAN, 1, 10, 0}),    // a bad number leaves a line
    };
    for (const auto& c : cases)
        EXPECT_TRUE(convexPieces(c).empty());
}

// Outlines come from files: past the bounds they give no body at all rather than seconds of work
// (a 5-point outline 400 000 px wide) or all the memory (1e10 px).
TEST(PhysicsShapes, OutlinesPastTheBoundsGiveNothing) {
    const PointList cases[] = {
        pointsFromFlat({0, 0, 400000, 0, 400000, 100, 200000, 50, 0, 100}),
        pointsFromFlat({0, 0, 1e10, 0, 1e10, 100, 5e9, 50, 0, 100}),
        pointsFromFlat({0, 0, 10, 0, 10, -kMaxShapeCoordinate * 2, 0, 10}),
        star(int(kMaxOutlinePoints), 500, 400), // twice the points allowed
    };
    for (const auto& c : cases)
        EXPECT_TRUE(convexPieces(c).empty());
}

TEST(PhysicsShapes, SelfCrossingOutlineStillGivesAcceptablePieces) {
    auto pieces = convexPieces(pointsFromFlat({0, 0, 100, 100, 100, 0, 0, 100, -50, 50}));
    EXPECT_FALSE(pieces.empty());
    for (const auto& p : pieces) {
        EXPECT_LE(p.size(), kMaxPolygonVertices);
        EXPECT_GT(signedArea(p), 0);
    }
}

TEST(PhysicsShapes, ConvexTest) {
    EXPECT_TRUE(isConvex(regular(8, 10)));
    EXPECT_TRUE(isConvex(reversed(regular(8, 10))));
    EXPECT_FALSE(isConvex(star(5, 50, 20)));
    // Turns the same way at every corner but winds twice round: not convex.
    PointList twice;
    for (int i = 0; i < 5; ++i)
        twice.push_back({std::cos(4 * M_PI * i / 5), std::sin(4 * M_PI * i / 5)});
    EXPECT_FALSE(isConvex(twice));
}
