/*
 * Computes distances, directions, rotations and points at a given distance as plain functions
 * without shared state. Most build on a few basics: lengthOf supplies the sides and distances,
 * rotatePoint does the turning about the origin, and angleOfPoint brings directions into one
 * range. Inputs that would divide by zero, such as equal points, are answered before the division.
 */
#include "libraries/libMath/libMath.h"

#include <algorithm>
#include <cmath>

namespace libMath {

namespace {

constexpr double kRadiansPerDegree = M_PI / 180.0;
constexpr double kDegreesPerRadian = 180.0 / M_PI;

} // namespace

double round(double value, int places) {
    double scale = std::pow(10.0, places);
    // Adding 0.5 before the floor sends halves upwards for negative values too: 2.5 gives 3 and
    // -2.5 gives -2.
    return std::floor(value * scale + 0.5) / scale;
}

double lengthOf(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// From (0, 0) to (3, 4) the distance is 5. A length of 10 without a maximum gives (6, 8); a length
// of 2 with a maximum of 4 gives (2.4, 3.2), and with a maximum of 6 gives (3, 4) unchanged.
Point extrudeToLen(Point from, Point to, double length, std::optional<double> maximum) {
    double d = lengthOf(from, to);
    double target = length;
    if (maximum && d >= length) {
        if (d <= *maximum) return to;
        target = *maximum;
    }
    if (d == 0) return {from.x + target, from.y};
    return {from.x + (to.x - from.x) * target / d, from.y + (to.y - from.y) * target / d};
}

Point rotatePoint(Point point, double degrees) {
    double r = degrees * kRadiansPerDegree, c = std::cos(r), s = std::sin(r);
    return {point.x * c - point.y * s, point.x * s + point.y * c};
}

Point rotateAboutPoint(Point point, Point centre, double degrees, bool whole) {
    // The centre is moved to the origin for the turn and added back afterwards; rounding comes
    // last, so it applies to the final coordinates.
    Point turned = rotatePoint({point.x - centre.x, point.y - centre.y}, degrees);
    Point out{turned.x + centre.x, turned.y + centre.y};
    if (whole) out = {round(out.x), round(out.y)};
    return out;
}

double angleOfPoint(Point point) {
    double a = std::atan2(point.y, point.x) * kDegreesPerRadian;
    // atan2 gives negative angles for the upper half of the screen: straight up is -90 and becomes
    // 270.
    if (a < 0) a += 360;
    // atan2 of a tiny negative y gives a value that rounds to exactly 360 once 360 is added.
    return a >= 360 ? 0 : a;
}

double angleBetweenPoints(Point a, Point b) {
    return angleOfPoint({b.x - a.x, b.y - a.y});
}

double angleBetweenPoints2(Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) return 0;
    // On a vertical line dx is 0 and the quotient is infinite, for which atan gives 90 or -90; the
    // second case below then yields 0 for down and -180 for up.
    double angle = std::atan(dy / dx) * kDegreesPerRadian;
    return a.x < b.x ? angle + 90 : angle - 90;
}

double angleAOfTriangle(Point a, Point b, Point c) {
    // Each side is named after the corner opposite it. With sideB 3, sideC 4 and sideA 5 the
    // cosine is (9 + 16 - 25) / 24 = 0, so the angle is 90.
    double sideA = lengthOf(b, c), sideB = lengthOf(a, c), sideC = lengthOf(a, b);
    if (sideB == 0 || sideC == 0) return 0;
    // Collinear points can land a hair outside [-1, 1], where acos has no answer.
    double cosine =
        std::clamp((sideB * sideB + sideC * sideC - sideA * sideA) / (2 * sideB * sideC), -1.0, 1.0);
    return std::acos(cosine) * kDegreesPerRadian;
}

Point rotateAboutPoint2(Point centre, std::optional<double> degrees, double distance) {
    // fmod keeps the sign, so -90 stays -90 and the next line makes it 270.
    double theta = std::fmod(degrees.value_or(180), 360);
    if (theta < 0) theta += 360;
    // Sine and tangent are rounded so that the axis directions give exact coordinates.
    double r = theta * kRadiansPerDegree;
    double s = round(std::sin(r), 12), t = round(std::tan(r), 12);
    double y = centre.y + distance * s;
    double x;
    // On the horizontal axis y does not change and x cannot be found from it, so the sign of the
    // cosine picks right or left. Elsewhere sine over tangent is the cosine: 30 degrees at
    // distance 10 adds 5 to y and 5 / 0.577, about 8.66, to x.
    if (s == 0)
        x = std::cos(r) > 0 ? centre.x + distance : centre.x - distance;
    else if (t != 0)
        x = centre.x + (y - centre.y) / t;
    else
        x = centre.x;
    return {x, y};
}

} // namespace libMath
