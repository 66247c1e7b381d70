// The per-level features the hazards and predators read: triggers, delays, speeds, patrols, arenas.
#include "layouts.h"
#include "support/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using leveltest::countNamed;
using leveltest::layout;
using nlohmann::json;

namespace {

// Copies the matching records in the order of the list. The result is empty when there is none, so
// callers that take [0] need at least one match.
std::vector<json> named(const json& list, const std::string& name) {
    std::vector<json> out;
    for (const auto& r : list)
        if (r.value("name", "") == name) out.push_back(r);
    return out;
}

// Returns int so that results compare with plain literals without mixing signed and unsigned.
int countWhere(const std::vector<json>& v, const std::function<bool(const json&)>& f) {
    return int(std::count_if(v.begin(), v.end(), f));
}

// A trigger needs both sizes; an offset such as s_x is optional and does not make one by itself.
bool hasTrigger(const json& r) {
    return r.contains("s_width") && r.contains("s_height");
}

TEST(LevelFeatures, Level1StonesAllHaveTriggers) {
    json l = layout(1);
    // rfind with position 0 can only match at the start, so this picks every name that begins with
    // "stone_", whatever its number.
    for (const auto& o : l["obstructions"])
        if (o["name"].get<std::string>().rfind("stone_", 0) == 0) {
            EXPECT_TRUE(hasTrigger(o)) << o;
        }
    auto big = named(l["obstructions"], "stone_3");
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0]["width"], 255);
    EXPECT_EQ(big[0]["height"], 333);
    // The value has to be written out: a missing key reads as null, which is not equal to false.
    EXPECT_EQ(big[0]["reset"], false);
    EXPECT_EQ(named(l["obstructions"], "stone_5")[0]["time"], 200);
    // Not every stone_6 needs a time. value() supplies 0 for those without one, where operator[]
    // on the const record would be undefined.
    EXPECT_EQ(countWhere(named(l["obstructions"], "stone_6"),
                         [](const json& r) { return r.value("time", 0) == 500; }),
              1);
    json pole = named(l["obstructions"], "obs_10")[0];
    EXPECT_EQ(pole["width"], 20);
    EXPECT_EQ(pole["height"], 418);
    EXPECT_EQ(pole["degrees"], 20);
    EXPECT_EQ(pole["speed"], 60);
    EXPECT_EQ(countNamed(l["ornaments"], "ray2"), 1);
    EXPECT_EQ(countNamed(l["ornaments"], "ray1"), 1);
}

TEST(LevelFeatures, Level2SpidersAndFallingPieces) {
    json l = layout(2);
    auto spiders = named(l["boots"], "spider_3");
    for (const auto& s : spiders) {
        // Each spider has its own drop and timing, so ranges are checked instead of exact values.
        EXPECT_GE(s["dis"].get<int>(), 250);
        EXPECT_LE(s["dis"].get<int>(), 350);
        EXPECT_GE(s["d_down"].get<int>(), 1500);
        EXPECT_LE(s["d_down"].get<int>(), 2100);
        EXPECT_GE(s["t_down"].get<int>(), 500);
        EXPECT_LE(s["t_down"].get<int>(), 2100);
    }
    // Just one of the six spiders sets d_up for itself.
    EXPECT_EQ(countWhere(spiders, [](const json& s) { return s.contains("d_up"); }), 1);
    EXPECT_EQ(spiders.size(), 6u);
    for (const char* name : {"tree1", "stone_4"}) {
        json r = named(l["obstructions"], name)[0];
        EXPECT_TRUE(hasTrigger(r)) << name;
        EXPECT_EQ(r["time"], 700) << name;
    }
    EXPECT_EQ(named(l["obstructions"], "tree1")[0]["width"], 378);
    EXPECT_EQ(named(l["obstructions"], "stone_4")[0]["height"], 530);
    // A record without num counts as 1, so this finds the single stone_1 that asks for 2.
    EXPECT_EQ(
        countWhere(named(l["obstructions"], "stone_1"), [](const json& r) { return r.value("num", 1) == 2; }),
        1);
    EXPECT_EQ(countNamed(l["ornaments"], "ray1"), 1);
}

