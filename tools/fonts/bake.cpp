#include "bake.h"

#include "glyphs.h"
#include "tzdraw.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fonts {
namespace {

struct Glyph {
    char32_t cp;
    int left, top, width, rows, advance;
    std::vector<uint8_t> coverage; // width * rows
    int cellX0 = 0, cellW = 0;     // cell span relative to the pen position
    int atlasX = 0, atlasY = 0;
};

// FreeType's library and face, closed on every path out.
struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};

constexpr int kPad = 2; // empty pixels between cells so filtering never picks up a neighbour

bool renderGlyphs(const FontSpec& recipe, FT_Face face, std::vector<Glyph>& glyphs) {
    for (char32_t cp : fontCharacters()) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) {
            std::fprintf(stderr, "%s: %s has no glyph for U+%04X\n", recipe.path, recipe.face, unsigned(cp));
            return false;
        }
        FT_GlyphSlot g = face->glyph;
        Glyph out{cp,
                  g->bitmap_left,
                  g->bitmap_top,
                  int(g->bitmap.width),
                  int(g->bitmap.rows),
                  int((g->advance.x + 32) >> 6),
                  {}};
        out.coverage.resize(size_t(out.width) * out.rows);
        for (int y = 0; y < out.rows; ++y)
            std::copy_n(g->bitmap.buffer + y * g->bitmap.pitch, out.width,
                        out.coverage.begin() + y * out.width);
        // The cell holds the advance and any ink that overhangs it (italics, "j").
        out.cellX0 = std::min(0, out.left);
        out.cellW = std::max(out.advance, out.left + out.width) - out.cellX0;
        glyphs.push_back(std::move(out));
    }
    return true;
}

// Places the glyphs' ink boxes in shelves, tallest first; returns the picture's size. Only the ink is
// stored: each frame names its full cell as its untrimmed size, so the picture stays small (it is
// decoded at every start) while the layout still sees whole cells.
std::pair<int, int> pack(std::vector<Glyph>& glyphs) {
    double area = 0;
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) {
        area += double(g.width + kPad) * (g.rows + kPad);
        order.push_back(&g);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->rows > b->rows; });
    int width = std::max(128, int(std::ceil(std::sqrt(area) * 1.1 / 32)) * 32);
    int x = kPad, y = kPad, shelf = 0;
    for (Glyph* g : order) {
        if (x + g->width + kPad > width) x = kPad, y += shelf + kPad, shelf = 0;
        g->atlasX = x, g->atlasY = y;
        x += g->width + kPad;
        shelf = std::max(shelf, g->rows);
    }
    return {width, y + shelf + kPad};
}

} // namespace

bool bakeFont(const FontSpec& recipe, const tztool::Options& options) {
    std::string file = tzdraw::fontFile(recipe.face);
    Face f;
    if (file.empty() || FT_Init_FreeType(&f.lib) != 0 || FT_New_Face(f.lib, file.c_str(), 0, &f.face) != 0) {
        std::fprintf(stderr, "%s: cannot open the font file %s (is its package installed?)\n", recipe.path,
                     recipe.face);
        return false;
    }
    FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(std::lround(recipe.pixelSize * kEmShare)));
    std::vector<Glyph> glyphs;
    if (!renderGlyphs(recipe, f.face, glyphs)) return false;

    // One cell height for every glyph, the baseline at the same row in each, so that glyphs centred on
    // a line (as the text layout places them) share their baseline. Stacked accents of capitals set the top.
    const FT_Size_Metrics& m = f.face->size->metrics;
    int top = int(m.ascender >> 6), bottom = int(m.descender >> 6);
    for (const Glyph& g : glyphs)
        top = std::max(top, g.top), bottom = std::min(bottom, g.top - g.rows);
    int cellH = top - bottom;
    auto [width, height] = pack(glyphs);

    tzdraw::Canvas canvas(width, height);
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    for (const Glyph& g : glyphs) {
        int ox = g.atlasX, oy = g.atlasY;
        for (int y = 0; y < g.rows; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + (oy + y) * stride);
            for (int x = 0; x < g.width; ++x) {
                uint32_t a = g.coverage[size_t(y) * g.width + x];
                row[ox + x] = a << 24 | a << 16 | a << 8 | a; // white, premultiplied
            }
        }
    }
    cairo_surface_mark_dirty(canvas.surface());

    nlohmann::json frames = nlohmann::json::array(), index = nlohmann::json::object();
    for (const Glyph& g : glyphs) {
        frames.push_back({{"x", g.atlasX},
                          {"y", g.atlasY},
                          {"width", g.width},
                          {"height", g.rows},
                          {"sourceX", g.left - g.cellX0},
                          {"sourceY", top - g.top},
                          {"sourceWidth", g.cellW},
                          {"sourceHeight", cellH}});
        index[glyphKey(g.cp)] = frames.size(); // 1-based, as the descriptor counts frames
    }
    FT_Load_Char(f.face, ' ', FT_LOAD_DEFAULT);
    int space = int((f.face->glyph->advance.x + 32) >> 6);
    nlohmann::json descriptor = {
        {"sheet", {{"frames", frames}, {"sheetContentWidth", width}, {"sheetContentHeight", height}}},
        {"frameIndex", index},
        {"info",
         {{"lineHeight", int(std::lround((m.height >> 6) / 2.0))},
          {"base", 0},
          {"space", space},
          {"size", recipe.pixelSize}}}};
    std::vector<uint8_t> png = canvas.png();
    if (png.empty()) {
        std::fprintf(stderr, "%s: cannot encode the picture\n", recipe.path);
        return false;
    }
    return tztool::writeFile(options.out / (std::string(recipe.path) + ".png"), png) &&
           tztool::writeFile(options.out / (std::string(recipe.path) + ".json"), descriptor.dump() + "\n");
}

} // namespace fonts
