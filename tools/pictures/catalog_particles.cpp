// Particle pictures: soft dots the emitters tint and blend.
#include "catalog.h"

#include <cairo.h>

namespace pictures {
namespace {

// A white dot that fades to nothing at its rim: tinted by each particle's colour and added to
// what lies behind, overlapping particles glow.
void drawDoorParticle(tzdraw::Canvas& c) {
    using namespace tzdraw;
    double r = c.width() / 2.0;
    setRadial(
        c.cr(), {r, r}, 0, r,
        {{0, Color::hex(0xffffff, 1)}, {0.35, Color::hex(0xffffff, 0.7)}, {1, Color::hex(0xffffff, 0)}});
    cairo_paint(c.cr());
}

const Picture kParticles[] = {
    {"particle/door.png", 64, 64, drawDoorParticle},
};

} // namespace

std::span<const Picture> particlePictures() {
    return kParticles;
}

} // namespace pictures
