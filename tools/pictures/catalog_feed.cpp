// The activity feed's pictures: the default avatar, the loading ring, the like thumbs and the play
// icon of video previews (the unread badge is the menu's); and the loopback services' photo of a
// nest and a video thumbnail, which their seeded topics link to.
#include "catalog.h"

#include <cairo.h>

namespace pictures {
namespace {

using namespace tzdraw;

constexpr unsigned kFeedBlue = 0x0098df;

// A grey head and shoulders on a lighter disc.
void drawNoAvatar(Canvas& c) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    setColor(cr, Color::hex(0xd6d6d6));
    ellipsePath(cr, w / 2, h / 2, w / 2, h / 2);
    cairo_fill(cr);
    cairo_save(cr);
    ellipsePath(cr, w / 2, h / 2, w / 2, h / 2);
    cairo_clip(cr);
    setColor(cr, Color::hex(0x8c8c8c));
    ellipsePath(cr, w / 2, h * 0.4, w * 0.19, h * 0.2);
    cairo_fill(cr);
    ellipsePath(cr, w / 2, h * 0.98, w * 0.36, h * 0.32);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A ring in the feed's blue with a gap and a darker head, so its turning shows.
void drawLoading(Canvas& c) {
    double w = c.width(), h = c.height(), r = w * 0.38;
    cairo_t* cr = c.cr();
    cairo_set_line_width(cr, w * 0.12);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, Color::hex(kFeedBlue, 0.45));
    cairo_arc(cr, w / 2, h / 2, r, 0.5, 3.6);
    cairo_stroke(cr);
    setColor(cr, Color::hex(kFeedBlue));
    cairo_arc(cr, w / 2, h / 2, r, 3.6, 5.6);
    cairo_stroke(cr);
}

// A thumb up: the fist and the raised thumb.
void thumbPath(cairo_t* cr, double w, double h) {
    cairo_new_path(cr);
    cairo_move_to(cr, w * 0.08, h * 0.42);
    cairo_line_to(cr, w * 0.26, h * 0.42);
    cairo_line_to(cr, w * 0.26, h * 0.94);
    cairo_line_to(cr, w * 0.08, h * 0.94);
    cairo_close_path(cr);
    cairo_move_to(cr, w * 0.32, h * 0.44);
    cairo_line_to(cr, w * 0.48, h * 0.1);
    cairo_curve_to(cr, w * 0.58, h * 0.02, w * 0.66, h * 0.12, w * 0.6, h * 0.36);
    cairo_line_to(cr, w * 0.86, h * 0.36);
    cairo_curve_to(cr, w * 0.96, h * 0.38, w * 0.96, h * 0.5, w * 0.9, h * 0.54);
    cairo_line_to(cr, w * 0.84, h * 0.86);
    cairo_curve_to(cr, w * 0.82, h * 0.93, w * 0.78, h * 0.94, w * 0.72, h * 0.94);
    cairo_line_to(cr, w * 0.32, h * 0.94);
    cairo_close_path(cr);
}

void drawLike(Canvas& c) {
    cairo_t* cr = c.cr();
    thumbPath(cr, c.width(), c.height());
    setColor(cr, Color::hex(kFeedBlue));
    cairo_fill(cr);
}

void drawDislike(Canvas& c) {
    cairo_t* cr = c.cr();
    thumbPath(cr, c.width(), c.height());
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, Color::hex(0xa0a0a0));
    cairo_stroke(cr);
}

// A white triangle in a dark translucent circle.
void drawPlayVideo(Canvas& c) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    setColor(cr, Color::hex(0x000000, 0.55));
    ellipsePath(cr, w / 2, h / 2, w * 0.48, h * 0.48);
    cairo_fill(cr);
    setColor(cr, Color::hex(0xffffff, 0.9));
    cairo_set_line_width(cr, w * 0.04);
    ellipsePath(cr, w / 2, h / 2, w * 0.46, h * 0.46);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.4, h * 0.3);
    cairo_line_to(cr, w * 0.72, h * 0.5);
    cairo_line_to(cr, w * 0.4, h * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A nest with three eggs in a tree fork against the sky: what a player might post.
void drawNestPhoto(Canvas& c) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.66, 0.9);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.78, 0.9, 0.97);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    setColor(cr, Color::hex(0x6b4a2b));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, h * 0.09);
    cairo_move_to(cr, w * 0.1, h);
    cairo_line_to(cr, w * 0.5, h * 0.7);
    cairo_line_to(cr, w * 0.92, h * 0.35);
    cairo_stroke(cr);
    setColor(cr, Color::hex(0x9c7443));
    ellipsePath(cr, w * 0.5, h * 0.62, w * 0.2, h * 0.12);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        setColor(cr, Color::hex(i == 1 ? 0xd9efe9 : 0xc6e3dc));
        ellipsePath(cr, w * (0.43 + 0.07 * i), h * 0.53, w * 0.04, h * 0.075);
        cairo_fill(cr);
    }
    setColor(cr, Color::hex(0x7a5530));
    cairo_set_line_width(cr, h * 0.012);
    for (int i = 0; i < 7; ++i) {
        cairo_move_to(cr, w * (0.32 + 0.05 * i), h * 0.6);
        cairo_line_to(cr, w * (0.36 + 0.05 * i), h * 0.68);
    }
    cairo_stroke(cr);
}

// A video's still: a bird in flight over dark cave walls, with a strip of light at the exit.
void drawVideoThumb(Canvas& c) {
    double w = c.width(), h = c.height();
    cairo_t* cr = c.cr();
    setColor(cr, Color::hex(0x1d2a36));
    cairo_paint(cr);
    setColor(cr, Color::hex(0xf3d58a));
    ellipsePath(cr, w * 0.85, h * 0.5, w * 0.09, h * 0.3);
    cairo_fill(cr);
    setColor(cr, Color::hex(0x3d4f5e));
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, w * 0.3, h * 0.3, w * 0.6, h * 0.05, w, h * 0.15);
    cairo_line_to(cr, w, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 0, h);
    cairo_curve_to(cr, w * 0.35, h * 0.7, w * 0.65, h * 0.95, w, h * 0.85);
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_fill(cr);
    setColor(cr, Color::hex(0xe8e2d0));
    cairo_move_to(cr, w * 0.3, h * 0.5);
    cairo_curve_to(cr, w * 0.36, h * 0.36, w * 0.42, h * 0.38, w * 0.45, h * 0.5);
    cairo_curve_to(cr, w * 0.48, h * 0.38, w * 0.54, h * 0.36, w * 0.6, h * 0.5);
    cairo_curve_to(cr, w * 0.52, h * 0.45, w * 0.47, h * 0.5, w * 0.45, h * 0.56);
    cairo_curve_to(cr, w * 0.43, h * 0.5, w * 0.38, h * 0.45, w * 0.3, h * 0.5);
    cairo_fill(cr);
}

const Picture kFeed[] = {
    {"fake_services/photos/nest.png", 480, 270, drawNestPhoto},
    {"fake_services/photos/thumb.png", 480, 360, drawVideoThumb},
    {"activity/images/no_avatar.png", 100, 100, drawNoAvatar},
    {"activity/images/iconloading.png", 60, 60, drawLoading},
    {"activity/images/btnlike.png", 60, 53, drawLike},
    {"activity/images/btndislike.png", 60, 53, drawDislike},
    {"activity/images/iconplayvideo.png", 100, 100, drawPlayVideo},
};

} // namespace

std::span<const Picture> feedPictures() {
    return kFeed;
}

} // namespace pictures
