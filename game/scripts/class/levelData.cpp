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

// One wave entry, written as the rows read: name and hit points, then what differs from the
// defaults (a delay or a delay range, where it enters, how many, how fast).
struct Boot {
    WaveEntry e;
    Boot(std::string name, int hp) {
        e.name = std::move(name);
        e.hp = hp;
    }
    Boot& delay(double ms) { return e.delay = ms, *this; }
    Boot& delay(double least, double most) { return e.delayRange = Range{least, most}, *this; }
    Boot& at(double x) { return e.position.value = x, *this; }
    Boot& at(double least, double most) { return e.position.range = Range{least, most}, *this; }
    Boot& side(std::string s) { return e.position.side = std::move(s), *this; }
    Boot& quantity(int n) { return e.quantity = n, *this; }
    Boot& speed(double hundredths) { return e.speed = hundredths, *this; }
    operator WaveEntry() const { return e; }
};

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

DataObjects arena(std::vector<DefenceBird> birds, Protect protect, std::vector<Wave> battles,
                  std::vector<Stone> stone = {}) {
    DataObjects d;
    d.birds = std::move(birds);
    d.protect = std::move(protect);
    d.battles = std::move(battles);
    d.stone = std::move(stone);
    return d;
}

DataObjects level3Objects() {
    return arena({{"male", false}, {"female", false}}, Protect{"straw", false, std::nullopt},
                 {
                     {0,
                      {Boot("hawk", 7).delay(1100).at(0, 500), Boot("bat", 6).delay(3000).at(0, 500),
                       Boot("hawk", 7).delay(4000).at(1500, 2000), Boot("dino", 10).delay(9000).at(0, 2000)}},
                     {0,
                      {Boot("hawk", 7).delay(1000).at(0, 500), Boot("hawk", 7).delay(1000).at(1110, 1500),
                       Boot("dino", 10).delay(9000), Boot("hawk", 7).delay(5100),
                       Boot("bat", 6).delay(3000).at(0, 500)}},
                     {0,
                      {Boot("hawk", 7).delay(100), Boot("bat", 6).delay(2000), Boot("hawk", 7).delay(1000),
                       Boot("dino", 10).delay(7000), Boot("dino", 10).delay(15000),
                       Boot("hawk", 7).delay(2100), Boot("hawk", 7).delay(10000)}},
                 });
}

// Rows 4, 5, 7 and 9 play in the arena of level 3, whose nest lies near x 1100: every falling stone
// keeps to one side of it. Each row brings kinds the player has not met yet and more of them at
// once; the first bird fights, the second (where there is one) sits on the nest in odd waves.

// Eggs: the first walkers (a snake that swallows, a mouse that burrows) join the fliers.
DataObjects level4Objects() {
    return arena({{"male", false}, {"female", true}}, Protect{"egg", false, std::nullopt},
                 {
                     {0,
                      {Boot("hawk", 7).delay(1000).at(0, 500), Boot("bat", 6).delay(2000, 3500).at(2200),
                       Boot("snake", 8).delay(5000).side("right")}},
                     {1000,
                      {Boot("hawk", 7).delay(1000), Boot("mouse", 6).delay(2500).side("left"),
                       Boot("bat", 6).delay(4000).quantity(2)}},
                     {1000,
                      {Boot("snake", 8).delay(1500).side("left"), Boot("hawk", 8).delay(500, 1500).speed(18),
                       Boot("mouse", 6).delay(4000), Boot("dino", 9).delay(7000)}},
                 });
}

