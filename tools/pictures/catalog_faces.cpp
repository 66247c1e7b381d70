// Faces the loopback graph service hands out as players' profile pictures (tests and
// tz-fake-services); the game itself never shows them from here.
#include "catalog.h"

#include <cairo.h>

namespace pictures {
namespace {

using namespace tzdraw;

// A round face on a coloured tile: skin, hair, two eyes and a smile, one tone per player.
template <int N> void drawFace(Canvas& c) {
    static const unsigned tiles[] = {0x5b8def, 0xef8d5b, 0x6cc287, 0xc26cb8, 0xe0c34a, 0x4ab6c6};
    static const unsigned skins[] = {0xf2d0b1, 0xd9a77f, 0xf5dcc6, 0xb98562, 0xe8c09c, 0xcf9e78};
    static const unsigned hairs[] = {0x2b1b12, 0x5a3414, 0x111111, 0x8a5a2b, 0x3a2a20, 0xd8b060};
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    setColor(cr, Color::hex(tiles[N]));
    cairo_paint(cr);
    setColor(cr, Color::hex(hairs[N]));
    ellipsePath(cr, w / 2, h * 0.44, w * 0.33, h * 0.33);
    cairo_fill(cr);
    setColor(cr, Color::hex(skins[N]));
    ellipsePath(cr, w / 2, h * 0.52, w * 0.28, h * 0.3);
    cairo_fill(cr);
    setColor(cr, Color::hex(0x222222));
    for (double x : {w * 0.4, w * 0.6}) {
        ellipsePath(cr, x, h * 0.48, w * 0.035, h * 0.045);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, w * 0.03);
    cairo_arc(cr, w / 2, h * 0.58, w * 0.12, 0.2, 3.14159 - 0.2);
    cairo_stroke(cr);
}

const Picture kFaces[] = {
    {"fake_services/faces/face1.png", 150, 150, drawFace<0>},
    {"fake_services/faces/face2.png", 150, 150, drawFace<1>},
    {"fake_services/faces/face3.png", 150, 150, drawFace<2>},
    {"fake_services/faces/face4.png", 150, 150, drawFace<3>},
    {"fake_services/faces/face5.png", 150, 150, drawFace<4>},
    {"fake_services/faces/face6.png", 150, 150, drawFace<5>},
};

} // namespace

std::span<const Picture> facePictures() {
    return kFaces;
}

} // namespace pictures
