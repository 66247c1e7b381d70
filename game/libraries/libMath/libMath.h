#pragma once
// Geometry on screen points: distances, angles, rotations and points at a given distance.
// y grows downwards, so a positive angle turns clockwise on the screen; angles are in degrees,
// 0 pointing right and 90 down. Every operation gives a new point and checks nothing.
#include <optional>

#include "engine/display/geometry.h"

namespace libMath {

using Point = engine::Point;

// The value taken to `places` decimal places, halves upwards: floor(v * 10^places + 0.5) / 10^places.
double round(double value, int places = 0);

// The distance from a to b.
double lengthOf(Point a, Point b);

// A point on the ray from `from` through `to`, `length` away from `from`. With a maximum, a `to` whose
// distance lies within [length, maximum] is given back as it is, and one farther than the maximum is
// pulled in to it. Equal points give `from` moved right; a negative length goes away from `to`.
Point extrudeToLen(Point from, Point to, double length, std::optional<double> maximum = std::nullopt);

// The point turned about the origin.
Point rotatePoint(Point point, double degrees);
// The point turned about the centre; `whole` takes both coordinates to whole numbers, halves upwards.
Point rotateAboutPoint(Point point, Point centre, double degrees, bool whole = false);

// The direction of the vector to the point, from 0 up to (not including) 360.
double angleOfPoint(Point point);
// angleOfPoint of b - a.
double angleBetweenPoints(Point a, Point b);
// atan(dy / dx) in degrees, + 90 when a.x < b.x, else - 90: 0 points down, 90 right, -90 left and -180
// up. Equal points give 0.
double angleBetweenPoints2(Point a, Point b);
// The angle at a of the triangle a, b, c (law of cosines); 0 when b or c lies on a.
double angleAOfTriangle(Point a, Point b, Point c);

// The point `distance` from the centre in the direction `degrees` (180 when not given); a negative
// distance gives the opposite point. Axis directions come out exact.
Point rotateAboutPoint2(Point centre, std::optional<double> degrees, double distance);

} // namespace libMath
