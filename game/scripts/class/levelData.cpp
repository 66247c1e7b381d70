#include "scripts/class/levelData.h"

#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace levelData {
namespace {

struct Table : engine::Service {
    explicit Table(engine::Runtime&) {}
    std::vector<LevelRecord> rows;
    bool loaded = false;
};
Table& table() {
    return rt().service<Table>();
}

using Range = std::pair<double, double>;

WaveEntry boot(std::string name, int hp, double delay, std::optional<Range> position = std::nullopt) {
    WaveEntry e;
    e.name = std::move(name);
    e.hp = hp;
    e.delay = delay;
    if (position) e.position.range = position;
    return e;
}

LevelRecord common(int id, int levelType, LevelName name, std::string audioBg, std::string audioEff = "") {
    LevelRecord r;
    r.id = id;
    r.levelType = levelType;
    r.datafile = "level" + std::to_string(id);
    r.chapter = "chapter" + std::to_string(id);
    r.indexChapterStart = 1;
    r.indexChapterEnd = 2;
    r.name = std::move(name);
    r.audioBg = std::move(audioBg);
    r.audioEff = std::move(audioEff);
    return r;
}

LevelRecord flight(int id, LevelName name, std::string audioBg, std::optional<std::string> item,
                   std::optional<int> count, std::vector<double> target, bool multi,
                   std::string audioEff = "") {
    auto r = common(id, 1, std::move(name), std::move(audioBg), std::move(audioEff));
    r.typeItemEat = std::move(item);
    r.numItemEat = count;
    r.target = std::move(target);
    r.isMultiBird = multi;
    return r;
}

LevelRecord defence(int id, LevelName name, std::string audioBg, DataObjects objects,
                    std::string audioEff = "") {
    auto r = common(id, 2, std::move(name), std::move(audioBg), std::move(audioEff));
    r.dataObjects = std::move(objects);
    return r;
}

DataObjects level3Objects() {
    DataObjects d;
    d.birds = {{"male", false}, {"female", false}};
    d.protect.type = "straw";
    d.protect.isMove = false;
    d.battles = {
        {0,
         {boot("hawk", 7, 1100, Range{0, 500}), boot("bat", 6, 3000, Range{0, 500}),
          boot("hawk", 7, 4000, Range{1500, 2000}), boot("dino", 10, 9000, Range{0, 2000})}},
        {0,
         {boot("hawk", 7, 1000, Range{0, 500}), boot("hawk", 7, 1000, Range{1110, 1500}),
          boot("dino", 10, 9000), boot("hawk", 7, 5100), boot("bat", 6, 3000, Range{0, 500})}},
        {0,
         {boot("hawk", 7, 100), boot("bat", 6, 2000), boot("hawk", 7, 1000), boot("dino", 10, 7000),
          boot("dino", 10, 15000), boot("hawk", 7, 2100), boot("hawk", 7, 10000)}},
    };
    return d;
}

// Rows 4, 5, 7 and 9 play in the arena of level 3; their waves grow harder level by level.
DataObjects arenaObjects(std::string protect, bool isMove, std::optional<int> hp, int extraHp, bool stones) {
    DataObjects d;
    d.birds = {{"male", false}, {"female", true}};
    d.protect.type = std::move(protect);
    d.protect.isMove = isMove;
    d.protect.hp = hp;
    d.battles = {
        {0,
         {boot("hawk", 7 + extraHp, 1000, Range{0, 500}), boot("bat", 6 + extraHp, 2500, Range{0, 500}),
          boot("hawk", 7 + extraHp, 4000, Range{1500, 2000})}},
        {1000,
         {boot("dino", 10 + extraHp, 3000), boot("hawk", 7 + extraHp, 1000), boot("bat", 6 + extraHp, 2000)}},
        {1000,
         {boot("hawk", 7 + extraHp, 500), boot("dino", 10 + extraHp, 6000), boot("bat", 6 + extraHp, 2000),
          boot("hawk", 7 + extraHp, 9000)}},
    };
    d.battles[2].boots[0].quantity = 2;
    if (stones) d.stone.push_back(Stone{{4000, 8000}, std::nullopt, "stone_6", 0.22});
    return d;
}

} // namespace

void load() {
    auto& t = table();
    t.rows = {
        flight(1, {"Conquer Dide's Love", "Chinh phục ái tình"}, "ingame1_1", "diamond", 1,
               {3000, 6000, 9000}, false),
        flight(2, {"Starting To Build A Nest", "Cùng xây tổ ấm"}, "ingame1_3", "straw", 3, {3000, 6000, 9000},
               false),
        defence(3, {"The Trouble With Neighbors", "Những hàng xóm khó tính"}, "ingame2_1", level3Objects()),
        defence(4, {"Guarding The Eggs", "Bảo vệ những quả trứng"}, "ingame2_1",
                arenaObjects("egg", false, std::nullopt, 0, false)),
        defence(5, {"First Flight Lessons", "Bài học bay đầu tiên"}, "ingame2_1",
                arenaObjects("bird", true, std::nullopt, 1, true)),
        flight(6, {"Worms For The Young", "Mồi cho chim non"}, "ingame1_1", "worm", 6, {6000, 9000, 12000},
               true),
        defence(7, {"Dide In Danger", "Dide gặp nạn"}, "ingame2_1",
                arenaObjects("female", false, 5, 2, true)),
        flight(8, {"The Long Way South", "Đường dài phương nam"}, "ingame1_3", std::nullopt, std::nullopt,
               {6000, 9000, 12000}, true),
        defence(9, {"The Last Stand", "Trận chiến cuối cùng"}, "ingame2_1",
                arenaObjects("bird", true, std::nullopt, 3, true)),
        flight(10, {"Homecoming", "Trở về nguồn cội"}, "ingame1_3", std::nullopt, std::nullopt,
               {9000, 12000, 15000}, true),
    };
    t.loaded = true;
}

bool loaded() {
    return table().loaded;
}
const std::vector<LevelRecord>& rows() {
    return table().rows;
}
size_t count() {
    return table().rows.size();
}

const LevelRecord* row(int level) {
    const auto& r = table().rows;
    return level >= 1 && static_cast<size_t>(level) <= r.size() ? &r[level - 1] : nullptr;
}

} // namespace levelData