TEST(LevelFeatures, Level6WheelsWormsAndPatrols) {
    json l = layout(6);
    for (const auto& w : named(l["items"], "worm")) {
        // A worm laid out without a rotation reads as 0 and fails the next line: every worm in
        // this cave is tilted, by -60 to 65 degrees.
        double r = w.value("rotation", 0.0);
        EXPECT_NE(r, 0);
        EXPECT_GE(r, -60);
        EXPECT_LE(r, 65);
    }
    // This piece and the obs_12 looked for below nearly share a centre, (12255, 1002) and (12254,
    // 1005), with the smaller inside the larger and speeds of opposite sign. Moving one means
    // moving the other.
    json obs7 = named(l["obstructions"], "obs_7")[0];
    EXPECT_EQ(obs7["x"], 12255);
    EXPECT_EQ(obs7["y"], 1002);
    EXPECT_EQ(obs7["width"], 382);
    EXPECT_EQ(obs7["speed"], -30);
    auto wheels = named(l["obstructions"], "obs_12");
    EXPECT_EQ(countWhere(wheels,
                         [](const json& r) {
                             // Position, size and speed are tested in one condition, so they must
                             // all belong to the same wheel and not be spread over several.
                             return r["x"] == 12254 && r["y"] == 1005 && r["width"] == 584 && r["speed"] == 5;
                         }),
              1);
    EXPECT_EQ(named(l["obstructions"], "obs_10")[0]["degrees"], 30);
    EXPECT_EQ(countWhere(named(l["obstructions"], "stone_1"),
                         [](const json& r) { return r.value("flip", "") == "hoz"; }),
              2);
    for (const auto& b : named(l["boots"], "bat")) {
        // These bats patrol only to the left of where they are placed.
        EXPECT_EQ(b["dis_right"], 0);
        EXPECT_GE(b["dis_left"].get<int>(), 300);
        EXPECT_LE(b["dis_left"].get<int>(), 1200);
        EXPECT_GE(b["speed"].get<int>(), 15);
        EXPECT_LE(b["speed"].get<int>(), 30);
    }
    for (const auto& c : named(l["boots"], "cat")) {
        // The two distances may be split differently for each cat, such as 200 and 400, but the
        // whole patrol is 600 long.
        EXPECT_EQ(c["dis_right"].get<int>() + c["dis_left"].get<int>(), 600);
        EXPECT_EQ(c["speed"], 20);
    }
    for (const auto& s : named(l["boots"], "spider_3")) {
        EXPECT_EQ(s["dis"], 300);
        EXPECT_EQ(s["d_down"], 3000);
        EXPECT_TRUE(s["t_down"] == 800 || s["t_down"] == 900);
    }
}