// Young birds that wander: the gecko's tongue and the cat join; stones fall on the far side. Four
// waves, so that the mate is out of the nest when the win brings the stone above it down.
DataObjects level5Objects() {
    return arena({{"male", false}, {"female", true}}, Protect{"bird", true, std::nullopt},
                 {
                     {0,
                      {Boot("hawk", 7).delay(1000).at(300, 900), Boot("gecko", 7).delay(3000).side("right"),
                       Boot("cat", 7).delay(6000).side("left")}},
                     {1000,
                      {Boot("bat", 6).delay(1000).quantity(2), Boot("snake", 8).delay(2000, 4000),
                       Boot("mouse", 6).delay(3000), Boot("hawk", 7).delay(6000).at(1800, 2400)}},
                     {1000, {Boot("gecko", 8).delay(500), Boot("cat", 8).delay(2000).side("right")}},
                     {1000,
                      {Boot("dino", 10).delay(1000), Boot("hawk", 8).delay(3000).speed(20),
                       Boot("bat", 6).delay(5000)}},
                 },
                 {Stone{{6000, 10000}, Range{1500, 2300}, "stone_6", 0.22}});
}

// The predators come to bite the mate, so the male defends her alone; the scorpion and the spider,
// which lets itself down from above, join.
DataObjects level7Objects() {
    return arena({{"male", false}}, Protect{"female", false, 5},
                 {
                     {0,
                      {Boot("hawk", 7).delay(1000), Boot("scorpion", 7).delay(3000).side("right"),
                       Boot("spider", 6).delay(5000).at(1100, 1550)}},
                     {1000,
                      {Boot("cat", 7).delay(1000).side("left"), Boot("gecko", 7).delay(2500),
                       Boot("bat", 6).delay(4000), Boot("snake", 8).delay(6000, 8000)}},
                     {1500,
                      {Boot("spider", 7).delay(500).at(1100, 1550),
                       Boot("scorpion", 8).delay(2000).quantity(2), Boot("dino", 10).delay(4000),
                       Boot("mouse", 6).delay(6000), Boot("hawk", 8).delay(8000).speed(20)}},
                 },
                 {Stone{{7000, 11000}, Range{1600, 2400}, "stone_6", 0.22}});
}

// The last arena, whose floor ends at x 902: every kind, four waves, two series of stones.
DataObjects level9Objects() {
    return arena({{"male", false}, {"female", true}}, Protect{"bird", true, std::nullopt},
                 {
                     {0,
                      {Boot("hawk", 8).delay(1000).at(1200, 1800), Boot("snake", 9).delay(2500).side("right"),
                       Boot("spider", 7).delay(4000).at(1300, 1900), Boot("bat", 7).delay(6000)}},
                     {1000,
                      {Boot("cat", 8).delay(1000).side("right"), Boot("mouse", 7).delay(2000).quantity(2),
                       Boot("dino", 10).delay(3000, 5000), Boot("gecko", 8).delay(5000)}},
                     {1000,
                      {Boot("scorpion", 9).delay(1000).side("right"),
                       Boot("hawk", 8).delay(2000).quantity(2).speed(20), Boot("spider", 8).delay(4000),
                       Boot("snake", 9).delay(6000)}},
                     {1500,
                      {Boot("dino", 11).delay(500), Boot("cat", 9).delay(1500),
                       Boot("gecko", 9).delay(3000).side("right"), Boot("scorpion", 9).delay(4500),
                       Boot("bat", 7).delay(6000).quantity(2), Boot("mouse", 7).delay(8000)}},
                 },
                 {Stone{{6000, 10000}, Range{1500, 2100}, "stone_6", 0.22},
                  Stone{{8000, 12000}, Range{1900, 2450}, "stone_6", 0.22}});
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
        defence(4, {"Guarding The Eggs", "Bảo vệ những quả trứng"}, "ingame2_1", level4Objects()),
        defence(5, {"First Flight Lessons", "Bài học bay đầu tiên"}, "ingame2_1", level5Objects()),
        flight(6, {"Worms For The Young", "Mồi cho chim non"}, "ingame1_1", "worm", 6, {6000, 9000, 12000},
               true),
        defence(7, {"Dide In Danger", "Dide gặp nạn"}, "ingame2_1", level7Objects()),
        // Seven coins and the three lives: three stars need every coin and no life lost.
        flight(8, {"The Long Way South", "Đường dài phương nam"}, "ingame1_3", std::nullopt, std::nullopt,
               {4000, 7000, 10000}, true),
        defence(9, {"The Last Stand", "Trận chiến cuối cùng"}, "ingame2_1", level9Objects()),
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
