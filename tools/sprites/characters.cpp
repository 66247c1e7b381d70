// The twelve characters: fixed sheet facts and how each is drawn. Every figure is drawn around the
// origin at a nominal size; the packer's box decides the final scale.
#include <cairo.h>

#include <cmath>

#include "sprites.h"

namespace sprites {
namespace {
using namespace tzdraw;

// Wing pose for frame `i` of `n`: up and back down once per loop, so a run that plays some
// drawings backwards lands on the same poses.
double flapPose(int i, int n) {
    // The cast forces floating-point division; with plain ints any i below n would give 0. With n
    // = 20, frame 5 gives 0.5, frame 10 gives 1 and frame 15 gives 0.5 again, so frames i and n -
    // i share a pose. n must not be zero.
    double t = static_cast<double>(i) / n;
    return t < 0.5 ? 2 * t : 2 - 2 * t;
}

// The one pose drives both the wings and the bob, so the two cannot drift apart. The bob is 0 with
// the wings at either extreme and -4 at half way; y grows downwards, so negative lifts the body,
// twice per loop.
void flier(Canvas& c, int i, int n, Color body, Color belly, Color beak) {
    double pose = flapPose(i, n);
    // The body rises a little as the wings beat down, so the flight has some weight to it.
    double bob = std::sin(pose * M_PI) * -4;
    bird(c, {.at = {0, bob}, .size = 100, .body = body, .belly = belly, .beak = beak, .wing = pose});
}

// Paints the current path and then outlines it. The fill has to preserve the path for the stroke,
// and the stroke then clears it, so the next shape starts clean. The outline colour and the width
// stay set on the context afterwards.
void fillLine(cairo_t* cr, Color fill, Color line, double width) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A bat: furry body, big ears and scalloped membrane wings that beat up and down.
void bat(Canvas& c, int i, int n) {
    cairo_t* cr = c.cr();
    Color body = Color::hex(0x4a3b5c), wing = Color::hex(0x6b5582), line = Color::hex(0x1f1728);
    // The pose 0..1 is stretched to -1..1 so the wings swing equally far above and below the
    // shoulder.
    double pose = flapPose(i, n), lift = (pose - 0.5) * 2; // -1 down .. 1 up
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Multiplying x by `side` mirrors one outline into both wings. They come first so that the
    // body is painted over their roots.
    for (double side : {-1.0, 1.0}) {
        // The tip travels further than the middle, which bends the wing: at pose 1 they stand at
        // -55 and -30, at pose 0 at 55 and 30.
        double tipY = -lift * 55, midY = -lift * 30;
        cairo_move_to(cr, side * 10, -8);
        cairo_curve_to(cr, side * 35, midY - 20, side * 70, tipY - 20, side * 95, tipY);
        // Scalloped trailing edge between the finger bones.
        cairo_curve_to(cr, side * 80, tipY + 18, side * 70, tipY + 22, side * 62, midY + 20);
        cairo_curve_to(cr, side * 52, midY + 28, side * 40, midY + 30, side * 34, midY + 22);
        // The last curve returns to a root that ignores the pose, so the wing stays attached while
        // the rest of it moves.
        cairo_curve_to(cr, side * 26, 22, side * 16, 24, side * 8, 12);
        cairo_close_path(cr);
        fillLine(cr, wing, line, 3);
        // Finger bones run part of the way out, their height blended between middle and tip by the
        // same fraction f. For f = 0.45 the end lies at x = 48.25. Both lines gather in one path
        // and share the stroke after the loop.
        for (double f : {0.45, 0.7}) {
            cairo_move_to(cr, side * 10, -6);
            cairo_line_to(cr, side * (10 + 85 * f), tipY * f + midY * (1 - f) + 12 * f);
        }
        setColor(cr, line.withAlpha(0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The ears also go down before the body, which is painted over where they join.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 4, -22);
        cairo_line_to(cr, side * 14, -46);
        cairo_line_to(cr, side * 17, -18);
        cairo_close_path(cr);
        fillLine(cr, body, line, 3);
    }
    ellipsePath(cr, 0, 0, 18, 26);
    fillLine(cr, body, line, 3);
    ellipsePath(cr, 0, 6, 10, 14);
    setColor(cr, body.lighter(0.25));
    cairo_fill(cr);
    eye(c, {-7, -12}, 5, {0, 0.3});
    eye(c, {7, -12}, 5, {0, 0.3});
    // Two small fangs.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * 3, -2);
        cairo_line_to(cr, side * 5, 5);
        cairo_line_to(cr, side * 7, -2);
        cairo_close_path(cr);
        setColor(cr, Color::hex(0xffffff));
        cairo_fill(cr);
    }
}

// A flying reptile: a bird's body with a long beak and a crest swept back.
void pterosaur(Canvas& c, int i, int n) {
    cairo_t* cr = c.cr();
    // The same pose and bob as in flier(). The bob has to be added to the y of every crest and
    // beak point too, or they would come loose from the body that bird() draws at that height.
    double pose = flapPose(i, n), bob = std::sin(pose * M_PI) * -4;
    cairo_move_to(cr, 24, -18 + bob);
    cairo_line_to(cr, -8, -44 + bob);
    cairo_line_to(cr, 14, -26 + bob);
    cairo_close_path(cr);
    fillLine(cr, Color::hex(0xc0563a), Color::hex(0x5a2414), 3);
    // The long beak is laid down before the bird, so its blunt end at x = 50 is under whatever
    // bird() paints there. It shares its fill colour with the beak given to bird().
    cairo_move_to(cr, 50, -10 + bob);
    cairo_line_to(cr, 92, -2 + bob);
    cairo_line_to(cr, 50, 4 + bob);
    cairo_close_path(cr);
    fillLine(cr, Color::hex(0xd9c38a), Color::hex(0x6b5a2c), 3);
    bird(c, {.at = {0, bob},
             .size = 100,
             .body = Color::hex(0x5f9e55),
             .belly = Color::hex(0xc9e3a3),
             .beak = Color::hex(0xd9c38a),
             .wing = pose});
}

// A scorpion: segmented body, pincers in front and the stinger curled over its back.
void scorpion(Canvas& c, int i, int n) {
    cairo_t* cr = c.cr();
    // Position in the walk loop. The motions below run through whole sine cycles as t goes from 0
    // to 1, so the last frame leads back into the first without a jump.
    double t = static_cast<double>(i) / n;
    Color body = Color::hex(0x8a3b1d), light = Color::hex(0xc9703f), line = Color::hex(0x3a1408);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int leg = 0; leg < 4; ++leg) {
        // Neighbouring legs are a quarter cycle apart: at t = 0 the four swings are 0, 6, 0 and
        // -6. The hip stays put while knee and foot shift together.
        double x = -24 + leg * 14, swing = std::sin((t + leg * 0.25) * 2 * M_PI) * 6;
        cairo_move_to(cr, x, 4);
        cairo_line_to(cr, x - 6 + swing, 16);
        cairo_line_to(cr, x - 10 + swing, 30);
        setColor(cr, line);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // Tail: segments rising over the back to the stinger; it sways with the walk.
    double sway = std::sin(t * 2 * M_PI) * 4;
    double pts[][2] = {{-30, -2}, {-46, -12}, {-54, -30}, {-50, -50}, {-36, -62}, {-18, -60}};
    // The sway grows along the tail: none at the root (k = 0), three fifths at k = 3 and the full
    // amount at k = 5. The segments shrink on the way, and later ones overlap earlier ones.
    for (int k = 0; k < 6; ++k) {
        ellipsePath(cr, pts[k][0] + sway * k / 5, pts[k][1], 9 - k * 0.5, 8 - k * 0.4);
        fillLine(cr, k % 2 ? body : light, line, 2.5);
    }
    // The stinger takes the full sway, like the last segment it sits on; a smaller share would
    // tear it off the tail.
    cairo_move_to(cr, -12 + sway, -60);
    cairo_line_to(cr, -2 + sway, -52);
    cairo_line_to(cr, -12 + sway, -50);
    cairo_close_path(cr);
    fillLine(cr, Color::hex(0x2a1a10), line, 2);
    // The body follows the legs and tail so that it covers the points where they start.
    ellipsePath(cr, -8, 0, 30, 13);
    fillLine(cr, body, line, 3);
    for (double side : {-1.0, 1.0}) {
        // The claws open and shut twice per walk loop. The gap runs from 1 to 7, so the fingers
        // never meet or cross, and as it does not depend on `side`, both claws move together.
        double open = 4 + 3 * std::sin(t * 4 * M_PI);
        cairo_move_to(cr, 18, side * 4);
        cairo_line_to(cr, 34, side * 10);
        setColor(cr, line);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        ellipsePath(cr, 42, side * 10, 10, 7);
        fillLine(cr, light, line, 2.5);
        cairo_move_to(cr, 50, side * 10);
        cairo_line_to(cr, 60, side * (10 + open));
        cairo_move_to(cr, 50, side * 10);
        cairo_line_to(cr, 60, side * (10 - open));
        // Only the width is set here: fillLine() has just left the outline colour as the source,
        // and the fingers rely on it.
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    eye(c, {14, -6}, 3.5, {0.4, 0});
}

// A spider: round abdomen, small head and eight jointed legs stepping in two alternating sets.
void spider(Canvas& c, int i, int n) {
    cairo_t* cr = c.cr();
    double t = static_cast<double>(i) / n;
    Color body = Color::hex(0x2d2433), mark = Color::hex(0xb83a3a), line = Color::hex(0x0e0a12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int leg = 0; leg < 4; ++leg) {
        for (double side : {-1.0, 1.0}) {
            // Odd legs run half a cycle behind even ones, and one side a quarter cycle ahead of
            // the other, so the two legs of a pair do not hide each other. At t = 0, leg 1 on the
            // positive side is at 0.75 of its cycle.
            double phase = (t + (leg % 2) * 0.5 + (side > 0 ? 0.25 : 0)) * 2 * M_PI;
            // Clamping the sine at 0 keeps a foot down for half of its cycle and raises it for the
            // other half. Reach grows from 18 for the front leg to 42 for the rear one.
            double reach = 18 + leg * 8, lift = std::max(0.0, std::sin(phase)) * 8,
                   swing = std::cos(phase) * 6;
            double bx = 10 - leg * 6;
            cairo_move_to(cr, bx, 0);
            // Legs 0 and 1 lean forwards, 2 and 3 backwards. For leg 0, before lift and swing, the
            // knee is at (20.8, -30) and the foot at (28, 28).
            cairo_line_to(cr, bx + side * 0 + (leg < 2 ? 1 : -1) * reach * 0.6 + swing, -30 - lift);
            cairo_line_to(cr, bx + (leg < 2 ? 1 : -1) * reach + swing * 1.5, 28 - lift * 0.3);
            setColor(cr, line);
            // Both legs of a pair share the same hip and reach; phase and this thickness are what
            // tell them apart. The thicker one is drawn second and so lies in front.
            cairo_set_line_width(cr, side > 0 ? 4.5 : 3.5);
            cairo_stroke(cr);
        }
    }
    ellipsePath(cr, -14, -2, 26, 22);
    fillLine(cr, body, line, 3);
    // The red hourglass on its back.
    cairo_move_to(cr, -22, -12);
    // The outline passes through (-14, -2) twice, which pinches it into two triangles touching at
    // that point.
    cairo_line_to(cr, -6, -12);
    cairo_line_to(cr, -14, -2);
    cairo_line_to(cr, -6, 8);
    cairo_line_to(cr, -22, 8);
    cairo_line_to(cr, -14, -2);
    cairo_close_path(cr);
    setColor(cr, mark);
    cairo_fill(cr);
    ellipsePath(cr, 18, 2, 13, 11);
    fillLine(cr, body, line, 3);
    eye(c, {22, -2}, 4, {0.4, 0});
    eye(c, {14, -3}, 3.5, {0.4, 0});
}

// Works on a copy, so the shared style stays as it was and only the step differs from frame to
// frame.
void walker(Canvas& c, int i, int n, const CritterStyle& base) {
    CritterStyle s = base;
    s.step = static_cast<double>(i) / n;
    critter(c, s);
}

std::vector<Character> build() {
    std::vector<Character> v;
    // Each of these helpers returns a drawing function that holds its colours by value, since it
    // is called long after build() has returned. The box parameter is left unnamed because the
    // figure is drawn at its nominal size whatever the box.
    auto fly = [](Color body, Color belly, Color beak) {
        return [=](Canvas& c, const Rect&, int i, int n) { flier(c, i, n, body, belly, beak); };
    };
    auto walk = [](CritterStyle s) {
        return [=](Canvas& c, const Rect&, int i, int n) { walker(c, i, n, s); };
    };
    // The values are positional: two neighbouring integers swapped would still compile, so keep
    // their order when adding a character.
    v.push_back({"images/sheetcharacter/birdmale_color_sheet",
                 20,
                 "Armature-fly_",
                 644,
                 601,
                 1732,
                 1725,
                 true,
                 {},
                 {},
                 fly(Color::hex(0xe8472e), Color::hex(0xf6c65b), Color::hex(0xf4a21c))});
    v.push_back({"images/sheetcharacter/birdfemale_color_sheet",
                 20,
                 "Armature-fly_",
                 628,
                 588,
                 1946,
                 1474,
                 true,
                 {},
                 {},
                 fly(Color::hex(0xc9774a), Color::hex(0xf3dcb0), Color::hex(0xe9a23b))});
    v.push_back({"images/sheetcharacter/birdbaby_color_sheet",
                 20,
                 "Armature-fly_",
                 282,
                 278,
                 1024,
                 1024,
                 false,
                 {{12, 10}, {13, 9}, {14, 8}, {15, 7}, {16, 6}},
                 {},
                 fly(Color::hex(0xf2cf4a), Color::hex(0xfff1b8), Color::hex(0xf08a24))});
    // Adapts a plain drawing function to the same signature as the helpers above.
    auto custom = [](void (*f)(Canvas&, int, int)) {
        return [f](Canvas& c, const Rect&, int i, int n) { f(c, i, n); };
    };
    // The only entry that goes on past its drawing function, with a Packed value.
    v.push_back({"images/boots/bat_color_sheet",
                 21,
                 "Armature_fly_",
                 635,
                 501,
                 1767,
                 1935,
                 true,
                 {{12, 10}, {13, 9}},
                 EmptyFrame{6357110, 6357110, -12714217, -12714217},
                 custom(bat),
                 Packed{2, 2, 613, 313, 22, 0}});
    v.push_back({"images/boots/cat_color_sheet",
                 21,
                 "Armature_walk_",
                 598,
                 271,
                 1786,
                 1797,
                 true,
                 {},
                 {},
                 walk({.length = 100,
                       .height = 44,
                       .body = Color::hex(0xe0913a),
                       .belly = Color::hex(0xf8e3c0),
                       .legs = 4,
                       .tail = 0.8,
                       .ears = 0.7})});
    v.push_back({"images/boots/dino_color_sheet",
                 21,
                 "Armature_fly_",
                 539,
                 538,
                 1941,
                 2002,
                 true,
                 {},
                 {},
                 custom(pterosaur)});
    v.push_back({"images/boots/gecko_color_sheet",
                 15,
                 "Armature_walk_",
                 600,
                 218,
                 1796,
                 948,
                 true,
                 {},
                 {},
                 walk({.length = 100,
                       .height = 30,
                       .body = Color::hex(0x7fbf3f),
                       .belly = Color::hex(0xd9f0a8),
                       .legs = 4,
                       .tail = 1.0})});
    // The hawk shares flier() with the three birds above and is told apart only by its colours.
    v.push_back({"images/boots/hawk_color_sheet",
                 21,
                 "Armature_fly_",
                 436,
                 457,
                 970,
                 1943,
                 true,
                 {{12, 10}, {13, 9}, {14, 8}, {15, 7}, {16, 6}, {17, 5}},
                 EmptyFrame{2, 2, -1, -1},
                 fly(Color::hex(0x8b5a2b), Color::hex(0xe8d7b0), Color::hex(0xf2c230))});
    v.push_back({"images/boots/mouse_color_sheet",
                 21,
                 "Armature_walk_",
                 661,
                 358,
                 1902,
                 1922,
                 true,
                 {},
                 EmptyFrame{7864434, 7864434, -15728865, -15728865},
                 walk({.length = 90,
                       .height = 44,
                       .body = Color::hex(0x9a9a9a),
                       .belly = Color::hex(0xf1c9c9),
                       .legs = 4,
                       .tail = 1.0,
                       .ears = 1.0})});
    v.push_back({"images/boots/scorpion_color_sheet",
                 31,
                 "Armature_walk_",
                 352,
                 352,
                 2034,
                 1978,
                 true,
                 {},
                 {},
                 custom(scorpion)});
    // The snake goes through walker() too: with no legs and no tail, the step is all that changes
    // between its frames.
    v.push_back({"images/boots/snake_color_sheet",
                 10,
                 "Armature_creep_",
                 514,
                 338,
                 1916,
                 996,
                 true,
                 {},
                 {},
                 walk({.length = 120,
                       .height = 30,
                       .body = Color::hex(0x4f8a3a),
                       .belly = Color::hex(0xe3d46a),
                       .legs = 0,
                       .tail = 0})});
    v.push_back({"images/boots/spider_color_sheet",
                 14,
                 "Armature-walk_",
                 620,
                 484,
                 1024,
                 2048,
                 false,
                 {},
                 {},
                 custom(spider)});
    return v;
}
} // namespace

// Built on the first call and kept until the program ends, so references to the list or its
// entries stay valid.
const std::vector<Character>& characters() {
    static const std::vector<Character> all = build();
    return all;
}

// Finds a character by the last part of its path: "bat" matches "images/boots/bat_color_sheet".
// The result holds its own copy of the drawing function and passes an empty box, which works
// because none of the drawing functions above reads it. One that did would need a real box here.
Figure figureOf(const std::string& cast) {
    for (const Character& c : characters()) {
        std::string name = c.module.substr(c.module.rfind('/') + 1);
        if (name == cast + "_color_sheet")
            return [draw = c.draw](tzdraw::Canvas& canvas, int i, int n) { draw(canvas, {}, i, n); };
    }
    // An unknown name gives an empty Figure, so callers must test the result before drawing with
    // it.
    return nullptr;
}

} // namespace sprites