TEST(LevelFeatures, Level8ThrustersWheelsAndPatrols) {
    json l = layout(8);
    // The two parts are laid out in matching numbers: two of each at 120 degrees and two of each
    // at 70. The distance of obs_2 goes with its angle, 110 at 120 degrees and 120 at 70.
    auto bases = named(l["obstructions"], "obs_1"), poles = named(l["obstructions"], "obs_2");
    EXPECT_EQ(countWhere(bases, [](const json& r) { return r["rotation"] == 120; }), 2);
    EXPECT_EQ(countWhere(bases, [](const json& r) { return r["rotation"] == 70; }), 2);
    EXPECT_EQ(countWhere(poles, [](const json& r) { return r["rotation"] == 120 && r["dis"] == 110; }), 2);
    EXPECT_EQ(countWhere(poles, [](const json& r) { return r["rotation"] == 70 && r["dis"] == 120; }), 2);
    // Both parts carry the same start time, so a change to one list has to be made in the other as
    // well.
    for (const auto& r : bases)
        EXPECT_EQ(r["t_start"], 400);
    for (const auto& r : poles)
        EXPECT_EQ(r["t_start"], 400);
    for (const char* name : {"obs_4a", "obs_4b"})
        for (const auto& r : named(l["obstructions"], name)) {
            EXPECT_EQ(r["flip"], "hoz");
            EXPECT_EQ(r["t_start"], 1000);
            EXPECT_EQ(r["delay"], 2000);
        }
    for (const auto& r : named(l["obstructions"], "obs_4a"))
        EXPECT_EQ(r["dis"], 100);
    auto cluster = named(l["obstructions"], "obs_12");
    // The wheels of the cluster turn either way, hence the absolute speed. The limit on x leaves
    // out wheels of the same size further along the cave.
    EXPECT_EQ(countWhere(cluster,
                         [](const json& r) {
                             return r["width"] == 327 && r["height"] == 327 &&
                                    std::abs(r["speed"].get<int>()) == 5 && r["x"].get<double>() < 3000;
                         }),
              4);
    json hammer = named(l["obstructions"], "obs_5")[0];
    EXPECT_EQ(hammer["degrees"], -35);
    EXPECT_EQ(hammer["speed"], 50);
    auto bats = named(l["boots"], "bat");
    // Asks for one bat with each patrol length. Other bats may exist, as the total is not fixed
    // here.
    EXPECT_EQ(countWhere(bats, [](const json& b) { return b["dis_right"] == 800 && b["speed"] == 30; }), 1);
    EXPECT_EQ(countWhere(bats, [](const json& b) { return b["dis_right"] == 400 && b["speed"] == 30; }), 1);
    // One hanging spider is laid out shorter than its art, the others at it.
    auto hanging = named(l["boots"], "spider_3");
    EXPECT_EQ(countWhere(hanging, [](const json& s) { return s["height"] == 532; }), 1);
    EXPECT_EQ(countWhere(hanging, [](const json& s) { return s["height"] == 570; }), 3);
    json spider = named(l["boots"], "spider_1")[0];
    EXPECT_EQ(spider["dis_right"], 560);
    EXPECT_EQ(spider["speed"], 25);
    EXPECT_EQ(countNamed(l["ornaments"], "ray2"), 1);
}

TEST(LevelFeatures, Level10PitsWheelsAndStones) {
    json l = layout(10);
    double H = l["height"];
    for (const char* name : {"obs_4a", "obs_4b"})
        for (const auto& r : named(l["obstructions"], name)) {
            EXPECT_EQ(r["rotation"], -90);
            EXPECT_EQ(r["t_start"], 1000);
            EXPECT_EQ(r["dis"], 100);
            // Uses the height as the record gives it, without allowing for the turn of -90
            // degrees, so the lower end is only required to be within 120 of the level's bottom.
            EXPECT_NEAR(r["y"].get<double>() + r["height"].get<double>() / 2, H, 120) << "at the bottom edge";
        }
    auto wheels = named(l["obstructions"], "obs_13");
    for (const auto& w : wheels) {
        EXPECT_EQ(w["width"], 647);
        EXPECT_EQ(w["height"], 668);
        EXPECT_EQ(w["speed"], 5);
    }
    // Counts the presence of the key, whatever its value.
    EXPECT_EQ(countWhere(wheels, [](const json& r) { return r.contains("flip"); }), 1);
    EXPECT_EQ(
        countWhere(named(l["obstructions"], "stone_1"), [](const json& r) { return r.value("num", 1) == 2; }),
        2);
    json big = named(l["obstructions"], "stone_3")[0];
    EXPECT_EQ(big["width"], 541);
    EXPECT_EQ(big["height"], 751);
    EXPECT_EQ(big["reset"], false);
    for (const auto& b : named(l["boots"], "bat")) {
        EXPECT_GE(b["dis_left"].get<int>(), 800);
        EXPECT_LE(b["dis_left"].get<int>(), 1400);
        EXPECT_GE(b["speed"].get<int>(), 15);
        EXPECT_LE(b["speed"].get<int>(), 30);
    }
    for (const auto& s : named(l["boots"], "spider_1")) {
        // As with the cats of level 6, only the sum of the two sides is fixed.
        EXPECT_EQ(s["dis_right"].get<int>() + s["dis_left"].get<int>(), 700);
        EXPECT_EQ(s["speed"], 20);
    }
}

