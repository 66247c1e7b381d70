// Pictures of the main menu in the boxes' look (warm wood, gold rims, the same dark outline): the
// title plate and the info frame, the carousel's arrow and dots, the card lock, the corner buttons
// and the unread badge.
#include "catalog.h"

#include <cairo.h>

#include <cmath>

namespace pictures {
namespace {

using namespace tzdraw;

const Color kWoodDark = Color::hex(0x2e1608), kGold = Color::hex(0xffc14d), kGoldDark = Color::hex(0x9a6a1c);
const Color kCream = Color::hex(0xfff1d0), kInk = Color::hex(0x3a1405);

// The info panel: a wooden rim round a dark board the white texts stand on (laid under the rim,
// whose inside comes cut out).
void drawInfoFrame(Canvas& c) {
    cairo_t* cr = c.cr();
    boxWoodFrame(c, 14, 22);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
    roundedRectPath(cr, {10, 10, c.width() - 20.0, c.height() - 20.0}, 16);
    setColor(cr, Color::hex(0x2a1408, 0.9));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The carousel's arrow, pointing left (the right one is this picture mirrored).
void drawArrow(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    const Point pts[] = {{w - 6, 5}, {8, h / 2}, {w - 6, h - 5}, {w - 16, h / 2}};
    polygonPath(cr, pts);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kWoodDark);
    cairo_set_line_width(cr, 7);
    cairo_stroke_preserve(cr);
    setLinear(cr, {0, 0}, {0, h}, {{0, Color::hex(0xffe59a)}, {1, Color::hex(0xd08a1e)}});
    cairo_fill(cr);
}

void dot(Canvas& c, Color fill) {
    cairo_t* cr = c.cr();
    double r = c.width() / 2.0;
    cairo_arc(cr, r, r, r - 0.5, 0, 2 * M_PI);
    setColor(cr, kWoodDark);
    cairo_fill(cr);
    cairo_arc(cr, r, r, r - 1.5, 0, 2 * M_PI);
    setColor(cr, fill);
    cairo_fill(cr);
}
void drawDotIdle(Canvas& c) {
    dot(c, Color::hex(0xd9c7a0));
}
void drawDotSelected(Canvas& c) {
    dot(c, kGold);
}

// A padlock in brass: the shackle above a body with a keyhole.
void drawLock(Canvas& c) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height(), cx = w / 2;
    double bodyTop = h * 0.42;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (auto [lw, col] : {std::pair{20.0, kWoodDark}, std::pair{11.0, Color::hex(0xc9c2b4)}}) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w * 0.27, bodyTop + 4);
        cairo_line_to(cr, cx - w * 0.27, h * 0.28);
        cairo_arc(cr, cx, h * 0.28, w * 0.27, M_PI, 2 * M_PI);
        cairo_line_to(cr, cx + w * 0.27, bodyTop + 4);
        setColor(cr, col);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    panel(c, {4, bodyTop, w - 8, h - bodyTop - 4},
          {.top = Color::hex(0xffd76a),
           .bottom = kGoldDark,
           .border = kWoodDark,
           .borderWidth = 4,
           .radius = 14});
    double ky = bodyTop + (h - bodyTop) * 0.45;
    cairo_arc(cr, cx, ky, w * 0.09, 0, 2 * M_PI);
    setColor(cr, kInk);
    cairo_fill(cr);
    const Point slot[] = {{cx - w * 0.05, ky},
                          {cx + w * 0.05, ky},
                          {cx + w * 0.08, ky + h * 0.17},
                          {cx - w * 0.08, ky + h * 0.17}};
    polygonPath(cr, slot);
    cairo_fill(cr);
}

// Glyphs of the corner buttons, dark under light like the boxes' own.
template <class Path> void twoTone(cairo_t* cr, double r, Path path, double dark = 0.3, double light = 0.16) {
    for (auto [w, col] : {std::pair{r * dark, kInk}, std::pair{r * light, kCream}}) {
        cairo_new_path(cr);
        path();
        setColor(cr, col);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }
}

