#pragma once
// tzdraw: the small drawing library every picture of the game is made with (Cairo underneath).
//
// Pictures are drawn from code, never painted by hand, so they must come out the same on every run:
// nothing here reads the clock or an unseeded random source; every bit of "randomness" (rock grain,
// jagged edges) comes from an Rng seeded by the caller.
//
// Typical use, inside a draw function of the picture tool's table:
//
//     void drawPanel(tzdraw::Canvas& c) {
//         using namespace tzdraw;
//         panel(c, {4, 4, c.width() - 8.0, c.height() - 8.0},
//               {.top = Color::hex(0xf6d58e), .bottom = Color::hex(0xc98a3c), .radius = 24});
//         label(c, "OK", {.x = c.width() / 2.0, .y = c.height() / 2.0, .size = 40});
//     }
//
// Coordinates are pixels of the canvas, y down, angles in radians. Every helper leaves the Cairo
// state (source, transform, clip) as it found it, so calls can be freely mixed with raw Cairo through
// Canvas::cr().
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace tzdraw {

struct Color {
    double r = 0, g = 0, b = 0, a = 1; // 0..1 each, not premultiplied
    static Color hex(uint32_t rgb, double alpha = 1);
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Color mix(const Color& other, double t) const; // t = 0 gives this, 1 gives other
    Color lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Color darker(double t) const { return mix({0, 0, 0, a}, t); }
};

struct Point {
    double x = 0, y = 0;
};
using Polygon = std::vector<Point>;

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

// Deterministic random numbers (splitmix64): the same seed gives the same picture.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    double uniform(double lo = 0, double hi = 1); // [lo, hi)
    int range(int lo, int hi);                    // [lo, hi]

  private:
    uint64_t state_;
};

// An ARGB picture with its drawing context. Starts fully transparent.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* cr() const { return cr_; } // for anything the helpers do not cover
    cairo_surface_t* surface() const { return surface_; }

    // PNG bytes of the picture (straight alpha, as image loaders expect).
    std::vector<uint8_t> png() const;
    // JPEG bytes of the picture at the given quality (alpha left out: for opaque pictures).
    std::vector<uint8_t> jpeg(int quality) const;
    // Colour of one pixel, not premultiplied; for checks.
    Color pixel(int x, int y) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// ---- Paths and fills -------------------------------------------------------------------------

struct Stop {
    double offset; // 0..1 along the gradient
    Color color;
};

void roundedRectPath(cairo_t* cr, const Rect& r, double radius);
void polygonPath(cairo_t* cr, std::span<const Point> points); // closed
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry);
// Sets a linear gradient from (x0, y0) to (x1, y1) as the source.
void setLinear(cairo_t* cr, Point from, Point to, std::initializer_list<Stop> stops);
// Sets a radial gradient around `centre` from radius r0 to r1 as the source.
void setRadial(cairo_t* cr, Point centre, double r0, double r1, std::initializer_list<Stop> stops);
void setColor(cairo_t* cr, const Color& c);
// Fills the whole canvas with a vertical gradient.
void fillVertical(Canvas& c, const Color& top, const Color& bottom);
// A soft glow: a radial gradient from `color` at the centre to transparent at `radius`.
void glow(Canvas& c, Point centre, double radius, const Color& color);

// ---- Panels, buttons and labels ----------------------------------------------------------------

struct PanelStyle {
    Color top = Color::hex(0xf3d9a4);    // fill at the top edge
    Color bottom = Color::hex(0xc8914f); // fill at the bottom edge
    Color border = Color::hex(0x5a3414); // outline; alpha 0 for none
    double borderWidth = 4;
    double radius = 18; // corner radius
    double shadow = 0;  // drop-shadow offset downwards (0: none)
    Color shadowColor = Color::hex(0x000000, 0.35);
    bool gloss = true; // a light band over the upper half
};
// A rounded panel inside `r` (border and shadow included).
void panel(Canvas& c, const Rect& r, const PanelStyle& style);