// ---- Arenas and the menu backdrop ------------------------------------------------------------

json findOne(const json& list, const std::string& name) {
    // Gives null both for no match and for several, so a single is_object() check on the result
    // proves that the piece is there exactly once.
    auto v = named(list, name);
    return v.size() == 1 ? v[0] : json(nullptr);
}

TEST(ArenaLayout, CommonPiecesAndGround) {
    for (int level : {3, 4, 5, 7, 9, 0}) {
        SCOPED_TRACE("level " + std::to_string(level));
        json l = layout(level);
        ASSERT_TRUE(l.is_object());
        EXPECT_EQ(l["width"], 2560);
        EXPECT_EQ(l["height"], 1080);
        // Width and height of fg1, fg2 and fg3 in that order; the loop adds 1 to the index to form
        // the name.
        const double sizes[3][2] = {{1281, 434}, {1198, 251}, {590, 454}};
        for (int i = 0; i < 3; ++i) {
            json m = findOne(l["maps"], "fg" + std::to_string(i + 1));
            ASSERT_TRUE(m.is_object());
            EXPECT_EQ(m["width"], sizes[i][0]);
            EXPECT_EQ(m["height"], sizes[i][1]);
        }
        // The menu's ground is the list of pictures itself, while an arena keeps that list under
        // "view", beside an optional "physics".
        json views = level == 0 ? l["ground"] : l["ground"]["view"];
        // Level 9 has no ground2, in keeping with its shorter ground body, which begins at x 902.
        EXPECT_EQ(countNamed(views, "ground2"), level == 9 ? 0 : 1);
        EXPECT_EQ(countNamed(views, "ground1"), 1);
        // Leaves out level 3 and the menu, for which no nest picture is required here.
        if (level >= 4) {
            json nest = findOne(views, "nest");
            ASSERT_TRUE(nest.is_object());
            EXPECT_EQ(nest["width"], 276);
            double dx = nest["x"].get<double>() - l["centerPoint"]["x"].get<double>();
            // The nest picture sits slightly to the right of the centre point: with the centre at
            // 1102 its x is between 1108 and 1114.
            EXPECT_GE(dx, 6);
            EXPECT_LE(dx, 12);
        }
    }
}

TEST(ArenaLayout, TreeAndBigStoneChangeFromLevelToLevel) {
    const std::pair<int, double> centres[] = {{3, 1279}, {4, 1102}, {5, 1103}, {7, 1152}, {9, 1140}};
    for (auto [level, cx] : centres) {
        SCOPED_TRACE("level " + std::to_string(level));
        json l = layout(level);
        EXPECT_EQ(l["centerPoint"]["x"], cx);
        json tree = findOne(l["obstructions"], "tree1"), stone = findOne(l["obstructions"], "stone_3");
        ASSERT_TRUE(tree.is_object() && stone.is_object());
        // Upright in level 3 and lying at -70 degrees from level 4 on. The key may be absent when
        // the tree stands.
        EXPECT_EQ(tree.value("rotation", 0.0), level == 3 ? 0 : -70);
        EXPECT_EQ(stone["width"], 593);
        EXPECT_EQ(stone["height"], 775);
        // The stone stands, mirrored, up to level 4 and lies at one fixed place and angle from
        // level 5 on.
        if (level <= 4) {
            EXPECT_EQ(stone["flip"], "hoz");
            EXPECT_EQ(stone.value("rotation", 0.0), 0);
        } else {
            EXPECT_EQ(stone["rotation"], -83);
            EXPECT_EQ(stone["x"], 1953.5);
            EXPECT_EQ(stone["y"], 600);
        }
    }
    // Each piece has its trigger in the last arena where it still stands: the tree in level 3, the
    // big stone in level 4. In the arenas after that it is laid out as already fallen.
    json tree3 = findOne(layout(3)["obstructions"], "tree1");
    EXPECT_EQ(tree3["s_width"], 70);
    EXPECT_EQ(tree3["s_height"], 410);
    EXPECT_EQ(tree3["s_x"], -290);
    json stone4 = findOne(layout(4)["obstructions"], "stone_3");
    EXPECT_EQ(stone4["s_width"], 100);
    EXPECT_EQ(stone4["s_height"], 850);
    EXPECT_EQ(stone4["s_x"], -600);
}

