// Text of the drawing library: FreeType faces loaded from the system's font files by path, so the
// same file draws the same letters on every machine (no font matching involved).
#include "tzdraw.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

namespace tzdraw {

std::string fontFile(std::string_view fileName) {
    std::filesystem::path name(fileName);
    if (name.is_absolute()) return std::filesystem::exists(name) ? name.string() : "";
    static const char* dirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2",
                                 "/usr/share/fonts/truetype/liberation", "/usr/share/fonts/TTF"};
    for (const char* d : dirs) {
        std::filesystem::path p = std::filesystem::path(d) / name;
        if (std::filesystem::exists(p)) return p.string();
    }
    return "";
}

namespace {

// FreeType objects are not shared between threads: each drawing thread keeps its own.
struct ThreadFonts {
    FT_Library library = nullptr;
    std::map<std::string, cairo_font_face_t*> faces;
    ThreadFonts() { FT_Init_FreeType(&library); }
    ~ThreadFonts() {
        for (auto& [path, face] : faces)
            cairo_font_face_destroy(face); // the face's user data frees FT_Face
        // The library stays: cairo may still hold faces in its caches until the thread is gone.
    }
};

const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

cairo_font_face_t* faceFor(const std::string& font) {
    thread_local ThreadFonts fonts;
    auto it = fonts.faces.find(font);
    if (it != fonts.faces.end()) return it->second;
    std::string path = fontFile(font);
    FT_Face ft = nullptr;
    cairo_font_face_t* face = nullptr;
    if (!path.empty() && FT_New_Face(fonts.library, path.c_str(), 0, &ft) == 0) {
        face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        cairo_font_face_set_user_data(face, &kFaceKey, ft, doneFace);
    } else {
        std::fprintf(stderr, "tzdraw: font %s not found, using the default face\n", font.c_str());
    }
    fonts.faces[font] = face;
    return face;
}

struct Placed {
    Rect ink;
    double originX, originY; // where the text's origin goes
};

Placed place(cairo_t* cr, std::string_view text, const TextStyle& s) {
    std::string str(text);
    if (cairo_font_face_t* face = faceFor(s.font)) cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, s.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, str.c_str(), &e);
    double x = s.x - e.x_bearing;
    if (s.align == TextStyle::Align::Center) x -= e.width / 2;
    if (s.align == TextStyle::Align::Right) x -= e.width;
    double y = s.middle ? s.y - e.y_bearing - e.height / 2 : s.y;
    return {{x + e.x_bearing, y + e.y_bearing, e.width, e.height}, x, y};
}

} // namespace

Rect measure(Canvas& c, std::string_view text, const TextStyle& style) {
    cairo_save(c.cr());
    Rect r = place(c.cr(), text, style).ink;
    cairo_restore(c.cr());
    return r;
}

Rect label(Canvas& c, std::string_view text, const TextStyle& s) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    Placed p = place(cr, text, s);
    std::string str(text);
    auto path = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, p.originX + dx, p.originY + dy);
        cairo_text_path(cr, str.c_str());
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (s.shadow.a > 0) {
        path(s.shadowOffset.x, s.shadowOffset.y);
        setColor(cr, s.shadow);
        cairo_fill_preserve(cr);
        if (s.outline.a > 0 && s.outlineWidth > 0) {
            cairo_set_line_width(cr, s.outlineWidth * 2);
            cairo_stroke(cr);
        }
    }
    path(0, 0);
    if (s.outline.a > 0 && s.outlineWidth > 0) {
        setColor(cr, s.outline);
        cairo_set_line_width(cr, s.outlineWidth * 2); // half of the stroke is hidden under the fill
        cairo_stroke_preserve(cr);
    }
    if (s.fillBottom.a > 0)
        setLinear(cr, {0, p.ink.y}, {0, p.ink.y + p.ink.h}, {{0, s.fill}, {1, s.fillBottom}});
    else
        setColor(cr, s.fill);
    cairo_fill(cr);
    cairo_restore(cr);
    return p.ink;
}

} // namespace tzdraw
