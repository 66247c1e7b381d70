// The ten layouts and the menu backdrop hold what the game's levels are built from: sizes, counts,
// orders, directions and the positions the gameplay relies on.
#include "layouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using leveltest::countNamed;
using leveltest::layout;
using nlohmann::json;

namespace {

using Counts = std::map<std::string, int>;

// A null or missing list iterates zero times and so gives an empty map, the same as an empty list;
// callers that must tell the two apart check the type first.
Counts countsOf(const json& list) {
    Counts c;
    for (const auto& r : list)
        ++c[r.value("name", "")];
    return c;
}

// Expected values for one flight level. The three Counts maps are compared whole, so a name that
// appears in the layout but not here fails the test just as a wrong count does.
struct FlightCase {
    int level;
    double width, height;
    int pieces;
    Counts hazards, predators, items;
    int checkpoints;
    double birdX, birdY;
    const char* direction; // of the start
    double exitX, exitY, exitWidth;
};

const FlightCase kFlight[] = {
    {1,
     5878,
     1461,
     4,
     {{"stone_1", 4}, {"stone_6", 3}, {"stone_3", 1}, {"stone_5", 1}, {"obs_10", 1}},
     {},
     {{"diamond", 1}, {"coin", 7}},
     3,
     112.5,
     792,
     "left",
     5880,
     973,
     200},
    {2,
     10522,
     1302,
     7,
     {{"stone_1", 3}, {"stone_6", 2}, {"stone_4", 1}, {"tree1", 1}},
     {{"spider_3", 6}},
     {{"straw", 3}, {"coin", 6}},
     2,
     117.5,
     335,
     "left",
     10493,
     304,
     200},
    {6,
     13156,
     1557,
     8,
     {{"stone_1", 5}, {"obs_12", 2}, {"obs_7", 1}, {"obs_10", 1}, {"tree2", 1}, {"stone_3", 1}},
     {{"bat", 6}, {"cat", 2}, {"spider_3", 3}},
     {{"worm", 6}, {"coin", 12}},
     3,
     99.5,
     263,
     "left",
     13151,
     1149,
     200},
    {8,
     14021,
     1714,
     8,
     {{"obs_12", 7},
      {"obs_1", 4},
      {"obs_2", 4},
      {"stone_1", 4},
      {"obs_4a", 3},
      {"obs_4b", 3},
      {"obs_6", 2},
      {"obs_8", 2},
      {"obs_5", 1},
      {"obs_9", 1},
      {"stone_6", 1}},
     {{"spider_3", 4}, {"bat", 2}, {"spider_1", 1}},
     {{"coin", 7}},
     3,
     13903.5,
     368,
     "right",
     1,
     1486,
     200},
    {10,
     15446,
     2216,
     18,
     {{"obs_13", 4}, {"obs_4a", 3}, {"obs_4b", 3}, {"stone_1", 3}, {"stone_3", 1}},
     {{"bat", 6}, {"spider_1", 2}},
     {{"coin", 13}},
     4,
     248.5,
     298,
     "left",
     13859.5,
     2.5,
     347},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FlightCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class FlightLayout : public testing::TestWithParam<FlightCase> {};

TEST_P(FlightLayout, HoldsItsCountsStartAndExit) {
    const FlightCase& c = GetParam();
    json l = layout(c.level);
    // Stops here on a null layout; going on would let the non-const operator[] insert nulls and
    // bury the cause under a row of mismatches.
    ASSERT_TRUE(l.is_object()) << "level " << c.level;
    EXPECT_EQ(l["width"], c.width);
    EXPECT_EQ(l["height"], c.height);
    EXPECT_EQ(l["maps"].size(), size_t(c.pieces));
    EXPECT_EQ(countsOf(l["obstructions"]), c.hazards);
    // Needed beside the count check: a missing list would also tally to an empty map and match
    // level 1's empty expectation.
    ASSERT_TRUE(l["boots"].is_array()); // level 1 gives an empty list
    EXPECT_EQ(countsOf(l["boots"]), c.predators);
    EXPECT_EQ(countsOf(l["items"]), c.items);
    EXPECT_EQ(l["checkpoint"].size(), size_t(c.checkpoints));
    EXPECT_EQ(l["bird"]["x"], c.birdX);
    EXPECT_EQ(l["bird"]["y"], c.birdY);
    EXPECT_EQ(l["startpoint"]["direction"], c.direction);
    EXPECT_EQ(l["endpoint"]["x"], c.exitX);
    EXPECT_EQ(l["endpoint"]["y"], c.exitY);
    EXPECT_EQ(l["endpoint"]["width"], c.exitWidth);
    for (const auto& cp : l["checkpoint"]) {
        EXPECT_GE(cp["width"].get<double>(), 25);
        EXPECT_LE(cp["width"].get<double>(), 35);
        EXPECT_GE(cp["height"].get<double>(), 166);
        EXPECT_LE(cp["height"].get<double>(), 696);
    }
}

// The pieces tile each row edge to edge, over the level's full height, in name order along the row.
TEST_P(FlightLayout, PiecesTileTheLevel) {
    const FlightCase& c = GetParam();
    json l = layout(c.level);
    // The key is the exact centre y, so pieces of one row must share it to the last digit or they
    // split into separate rows. The map's ascending order makes the walk below run from the top
    // row down.
    std::map<double, std::vector<json>> rows; // by centre y
    for (const auto& m : l["maps"])
        rows[m["y"].get<double>()].push_back(m);
    double covered = 0;
    for (auto& [y, row] : rows) {
        std::sort(row.begin(), row.end(), [](const json& a, const json& b) { return a["x"] < b["x"]; });
        double h = row[0]["height"];
        covered += h;
        // Rows must stack without gaps. In level 10, with rows 1108 high, the centres come out as
        // 1108 - 554 = 554 and 2216 - 554 = 1662.
        EXPECT_NEAR(y, covered - h / 2, 0.01);
        double right = row[0]["x"].get<double>() - row[0]["width"].get<double>() / 2;
        // The lower row of level 10 has only eight pieces and starts two cells in, at about x
        // 3089, so it is excused from starting at the left edge of the level.
        if (!(c.level == 10 && row.size() == 8)) {
            EXPECT_NEAR(right, 0, 2);
        }
        for (const auto& m : row) {
            double w = m["width"], x = m["x"];
            // The first piece meets its own left edge by construction; from the second on, this
            // limits the gap or overlap with the neighbour before it to 2.
            EXPECT_NEAR(x - w / 2, right, 2) << m;
            // Pieces share the width evenly: 5878 / 4 = 1469.5 in level 1. Level 10 divides by its
            // ten columns, 1544.6 each, because its 18 pieces lie in two rows.
            EXPECT_NEAR(w, c.width / (c.level == 10 ? 10 : c.pieces), 1.5) << m;
            EXPECT_EQ(m["height"], h);
            // Compares two booleans, so it demands the flip on every piece of level 8 and forbids
            // it in the other flight levels.
            EXPECT_EQ(m.value("flip", "") == "hoz", c.level == 8) << m;
            right = x + w / 2;
        }
        EXPECT_NEAR(right, c.width, 2);
    }
    EXPECT_EQ(covered, c.height);
}

INSTANTIATE_TEST_SUITE_P(Levels, FlightLayout, testing::ValuesIn(kFlight),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// Matches y exactly and returns an empty list when no piece lies on that row, which then fails
// against the expected names.
std::vector<std::string> namesAlongX(const json& maps, double y, bool rightToLeft) {
    std::vector<json> row;
    for (const auto& m : maps)
        if (m["y"] == y) row.push_back(m);
    std::sort(row.begin(), row.end(),
              [&](const json& a, const json& b) { return rightToLeft ? a["x"] > b["x"] : a["x"] < b["x"]; });
    std::vector<std::string> names;
    for (const auto& m : row)
        names.push_back(m["name"]);
    return names;
}

TEST(FlightLayout, PieceNamesRunInOrder) {
    std::vector<std::string> eight = {"fg1", "fg2", "fg3", "fg4", "fg5", "fg6", "fg7", "fg8"};
    // A single row is centred at half the level's height, here 778.5; dividing by 2.0 keeps the
    // half that integer division would drop and the exact match needs.
    EXPECT_EQ(namesAlongX(layout(6)["maps"], 1557 / 2.0, false), eight);
    EXPECT_EQ(namesAlongX(layout(8)["maps"], 1714 / 2.0, true), eight); // fg1 at the right end
    json l10 = layout(10);
    std::vector<std::string> top, bottom;
    for (int i = 1; i <= 10; ++i)
        top.push_back("fg" + std::to_string(i));
    // The numbering jumps from fg10 to fg13, as the first two cells of the lower row have no
    // terrain piece.
    for (int i = 13; i <= 20; ++i)
        bottom.push_back("fg" + std::to_string(i));
    EXPECT_EQ(namesAlongX(l10["maps"], 554, false), top);
    EXPECT_EQ(namesAlongX(l10["maps"], 1662, false), bottom);
    // fg13 lies under the third cell; the two empty cells are filled with rock pictures without a body.
    double third = 0;
    for (const auto& m : l10["maps"])
        if (m["name"] == "fg3") third = m["x"];
    for (const auto& m : l10["maps"])
        if (m["name"] == "fg13") {
            EXPECT_EQ(m["x"], third);
        }
    ASSERT_EQ(countNamed(l10["ornaments"], "bedrock1") + countNamed(l10["ornaments"], "bedrock2"), 2);
    double rectsRight = 0;
    // Every ornament of this level has to be one of the fillers: centred on the lower row and as
    // high as it. The rightmost edge among them is kept for the check below.
    for (const auto& o : l10["ornaments"]) {
        EXPECT_EQ(o["y"], 1662);
        EXPECT_EQ(o["height"], 1108);
        rectsRight = std::max(rectsRight, o["x"].get<double>() + o["width"].get<double>() / 2);
    }
    // The fillers must end where the third column begins. The piece at index 2 supplies only a
    // width, which is close to 1544.6 for all pieces of this level.
    EXPECT_NEAR(rectsRight, third - l10["maps"][2]["width"].get<double>() / 2, 1);
}

TEST(FlightLayout, Level8RunsRightToLeft) {
    json l = layout(8);
    EXPECT_EQ(l["bird"]["flip"], "hoz");
    EXPECT_EQ(l["bird"]["isFood"], true);
    EXPECT_EQ(l["endpoint"]["direction"], "left");
    // Flying leftwards from the start, the first checkpoint met is the one at x 7616.5.
    double first = -1;
    // Moving left, the largest x is reached first. The start value of -1 lies outside the level,
    // so a layout without checkpoints fails the comparison that follows.
    for (const auto& cp : l["checkpoint"])
        first = std::max(first, cp["x"].get<double>());
    EXPECT_EQ(first, 7616.5);
    EXPECT_LT(first, l["bird"]["x"].get<double>());
}

TEST(FlightLayout, Level10ExitIsALargeDoorOnTheTopEdge) {
    json e = layout(10)["endpoint"];
    EXPECT_EQ(e["width"].get<double>() / 2, 173.5);
    // y grows downwards from the top edge, so a centre near 0 puts the door across that edge; the
    // table has it at 2.5.
    EXPECT_LE(std::abs(e["y"].get<double>()), 5);
    EXPECT_EQ(e["direction"], "up");
}

} // namespace
