// A sheet of sample lines in each font, laid out from the shipped descriptor and picture the way the
// game's bitmap text does (frame after frame, `base` between letters, `space` for a space), so
// what it shows is what the game will show.
#include "bake.h"

#include "glyphs.h"
#include "tzdraw.h"

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace fonts {
namespace {

// drawPreview walks these by index with a fixed count of three and sizes its rows to match, so a
// change in their number must be made there too.
const char* kSamples[] = {
    "Trăm năm trong cõi người ta, chữ tài chữ mệnh khéo là ghét nhau.",
    "ĐẰNG XA KIA, CHÚ CHIM NHỎ BAY QUA ĐỒI ỚT, NGỌN GIÓ ẤM ÁP.",
    "Tarrik Zuve 0123456789 ?!&@#%()[]{}<>+-*/=_\"' ~ ẮẲẴẶ ỜỞỠỢ ỪỬỮỰ ỲỶỸỴ",
};

// Owns the cairo surface and destroys it on scope exit, so a copy would release the same picture
// twice; load fills an instance in place for this reason.
struct Loaded {
    nlohmann::json json;
    cairo_surface_t* picture = nullptr;
    ~Loaded() {
        if (picture) cairo_surface_destroy(picture);
    }
};

bool load(const FontSpec& recipe, const tztool::Options& o, Loaded& out) {
    std::string base = (o.out / recipe.path).string();
    std::ifstream in(base + ".json");
    // With exceptions switched off, a missing or malformed file yields a discarded value, tested
    // below together with the picture.
    out.json = nlohmann::json::parse(in, nullptr, false);
    out.picture = cairo_image_surface_create_from_png((base + ".png").c_str());
    // Cairo reports a failed PNG through the status of the surface it returns, not through a null
    // pointer.
    if (out.json.is_discarded() || cairo_surface_status(out.picture) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "preview: cannot read %s.json/.png\n", base.c_str());
        return false;
    }
    return true;
}

// Draws one line with its left edge at x and its axis at y; returns its width.
double drawLine(cairo_t* cr, const Loaded& f, const std::string& text, double x, double y, double scale) {
    const auto& frames = f.json["sheet"]["frames"];
    const auto& index = f.json["frameIndex"];
    const auto& info = f.json["info"];
    double pen = 0, base = info.value("base", 1.0), space = info.value("space", 14.0);
    for (char32_t cp : codePoints(text)) {
        if (cp == ' ') {
            // At the default metrics and a scale of 0.42 a space advances (14 + 1) * 0.42 = 6.3
            // pixels.
            pen += (space + base) * scale;
            continue;
        }
        std::string key = glyphKey(cp);
        // A character without a frame is drawn as entry 63, which the index must therefore hold.
        int n = index.contains(key) ? index[key].get<int>() : index["63"].get<int>();
        // Frame numbers in the index start at 1, array positions at 0.
        const auto& fr = frames[n - 1];
        double fx = fr["x"], fy = fr["y"], fw = fr["width"], fh = fr["height"];
        // The source size and offset describe the letter's full cell around its cropped frame;
        // without them the frame itself is the cell.
        double cw = fr.value("sourceWidth", fw), ch = fr.value("sourceHeight", fh);
        double ox = fr.value("sourceX", 0.0), oy = fr.value("sourceY", 0.0);
        cairo_save(cr);
        cairo_translate(cr, x + pen, y - ch * scale / 2);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, ox, oy);
        cairo_rectangle(cr, 0, 0, fw, fh);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 1, 0.93, 0.78);
        // The picture serves only as a mask for the colour set above. Shifting it by the frame's
        // corner brings that frame to the origin, and the clip hides its neighbours on the sheet.
        cairo_mask_surface(cr, f.picture, -fx, -fy);
        cairo_restore(cr);
        // The advance uses the full cell width, not the cropped one, so cropping doesn't tighten
        // the spacing.
        pen += (cw + base) * scale;
    }
    return pen;
}

} // namespace

bool drawPreview(std::span<const FontSpec> fonts, const tztool::Options& o, const std::string& file) {
    // A font's row is 226 pixels high, with its sample axes 60, 122 and 184 below the row's top.
    const double scale = 0.42, rowH = 3 * 62 + 40;
    tzdraw::Canvas c(1900, int(fonts.size() * rowH + 20));
    tzdraw::fillVertical(c, tzdraw::Color::hex(0x2a160b), tzdraw::Color::hex(0x120905));
    for (size_t i = 0; i < fonts.size(); ++i) {
        Loaded f;
        // One unreadable font ends the whole sheet before anything is written.
        if (!load(fonts[i], o, f)) return false;
        double y0 = 20 + i * rowH;
        tzdraw::label(c, fonts[i].path,
                      {.x = 20,
                       .y = y0 + 12,
                       .size = 18,
                       .font = "DejaVuSans.ttf",
                       .fill = tzdraw::Color::hex(0xd08a4a),
                       .align = tzdraw::TextStyle::Align::Left});
        for (int k = 0; k < 3; ++k)
            drawLine(c.cr(), f, kSamples[k], 20, y0 + 60 + k * 62, scale);
    }
    return tztool::writeFile(file, c.png());
}

} // namespace fonts