TEST(ArenaLayout, CeilingStonesSlabsAndSinkingGround) {
    json l3 = layout(3), l4 = layout(4);
    for (const json& l : {l3, l4}) {
        EXPECT_EQ(countNamed(l["obstructions"], "stone_6"), 3);
        EXPECT_EQ(countNamed(l["obstructions"], "stone_1"), 1);
        // The ceiling stones get their triggers only in level 5, checked below.
        for (const auto& s : named(l["obstructions"], "stone_6"))
            EXPECT_FALSE(hasTrigger(s));
    }
    json l5 = layout(5);
    auto stones5 = named(l5["obstructions"], "stone_6");
    ASSERT_EQ(stones5.size(), 4u);
    for (const auto& s : stones5) {
        EXPECT_GE(s["width"].get<double>(), 89);
        EXPECT_LE(s["width"].get<double>(), 152);
        // The trigger has one width for all four stones, although the stones themselves are from
        // 89 to 152 wide.
        EXPECT_EQ(s["s_width"], 110);
        EXPECT_GE(s["s_height"].get<double>(), 250);
        EXPECT_LE(s["s_height"].get<double>(), 450);
    }
    auto slabs5 = named(l5["obstructions"], "stone_9");
    ASSERT_EQ(slabs5.size(), 4u);
    for (const auto& s : slabs5) {
        EXPECT_EQ(s["width"], 414);
        EXPECT_GE(s["height"].get<double>(), 531);
        EXPECT_LE(s["height"].get<double>(), 541);
        // y is the centre, so half the height is taken off for the top and added for the bottom. A
        // slab 531 high centred at -57.5 runs from -323 to 208, the lowest it may reach.
        EXPECT_LT(s["y"].get<double>() - s["height"].get<double>() / 2, 0) << "hangs from above the top edge";
        EXPECT_LE(s["y"].get<double>() + s["height"].get<double>() / 2, 208);
        EXPECT_EQ(s["isSensor"], true);
        EXPECT_EQ(s["y_down"], 460);
        EXPECT_EQ(s["time"], 800);
    }
    json l7 = layout(7);
    auto slabs7 = named(l7["obstructions"], "stone_9");
    ASSERT_EQ(slabs7.size(), 4u);
    for (const auto& s : slabs7) {
        // More than the arena's height of 1080, where the slabs of level 5 have 460.
        EXPECT_EQ(s["y_down"], 1220);
        EXPECT_EQ(s["isSensor"], true);
        EXPECT_LT(s["x"].get<double>(), 1280) << "left part of the ceiling";
    }
    auto stones7 = named(l7["obstructions"], "stone_6");
    ASSERT_EQ(stones7.size(), 4u);
    // One stone of the four is turned on its side; the others may leave rotation out, which reads
    // as 0.
    EXPECT_EQ(countWhere(stones7, [](const json& s) { return s.value("rotation", 0) == -90; }), 1);
    for (const auto& s : stones7) {
        EXPECT_EQ(s["y_down"], 400);
        EXPECT_EQ(s["time"], 1300);
        EXPECT_FALSE(hasTrigger(s)) << "nothing moves before the win";
    }
    // Has the same y_down and time as the stone_6 records above, so the two must be changed
    // together. If ground2 were missing, findOne would give null and both comparisons would fail.
    json g2 = findOne(l7["ground"]["view"], "ground2");
    EXPECT_EQ(g2["y_down"], 400);
    EXPECT_EQ(g2["time"], 1300);
}

