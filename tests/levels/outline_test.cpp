// The outline sets: every fixture a convex polygon of 3 to 8 vertices listed clockwise on the screen,
// in the exporter's form, with the shapes the predators, hazards and arena pieces rely on.
#include "layouts.h"

#include <gtest/gtest.h>

#include <cmath>

using leveltest::readResource;
using nlohmann::json;

namespace {

// The shared set comes first, then the sets of single levels. Levels 5, 7 and 9 have no entry of
// their own.
const char* const kSets[] = {"physics_shape.json",           "data/physics_shape_map1.json",
                             "data/physics_shape_map2.json", "data/physics_shape_map3.json",
                             "data/physics_shape_map4.json", "data/physics_shape_map6.json",
                             "data/physics_shape_map8.json", "data/physics_shape_map10.json"};

// Positive when clockwise on the screen (y down); false when any turn bends the other way.
bool convexClockwise(const json& flat) {
    // The list is flat, x and y in turn, so there are half as many vertices as numbers. Indices
    // wrap modulo n, which lets the last turns use the first vertices again.
    size_t n = flat.size() / 2;
    auto x = [&](size_t i) { return flat[2 * (i % n)].get<double>(); };
    auto y = [&](size_t i) { return flat[2 * (i % n) + 1].get<double>(); };
    for (size_t i = 0; i < n; ++i) {
        // Cross product of two successive edges. For (0, 0), (10, 0), (10, 4) the first turn gives
        // 10 * 4 - 0 * 0 = 40, a clockwise turn with y down.
        double c = (x(i + 1) - x(i)) * (y(i + 2) - y(i + 1)) - (y(i + 1) - y(i)) * (x(i + 2) - x(i + 1));
        // Zero is refused too, which rules out repeated vertices and three in a straight line.
        if (c <= 0) return false;
    }
    return true;
}

TEST(OutlineSets, EveryFixtureIsACircleOrConvexClockwiseWithAtMostEightVertices) {
    for (const char* file : kSets) {
        json set = readResource(file);
        ASSERT_TRUE(set.is_object()) << file;
        for (const auto& [name, fixtures] : set.items()) {
            ASSERT_FALSE(fixtures.empty()) << file << " " << name;
            for (const auto& f : fixtures) {
                EXPECT_EQ(f["pe_fixture_id"], "");
                EXPECT_EQ(f["density"], 2);
                EXPECT_EQ(f["bounce"], 0);
                EXPECT_EQ(f["filter"]["groupIndex"], 0);
                // A fixture is either a circle or a polygon, never both; circles skip the vertex
                // checks because they have no shape to read.
                if (f.contains("radius")) { // the turning wheels are circles
                    EXPECT_FALSE(f.contains("shape"));
                    EXPECT_GT(f["radius"], 0) << file << " " << name;
                    continue;
                }
                ASSERT_TRUE(f.contains("shape") && f["shape"].is_array()) << file << " " << name;
                size_t n = f["shape"].size() / 2;
                EXPECT_GE(n, 3u);
                EXPECT_LE(n, 8u) << file << " " << name;
                EXPECT_TRUE(convexClockwise(f["shape"])) << file << " " << name << " " << f["shape"];
            }
        }
    }
}

TEST(OutlineSets, EachCaveSetHoldsThePiecesItsLayoutPlaces) {
    for (int level : leveltest::kFlightLevels) {
        json set = readResource("data/physics_shape_map" + std::to_string(level) + ".json");
        json l = leveltest::layout(level);
        // Together with the name check below, equal sizes mean that no outline is left over
        // without a piece, as long as the layout names each piece once.
        EXPECT_EQ(set.size(), l["maps"].size()) << level;
        for (const auto& m : l["maps"])
            EXPECT_TRUE(set.contains(m["name"])) << level << " " << m["name"];
        for (const auto& [name, fixtures] : set.items())
            for (const auto& f : fixtures) {
                // Cave terrain is solid with full friction throughout, unlike the arena pieces,
                // some of which carry sensors.
                EXPECT_EQ(f["friction"], 1);
                EXPECT_FALSE(f.contains("isSensor"));
            }
    }
}

// Looks for the edge in either direction, including the closing one from the last vertex to the
// first. Coordinates are compared exactly. Every fixture passed in must be a polygon, because the
// shape is read without a check.
bool hasEdge(const json& fixtures, double x0, double y0, double x1, double y1) {
    for (const auto& f : fixtures) {
        const json& s = f["shape"];
        size_t n = s.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            double ax = s[2 * i], ay = s[2 * i + 1], bx = s[2 * ((i + 1) % n)], by = s[2 * ((i + 1) % n) + 1];
            if ((ax == x0 && ay == y0 && bx == x1 && by == y1) ||
                (ax == x1 && ay == y1 && bx == x0 && by == y0))
                return true;
        }
    }
    return false;
}

