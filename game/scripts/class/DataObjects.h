#pragma once
// The object catalogue: the fixed description, by name, of everything a level places (items,
// predators, hazards, each level's terrain pieces), the predator kinds and the image-sheet cache.
// The records come from one data file, "data/objects.json" in the resource folder, which the
// resource tools read too (sizes, grids, sound names), so picture and record never disagree.
//
// Records are plain values: an object built from one copies it whole and may change its copy; the
// catalogue's own records never change after load(). Only the cache changes.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "engine/files/files.h"

namespace DataObjects {

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// One entry of `sequenceData`: frames listed, or `start` and `count`; frame numbers count from 1.
struct Sequence {
    std::string name;
    std::vector<int> frames;
    int start = 0, count = 0;
    int loopCount = 0; // 0: for ever
    double time = 0;   // ms for one pass
    // The frame numbers in play order, whichever form the record used.
    std::vector<int> frameList() const;
    bool operator==(const Sequence&) const = default;
};

// A body box in art pixels: half sizes and the centre's offset.
struct Box {
    double halfWidth = 0, halfHeight = 0, x = 0, y = 0;
    bool operator==(const Box&) const = default;
};

// A body given in the record itself: a box or a circle, in art pixels.
struct BodyTable {
    std::optional<Box> box;
    std::optional<double> radius;
    bool operator==(const BodyTable&) const = default;
};

// `physicsData`: nothing, the name of an outline (shared set, or the level's for terrain), or a
// body table.
using PhysicsData = std::variant<std::monostate, std::string, BodyTable>;

// Fields every kind of record may carry.
struct Record {
    std::string nameObj;
    std::optional<Size> size_default, size;
    std::optional<std::string> img;
    std::optional<std::string> imgSheet;
    // A sheet already built, used as it is in place of `imgSheet` (never read from the file).
    engine::SheetPtr imgSheetBuilt;
    int numFrames = 0, rowSheet = 0, colSheet = 0;
    std::vector<Sequence> sequenceData;
    PhysicsData physicsData;
    std::vector<std::string> audioName;

    // The sequence of that name, or null.
    const Sequence* sequence(std::string_view name) const;
    bool operator==(const Record&) const = default;
};

struct ItemRecord : Record {
    std::optional<std::string> colorEmitter; // six hex digits
    std::optional<double> score;
    bool operator==(const ItemRecord&) const = default;
};

struct BootRecord : Record {
    // Flight levels.
    bool isLoopAudioMove = false, isMoveUpDown = false;
    std::optional<std::string> mask;
    // Defence levels and the menu.
    std::optional<int> type; // a value of typeAnimal
    std::optional<Box> shape;
    std::optional<int> signDirectionDefault;
    std::optional<double> speed, rotationObj;
    std::optional<double> score_hit, score_die;
    std::optional<std::string> effectBlood;
    bool isDeath = false;
    std::optional<std::string> effectDeath;
    std::optional<std::pair<double, double>> point_dif_egg, point_dif_drag;
    bool operator==(const BootRecord&) const = default;
};

// A hazard's behaviour and its parameters (absent ones take the defaults of the behaviour).
struct Feature {
    std::string name;
    std::optional<double> distance, sign, delay, speed, degrees, anchorX, anchorY, length;
    bool operator==(const Feature&) const = default;
};

struct ObstructionRecord : Record {
    std::optional<Feature> feature;
    bool isPlayOnce = false;
    bool operator==(const ObstructionRecord&) const = default;
};

using MapRecord = Record;
using FanRecord = Record;

template <class R> using Section = std::map<std::string, R, std::less<>>;

struct Catalogue {
    Section<ItemRecord> items;
    Section<BootRecord> boots;
    Section<ObstructionRecord> obstructions;
    std::map<int, Section<MapRecord>> maps; // level number, then piece name
    Section<FanRecord> fan;
    std::map<std::string, int, std::less<>> typeAnimal;
};

// A picture a reader may take instead of its default one.
struct CachedFile {
    std::string filename;
    engine::Folder baseDir = engine::Folder::Resource;
};

// The image-sheet cache `texture`. The defence level fills `boots` when it is built and empties it
// when it is destroyed; nothing fills the others, so their readers take their default pictures.
struct TextureCache {
    std::map<std::string, engine::SheetPtr, std::less<>> boots;
    std::map<int, CachedFile> screen_shoot;
    std::optional<CachedFile> screen_shoot_first, screen_shoot_last;
    std::map<std::string, CachedFile, std::less<>> background;
};

// The file's text read into records, or what is wrong with it (section, record and field named).
// Reads nothing else and changes nothing: a fuzz target or a tool can call it on any text.
struct Parsed {
    std::optional<Catalogue> catalogue;
    std::string error;
};
Parsed parse(std::string_view text);

inline constexpr const char* kFile = "data/objects.json";

// Reads the catalogue from the resource folder (the start-up loads it after the direction pad,
// right before the game objects). A missing or broken file leaves every section empty, with one
// console line: levels then build without their items and predators rather than fail.
void load();
bool loaded();
const Catalogue& catalogue();
TextureCache& texture();

// The predator kinds by name ("Zuve" 1 ... "Spider" 7); 0 for a name the catalogue lacks.
int typeAnimal(std::string_view kind);

// Records by name; null when the catalogue has none.
const ItemRecord* item(std::string_view name);
const BootRecord* boot(std::string_view name);
const ObstructionRecord* obstruction(std::string_view name);
const MapRecord* map(int level, std::string_view name);

// The picture of a hazard: its record's `img`, else "images/obstructions/" + name + ".png" (also
// for a name the catalogue lacks).
std::string obstructionPicture(std::string_view name);
// The picture of a terrain piece: its record's `img`, else "images/maps/" + level + "/" + name + ".png".
std::string mapPicture(int level, std::string_view name);

// An image sheet of the record's grid with frames of the given size: `numFrames` frames in
// `colSheet` columns and `rowSheet` rows, numbered left to right, row by row; the sheet's content
// size is the frame size times the grid. Null without `imgSheet`. A record whose `imgSheetBuilt`
// is set gives that sheet.
engine::SheetPtr sheetOf(const Record& record, Size frame);
// A predator's sheet: the cache's entry under its name when there is one, else its own sheet of
// frames of `size_default`.
engine::SheetPtr bootSheet(std::string_view name, const BootRecord& record);
// The record's `sequenceData` as sprite sequences on the sheet (frame numbers turned to the
// sheet's 0-based ones).
std::vector<engine::SpriteSequence> spriteSequences(const Record& record, const engine::SheetPtr& sheet);

// The defence level's use of the cache: one sheet per predator name of its waves, and none after.
void fillBootSheets(const std::vector<std::string>& names);
void clearBootSheets();

} // namespace DataObjects