void gearGlyph(cairo_t* cr, double cx, double cy, double r) {
    twoTone(cr, r, [&] {
        for (int i = 0; i < 8; ++i) {
            double a = i * M_PI / 4;
            cairo_move_to(cr, cx + std::cos(a) * r * 0.28, cy + std::sin(a) * r * 0.28);
            cairo_line_to(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5);
        }
    });
    twoTone(
        cr, r, [&] { cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI); }, 0.22, 0.1);
}

// A speech bubble with three dots: what the other players say.
void bubbleGlyph(cairo_t* cr, double cx, double cy, double r) {
    twoTone(
        cr, r,
        [&] {
            ellipsePath(cr, cx, cy - r * 0.06, r * 0.48, r * 0.34);
            cairo_move_to(cr, cx - r * 0.2, cy + r * 0.26);
            cairo_line_to(cr, cx - r * 0.34, cy + r * 0.46);
            cairo_line_to(cr, cx, cy + r * 0.28);
        },
        0.2, 0.09);
    for (int i = -1; i <= 1; ++i) {
        cairo_arc(cr, cx + i * r * 0.2, cy - r * 0.06, r * 0.065, 0, 2 * M_PI);
        setColor(cr, kCream);
        cairo_fill(cr);
    }
}

// Three joined circles: the maker's page to share.
void shareGlyph(cairo_t* cr, double cx, double cy, double r) {
    const Point p[] = {{cx + r * 0.3, cy - r * 0.32}, {cx - r * 0.32, cy}, {cx + r * 0.3, cy + r * 0.32}};
    twoTone(
        cr, r,
        [&] {
            cairo_move_to(cr, p[0].x, p[0].y);
            cairo_line_to(cr, p[1].x, p[1].y);
            cairo_line_to(cr, p[2].x, p[2].y);
        },
        0.18, 0.08);
    for (const auto& q : p) {
        cairo_arc(cr, q.x, q.y, r * 0.16, 0, 2 * M_PI);
        setColor(cr, kInk);
        cairo_fill(cr);
        cairo_arc(cr, q.x, q.y, r * 0.1, 0, 2 * M_PI);
        setColor(cr, kCream);
        cairo_fill(cr);
    }
}

void drawBtnSetting(Canvas& c) {
    boxRoundButton(c, Color::hex(0xf7b545), Color::hex(0xb0621a), gearGlyph);
}
void drawBtnActivity(Canvas& c) {
    boxRoundButton(c, Color::hex(0x8fd14f), Color::hex(0x3f7f1a), bubbleGlyph);
}
void drawBtnPage(Canvas& c) {
    boxRoundButton(c, Color::hex(0x6fb4f0), Color::hex(0x2a5f9e), shareGlyph);
}

// The unread badge: a red disc in a cream and dark rim, for the white count.
void drawBadge(Canvas& c) {
    cairo_t* cr = c.cr();
    double r = c.width() / 2.0;
    cairo_arc(cr, r, r, r - 1, 0, 2 * M_PI);
    setColor(cr, kWoodDark);
    cairo_fill(cr);
    cairo_arc(cr, r, r, r - 3.5, 0, 2 * M_PI);
    setColor(cr, kCream);
    cairo_fill(cr);
    cairo_arc(cr, r, r, r - 6, 0, 2 * M_PI);
    setRadial(cr, {r - 4, r - 4}, 0, r, {{0, Color::hex(0xff7a5c)}, {1, Color::hex(0xc21f12)}});
    cairo_fill(cr);
}

const Picture kPictures[] = {
    {"images/frame_title3.png", 413, 113, boxTitlePlate},
    {"images/frame2.png", 384, 125, drawInfoFrame},
    {"images/button/btn_prev.png", 44, 65, drawArrow},
    {"images/dot1.png", 7, 7, drawDotIdle},
    {"images/dot2.png", 7, 7, drawDotSelected},
    {"images/lock.png", 107, 141, drawLock},
    {"images/button/btn_setting.png", 84, 85, drawBtnSetting},
    {"images/button/btn_activity.png", 84, 85, drawBtnActivity},
    {"images/button/btn_fb.png", 84, 85, drawBtnPage},
    {"activity/images/bade.png", 45, 45, drawBadge},
};

} // namespace

std::span<const Picture> menuPictures() {
    return kPictures;
}

} // namespace pictures
