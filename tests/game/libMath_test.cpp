/*
 * Checks the geometry and rounding helpers against values worked out by hand, on a plane whose y
 * axis points down, as on the screen. Angles are in degrees and turn clockwise as seen there, so a
 * point straight below the origin is at 90. Most results are compared within a small tolerance;
 * where exact equality is asked for, callers may rely on it to the last bit.
 */
#include "libraries/libMath/libMath.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace {

using libMath::Point;

void expectNear(Point got, Point want, const std::string& what, double tolerance = 1e-9) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
}

TEST(LibMath, Round) {
    struct Case {
        double value;
        int places;
        double want;
    };
    // A tie goes up towards positive infinity and not away from zero: 2.5 gives 3, but -2.5 gives
    // -2. Negative places round left of the point, so -2 rounds 1234.5 to hundreds.
    const Case cases[] = {{1.25, 1, 1.3}, {-0.5, 0, 0},     {2.5, 0, 3},
                          {-2.5, 0, -2},  {-1.26, 1, -1.3}, {1234.5, -2, 1200}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(libMath::round(c.value, c.places), c.want) << c.value;
    // The comparison above treats -0 and 0 as equal, so the sign has to be tested on its own.
    EXPECT_FALSE(std::signbit(libMath::round(-0.5)));
}

TEST(LibMath, ExtrudeToLen) {
    struct Case {
        Point from, to;
        double length;
        std::optional<double> maximum;
        Point want;
    };
    // The result lies on the line from the first point through the second: (3, 4) is 5 away, so a
    // length of 10 doubles it to (6, 8). A negative length goes the opposite way, and two equal
    // points, which give no direction, go to the right.
    const Case cases[] = {
        {{0, 0}, {3, 4}, 10, std::nullopt, {6, 8}},
        {{0, 0}, {3, 4}, 2, 8, {3, 4}},     // within [length, maximum]: `to` itself
        {{0, 0}, {3, 4}, 2, 4, {2.4, 3.2}}, // farther than the maximum: pulled in
        {{0, 0}, {3, 4}, 6, 8, {3.6, 4.8}}, // nearer than the length: pushed out
        {{0, 0}, {0, 0}, 5, std::nullopt, {5, 0}},
        {{0, 0}, {3, 4}, -20, std::nullopt, {-12, -16}},
        {{10, 10}, {10, 0}, 4, std::nullopt, {10, 6}},
    };
    for (const auto& c : cases)
        expectNear(libMath::extrudeToLen(c.from, c.to, c.length, c.maximum), c.want,
                   "length " + std::to_string(c.length));
}

TEST(LibMath, AnglesAreClockwiseFromTheRight) {
    // The last case is a hair above the axis. Adding 360 to so small a negative angle rounds to
    // 360 itself, which is outside the range, so the answer must be 0.
    const std::pair<Point, double> cases[] = {{{0, 10}, 90}, {{-10, 0}, 180}, {{0, -10}, 270},
                                              {{10, 0}, 0},  {{10, 10}, 45},  {{1, -1e-300}, 0}};
    for (const auto& [to, want] : cases) {
        double angle = libMath::angleBetweenPoints({0, 0}, to);
        EXPECT_NEAR(angle, want, 1e-9) << to.x << "," << to.y;
        EXPECT_LT(angle, 360);
    }
    EXPECT_NEAR(libMath::angleBetweenPoints({5, 5}, {5, 15}), 90, 1e-9);
    EXPECT_NEAR(libMath::angleOfPoint({-1, -1}), 225, 1e-9);
}

TEST(LibMath, AngleBetweenPoints2PointsDownAtZero) {
    const std::pair<Point, double> cases[] = {{{0, 10}, 0},     {{10, 0}, 90},   {{-10, 0}, -90},
                                              {{0, -10}, -180}, {{10, 10}, 135}, {{0, 0}, 0}};
    for (const auto& [to, want] : cases)
        EXPECT_NEAR(libMath::angleBetweenPoints2({0, 0}, to), want, 1e-9) << to.x << "," << to.y;
}

TEST(LibMath, AngleAOfTriangle) {
    EXPECT_NEAR(libMath::angleAOfTriangle({0, 0}, {10, 0}, {0, 10}), 90, 1e-9);
    EXPECT_NEAR(libMath::angleAOfTriangle({0, 0}, {10, 0}, {10, 10}), 45, 1e-9);
    EXPECT_NEAR(libMath::angleAOfTriangle({0, 0}, {1, 0}, {3, 0}), 0, 1e-6);      // collinear, same side
    EXPECT_NEAR(libMath::angleAOfTriangle({0, 0}, {1e8, 0}, {-1, 0}), 180, 1e-6); // collinear, both sides
    // With the first two points equal there is no angle, and the result is 0, not NaN.
    EXPECT_EQ(libMath::angleAOfTriangle({0, 0}, {0, 0}, {1, 1}), 0);
}

TEST(LibMath, RotateAboutPoint) {
    expectNear(libMath::rotateAboutPoint({10, 0}, {0, 0}, 90), {0, 10}, "90 degrees");
    Point whole = libMath::rotateAboutPoint({10, 0}, {0, 0}, 90, true);
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.y, 10);
    expectNear(libMath::rotateAboutPoint({20, 10}, {10, 10}, 180), {0, 10}, "about (10, 10)");
    // Rounding to whole pixels sends ties upwards, like libMath::round.
    Point halves = libMath::rotateAboutPoint({2.5, -2.5}, {0, 0}, 0, true);
    EXPECT_EQ(halves.x, 3);
    EXPECT_EQ(halves.y, -2);
    expectNear(libMath::rotatePoint({1, 0}, -90), {0, -1}, "rotatePoint");
}

TEST(LibMath, RotateAboutPoint2) {
    const Point c{100, 100};
    struct Case {
        std::optional<double> degrees;
        double distance;
        Point want;
    };
    // A missing angle acts like 180. Whole turns drop out, so -540 is also 180, and a negative
    // distance points the other way.
    const Case cases[] = {
        {0, 50, {150, 100}},    {180, 50, {50, 100}},
        {90, 50, {100, 150}},   {270, 50, {100, 50}},
        {180, -50, {150, 100}}, {std::nullopt, 50, {50, 100}},
        {360, 50, {150, 100}},  {720, 50, {150, 100}},
        {-540, 50, {50, 100}},  {45, 50, {100 + 50 / std::sqrt(2.0), 100 + 50 / std::sqrt(2.0)}},
    };
    for (const auto& c2 : cases)
        expectNear(libMath::rotateAboutPoint2(c, c2.degrees, c2.distance), c2.want,
                   "degrees " + std::to_string(c2.degrees.value_or(-1)), 1e-9);
    // The axis directions are exact, not merely close.
    EXPECT_EQ(libMath::rotateAboutPoint2(c, 0, 50).y, 100);
    EXPECT_EQ(libMath::rotateAboutPoint2(c, 180, 50).x, 50);
    // The same direction written two ways must agree to the last bit, hence exact comparison.
    Point a = libMath::rotateAboutPoint2(c, -30, 50), b = libMath::rotateAboutPoint2(c, 330, 50);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

} // namespace
