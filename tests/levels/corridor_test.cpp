// Every cave can be flown: the terrain bodies, built from the shipped outline sets the way the game
// places them (scaled to each piece's shown size, mirrored with its flip), leave a corridor from the
// start to the exit door at least twice the flock's height wide everywhere, and every checkpoint and
// item lies inside it.
#include "layouts.h"

#include <gtest/gtest.h>

#include "libraries/libRoute/clearance.h"

#include <cmath>
#include <deque>
#include <vector>

using nlohmann::json;

namespace {

constexpr double kCell = 10;                // grid step, level pixels
constexpr double kFlockHeight = 120;        // from the highest to the lowest bird body of the flock
constexpr double kClearance = kFlockHeight; // a disc of twice the flock's height fits

struct ArtSize {
    int level;
    double w, h;
};
const ArtSize kArt[] = {{1, 1470, 1461}, {2, 1504, 1302}, {6, 1664, 1557}, {8, 1753, 1714}, {10, 1545, 1108}};

// The cave's rock on the game's own route grid: the shipped outline sets placed the way the game
// places them (scaled to each piece's shown size, mirrored with its flip).
route::ClearanceGrid terrainGrid(int level, const json& l) {
    route::ClearanceGrid g(l["width"].get<double>(), l["height"].get<double>(), kCell);
    json set = leveltest::readResource("data/physics_shape_map" + std::to_string(level) + ".json");
    ArtSize art =
        *std::find_if(std::begin(kArt), std::end(kArt), [&](const ArtSize& a) { return a.level == level; });
    for (const auto& m : l["maps"]) {
        double sx = m["width"].get<double>() / art.w * (m.value("flip", "") == "hoz" ? -1 : 1);
        double sy = m["height"].get<double>() / art.h;
        for (const auto& f : set[m["name"].get<std::string>()]) {
            std::vector<engine::Point> p;
            for (size_t i = 0; i < f["shape"].size(); i += 2)
                p.push_back({m["x"].get<double>() + f["shape"][i].get<double>() * sx,
                             m["y"].get<double>() + f["shape"][i + 1].get<double>() * sy});
            g.fillConvex(p);
        }
    }
    g.measure();
    return g;
}

// Cells a disc of radius kClearance can reach from `start`, moving inside the level.
std::vector<uint8_t> corridor(const route::ClearanceGrid& g, int start) {
    std::vector<uint8_t> seen(size_t(g.size()), 0);
    if (g.room(start) < kClearance) return seen;
    std::deque<int> todo{start};
    seen[size_t(start)] = 1;
    while (!todo.empty()) {
        int c = todo.front();
        todo.pop_front();
        int x = c % g.nx(), y = c / g.nx();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= g.nx() || ny >= g.ny()) continue;
            int n = ny * g.nx() + nx;
            if (seen[size_t(n)] || g.room(n) < kClearance) continue;
            seen[size_t(n)] = 1;
            todo.push_back(n);
        }
    }
    return seen;
}

class Corridor : public testing::TestWithParam<int> {};

TEST_P(Corridor, LeadsFromTheStartToTheExitPastEveryCheckpointAndItem) {
    int level = GetParam();
    json l = leveltest::layout(level);
    ASSERT_TRUE(l.is_object());
    auto g = terrainGrid(level, l);
    int start = g.cellOf(l["bird"]["x"], l["bird"]["y"]);
    EXPECT_GE(g.room(start), kClearance) << "the flock starts in open space";
    std::vector<uint8_t> open = corridor(g, start);
    // The door: some reachable point inside its circle.
    double ex = l["endpoint"]["x"], ey = l["endpoint"]["y"], er = l["endpoint"]["width"].get<double>() / 2;
    bool exit = false;
    for (int c = 0; c < g.size() && !exit; ++c)
        exit = open[size_t(c)] && std::hypot(g.centreOf(c).x - ex, g.centreOf(c).y - ey) <= er;
    EXPECT_TRUE(exit) << "level " << level << ": no corridor reaches the exit door";
    for (const char* list : {"checkpoint", "items"})
        for (const auto& r : l[list])
            EXPECT_TRUE(open[size_t(g.cellOf(r["x"], r["y"]))])
                << "level " << level << ": " << list << " at " << r["x"] << ", " << r["y"]
                << " is off the corridor";
}

// The test itself must see a blocked cave: closing level 1's passage with one rock wall fails it.
TEST(Corridor, SeesAWallAcrossTheCave) {
    json l = leveltest::layout(1);
    auto g = terrainGrid(1, l);
    double h = l["height"];
    g.fillConvex({{3000, 0}, {3010, 0}, {3010, h}, {3000, h}});
    g.measure();
    std::vector<uint8_t> open = corridor(g, g.cellOf(l["bird"]["x"], l["bird"]["y"]));
    EXPECT_FALSE(open[size_t(g.cellOf(5800, 973))]);
}

INSTANTIATE_TEST_SUITE_P(Caves, Corridor, testing::ValuesIn(leveltest::kFlightLevels),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

} // namespace
