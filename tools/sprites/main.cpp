// tz_sprites: draws the twelve characters' animations, packs each into its sheet picture and
// writes the descriptor beside it (see tztool.h for the command line). `-- --contact FILE` also
// writes a contact sheet of a few frames of each, for a quick look.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "sprites.h"
#include "tztool.h"

namespace {
using namespace sprites;

struct Frames {
    std::vector<int> unique; // frame numbers drawn and packed
    int animation = 0;       // frames of the animation (the empty one left out)
};

Frames framesOf(const Character& c) {
    Frames f;
    f.animation = c.frames - (c.empty ? 1 : 0);
    std::set<int> later;
    for (auto [l, e] : c.shared)
        later.insert(l);
    for (int k = 1; k <= f.animation; ++k)
        if (!later.count(k)) f.unique.push_back(k);
    return f;
}

// Draws frame k (1-based) of a character into a canvas, with the transform that fits it in the box.
void drawFrame(const Character& c, tzdraw::Canvas& canvas, int k, int animation, double scale, double tx,
               double ty, const tzdraw::Rect& box) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_scale(cr, scale, scale);
    c.draw(canvas, box, k - 1, animation);
    cairo_restore(cr);
}

struct Made {
    std::vector<Packed> packed;
    std::map<int, int> slot; // frame number -> index into packed
};

struct Fit {
    std::vector<Packed> packed;
    tzdraw::Rect box;
    double scale = 1, tx = 0, ty = 0;
};

// Packs the character's frames and finds the scale that fits its figure, over every frame, into
// the part of the cell that is packed (with a small margin).
std::optional<Fit> fitOf(const Character& c, const Frames& f) {
    auto packed = packGrid(c, static_cast<int>(f.unique.size()));
    if (!packed) return std::nullopt;
    Fit fit;
    fit.packed = *packed;
    int minW = c.cellW, minH = c.cellH;
    for (const auto& p : fit.packed)
        minW = std::min(minW, p.w), minH = std::min(minH, p.h);
    fit.box = {double(fit.packed[0].sx), double(fit.packed[0].sy), double(minW), double(minH)};
    double ix0 = 1e9, iy0 = 1e9, ix1 = -1e9, iy1 = -1e9;
    for (int k : f.unique) {
        tzdraw::Canvas scratch(600, 600);
        drawFrame(c, scratch, k, f.animation, 1, 300, 300, fit.box);
        tzdraw::Rect b = inkBounds(scratch);
        if (b.w <= 0) continue;
        ix0 = std::min(ix0, b.x - 300), iy0 = std::min(iy0, b.y - 300);
        ix1 = std::max(ix1, b.x + b.w - 300), iy1 = std::max(iy1, b.y + b.h - 300);
    }
    fit.scale = std::min((fit.box.w - 8) / (ix1 - ix0), (fit.box.h - 8) / (iy1 - iy0));
    fit.tx = fit.box.cx() - (ix0 + ix1) / 2 * fit.scale;
    fit.ty = fit.box.cy() - (iy0 + iy1) / 2 * fit.scale;
    return fit;
}

