#pragma once
// Turning shapes into triangles for the renderer: outlines of circles and rounded boxes,
// ear clipping for any simple polygon (concave ones included), and thick polylines.
// Pure geometry, no SDL, so it can be tested on its own.
#include <vector>

#include "engine/display/geometry.h"

namespace engine::tess {

// Triangles of a simple polygon (either winding) as index triples into pts, appended to out.
// Returns false when the outline is degenerate or self-intersecting enough that clipping stalled;
// the triangles found up to then are kept.
bool triangulate(const std::vector<Point>& pts, std::vector<int>& out);

// Closed outlines, clockwise on screen, appended to out.
void circleOutline(double cx, double cy, double r, int segments, std::vector<Point>& out);
void roundedRectOutline(double x0, double y0, double x1, double y1, double radius, int segmentsPerCorner,
                        std::vector<Point>& out);
// Segments for a round shape of this radius on screen: enough to look round, few when small.
int segmentsFor(double screenRadius);

// A strip of the given width along a polyline (closed joins the last point to the first), as a
// triangle list of points appended to out (three points per triangle). Joins are mitred up to a limit.
void strokePolyline(const std::vector<Point>& pts, double width, bool closed, std::vector<Point>& out);

} // namespace engine::tess