TEST(ArenaLayout, Level9GroundStartsAtX902) {
    json l = layout(9);
    // Checked first because the next line takes element 0.
    ASSERT_TRUE(l["ground"]["physics"].is_array());
    json g = l["ground"]["physics"][0];
    EXPECT_EQ(g["x"], 1731);
    EXPECT_EQ(g["y"], 1040);
    EXPECT_EQ(g["width"], 1658);
    EXPECT_EQ(g["height"], 80);
    // x is the centre: 1731 - 829 = 902 on the left and 1731 + 829 = 2560, the arena's right edge,
    // on the other side.
    EXPECT_EQ(g["x"].get<double>() - g["width"].get<double>() / 2, 902);
    EXPECT_EQ(g["x"].get<double>() + g["width"].get<double>() / 2, l["width"].get<double>());
    // Without a physics record these arenas keep the default rectangle that groundBody() below
    // starts from.
    for (int level : {3, 4, 5, 7})
        EXPECT_FALSE(layout(level)["ground"].contains("physics")) << level;
}

// The ground body of an arena: its default rectangle with what the layout's first physics record gives.
struct GroundBody {
    // Left, right and upper edge in level pixels, with y growing downwards, so top is the smaller
    // y.
    double x0, x1, top;
};
GroundBody groundBody(const json& l) {
    double W = l["width"], H = l["height"];
    // For 2560 by 1080 this is a rectangle centred at (1280, 1040), 3840 wide and 80 high: it
    // reaches from -640 to 3200, well past both sides, and its top is at 1000.
    double x = W / 2, y = H - 40, w = 1.5 * W, h = 80;
    if (l["ground"].is_object() && l["ground"].contains("physics")) {
        const json& p = l["ground"]["physics"][0];
        // Each value that the record leaves out keeps its default. Level 9 gives all four and gets
        // 902 to 2560 with the top still at 1000.
        x = p.value("x", x), y = p.value("y", y), w = p.value("width", w), h = p.value("height", h);
    }
    return {x - w / 2, x + w / 2, y - h / 2};
}

// The first row, from the top, across which a picture is solid (grass roots and soil): where a body
// standing on the ground would show its feet. In the picture's own rows; -1 when there is none.
int solidRow(const testing_support::Frame& f) {
    for (int y = 0; y < f.h; ++y) {
        int solid = 0;
        for (int x = 0; x < f.w; ++x)
            solid += f.at(x, y)[3] > 128;
        // Nine tenths of the width must be opaque, 900 pixels in a picture 1000 wide. Single
        // blades of grass that stick up higher therefore do not count as the surface.
        if (solid >= f.w * 9 / 10) return y;
    }
    return -1;
}

// What stands on an arena's ground body (the birds, the eggs, the young) stands on the grass of the
// ground pictures, which are drawn in front of it: the pictures' surface is the body's top edge.
TEST(ArenaLayout, GroundPicturesShowTheirSurfaceOnTheGroundBody) {
    for (int level : leveltest::kArenaLevels) {
        json l = layout(level);
        GroundBody body = groundBody(l);
        for (const auto& v : l["ground"]["view"]) {
            // The nest is listed among the ground pictures but stands on the ground, so its upper
            // edge says nothing about the surface.
            if (v["name"] == "nest") continue;
            std::string file = "images/background/" + v["name"].get<std::string>() + ".png";
            auto picture = testing_support::loadPng(std::string(TZ_TEST_RES_DIR) + "/" + file);
            // Stops here if the file is missing, since the height of the picture is a divisor
            // below.
            ASSERT_FALSE(picture.empty()) << file;
            double h = v["height"], top = v["y"].get<double>() - h / 2;
            // solidRow() counts in the file's own pixels, so the row is scaled to the shown
            // height. Row 30 of a file 200 high, shown 100 high, lies 15 below the top of the
            // picture.
            double surface = top + solidRow(picture) * h / picture.h;
            EXPECT_NEAR(surface, body.top, 12) << "level " << level << ": " << v["name"];
            double x = v["x"], w = v["width"];
            // A picture may overhang the body by at most 20 on either side; beyond that there
            // would be grass with nothing to stand on.
            EXPECT_GE(x - w / 2, body.x0 - 20)
                << "level " << level << ": " << v["name"] << " has no body under it";
            EXPECT_LE(x + w / 2, body.x1 + 20) << "level " << level << ": " << v["name"];
        }
    }
}

