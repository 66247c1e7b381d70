#pragma once
// The part of a picture worth drawing. A picture with transparent corners (a disc, a bird with room
// around it) still costs the GL driver every pixel of its rectangle, transparent or not; drawn as a
// polygon around its visible texels it costs only the polygon. Pure geometry on RGBA pixels.
#include <cstdint>
#include <vector>

#include "engine/display/geometry.h"

namespace engine {

struct Outline {
    // A convex polygon in picture pixels (0..w, 0..h) around every texel whose alpha is not zero,
    // widened by the half texel that linear sampling reaches beyond it. Empty: draw the rectangle.
    std::vector<Point> corners;
    // Index triples into corners.
    std::vector<uint16_t> triangles;
    // Nothing in the picture shows at all.
    bool invisible = false;
    bool empty() const { return corners.empty(); }
};

// At most maxCorners corners; kept only when it covers at most maxShare of the rectangle (otherwise
// the two triangles of the rectangle cost less than the polygon saves).
Outline traceOutline(const uint8_t* rgba, int w, int h, int pitch, int maxCorners = 8,
                     double maxShare = 0.85);

// Area of a simple polygon (either winding).
double polygonArea(const std::vector<Point>& pts);

} // namespace engine
