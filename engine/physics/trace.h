#pragma once
// Bodies for pictures that come without an outline: the edge of a picture's opaque part, traced on
// a grid of square cells (the coarseness, in picture pixels), its steps simplified away. The result
// is one simple polygon about the picture's centre, which a body's `outline` fixture splits into
// convex pieces. Holes and stray specks apart from the largest opaque patch are left out: a body
// that fits the main shape is what the game asks of it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/service.h"

namespace engine {
class Runtime;
}

namespace engine::physics {

// A cell counts as opaque when any of its pixels has at least this alpha.
inline constexpr std::uint8_t kTraceAlpha = 128;

// The outline x1, y1, x2, y2, ... in picture pixels about the picture's centre (w/2, h/2), turning
// clockwise on the screen; empty when nothing in the picture is opaque or coarseness < 1.
std::vector<double> traceAlphaOutline(const std::uint8_t* rgba, int w, int h, int pitch, int coarseness);

struct TracedPicture {
    std::vector<double> outline;  // as traceAlphaOutline gives it
    double width = 0, height = 0; // the picture's pixel size, to scale the outline to a shown size
};

// The traced outlines of this run's picture files, each file and coarseness traced once.
class OutlineTracer : public Service {
  public:
    explicit OutlineTracer(Runtime& rt) : rt_(rt) {}
    // A picture of the resource folder; nothing for a file that cannot be read or shows nothing.
    const TracedPicture* trace(const std::string& path, int coarseness);

  private:
    Runtime& rt_;
    std::map<std::pair<std::string, int>, std::optional<TracedPicture>> traced_;
};

} // namespace engine::physics
