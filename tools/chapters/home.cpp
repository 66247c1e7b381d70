// The pictures of the story's last days: the chicks' first flights by the nest and the family among
// the predators and bananas of the wood (chapter 9); the family of five setting off with the flock
// at dawn, their homecoming at sunset and the still family picture in the nest (chapter 10). The
// predators, nests and branches are the night's drawings (night.cpp) seen by day.
#include <cairo.h>

#include <cmath>

#include "chapters.h"

namespace chapters {
using namespace tzdraw;

namespace {

// Near-black for the cat's slit pupils and whiskers and for the eye of a bird's separate head.
const Color kInk = Color::hex(0x1b1410);

// Outline width taken from the canvas's shorter side, so a picture keeps its look at other sizes:
// 400 by 300 gives 7.5. Below a shorter side of 80 the floor of 2 takes over and lines stop
// thinning.
double lineOf(const Canvas& c) {
    return std::max(2.0, std::min(c.width(), c.height()) * 0.025);
}

// home() fills this by position, and several neighbours share a type, so two swapped colours would
// still compile. The near hills come before the far ones, although sky() paints the far row first.
struct Sky {
    uint32_t top, bottom; // the sky's gradient
    uint32_t sun;         // the glow low over the hills
    double sunX, sunY;    // where it stands, in parts of the picture
    uint32_t near, far;   // the two rows of hills
    int clouds;           // how many soft clouds
    bool trunks = false;  // dark trunks of the wood along the sides
    // Picks the clouds' places and sizes and also shifts the wave of the hills, so a new value
    // changes both.
    uint64_t seed = 1;
};

// The three puffs go into one path and are filled once. With a see-through colour, separate fills
// would show the overlaps as denser patches.
void cloud(cairo_t* cr, double x, double y, double r, const Color& col) {
    // Offsets and sizes are in units of r: with r = 50 the left puff sits 50 to the left and 10
    // down, with a radius of 35.
    for (auto [dx, dy, k] :
         {std::tuple{-1.0, 0.2, 0.7}, std::tuple{0.0, 0.0, 1.0}, std::tuple{1.1, 0.25, 0.65}}) {
        // Without a new sub-path cairo_arc would join each puff to the one before it with a
        // straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + dx * r, y + dy * r, r * k, 0, 2 * M_PI);
    }
    setColor(cr, col);
    cairo_fill(cr);
}

// A day sky over hills: the scenes of the chicks' lessons and of the journey home.
void sky(Canvas& c, const Sky& s) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    fillVertical(c, Color::hex(s.top), Color::hex(s.bottom));
    glow(c, {w * s.sunX, h * s.sunY}, h * 0.55, Color::hex(s.sun, 0.8));
    cairo_arc(cr, w * s.sunX, h * s.sunY, h * 0.07, 0, 2 * M_PI);
    setColor(cr, Color::hex(s.sun).lighter(0.4));
    cairo_fill(cr);
    Rng rng(s.seed);
    // Cloud centres stay between 8% and 40% of the height and radii below 8%, so the lowest puff
    // ends near 0.48 h, clear of the highest hill crest at 0.61 h.
    for (int i = 0; i < s.clouds; ++i)
        cloud(cr, rng.uniform(0, w), rng.uniform(h * 0.08, h * 0.4), rng.uniform(h * 0.04, h * 0.08),
              Color::hex(0xffffff, rng.uniform(0.55, 0.85)));
    // Layer 0 is the far row and must come first, so that the near row covers its foot. The far
    // crest moves between 0.61 h and 0.71 h and the near one between 0.71 h and 0.81 h, so the
    // near ridge does not rise over the far one.
    for (int layer = 0; layer < 2; ++layer) {
        // Each row is a closed shape: up from the bottom left corner, along eleven crest points,
        // and down to the bottom right corner.
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 10; ++i)
            cairo_line_to(cr, w * i / 10,
                          h * (0.66 + 0.1 * layer) +
                              std::sin(i * 1.3 + layer * 2 + double(s.seed)) * h * 0.05);
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColor(cr, Color::hex(layer ? s.near : s.far));
        cairo_fill(cr);
    }
    if (!s.trunks) return;
    for (double x : {0.04, 0.16, 0.86, 0.97}) {
        // The trunks run a tenth of the height past the top and the bottom, which keeps their
        // rounded ends out of sight unless the picture is more than five times as wide as it is
        // high.
        roundedRectPath(cr, {w * x - w * 0.025, -h * 0.1, w * 0.05, h * 1.2}, w * 0.02);
        setColor(cr, Color::hex(0x3e2f25, 0.85));
        cairo_fill(cr);
    }
}

