#pragma once
// Plane geometry for body shapes: turning any simple outline (concave, or convex with many
// vertices) into convex pieces small enough for the physics library, which takes polygons of at
// most 8 vertices and stops the program on anything larger or degenerate.
#include <cstddef>
#include <vector>

#include "engine/display/geometry.h"

namespace engine::physics {

using PointList = std::vector<Point>;

inline constexpr std::size_t kMaxPolygonVertices = 8;
// Bounds of what a body may be made of, far past any picture of the game (a level's terrain piece
// is under 2000 px): outlines from files are outside input, and an outline beyond them would take
// seconds to cut, or all memory, before it reached the physics library.
inline constexpr double kMaxShapeCoordinate = 100000;  // px from the object's origin, either axis
inline constexpr std::size_t kMaxOutlinePoints = 2048; // points of one outline or polygon

// Pairs x1, y1, x2, y2, ... as points; a trailing odd value is ignored.
PointList pointsFromFlat(const std::vector<double>& flat);

// The enclosed area, positive when the vertices turn the way the physics library wants
// (counter-clockwise in its axes; on the screen, where y grows downwards, that looks clockwise).
double signedArea(const PointList& pts);

// Strictly convex in either winding, no repeated or collinear vertices assumed.
bool isConvex(const PointList& pts);

// Drops repeated points (closer than weld), a closing point equal to the first, collinear points
// and spikes, and non-finite coordinates; turns the result to positive area.
PointList cleanOutline(const PointList& pts, double weld = 0.5);

// Convex pieces of at most maxVertices vertices each, with positive area, covering the outline.
// The outline may be given in either winding. A self-intersecting outline still gives acceptable
// pieces, cut as well as can be. Pieces thinner than the physics library accepts are left out. An
// outline of more than kMaxOutlinePoints points, or reaching past kMaxShapeCoordinate, gives none.
std::vector<PointList> convexPieces(const PointList& outline, std::size_t maxVertices = kMaxPolygonVertices);

} // namespace engine::physics