TEST(OutlineSets, Level1FirstPieceSpansItsPicturesTopEdge) {
    json fg1 = readResource("data/physics_shape_map1.json")["fg1"];
    // Coordinates are relative to the centre of the piece: the edge is 1470 long, the piece's
    // share of the level's width, and lies 730.5 up, half of the level's height of 1461.
    EXPECT_TRUE(hasEdge(fg1, -735, -730.5, 735, -730.5));
}

TEST(OutlineSets, SharedPredatorAndHazardShapes) {
    json set = readResource("physics_shape.json");
    json s1 = set["spider_1"];
    ASSERT_EQ(s1.size(), 1u);
    // Compares the whole list in order, so the same polygon started from another vertex would
    // fail.
    EXPECT_EQ(s1[0]["shape"], json({120, 50, -94, 50, -94, -8, -37, -46, 72, -46, 120, -10}));
    EXPECT_EQ(s1[0]["filter"]["categoryBits"], 2);
    // 65533 is all 16 bits except the one worth 2, which is this fixture's own category, so under
    // the usual category and mask rule two such fixtures do not collide.
    EXPECT_EQ(s1[0]["filter"]["maskBits"], 65533);
    json s3 = set["spider_3"];
    ASSERT_EQ(s3.size(), 1u);
    EXPECT_EQ(s3[0]["filter"]["categoryBits"], 1);
    EXPECT_EQ(s3[0]["filter"]["maskBits"], 65535);
    EXPECT_TRUE(hasEdge(s3, -24, 204, 22, 204));
    EXPECT_TRUE(hasEdge(s3, 22, 270, -24, 270));
    json o5 = set["obs_5"];
    ASSERT_EQ(o5.size(), 3u);
    // Ten numbers make five vertices.
    EXPECT_EQ(o5[0]["shape"].size(), 10u);
    EXPECT_EQ(o5[1]["shape"].size(), 10u);
    EXPECT_TRUE(hasEdge(o5, -7, -192.5, 8, -192.5));
    EXPECT_TRUE(hasEdge(o5, 8, 161.5, -7, 161.5));
    json o6 = set["obs_6"];
    int corners = 0;
    for (const auto& f : o6) {
        EXPECT_EQ(f["friction"], 0);
        const json& s = f["shape"];
        // The mean of the vertices stands in for the fixture's centre.
        double cx = 0, cy = 0;
        for (size_t i = 0; i < s.size(); i += 2)
            cx += s[i].get<double>(), cy += s[i + 1].get<double>();
        cx /= double(s.size() / 2), cy /= double(s.size() / 2);
        // Counts fixtures of four vertices whose centre is within 10 of 100 on both axes, whatever
        // the signs; a centre at (-96, 104) would count.
        if (s.size() == 8 && std::abs(std::abs(cx) - 100) < 10 && std::abs(std::abs(cy) - 100) < 10)
            ++corners;
    }
    EXPECT_EQ(corners, 4);
    for (const auto& f : o5)
        EXPECT_EQ(f["friction"], 0);
}

// Keeps the order of the fixtures, which the callers rely on when they index the result. A fixture
// without the sensor key counts as solid.
std::vector<std::pair<bool, double>> sensorsAndFriction(const json& fixtures) {
    std::vector<std::pair<bool, double>> out;
    for (const auto& f : fixtures)
        out.push_back({f.value("isSensor", false), f["friction"].get<double>()});
    return out;
}

TEST(OutlineSets, ArenaPiecesCarryTheirSensors) {
    json map3 = readResource("data/physics_shape_map3.json"),
         map4 = readResource("data/physics_shape_map4.json");
    json shared = readResource("physics_shape.json");
    for (const json* set : {&map3, &map4, &shared}) {
        for (const char* name : {"fg1", "fg2", "fg3"})
            EXPECT_TRUE(set->contains(name)) << name;
        auto fg1 = sensorsAndFriction((*set)["fg1"]);
        ASSERT_FALSE(fg1.empty());
        EXPECT_EQ(fg1[0], std::make_pair(true, 0.0)) << "fg1 begins with a sensor of friction 0";
    }
    // The two maps differ in fg3: in map 3 a fifth fixture, a sensor with friction 1, follows four
    // solid ones, while map 4 has six fixtures and no sensor.
    auto fg3 = sensorsAndFriction(map3["fg3"]);
    ASSERT_EQ(fg3.size(), 5u);
    EXPECT_EQ(fg3[4], std::make_pair(true, 1.0));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(fg3[size_t(i)].first);
    auto fg3b = sensorsAndFriction(map4["fg3"]);
    EXPECT_EQ(fg3b.size(), 6u);
    for (auto [sensor, friction] : fg3b)
        EXPECT_FALSE(sensor);
}

} // namespace