bool makeCharacter(const Character& c, const tztool::Options& o) {
    Frames f = framesOf(c);
    auto fit = fitOf(c, f);
    if (!fit) {
        std::fprintf(stderr, "tz_sprites: %s: frames do not fit the sheet\n", c.module.c_str());
        return false;
    }
    const std::vector<Packed>* packed = &fit->packed;
    double scale = fit->scale, tx = fit->tx, ty = fit->ty;
    tzdraw::Rect box = fit->box;
    tzdraw::Canvas sheet(c.sheetW, c.sheetH);
    nlohmann::json frames = nlohmann::json::array();
    std::map<int, size_t> slotOf;
    for (size_t i = 0; i < f.unique.size(); ++i)
        slotOf[f.unique[i]] = i;
    for (size_t i = 0; i < f.unique.size(); ++i) {
        const Packed& p = (*packed)[i];
        tzdraw::Canvas cell(c.cellW, c.cellH);
        drawFrame(c, cell, f.unique[i], f.animation, scale, tx, ty, box);
        cairo_t* cr = sheet.cr();
        cairo_save(cr);
        cairo_set_source_surface(cr, cell.surface(), p.x - p.sx, p.y - p.sy);
        cairo_rectangle(cr, p.x, p.y, p.w, p.h);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (int k = 1; k <= f.animation; ++k) {
        int drawn = k;
        for (auto [l, e] : c.shared)
            if (l == k) drawn = e;
        const Packed& p = (*packed)[slotOf.at(drawn)];
        frames.push_back({{"x", p.x},
                          {"y", p.y},
                          {"width", p.w},
                          {"height", p.h},
                          {"sourceX", p.sx},
                          {"sourceY", p.sy},
                          {"sourceWidth", c.cellW},
                          {"sourceHeight", c.cellH}});
    }
    if (c.empty)
        frames.push_back(
            {{"x", c.empty->x}, {"y", c.empty->y}, {"width", c.empty->width}, {"height", c.empty->height}});
    nlohmann::json index = nlohmann::json::object();
    for (int k = 1; k <= c.frames; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%02d", c.prefix.c_str(), k - 1);
        index[name] = k;
    }
    nlohmann::json desc = {
        {"sheet", {{"frames", frames}, {"sheetContentWidth", c.sheetW}, {"sheetContentHeight", c.sheetH}}},
        {"frameIndex", index}};
    if (!tztool::writeFile(o.out / (c.module + ".png"), sheet.png())) return false;
    if (!tztool::writeFile(o.out / (c.module + ".json"), desc.dump(1) + "\n")) return false;
    return true;
}

// A contact sheet: each character's frames 1, 4, 7, 10 and 13 at a small size, one row each.
bool writeContact(const std::filesystem::path& path) {
    const auto& all = characters();
    const int cell = 140, cols = 5;
    tzdraw::Canvas out(cols * cell, static_cast<int>(all.size()) * cell);
    tzdraw::fillVertical(out, tzdraw::Color::hex(0x3b2a20), tzdraw::Color::hex(0x1d140f));
    for (size_t r = 0; r < all.size(); ++r) {
        const Character& c = all[r];
        Frames f = framesOf(c);
        auto fit = fitOf(c, f);
        if (!fit) return false;
        double k0 = std::min(double(cell) / c.cellW, double(cell) / c.cellH);
        for (int i = 0; i < cols; ++i) {
            int k = 1 + 3 * i;
            tzdraw::Canvas scratch(c.cellW, c.cellH);
            drawFrame(c, scratch, k, f.animation, fit->scale, fit->tx, fit->ty, fit->box);
            cairo_t* cr = out.cr();
            cairo_save(cr);
            cairo_translate(cr, i * cell, r * cell);
            cairo_scale(cr, k0, k0);
            cairo_set_source_surface(cr, scratch.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    }
    return tztool::writeFile(path, out.png());
}

} // namespace

int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_sprites");
    if (!options) return 2;
    for (size_t i = 0; i + 1 < options->extra.size(); ++i)
        if (options->extra[i] == "--contact") return writeContact(options->extra[i + 1]) ? 0 : 1;
    std::vector<tztool::Job> jobs;
    for (const Character& c : characters())
        jobs.push_back({c.module, [&c](const tztool::Options& o) { return makeCharacter(c, o); }});
    // The catalogue's predator sheets and the effect sheets: "-- --src REPO" names the repository.
    std::string src = tztool::extraValue(*options, "--src");
    static std::vector<SheetJob> sheets;
    sheets = gameSheets(src.empty() ? "." : src);
    if (sheets.empty()) return 1;
    for (const SheetJob& j : sheets)
        jobs.push_back({j.path, [&j](const tztool::Options& o) { return j.make(o.out); }});
    return tztool::runJobs(*options, jobs, "tz_sprites");
}