// Binds one set of sky values into a drawing for the table. The values are captured by copy, so
// the drawing does not depend on the temporary it was made from.
Draw skyOf(Sky s) {
    return [s](Canvas& c, const DrawContext&) { sky(c, s); };
}

// A soft light: white at the centre fading out (drawn for a screen blend).
void light(Canvas& c, const DrawContext&) {
    double w = c.width(), h = c.height();
    glow(c, {w / 2, h / 2}, std::min(w, h) / 2, Color::hex(0xfff3c4, 0.9));
}

// The flock far away: small dark wings in a loose V.
void flock(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    // birds1 and birds2 both use this function and so this seed: they show the same formation,
    // fitted to their own canvases.
    Rng rng(31);
    for (int i = 0; i < 15; ++i) {
        // t runs from 0 for the first bird to 1 for the fifteenth, and side sets neighbours
        // alternately a little higher and lower.
        double t = i / 14.0, side = i % 2 ? 1 : -1;
        double x = w * (0.08 + 0.84 * t) + rng.uniform(-w, w) * 0.02;
        // The distance from the middle makes the V: bird 7 has t = 0.5 and flies near 0.2 h, while
        // the first and last are near 0.8 h, so the point of the V is at the top.
        double y = h * (0.2 + 0.6 * std::abs(t - 0.5) * 2) + side * h * 0.04 + rng.uniform(-h, h) * 0.03;
        double s = std::min(w, h) * rng.uniform(0.05, 0.08);
        // Each bird is a single line from the left wing tip down to the body at (x, y) and up to
        // the right tip; s is half its span.
        cairo_move_to(cr, x - s, y - s * 0.3);
        cairo_curve_to(cr, x - s * 0.5, y - s * 0.7, x - s * 0.2, y - s * 0.3, x, y);
        cairo_curve_to(cr, x + s * 0.2, y - s * 0.3, x + s * 0.5, y - s * 0.7, x + s, y - s * 0.3);
        setColor(cr, Color::hex(0x37301f, 0.85));
        // The width follows the bird's own size, which is why each bird is stroked by itself
        // rather than all in one path.
        cairo_set_line_width(cr, std::max(2.0, s * 0.22));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// A grey boulder with a flat top for birds to stand on.
void stone(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    cairo_move_to(cr, w * 0.04, h * 0.96);
    cairo_curve_to(cr, w * 0.0, h * 0.5, w * 0.2, h * 0.18, w * 0.45, h * 0.12);
    cairo_curve_to(cr, w * 0.7, h * 0.06, w * 0.98, h * 0.3, w * 0.96, h * 0.96);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xb0bec5)}, {1, Color::hex(0x607d8b)}});
    // The path is kept so that the same contour can be stroked; a plain fill would clear it and
    // leave the boulder without an outline.
    cairo_fill_preserve(cr);
    setColor(cr, Color::hex(0x37474f));
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    // Three short cracks, each running 0.12 w to the right and 0.05 h down. They take the
    // outline's colour, which is still the current source.
    for (auto [x, y] : {std::pair{0.3, 0.4}, std::pair{0.62, 0.55}, std::pair{0.45, 0.75}}) {
        cairo_move_to(cr, w * x, h * y);
        cairo_line_to(cr, w * (x + 0.12), h * (y + 0.05));
        cairo_set_line_width(cr, lw * 0.6);
        cairo_stroke(cr);
    }
}

