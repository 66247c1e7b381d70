#pragma once
// The level table: the game's ten levels in play order, indexed by level number from 1. Built once
// while the game modules load and only read afterwards. (The player's progress list of the same
// name lives in global.)
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace levelData {

// A number, a {min, max} range, or a text such as "right".
struct Spot {
    std::optional<double> value;
    std::optional<std::pair<double, double>> range;
    std::optional<std::string> side;
    bool absent() const { return !value && !range && !side; }
};

struct WaveEntry {
    std::string name;
    int quantity = 1;
    int hp = 10;
    std::optional<double> delay;                         // ms
    std::optional<std::pair<double, double>> delayRange; // drawn between min and max
    Spot position;
    std::optional<double> speed;
};

struct Wave {
    double delay = 0;
    std::vector<WaveEntry> boots;
};

struct DefenceBird {
    std::string type; // "female" builds the mate, anything else the male
    bool returnNest = false;
};

struct Protect {
    std::optional<std::string> type; // "egg" when absent, "bird", "straw" or "female"
    bool isMove = false;
    std::optional<int> hp;
};

struct Stone {
    std::pair<double, double> time{0, 0};
    std::optional<std::pair<double, double>> position;
    std::string name = "stone_6";
    double scale = 0.22;
};

struct DataObjects {
    std::vector<Wave> battles;
    std::vector<DefenceBird> birds;
    Protect protect;
    std::vector<Stone> stone;
};

struct LevelName {
    std::string en, vi;
};

struct LevelRecord {
    int id = 0;
    int levelType = 1; // 2: defence level; anything else is flown
    std::string datafile, chapter;
    int indexChapterStart = 1, indexChapterEnd = 2;
    LevelName name;
    std::string audioBg, audioEff;
    // Flight levels.
    std::optional<std::string> typeItemEat;
    std::optional<int> numItemEat;
    std::optional<std::vector<double>> target;
    bool isMultiBird = false;
    // Defence levels.
    std::optional<DataObjects> dataObjects;
};

// The table; empty until load() has run.
const std::vector<LevelRecord>& rows();
// Number of levels (0 before load()).
size_t count();
// The row of a level number, or null outside 1..count().
const LevelRecord* row(int level);
// Builds the table (the start-up loads it second, right after the texts).
void load();
bool loaded();

} // namespace levelData
