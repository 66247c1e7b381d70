// tz_chapters: reads every shot layout of res/scripts/chapter_data/ ("-- --src REPO") and draws each
// picture the layouts name at the largest size a record shows it: backgrounds as ".jpg", the rest
// as ".png", under images/chapter/; then the pictures the chapters' code names (the music note and
// the emitter's heart). A name the layouts use that has no draw function stops the tool, so the
// layouts and the art cannot drift apart.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "chapters.h"
#include "tztool.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Wanted {
    double width = 0, height = 0;
    chapters::DrawContext context;
    std::string blendMode; // "screen" or "multiply" when a record draws it so
    bool named = false;    // a record has asked for it
};
using Key = std::pair<std::string, std::string>; // name, extension

double number(const json& o, const char* key, const char* alias = nullptr) {
    if (auto it = o.find(key); it != o.end() && it->is_number()) return it->get<double>();
    if (alias)
        if (auto it = o.find(alias); it != o.end() && it->is_number()) return it->get<double>();
    return -1;
}

// False when the record asks for a picture with another blend than an earlier record did: a screen or
// multiply picture is drawn over a solid backing, which a plain draw would show as a black or white
// box, so one file cannot serve both.
bool want(std::map<Key, Wanted>& out, const json& r, const std::string& ext) {
    if (!r.is_object()) return true;
    std::string name = r.value("img", r.value("name", std::string()));
    double w = number(r, "width"), h = number(r, "height");
    if (name.empty() || w <= 0 || h <= 0) return true;
    Wanted& slot = out[{name, ext}];
    std::string blend;
    if (auto b = r.find("blendMode"); b != r.end() && b->is_string()) blend = b->get<std::string>();
    if (blend != "screen" && blend != "multiply") blend.clear();
    if (slot.named && blend != slot.blendMode) {
        auto said = [](const std::string& b) { return b.empty() ? "plain" : b.c_str(); };
        std::fprintf(stderr, "tz_chapters: the layouts draw the picture %s both %s and %s\n", name.c_str(),
                     said(slot.blendMode), said(blend));
        return false;
    }
    slot.named = true;
    slot.blendMode = blend;
    slot.width = std::max(slot.width, w);
    slot.height = std::max(slot.height, h);
    if (double ax = number(r, "anchorX", "aX"); ax >= 0) slot.context.anchorX = ax;
    if (double ay = number(r, "anchorY", "aY"); ay >= 0) slot.context.anchorY = ay;
    return true;
}

bool wantList(std::map<Key, Wanted>& out, const json& list, const std::string& ext) {
    if (!list.is_array()) return true;
    bool fine = true;
    for (const auto& r : list) {
        if (!r.is_object()) continue;
        if (auto c = r.find("components"); c != r.end() && c->is_array())
            for (const auto& piece : *c)
                fine = want(out, piece, ext) && fine;
        else
            fine = want(out, r, ext) && fine;
    }
    return fine;
}

bool readLayouts(const fs::path& folder, std::map<Key, Wanted>& out) {
    std::error_code ec;
    bool fine = true;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "data.json") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        json d = json::parse(text.str(), nullptr, false);
        if (!d.is_object()) {
            std::fprintf(stderr, "tz_chapters: %s is not a layout\n", entry.path().c_str());
            return false;
        }
        fine = wantList(out, d.value("background", json::array()), ".jpg") && fine;
        for (const char* layer : {"parallax1", "parallax2", "parallax3", "parallax4"}) {
            auto it = d.find(layer);
            if (it == d.end()) continue;
            fine = wantList(out, it->is_object() ? it->value("items", json::array()) : *it, ".png") && fine;
        }
        for (const char* list : {"object2", "birds", "object1"})
            fine = wantList(out, d.value(list, json::array()), ".png") && fine;
    }
    if (ec) std::fprintf(stderr, "tz_chapters: cannot read %s\n", folder.c_str());
    return !ec && fine;
}