// Birds fetch the eggs and young around the nest; a fallen tree is a hazard, so it lies well clear of
// them and of the nest picture.
TEST(ArenaLayout, TheFallenTreeLiesClearOfTheNest) {
    const double kClear = 150;
    for (int level : leveltest::kArenaLevels) {
        json l = layout(level);
        json tree = findOne(l["obstructions"], "tree1");
        double a = tree.value("rotation", 0.0) * M_PI / 180, w = tree["width"], h = tree["height"];
        // Half the width of the upright box around the turned picture. A tree 250 by 409 at -70
        // degrees gives (85.5 + 384.3) / 2, about 235. The absolute values are needed because the
        // sine of a negative angle is negative.
        double half = (std::fabs(w * std::cos(a)) + std::fabs(h * std::sin(a))) / 2;
        double x0 = tree["x"].get<double>() - half, x1 = tree["x"].get<double>() + half;
        double nx = l["centerPoint"]["x"];
        // 76 is 48 + 28: from the centre to an outer object, plus its radius.
        double left = nx - 76, right = nx + 76; // the protected objects, 48 apart, 28 in radius
        // The nest picture, where there is one, can only widen the span. At 276 wide and 10 to the
        // right of the centre it stretches it to 128 on the left and 148 on the right.
        if (json nest = findOne(l["ground"]["view"], "nest"); nest.is_object()) {
            left = std::min(left, nest["x"].get<double>() - nest["width"].get<double>() / 2);
            right = std::max(right, nest["x"].get<double>() + nest["width"].get<double>() / 2);
        }
        // The tree may lie on either side, but its whole span has to keep the distance, not just
        // its centre.
        EXPECT_TRUE(x1 <= left - kClear || x0 >= right + kClear)
            << "level " << level << ": the tree spans " << x0 << " to " << x1 << ", the nest " << left
            << " to " << right;
    }
}

// No cell of a cave shows a flat black block: the cells that hold no piece are filled with rock.
TEST(FlightLayout, EmptyCellsHoldRockNotBlackRectangles) {
    for (int level : leveltest::kFlightLevels)
        EXPECT_EQ(countNamed(layout(level)["ornaments"], "rect"), 0) << "level " << level;
}

TEST(MenuLayout, BackdropIsLevel3WithTheTreeUpright) {
    json m = layout(0);
    EXPECT_TRUE(m["ground"].is_array());
    // One more than the three in level 3; the check after next finds one of them by its exact
    // place.
    EXPECT_EQ(countNamed(m["obstructions"], "stone_6"), 4);
    EXPECT_EQ(countNamed(m["obstructions"], "stone_1"), 1);
    EXPECT_EQ(countWhere(named(m["obstructions"], "stone_6"),
                         [](const json& s) { return s["x"] == 808.5 && s["y"] == 217; }),
              1);
    json tree = findOne(m["obstructions"], "tree1");
    EXPECT_EQ(tree["width"], 250);
    EXPECT_EQ(tree["height"], 409);
    // Upright here means that the key is absent; a rotation of 0 written out would fail.
    EXPECT_FALSE(tree.contains("rotation"));
    json stone = findOne(m["obstructions"], "stone_3");
    // The stone's right side, its centre plus half its width, must meet the edge of the 2560 wide
    // backdrop to within 2 pixels.
    EXPECT_NEAR(stone["x"].get<double>() + stone["width"].get<double>() / 2, 2560, 2) << "at the right edge";
}

} // namespace
