/*
 * Checks the polygon, stroke and outline builders by measuring their output instead of comparing
 * exact vertices. For triangulation, the summed area and a point-in-polygon check are worked out
 * here independently of the code under test. The stroke and rounded-rectangle tests set limits on
 * where points may lie and on the area they enclose.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/tessellate.h"

using namespace engine;

namespace {

// Shoelace sum: j trails i by one and starts at the last point, which closes the ring. The 10 by
// 10 square adds up to 200 and halves to 100. The sign depends on the winding, so fabs lets both
// directions give the same area.
double area(const std::vector<Point>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        a += p[j].x * p[i].y - p[i].x * p[j].y;
    return std::fabs(a) / 2;
}

double triArea(Point a, Point b, Point c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// Even-odd test: each edge crossed by a ray going right from the point flips the answer. The
// division cannot be by zero, because the first condition requires the two ends to differ in y.
bool insidePolygon(const std::vector<Point>& v, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++)
        if ((v[i].y > y) != (v[j].y > y) && x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    return in;
}

struct Case {
    const char* name;
    std::vector<Point> pts;
};

} // namespace

TEST(Triangulate, CoversEachPolygonExactlyWithTrianglesInsideIt) {
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"square the other way round", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"arrow with a notch", {{0, 0}, {60, 40}, {0, 80}, {20, 40}}},
        {"L shape", {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}},
        {"star",
         {{50, 0}, {61, 35}, {98, 35}, {68, 57}, {79, 91}, {50, 70}, {21, 91}, {32, 57}, {2, 35}, {39, 35}}},
        {"collinear points on an edge", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"comb",
         {{0, 0},
          {50, 0},
          {50, 40},
          {40, 40},
          {40, 10},
          {30, 10},
          {30, 40},
          {20, 40},
          {20, 10},
          {10, 10},
          {10, 40},
          {0, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> idx;
        EXPECT_TRUE(tess::triangulate(c.pts, idx));
        ASSERT_EQ(idx.size() % 3, 0u);
        double sum = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            Point a = c.pts[idx[i]], b = c.pts[idx[i + 1]], d = c.pts[idx[i + 2]];
            sum += triArea(a, b, d);
            // Each triangle's centre lies inside the polygon: nothing spills into a notch.
            EXPECT_TRUE(insidePolygon(c.pts, (a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3));
        }
        // A gap would lower the sum and an overlap would raise it.
        EXPECT_NEAR(sum, area(c.pts), 1e-6);
    }
}

TEST(Triangulate, DegenerateInputGivesNoTriangles) {
    std::vector<int> idx;
    EXPECT_FALSE(tess::triangulate({{0, 0}, {1, 1}}, idx));
    EXPECT_TRUE(idx.empty());
    tess::triangulate({{0, 0}, {5, 5}, {10, 10}}, idx); // a flat line has no area to fill
    EXPECT_TRUE(idx.empty());
}

TEST(Stroke, StripHasTheLineWidthAndNoSpikesAtSharpCorners) {
    std::vector<Point> out;
    tess::strokePolyline({{0, 0}, {100, 0}}, 10, false, out);
    ASSERT_EQ(out.size(), 6u);
    for (Point p : out)
        EXPECT_NEAR(std::fabs(p.y), 5, 1e-9);
    out.clear();
    // A hairpin: the mitre is limited, so no point flies far from the line.
    tess::strokePolyline({{0, 0}, {100, 0}, {0, 2}}, 10, false, out);
    // The line's ends are 50 from (50, 0), so the limit of 80 leaves 30 for half the width and the
    // limited mitre.
    for (Point p : out)
        EXPECT_LT(std::hypot(p.x - 50, p.y), 80);
    out.clear();
    tess::strokePolyline({{0, 0}, {0, 0}}, 4, false, out); // no length, no strip
    EXPECT_TRUE(out.empty());
}

TEST(Outline, RoundedRectStaysInItsBoxAndCornerRadiusIsClamped) {
    std::vector<Point> out;
    tess::roundedRectOutline(-50, -20, 50, 20, 100, 4, out);
    for (Point p : out) {
        EXPECT_LE(std::fabs(p.x), 50 + 1e-9);
        EXPECT_LE(std::fabs(p.y), 20 + 1e-9);
    }
    // The radius of 100 is cut to 20, half the height. The corners then take 1600 - 1257 = 343
    // from the box's 4000, and the tolerance of 40 allows for arcs built from straight pieces.
    EXPECT_NEAR(area(out), 100 * 40 - (40 * 40 - M_PI * 20 * 20), 40);
}