bool drawOne(const std::string& path, const Wanted& w, const chapters::Draw& draw, bool asJpeg,
             const tztool::Options& o) {
    tzdraw::Canvas canvas(int(std::ceil(w.width)), int(std::ceil(w.height)));
    if (asJpeg) tzdraw::fillVertical(canvas, tzdraw::Color::hex(0x000000), tzdraw::Color::hex(0x000000));
    draw(canvas, w.context);
    // The renderer blends these two modes by the picture's colour alone: a light is drawn over black
    // (which a screen leaves as it is), a shadow over white (which a multiply leaves as it is).
    if (w.blendMode == "screen" || w.blendMode == "multiply") {
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
        double v = w.blendMode == "screen" ? 0 : 1;
        cairo_set_source_rgb(cr, v, v, v);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    std::vector<uint8_t> bytes = asJpeg ? canvas.jpeg(88) : canvas.png();
    if (bytes.empty()) {
        std::fprintf(stderr, "tz_chapters: cannot encode %s\n", path.c_str());
        return false;
    }
    return tztool::writeFile(o.out / path, bytes);
}

const std::map<std::string, chapters::Draw>* const* tables() {
    static const std::map<std::string, chapters::Draw>* const all[] = {
        &chapters::scenery(), &chapters::figures(), &chapters::night(), &chapters::home(), nullptr};
    return all;
}

const chapters::Draw* findDraw(const std::string& name) {
    for (auto table = tables(); *table; ++table)
        if (auto it = (*table)->find(name); it != (*table)->end()) return &it->second;
    return nullptr;
}

// One file per name: were two chapters' tables to draw a name each their own way, the first table would
// win silently and the other chapter would show a picture it was never drawn for.
bool eachNameDrawnOnce() {
    std::map<std::string, int> seen;
    bool fine = true;
    for (auto table = tables(); *table; ++table)
        for (const auto& entry : **table)
            if (++seen[entry.first] == 2) {
                std::fprintf(stderr, "tz_chapters: two tables draw the picture %s\n", entry.first.c_str());
                fine = false;
            }
    return fine;
}

} // namespace

int main(int argc, char** argv) {
    auto options = tztool::parseArgs(argc, argv, "tz_chapters");
    if (!options) return 2;
    if (!eachNameDrawnOnce()) return 1;
    std::string src = tztool::extraValue(*options, "--src");
    static std::map<Key, Wanted> wanted;
    if (!readLayouts(fs::path(src.empty() ? "." : src) / "res/scripts/chapter_data", wanted)) return 1;
    // Named by the chapters' code rather than by a layout (with the pivot the code gives them).
    wanted[{"note_music", ".png"}] = {88, 112};
    for (int n = 1; n <= 4; ++n) // the speed lines, at their longest and thickest
        wanted[{"line_light" + std::to_string(n), ".png"}] = {700, 10};
    wanted[{"wing1_bird_male9", ".png"}] = {153, 259, {0, 0.9}};
    wanted[{"wing2_bird_male9", ".png"}] = {197, 159, {1, 0.4}};
    wanted[{"wing1_bird_male10", ".png"}] = {148, 253, {1, 0.9}};
    wanted[{"wing2_bird_male10", ".png"}] = {207, 150, {0.05, 0.4}};
    wanted[{"wood3", ".png"}] = {357, 81};
    wanted[{"head_bird_female8", ".png"}] = {192, 258, {1, 1}};
    wanted[{"head_bird_male13", ".png"}] = {256, 210, {0, 1}};
    wanted[{"wing1_bird_male17", ".png"}] = {231, 317, {0, 0.8}};
    wanted[{"wing2_bird_male17", ".png"}] = {225, 251, {1, 0.7}};
    wanted[{"head_bird_female13", ".png"}] = {199, 219, {0.5, 1}};
    wanted[{"wing1_bird_female13", ".png"}] = {165, 186, {0, 0.48}};
    wanted[{"wing2_bird_female13", ".png"}] = {187, 178, {0, 0.37}};
    std::vector<tztool::Job> jobs;
    bool complete = true;
    for (const auto& [key, w] : wanted) {
        const chapters::Draw* draw = findDraw(key.first);
        if (!draw) {
            std::fprintf(stderr, "tz_chapters: no drawing for the picture %s\n", key.first.c_str());
            complete = false;
            continue;
        }
        std::string path = "images/chapter/" + key.first + key.second;
        bool asJpeg = key.second == ".jpg";
        jobs.push_back({path, [path, &w, draw, asJpeg](const tztool::Options& o) {
                            return drawOne(path, w, *draw, asJpeg, o);
                        }});
    }
    static const Wanted heart{64, 64};
    jobs.push_back({"particle/heart04.png", [](const tztool::Options& o) {
                        return drawOne("particle/heart04.png", heart, *findDraw("particle_heart"), false, o);
                    }});
    if (!complete) return 1;
    return tztool::runJobs(*options, jobs, "tz_chapters");
}