struct TextStyle {
    double x = 0, y = 0;                      // anchor point
    double size = 32;                         // pixel size of the em
    std::string font = "DejaVuSans-Bold.ttf"; // a file name of fontFile(), or an absolute path
    Color fill = Color::hex(0xffffff);
    Color outline = Color::hex(0x000000, 0); // alpha 0: no outline
    double outlineWidth = 0;
    Color shadow = Color::hex(0x000000, 0); // alpha 0: no shadow
    Point shadowOffset = {3, 3};
    // Vertical gradient over the glyphs' height instead of `fill` when `fillBottom` alpha > 0.
    Color fillBottom = Color::hex(0x000000, 0);
    enum class Align { Left, Center, Right } align = Align::Center; // horizontal, about x
    bool middle = true; // y is the vertical centre of the ink (else the baseline)
};
// Draws one line of text. Returns the ink box it took.
Rect label(Canvas& c, std::string_view text, const TextStyle& style);
// The ink box `label` would take, without drawing.
Rect measure(Canvas& c, std::string_view text, const TextStyle& style);

struct ButtonStyle {
    PanelStyle panel = {};
    TextStyle text = {.size = 36, .outline = Color::hex(0x3a1e08, 1), .outlineWidth = 3};
};
// A panel with a centred label: the usual game button picture.
void button(Canvas& c, const Rect& r, std::string_view text, const ButtonStyle& style = {});

// Full path of a font file of the system (DejaVu, Liberation), or "" when it is not installed.
std::string fontFile(std::string_view fileName);

// ---- Rock, caves and terrain -------------------------------------------------------------------

// Subdivides each edge of a closed polygon and jitters the new points sideways by up to `amplitude`
// pixels: a hand-made, broken outline from a few corner points.
Polygon roughen(std::span<const Point> points, double amplitude, double step, uint64_t seed);

struct RockStyle {
    Color base = Color::hex(0x7a5436);  // main colour
    Color light = Color::hex(0xb08358); // lit upper side
    Color dark = Color::hex(0x3b2517);  // shade and outline
    double outlineWidth = 3;
    double grain = 1; // density of specks and strata, 0 for a flat fill
    uint64_t seed = 1;
};
// A rock body: the polygon filled with a lit-from-above gradient, grain and strata clipped to it,
// and a dark outline. The polygon is drawn as given (use roughen() first for a natural edge).
void rock(Canvas& c, std::span<const Point> polygon, const RockStyle& style);

struct CaveStyle {
    Color deep = Color::hex(0x1c0f08); // far background
    Color warm = Color::hex(0x6b3a1a); // light in the middle
    RockStyle rock = {};
    double ceiling = 0.22; // share of the height the ceiling takes (with stalactites below it)
    double floor = 0.18;   // share of the height the floor takes
    uint64_t seed = 7;
};
// A cave interior filling the canvas: warm depth, a jagged ceiling with stalactites and a floor.
void cave(Canvas& c, const CaveStyle& style);

// ---- Creatures ----------------------------------------------------------------------------------

struct BirdStyle {
    Point at = {0, 0}; // centre of the body
    double size = 60;  // body length
    Color body = Color::hex(0xe8472e);
    Color belly = Color::hex(0xf6c65b);
    Color beak = Color::hex(0xf4a21c);
    double wing = 0.5; // wing pose from 0 (down) to 1 (up): frames of a flap
    bool facingLeft = false;
    double angle = 0; // body tilt
};
void bird(Canvas& c, const BirdStyle& style);

// A simple four-legged or legless animal, enough for predators and background life.
struct CritterStyle {
    Point at = {0, 0};  // centre of the body
    double length = 80; // body length without the tail
    double height = 40; // body height
    Color body = Color::hex(0x8a8f98);
    Color belly = Color::hex(0xc9ccd1);
    int legs = 4;      // 0 (snake-like), 2, 4, 6 or 8 (spider)
    double tail = 0.6; // tail length as a share of the body length (0: none)
    double ears = 0;   // ear size as a share of the head (0: none)
    bool facingLeft = false;
    double step = 0; // walk phase 0..1: frames of a walk cycle
};
void critter(Canvas& c, const CritterStyle& style);

// An eye: white with a dark pupil looking in `look` direction (unit-ish vector).
void eye(Canvas& c, Point at, double radius, Point look = {0.3, 0});

} // namespace tzdraw
