/*
 * Turns the JSON text of shot layouts into ShotLayout values and keeps each result by name for the
 * run. loadLayout checks the name, reads the file and hands the text to parseLayout, which passes
 * each list through readList and readRecord. A bad record does not fail the layout: it leaves a
 * line in the problems list, which loadLayout logs. Only unusable text as a whole gives no layout,
 * and that result is cached as well.
 */
#include "scripts/class/UI_Chapter_layout.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "libraries/runtime/runtime.h"

namespace UI_Chapter {
namespace {

using nlohmann::json;

std::optional<double> num(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return std::nullopt;
    double v = it->get<double>();
    if (v != v) return std::nullopt; // NaN never comes from JSON, but stay safe
    return v;
}
// The alias counts only when the main key is absent or not a number; with both present the main
// key wins.
std::optional<double> num(const json& o, const char* key, const char* alias) {
    auto v = num(o, key);
    return v ? v : num(o, alias);
}
std::string str(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a record even on failure, with usable false. Components are read by the same function
// with isComponent set, which stops the nesting at one level.
LayoutRecord readRecord(const json& o, bool isComponent, const std::string& where,
                        std::vector<std::string>* problems) {
    LayoutRecord r;
    if (!o.is_object()) {
        r.usable = false;
        if (problems) problems->push_back(where + ": not a record");
        return r;
    }
    r.name = str(o, "name");
    if (auto it = o.find("img"); it != o.end() && it->is_string()) r.img = it->get<std::string>();
    std::string flip = str(o, "flip");
    r.flip = flip == "hoz" ? Flip::Hoz : flip == "ver" ? Flip::Ver : Flip::None;
    r.rotation = num(o, "rotation").value_or(0);
    r.blendMode = str(o, "blendMode");
    r.speed = num(o, "speed");
    r.xTran = num(o, "xTran"), r.yTran = num(o, "yTran");
    r.xScale = num(o, "xScale", "xS"), r.yScale = num(o, "yScale", "yS");
    r.rotate = num(o, "rotate"), r.alpha = num(o, "alpha"), r.time = num(o, "time");
    r.anchorX = num(o, "anchorX", "aX"), r.anchorY = num(o, "anchorY", "aY");
    r.easing = str(o, "easing");
    // Fractions are cut off, so 2.7 gives 2. Anything below 1 or from a million up becomes 0,
    // which the tweens take as endless; the upper bound also keeps the cast within int. An absent
    // value leaves the record's default.
    if (auto loops = num(o, "loops")) r.loops = *loops >= 1 && *loops < 1e6 ? int(*loops) : 0;
    r.typeTo = str(o, "type") == "to";
    if (!isComponent)
        if (auto it = o.find("components"); it != o.end() && it->is_array()) {
            // Set even if every piece turns out unusable: the record is then an empty group and
            // does not fall back to a single picture.
            r.hasComponents = true;
            int i = 0;
            for (const auto& c : *it) {
                // Counted before the check, so the number in a message is the piece's place in the
                // file even after earlier pieces were dropped.
                ++i;
                LayoutRecord piece = readRecord(c, true, where + " component " + std::to_string(i), problems);
                if (piece.usable) r.components.push_back(std::move(piece));
            }
        }
    auto x = num(o, "x"), y = num(o, "y");
    auto w = num(o, "width"), h = num(o, "height");
    // A record made of components takes its size from them, so width and height may be missing and
    // end as 0; a single picture or a component needs both.
    if (!x || !y || (!r.hasComponents && (!w || !h))) {
        r.usable = false;
        if (problems)
            problems->push_back(where + ": needs x, y" + (r.hasComponents ? "" : ", width and height"));
        return r;
    }
    r.x = *x, r.y = *y, r.width = w.value_or(0), r.height = h.value_or(0);
    return r;
}

std::vector<LayoutRecord> readList(const json& list, const std::string& where,
                                   std::vector<std::string>* problems) {
    std::vector<LayoutRecord> out;
    if (!list.is_array()) return out;
    int i = 0;
    for (const auto& o : list) {
        ++i;
        // Unusable records are kept in the list, unlike components, so that positions still match
        // the file; the birds are numbered by them.
        out.push_back(readRecord(o, false, where + " " + std::to_string(i), problems));
    }
    return out;
}

struct LayoutCache : engine::Service {
    explicit LayoutCache(engine::Runtime&) {}
    std::map<std::string, LayoutPtr> byName; // null: could not be used (said once)
};

} // namespace

// A failure of the whole text goes to error and returns nothing; faults of single records go to
// problems and the layout is still returned. Both pointers may be null.
std::optional<ShotLayout> parseLayout(std::string_view text, std::string* error,
                                      std::vector<std::string>* problems) {
    auto doc = engine::decodeJson(text, error);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        if (error) *error = "a layout is one JSON object";
        return std::nullopt;
    }
    const json& d = *doc;
    ShotLayout s;
    s.width = num(d, "width").value_or(1280);
    s.height = num(d, "height").value_or(720);
    auto list = [&](const char* key) {
        auto it = d.find(key);
        return it == d.end() ? std::vector<LayoutRecord>() : readList(*it, key, problems);
    };
    s.background = list("background");
    // A layer may be an object with a speed and items, or a bare array of items with no common
    // speed. Any other kind leaves its slot empty. The slot index is the layer number, so slot 0
    // is not filled.
    for (int n = 1; n <= 4; ++n) {
        std::string key = "parallax" + std::to_string(n);
        auto it = d.find(key);
        if (it == d.end()) continue;
        LayoutLayer layer;
        if (it->is_object()) {
            layer.speed = num(*it, "speed");
            if (auto items = it->find("items"); items != it->end())
                layer.items = readList(*items, key, problems);
        } else if (it->is_array()) {
            layer.items = readList(*it, key, problems);
        } else {
            continue;
        }
        s.parallax[size_t(n)] = std::move(layer);
    }
    s.object2 = list("object2");
    s.birds = list("birds");
    s.object1 = list("object1");
    return s;
}

LayoutPtr loadLayout(const std::string& name) {
    auto& cache = rt().service<LayoutCache>().byName;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // Creating the entry before the checks makes each early return leave a null in the cache, so a
    // failing name is read and logged once only. The reference stays valid because inserting into
    // a std::map does not move its other entries.
    LayoutPtr& slot = cache[name];
    std::string module = "scripts.chapter_data." + name;
    // A name is a bare file name: nothing from it may climb out of the layouts' folder.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos) {
        engine::log("shot layout " + module + ": not a layout name");
        return slot;
    }
    auto text = rt().service<engine::Files>().readText("scripts/chapter_data/" + name + ".json",
                                                       engine::Folder::Resource);
    if (!text) {
        engine::log("shot layout " + module + " is missing");
        return slot;
    }
    std::string error;
    std::vector<std::string> problems;
    auto layout = parseLayout(*text, &error, &problems);
    if (!layout) {
        engine::log("shot layout " + module + " does not parse: " + error.substr(0, 200));
        return slot;
    }
    for (const auto& p : problems)
        engine::log("shot layout " + module + ", " + p + ": record skipped");
    // Stored as const because every later call for this name gets the same object, and pictures
    // built from it point into its records.
    slot = std::make_shared<const ShotLayout>(std::move(*layout));
    return slot;
}

} // namespace UI_Chapter
