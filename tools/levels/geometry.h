#pragma once
// Terrain geometry of the level tool: cave floors and ceilings are height fields (a polyline with
// solid rock on one side), cut into the level's pieces and split into convex fixtures of at most
// eight vertices, the largest the physics engine takes.
#include "tzdraw.h"

#include <vector>

namespace levels {

using tzdraw::Point;
using tzdraw::Polygon;

// Twice the signed area; positive when the points run clockwise on the screen (y down).
double signedArea2(const Polygon& p);
// Same polygon, clockwise on the screen.
Polygon clockwise(Polygon p);
// Drops repeated and collinear points.
Polygon simplify(const Polygon& p);
// Strictly convex (after simplify) with 3 to 8 vertices.
bool convexFixture(const Polygon& p);

struct Box {
    double x0, y0, x1, y1;
};

// The rock of a height field inside a cell: `solidBelow` for a floor (rock under the line), else a
// ceiling (rock above it). The chain is cut to the cell's x range and clamped to its y range.
struct HeightField {
    std::vector<Point> chain; // left to right
    bool solidBelow = true;
};

// Convex fixtures covering the height field's rock inside `cell`, in level coordinates: a slab along
// the cell's outer edge as thick as the thinnest rock, then the rock beyond it split into runs of
// segments. `merge` false keeps one fixture per segment.
std::vector<Polygon> decompose(const HeightField& field, const Box& cell, bool merge = true);

// The chain inside [x0, x1] with points added at the cut and at crossings of [y0, y1], clamped to it.
std::vector<Point> cutChain(const std::vector<Point>& chain, const Box& cell);

// The rock of a height field as one closed polygon reaching `margin` beyond the cell (for drawing, so
// that outlines along the cell's edges fall outside the picture).
Polygon fieldPolygon(const HeightField& field, const Box& cell, double margin);

} // namespace levels