// The forest floor: a grassy bank.
void ground(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_move_to(cr, 0, h);
    // The grass edge waves between 0.14 h and 0.30 h.
    for (int i = 0; i <= 12; ++i)
        cairo_line_to(cr, w * i / 12, h * (0.22 + 0.08 * std::sin(i * 1.9)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setLinear(cr, {0, 0}, {0, h},
              {{0, Color::hex(0x7cb342)}, {0.35, Color::hex(0x558b2f)}, {1, Color::hex(0x5d4037)}});
    cairo_fill(cr);
    Rng rng(12);
    for (int i = 0; i < 60; ++i) {
        // Blades are rooted at 0.3 h or lower, at or below the lowest point of the grass edge, so
        // none hangs in the air; their tips reach 0.1 h higher.
        double x = rng.uniform(0, w), y = h * rng.uniform(0.3, 0.5);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.uniform(-6, 6), y - h * 0.1);
        setColor(cr, Color::hex(0x9ccc65));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

// A cat crouched to the left, ready to pounce.
void cat(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), lw = lineOf(c);
    Color fur = Color::hex(0x8d6e63);
    // The cat is painted from back to front: tail, body, paws, ears, head, face. The tail starts
    // inside the body's ellipse, so the body hides its root.
    cairo_move_to(cr, w * 0.85, h * 0.7);
    cairo_curve_to(cr, w * 1.0, h * 0.5, w * 0.9, h * 0.15, w * 0.97, h * 0.1);
    // The tail is one thick line with a round end, not an outlined shape, hence the outline colour
    // for the whole of it.
    cairo_set_line_width(cr, h * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, outlineOf(fur));
    cairo_stroke(cr);
    ellipsePath(cr, w * 0.6, h * 0.68, w * 0.3, h * 0.24);
    fillOutlined(cr, fur, lw);
    for (double x : {0.42, 0.72}) {
        ellipsePath(cr, w * x, h * 0.9, w * 0.07, h * 0.06);
        fillOutlined(cr, fur.lighter(0.15), lw);
    }
    // side mirrors the ear about the head's centre at 0.27 w: the tips fall at 0.13 w and 0.41 w.
    // The head is drawn afterwards and covers the ears' lower edges.
    for (int side : {-1, 1}) {
        Point ear[] = {{w * (0.27 + side * 0.1), h * 0.3},
                       {w * (0.27 + side * 0.14), h * 0.05},
                       {w * (0.27 + side * 0.02), h * 0.22}};
        polygonPath(cr, ear);
        fillOutlined(cr, fur.darker(0.1), lw);
    }
    ellipsePath(cr, w * 0.27, h * 0.42, w * 0.17, h * 0.22);
    fillOutlined(cr, fur.lighter(0.1), lw);
    for (double x : {0.2, 0.33}) {
        ellipsePath(cr, w * x, h * 0.39, w * 0.035, h * 0.06);
        setColor(cr, Color::hex(0xeeff41));
        cairo_fill(cr);
        // The pupil shares the eye's centre but is only 0.016 w wide and 0.1 h high, which makes
        // the slit.
        ellipsePath(cr, w * x, h * 0.39, w * 0.008, h * 0.05);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
    cairo_arc(cr, w * 0.265, h * 0.48, h * 0.025, 0, 2 * M_PI);
    setColor(cr, Color::hex(0xf06292));
    cairo_fill(cr);
    for (int side : {-1, 1})
        for (int k = 0; k < 2; ++k) {
            // Two whiskers on each side spread apart: the upper one rises from 0.50 h to 0.47 h
            // and the lower one sinks from 0.54 h to 0.55 h. Both end beyond the edge of the head.
            cairo_move_to(cr, w * (0.27 + side * 0.06), h * (0.5 + k * 0.04));
            cairo_line_to(cr, w * (0.27 + side * 0.2), h * (0.47 + k * 0.08));
            setColor(cr, kInk);
            cairo_set_line_width(cr, lw * 0.4);
            cairo_stroke(cr);
        }
}

// A soft pale light under a creature (drawn for a screen blend).
void paleLight(Canvas& c, const DrawContext&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    ellipsePath(cr, w / 2, h / 2, w * 0.48, h * 0.45);
    // The gradient is round and its radius is the ellipse's half width, so the light has faded out
    // fully at the left and right ends.
    setRadial(cr, {w / 2, h / 2}, 0, w * 0.48,
              {{0, Color::hex(0xfff8e1, 0.55)}, {1, Color::hex(0xfff8e1, 0)}});
    cairo_fill(cr);
}

// A bird's head on its own, nodding about its neck (anchored at the bottom).
Draw head(Who who, bool facingLeft) {
    return [who, facingLeft](Canvas& c, const DrawContext&) {
        cairo_t* cr = c.cr();
        // r is fitted to the width or to 90% of the height, whichever is smaller: a 200 by 200
        // canvas gives 81. The head then rests just above the bottom edge, where the neck is.
        double w = c.width(), h = c.height(), lw = lineOf(c), r = std::min(w, h * 0.9) * 0.45;
        // dir mirrors the beak, the eye and the flower about cx, so both directions share one set
        // of numbers.
        double cx = w / 2, cy = h - r * 1.02, dir = facingLeft ? -1 : 1;
        // Only the mate has a colour of her own here; any other bird gets the hero's red.
        Color col = who == Who::Mate ? Color::hex(0xb9776a) : Color::hex(0xe53935);
        // The beak is drawn before the head, whose disc covers its root and leaves the tip
        // showing.
        Point beak[] = {{cx + dir * r * 0.75, cy - r * 0.05},
                        {cx + dir * r * 1.15, cy + r * 0.12},
                        {cx + dir * r * 0.72, cy + r * 0.3}};
        polygonPath(cr, beak);
        fillOutlined(cr, Color::hex(0xffa726), lw * 0.8);
        cairo_arc(cr, cx, cy, r * 0.95, 0, 2 * M_PI);
        fillOutlined(cr, col, lw);
        cairo_arc(cr, cx + dir * r * 0.35, cy - r * 0.15, r * 0.26, 0, 2 * M_PI);
        fillOutlined(cr, Color::hex(0xffffff), kInk, lw * 0.6);
        // The pupil sits 0.07 r further forward than the white of the eye, so the bird looks the
        // way it faces.
        cairo_arc(cr, cx + dir * r * 0.42, cy - r * 0.12, r * 0.13, 0, 2 * M_PI);
        setColor(cr, kInk);
        cairo_fill(cr);
        if (who == Who::Mate) {
            // A flower of five petals, 72 degrees apart, behind and above the eye. The petals
            // gather in one path and are filled together.
            for (int i = 0; i < 5; ++i) {
                double a = i * 2 * M_PI / 5;
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx - dir * r * 0.3 + std::cos(a) * r * 0.2,
                          cy - r * 0.85 + std::sin(a) * r * 0.2, r * 0.14, 0, 2 * M_PI);
            }
            setColor(cr, Color::hex(0xf48fb1));
            cairo_fill(cr);
        }
    };
}

// A wing hinged on its root; a root at the top edge hangs the wing downwards (a wing beat seen from
// below), any other root lifts it as the night's wings do.
Draw wing(Who who, bool dark) {
    Draw base = storyWing(who, dark);
    return [base](Canvas& c, const DrawContext& ctx) {
        // A root at 0.3 of the height or lower goes straight to the night's wing with its context
        // untouched.
        if (ctx.anchorY >= 0.3) {
            base(c, ctx);
            return;
        }
        cairo_t* cr = c.cr();
        cairo_save(cr);
        // These two steps turn y into height - y. The drawing is flipped upside down but stays
        // inside the canvas.
        cairo_translate(cr, 0, c.height());
        cairo_scale(cr, 1, -1);
        // The anchor is mirrored along with the picture. A root at 0.1 is passed on as 0.9, and
        // the flip brings it back to 0.1, where the caller hinges the wing.
        base(c, {.anchorX = ctx.anchorX, .anchorY = 1 - ctx.anchorY});
        cairo_restore(cr);
    };
}

// Takes a drawing from another chapter's table under a new name. at() throws std::out_of_range for
// a missing name, so a mistyped or renamed key fails when the table is built, not when the picture
// is drawn.
Draw from(const std::map<std::string, Draw>& table, const char* name) {
    return table.at(name);
}

} // namespace

// The table is built on the first call and kept until the program ends, so callers may hold the
// reference. Its entries copy drawings out of night() and scenery(), which is why both are fetched
// before it.
const std::map<std::string, Draw>& home() {
    const auto& n = night();
    const auto& k = scenery();
    // A bird made with .wings = false has two more entries, _wing1 and the dark _wing2, so that
    // the wings can move apart from the body. Such a bird and its wing entries must name the same
    // Who, and a _head entry must face the same way as its body.
    static const std::map<std::string, Draw> all = {
        // Chapter 9: the lessons by the nest, the wood's predators, the chicks flying with their parents.
        {"bg9", skyOf({0x64b5f6, 0xe1f5fe, 0xfff59d, 0.8, 0.25, 0x7cb342, 0xaed581, 5, false, 9})},
        {"bg10", skyOf({0x4f8a5b, 0xc5e1a5, 0xfff9c4, 0.5, 0.2, 0x33691e, 0x689f38, 2, true, 10})},
        {"bg11", skyOf({0x42a5f5, 0xfffde7, 0xffffff, 0.25, 0.3, 0x8bc34a, 0xc5e1a5, 7, false, 11})},
        {"tree15", from(k, "tree1")},
        {"nest6", from(n, "nest2")},
        {"bird_shadow3", from(n, "snake_shadow1")},
        {"bird_baby15", storyBird({.who = Who::Chick, .blush = true})},
        {"bird_baby16", storyBird({.who = Who::Chick, .wings = false})},
        {"bird_baby16_wing1", wing(Who::Chick, false)},
        {"bird_baby16_wing2", wing(Who::Chick, true)},
        {"bird_baby17", storyBird({.who = Who::Chick, .facingLeft = true, .wings = false, .blush = true})},
        {"bird_baby17_wing1", wing(Who::Chick, false)},
        {"bird_baby17_wing2", wing(Who::Chick, true)},
        {"sweat2", from(n, "sweat1")},
        {"hawk7", from(n, "hawk4")},
        {"mouse_shadow2", paleLight},
        {"mouse_shadow3", paleLight},
        {"ground3", ground},
        {"bird_baby20", storyBird({.who = Who::Chick, .closedEyes = true})},
        {"snake_shadow2", from(n, "snake_shadow1")},
        {"spider_shadow1", from(n, "snake_shadow1")},
        {"spider6", from(n, "spider1")},
        {"spider7", from(n, "spider1")},
        {"cat1", cat},
        {"cat_shadow1", from(n, "snake_shadow1")},
        {"bird_male25", storyBird({.who = Who::Hero, .flying = true, .wings = false})},
        {"bird_male25_wing1", wing(Who::Hero, false)},
        {"bird_male25_wing2", wing(Who::Hero, true)},
        {"bird_baby19", storyBird({.who = Who::Chick, .facingLeft = true})},
        {"bird_female18", storyBird({.who = Who::Mate, .facingLeft = true, .blush = true})},
        {"bird_baby18", storyBird({.who = Who::Chick, .closedEyes = true, .blush = true})},
        {"bird_baby21", storyBird({.who = Who::Chick, .flying = true, .wings = false})},
        {"bird_baby21_wing1", wing(Who::Chick, false)},
        {"bird_baby21_wing2", wing(Who::Chick, true)},
        {"bird_baby22", storyBird({.who = Who::Chick, .facingLeft = true, .flying = true, .wings = false})},
        {"bird_baby22_wing1", wing(Who::Chick, false)},
        {"bird_baby22_wing2", wing(Who::Chick, true)},
        {"bird_male26", storyBird({.who = Who::Hero, .facingLeft = true})},
        {"bird_male26_head", head(Who::Hero, true)},
        // Chapter 10: setting off at dawn, home at sunset, the family picture.
        {"bg12", skyOf({0xff8a65, 0xffe0b2, 0xfff176, 0.2, 0.55, 0x6d8b3a, 0x9e9d24, 4, false, 12})},
        {"bg13", skyOf({0x7e57c2, 0xffab91, 0xffcc80, 0.75, 0.6, 0x5d6b2f, 0x8d8f3a, 3, false, 13})},
        {"bg14", skyOf({0xffb74d, 0xfff3e0, 0xfff9c4, 0.5, 0.3, 0x7cb342, 0xc0ca33, 4, false, 14})},
        {"light5", light},
        {"birds1", flock},
        {"birds2", flock},
        {"stone1", stone},
        {"bird_baby23", storyBird({.who = Who::Chick, .flying = true, .wings = false, .blush = true})},
        {"bird_baby23_wing1", wing(Who::Chick, false)},
        {"bird_baby23_wing2", wing(Who::Chick, true)},
        {"bird_baby24", storyBird({.who = Who::Chick, .flying = true, .wings = false})},
        {"bird_baby24_wing1", wing(Who::Chick, false)},
        {"bird_baby24_wing2", wing(Who::Chick, true)},
        {"bird_baby25", storyBird({.who = Who::Chick, .facingLeft = true, .blush = true})},
        {"bird_female19", storyBird({.who = Who::Mate, .facingLeft = true})},
        {"bird_female19_head", head(Who::Mate, true)},
        {"bird_male27", storyBird({.who = Who::Hero, .flying = true, .wings = false})},
        {"bird_male27_wing1", wing(Who::Hero, false)},
        {"bird_male27_wing2", wing(Who::Hero, true)},
        {"bird_baby26", storyBird({.who = Who::Chick, .flying = true, .wings = false})},
        {"bird_baby26_wing1", wing(Who::Chick, false)},
        {"bird_baby26_wing2", wing(Who::Chick, true)},
        {"bird_baby27", storyBird({.who = Who::Chick, .flying = true, .wings = false, .blush = true})},
        {"bird_baby27_wing1", wing(Who::Chick, false)},
        {"bird_baby27_wing2", wing(Who::Chick, true)},
        {"bird_baby28", storyBird({.who = Who::Chick, .flying = true, .wings = false})},
        {"bird_baby28_wing1", wing(Who::Chick, false)},
        {"bird_baby28_wing2", wing(Who::Chick, true)},
        {"bird_female20", storyBird({.who = Who::Mate, .flying = true, .wings = false})},
        {"bird_female20_wing1", wing(Who::Mate, false)},
        {"bird_female20_wing2", wing(Who::Mate, true)},
        {"bird_male28", storyBird({.who = Who::Hero, .flying = true, .wings = false})},
        {"bird_male28_wing1", wing(Who::Hero, false)},
        {"bird_male28_wing2", wing(Who::Hero, true)},
        {"bird_female21", storyBird({.who = Who::Mate, .facingLeft = true, .blush = true})},
        {"bird_baby29", storyBird({.who = Who::Chick, .closedEyes = true, .blush = true})},
    };
    return all;
}

} // namespace chapters
