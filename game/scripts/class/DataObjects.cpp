/*
 * Keeps the object catalogue and the sheet cache in one service of the runtime and answers lookups
 * by name from them. load() has to run first: it fills the catalogue through parse(), and until
 * then lookups find nothing and the picture functions give their default paths. Lookups hand out
 * pointers into the catalogue itself, which the next load() makes stale. For predators,
 * fillBootSheets() builds sheets ahead of time and bootSheet() takes them from the cache, building
 * one on the spot when the cache has none.
 */
#include "scripts/class/DataObjects.h"

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace DataObjects {
namespace {

// The catalogue and its cache of one run.
struct Store : engine::Service {
    explicit Store(engine::Runtime&) {}
    Catalogue catalogue;
    TextureCache texture;
    bool loaded = false;
};
Store& store() {
    return rt().service<Store>();
}

// Points at the map's own value, not at a copy; std::less<> in Section lets the string_view be
// looked up without building a string.
template <class R> const R* find(const Section<R>& section, std::string_view name) {
    auto it = section.find(name);
    return it == section.end() ? nullptr : &it->second;
}

} // namespace

std::vector<int> Sequence::frameList() const {
    // Listed frames win over start and count; otherwise start 3 and count 4 give 3, 4, 5, 6, and a
    // count of 0 gives an empty list.
    if (!frames.empty()) return frames;
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(start + i);
    return out;
}

const Sequence* Record::sequence(std::string_view name) const {
    for (const auto& s : sequenceData)
        if (s.name == name) return &s;
    return nullptr;
}

void load() {
    auto& s = store();
    // Both parts are emptied before the read, so a failed reload leaves no records or sheets of
    // the earlier one.
    s.catalogue = {};
    s.texture = {};
    auto text = rt().service<engine::Files>().readText(kFile, engine::Folder::Resource);
    if (!text) {
        engine::log(std::string("DataObjects: ") + kFile + " is missing; the catalogue is empty");
    } else if (auto read = parse(*text); !read.catalogue) {
        engine::log(std::string("DataObjects: ") + kFile + ": " + read.error + "; the catalogue is empty");
    } else {
        s.catalogue = std::move(*read.catalogue);
    }
    // Set after a failed read too: loaded() tells that load() has run, not that there are records.
    s.loaded = true;
}

bool loaded() {
    return store().loaded;
}
const Catalogue& catalogue() {
    return store().catalogue;
}
TextureCache& texture() {
    return store().texture;
}

int typeAnimal(std::string_view kind) {
    const auto& kinds = catalogue().typeAnimal;
    auto it = kinds.find(kind);
    return it == kinds.end() ? 0 : it->second;
}

const ItemRecord* item(std::string_view name) {
    return find(catalogue().items, name);
}
const BootRecord* boot(std::string_view name) {
    return find(catalogue().boots, name);
}
const ObstructionRecord* obstruction(std::string_view name) {
    return find(catalogue().obstructions, name);
}
const MapRecord* map(int level, std::string_view name) {
    auto it = catalogue().maps.find(level);
    return it == catalogue().maps.end() ? nullptr : find(it->second, name);
}

std::string obstructionPicture(std::string_view name) {
    const auto* r = obstruction(name);
    return r && r->img ? *r->img : "images/obstructions/" + std::string(name) + ".png";
}

std::string mapPicture(int level, std::string_view name) {
    const auto* r = map(level, name);
    return r && r->img ? *r->img : "images/maps/" + std::to_string(level) + "/" + std::string(name) + ".png";
}

engine::SheetPtr sheetOf(const Record& record, Size frame) {
    if (record.imgSheetBuilt) return record.imgSheetBuilt;
    if (!record.imgSheet || record.colSheet <= 0 || record.rowSheet <= 0) return nullptr;
    // Frames of 64 by 48 in 4 columns and 2 rows give a content size of 256 by 96.
    return engine::ImageSheet::grid(*record.imgSheet, frame.width, frame.height, record.numFrames,
                                    frame.width * record.colSheet, frame.height * record.rowSheet);
}

engine::SheetPtr bootSheet(std::string_view name, const BootRecord& record) {
    const auto& cache = texture().boots;
    if (auto it = cache.find(name); it != cache.end() && it->second) return it->second;
    return sheetOf(record, record.size_default.value_or(Size{}));
}

std::vector<engine::SpriteSequence> spriteSequences(const Record& record, const engine::SheetPtr& sheet) {
    std::vector<engine::SpriteSequence> out;
    for (const auto& s : record.sequenceData) {
        engine::SpriteSequence q;
        q.name = s.name;
        q.sheet = sheet;
        for (int f : s.frameList())
            q.frames.push_back(f - 1);
        q.time = s.time;
        q.loopCount = s.loopCount;
        out.push_back(std::move(q));
    }
    return out;
}

void fillBootSheets(const std::vector<std::string>& names) {
    auto& cache = texture().boots;
    for (const auto& name : names) {
        // A name that several waves share keeps the sheet built for its first mention.
        if (cache.count(name)) continue;
        if (const auto* r = boot(name))
            if (auto sheet = sheetOf(*r, r->size_default.value_or(Size{}))) cache.emplace(name, sheet);
    }
}

void clearBootSheets() {
    texture().boots.clear();
}

} // namespace DataObjects
