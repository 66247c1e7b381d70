// Canvas, colours, gradients and panels of the drawing library.
#include "tzdraw.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tzdraw {

// Keeps a Cairo image surface and its context as the drawing target, and supplies the colours,
// seeded random numbers, gradients, paths and panels used on it. The path functions append to the
// current path and leave filling, stroking or clipping to the caller. The gradient setters replace
// the context's source, so they must run before the paint or fill that uses them. Reading back
// goes through a flush first, and then the premultiplied pixels are encoded or converted.
Color Color::hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Interpolates each channel, alpha included, in a straight line: t = 0 gives this colour and t = 1
// gives o. t is not clamped, so values outside 0..1 extrapolate.
Color Color::mix(const Color& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

// A SplitMix64 step: the state advances by a fixed odd constant and only the returned copy is
// scrambled. Equal seeds give equal sequences, so adding or removing a draw changes everything
// drawn after it.
uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
    // The top 53 bits fill a double's mantissa exactly, and scaling by 2^-53 puts the factor in 0
    // up to but not including 1.
    return lo + (hi - lo) * double(next() >> 11) * 0x1.0p-53;
}

int Rng::range(int lo, int hi) {
    // Both ends are included: range(1, 6) takes a remainder of 0..5 and adds 1. hi must not be
    // below lo, since hi = lo - 1 makes the divisor zero.
    return lo + int(next() % uint64_t(hi - lo + 1));
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), cr_(cairo_create(surface_)) {
    // Cairo returns error objects instead of null, and a context made on a failed surface carries
    // that surface's error, so this one check covers both.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "tzdraw: cannot make a %dx%d canvas\n", width, height);
        std::abort(); // out of memory or a nonsense size: nothing sensible to draw on
    }
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Cairo hands over the PNG in pieces, so each call must append to the vector passed as closure.
static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<uint8_t> Canvas::jpeg(int quality) const {
    // Pending drawing has to reach the image memory before it is read directly.
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    // The error manager must be set before jpeg_create_compress, which can already report through
    // it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate and grow the memory itself. The pointer
    // and size are final only after jpeg_finish_compress, and the buffer is then ours to free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width_);
    info.image_height = JDIMENSION(height_);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space and overwrite the quantisation tables, so this
    // comes after the former and before the quality.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width_) * 3);
    while (info.next_scanline < info.image_height) {
        // Cairo keeps native-endian ARGB.
        const uint32_t* px =
            reinterpret_cast<const uint32_t*>(data + size_t(info.next_scanline) * size_t(stride));
        for (int x = 0; x < width_; ++x) {
            // Alpha is dropped and the premultiplied colour kept, so see-through areas look as if
            // laid over black: half-transparent white, 0x80808080, becomes grey 128.
            row[size_t(x) * 3] = uint8_t(px[x] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(px[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(px[x]);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

std::vector<uint8_t> Canvas::png() const {
    cairo_surface_flush(surface_);
    std::vector<uint8_t> bytes;
    // A failed write may leave part of a file behind; clearing it makes an empty result mean
    // failure.
    if (cairo_surface_write_to_png_stream(surface_, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        bytes.clear();
    return bytes;
}

Color Canvas::pixel(int x, int y) const {
    cairo_surface_flush(surface_);
    // x and y must lie inside the canvas, as they index the memory directly. The stride is in
    // bytes, so the row is found before the cast to pixels.
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    double a = (v >> 24) / 255.0;
    // Fully transparent pixels hold no colour to recover, and dividing by their alpha would be a
    // division by zero.
    if (a == 0) return {0, 0, 0, 0};
    // Undoes the premultiplication: 0x80400000 stores red 64 with alpha 128, which gives red 0.5.
    return {((v >> 16) & 0xff) / 255.0 / a, ((v >> 8) & 0xff) / 255.0 / a, (v & 0xff) / 255.0 / a, a};
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

static void useStops(cairo_t* cr, cairo_pattern_t* p, std::initializer_list<Stop> stops) {
    for (const Stop& s : stops)
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
    // The context takes its own reference to the pattern, so the destroy below gives up only the
    // one received from the caller.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void setLinear(cairo_t* cr, Point from, Point to, std::initializer_list<Stop> stops) {
    useStops(cr, cairo_pattern_create_linear(from.x, from.y, to.x, to.y), stops);
}

void setRadial(cairo_t* cr, Point centre, double r0, double r1, std::initializer_list<Stop> stops) {
    useStops(cr, cairo_pattern_create_radial(centre.x, centre.y, r0, centre.x, centre.y, r1), stops);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    // The radius is held to half the shorter side so that corners cannot overlap: a 100x20 box
    // with radius 30 gets 10 and round ends. Width and height must not be negative, or clamp's
    // bounds would be reversed.
    double rad = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    // Without a new sub-path the first arc would be joined by a line to any earlier current point.
    // Cairo draws the straight sides itself by linking one arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.x + r.w - rad, r.y + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, r.x + r.w - rad, r.y + r.h - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, r.x + rad, r.y + r.h - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
    // The scale applies only while the unit circle is added. Restoring it keeps the path but lets
    // a later stroke have an even width.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void polygonPath(cairo_t* cr, std::span<const Point> points) {
    if (points.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i)
        cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

void fillVertical(Canvas& c, const Color& top, const Color& bottom) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    setLinear(cr, {0, 0}, {0, double(c.height())}, {{0, top}, {1, bottom}});
    cairo_paint(cr);
    cairo_restore(cr);
}

void glow(Canvas& c, Point centre, double radius, const Color& color) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    setRadial(cr, centre, 0, radius,
              {{0, color}, {0.45, color.withAlpha(color.a * 0.45)}, {1, color.withAlpha(0)}});
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void panel(Canvas& c, const Rect& r, const PanelStyle& s) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // A stroke is centred on its path, so the body is inset by half the border to keep the border
    // inside r. With a 100x50 box at the origin, border 4 and shadow 6, the body is 96x40 at (2,
    // 2) and its shadow ends at y = 48.
    double half = s.border.a > 0 ? s.borderWidth / 2 : 0;
    Rect body{r.x + half, r.y + half, r.w - 2 * half, r.h - 2 * half - s.shadow};
    if (s.shadow > 0) {
        roundedRectPath(cr, {body.x, body.y + s.shadow, body.w, body.h}, s.radius);
        setColor(cr, s.shadowColor);
        cairo_fill(cr);
    }
    roundedRectPath(cr, body, s.radius);
    setLinear(cr, {0, body.y}, {0, body.y + body.h}, {{0, s.top}, {1, s.bottom}});
    cairo_fill_preserve(cr);
    if (s.gloss) {
        cairo_save(cr);
        // Clips the gloss to the body; the path is then cleared so that only the band gets filled.
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        Rect band{body.x + s.borderWidth, body.y + s.borderWidth, body.w - 2 * s.borderWidth, body.h * 0.45};
        roundedRectPath(cr, band, std::max(0.0, s.radius - s.borderWidth));
        setLinear(cr, {0, band.y}, {0, band.y + band.h},
                  {{0, Color{1, 1, 1, 0.45}}, {1, Color{1, 1, 1, 0.05}}});
        cairo_fill(cr);
        cairo_restore(cr);
        // Restoring the state does not bring back the path, so the body outline is built again for
        // the border stroke.
        roundedRectPath(cr, body, s.radius);
    }
    if (s.border.a > 0 && s.borderWidth > 0) {
        setColor(cr, s.border);
        cairo_set_line_width(cr, s.borderWidth);
        cairo_stroke(cr);
    }
    // With no border drawn, the preserved body path would otherwise leak into the caller's next
    // shape.
    cairo_new_path(cr);
    cairo_restore(cr);
}

void button(Canvas& c, const Rect& r, std::string_view text, const ButtonStyle& style) {
    panel(c, r, style.panel);
    TextStyle t = style.text;
    t.x = r.cx();
    // Leaves the shadow strip out, so the text is centred on the body: height 50 and shadow 6 put
    // it 22 below the top.
    t.y = r.y + (r.h - style.panel.shadow) / 2;
    t.align = TextStyle::Align::Center;
    t.middle = true;
    label(c, text, t);
}

} // namespace tzdraw
