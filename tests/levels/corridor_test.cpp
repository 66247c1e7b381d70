// Every cave can be flown: the terrain bodies, built from the shipped outline sets the way the game
// places them (scaled to each piece's shown size, mirrored with its flip), leave a corridor from the
// start to the exit door at least twice the flock's height wide everywhere, and every checkpoint and
// item lies inside it.
#include "layouts.h"

#include <gtest/gtest.h>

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

struct Grid {
    int nx, ny;
    std::vector<uint8_t> solid;
    std::vector<float> clearance;
    int at(int x, int y) const { return y * nx + x; }
    int cellOf(double px, double py) const {
        int x = std::clamp(int(px / kCell), 0, nx - 1), y = std::clamp(int(py / kCell), 0, ny - 1);
        return at(x, y);
    }
};

// Fills the cells whose centres lie inside one convex fixture (level coordinates).
void fillConvex(Grid& g, const std::vector<std::pair<double, double>>& p) {
    double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
    for (auto [x, y] : p)
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    double orient = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        auto [ax, ay] = p[i];
        auto [bx, by] = p[(i + 1) % p.size()];
        orient += ax * by - bx * ay;
    }
    for (int cy = std::max(0, int(y0 / kCell)); cy <= std::min(g.ny - 1, int(y1 / kCell)); ++cy)
        for (int cx = std::max(0, int(x0 / kCell)); cx <= std::min(g.nx - 1, int(x1 / kCell)); ++cx) {
            double px = (cx + 0.5) * kCell, py = (cy + 0.5) * kCell;
            bool inside = true;
            for (size_t i = 0; i < p.size() && inside; ++i) {
                auto [ax, ay] = p[i];
                auto [bx, by] = p[(i + 1) % p.size()];
                inside = ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) * orient >= 0;
            }
            if (inside) g.solid[size_t(g.at(cx, cy))] = 1;
        }
}

Grid terrainGrid(int level, const json& l) {
    Grid g{int(std::ceil(l["width"].get<double>() / kCell)),
           int(std::ceil(l["height"].get<double>() / kCell)),
           {},
           {}};
    g.solid.assign(size_t(g.nx * g.ny), 0);
    json set = leveltest::readResource("data/physics_shape_map" + std::to_string(level) + ".json");
    ArtSize art =
        *std::find_if(std::begin(kArt), std::end(kArt), [&](const ArtSize& a) { return a.level == level; });
    for (const auto& m : l["maps"]) {
        double sx = m["width"].get<double>() / art.w * (m.value("flip", "") == "hoz" ? -1 : 1);
        double sy = m["height"].get<double>() / art.h;
        for (const auto& f : set[m["name"].get<std::string>()]) {
            std::vector<std::pair<double, double>> p;
            for (size_t i = 0; i < f["shape"].size(); i += 2)
                p.push_back({m["x"].get<double>() + f["shape"][i].get<double>() * sx,
                             m["y"].get<double>() + f["shape"][i + 1].get<double>() * sy});
            fillConvex(g, p);
        }
    }
    // Distance to the nearest rock: two chamfer passes (within a few percent of the true distance).
    const float inf = 1e9f, d1 = float(kCell), d2 = float(kCell * std::sqrt(2.0));
    g.clearance.assign(g.solid.size(), inf);
    for (size_t i = 0; i < g.solid.size(); ++i)
        if (g.solid[i]) g.clearance[i] = 0;
    auto relax = [&](int x, int y, int dx, int dy, float d) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= g.nx || ny >= g.ny) return;
        float& c = g.clearance[size_t(g.at(x, y))];
        c = std::min(c, g.clearance[size_t(g.at(nx, ny))] + d);
    };
    for (int y = 0; y < g.ny; ++y)
        for (int x = 0; x < g.nx; ++x) {
            relax(x, y, -1, 0, d1), relax(x, y, 0, -1, d1), relax(x, y, -1, -1, d2), relax(x, y, 1, -1, d2);
        }
    for (int y = g.ny - 1; y >= 0; --y)
        for (int x = g.nx - 1; x >= 0; --x) {
            relax(x, y, 1, 0, d1), relax(x, y, 0, 1, d1), relax(x, y, 1, 1, d2), relax(x, y, -1, 1, d2);
        }
    return g;
}

// Cells a disc of radius kClearance can reach from `start`, moving inside the level.
std::vector<uint8_t> corridor(const Grid& g, int start) {
    std::vector<uint8_t> seen(g.solid.size(), 0);
    if (g.clearance[size_t(start)] < kClearance) return seen;
    std::deque<int> todo{start};
    seen[size_t(start)] = 1;
    while (!todo.empty()) {
        int c = todo.front();
        todo.pop_front();
        int x = c % g.nx, y = c / g.nx;
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= g.nx || ny >= g.ny) continue;
            int n = g.at(nx, ny);
            if (seen[size_t(n)] || g.clearance[size_t(n)] < kClearance) continue;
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
    Grid g = terrainGrid(level, l);
    int start = g.cellOf(l["bird"]["x"], l["bird"]["y"]);
    EXPECT_GE(g.clearance[size_t(start)], kClearance) << "the flock starts in open space";
    std::vector<uint8_t> open = corridor(g, start);
    // The door: some reachable point inside its circle.
    double ex = l["endpoint"]["x"], ey = l["endpoint"]["y"], er = l["endpoint"]["width"].get<double>() / 2;
    bool exit = false;
    for (int y = 0; y < g.ny && !exit; ++y)
        for (int x = 0; x < g.nx && !exit; ++x)
            exit =
                open[size_t(g.at(x, y))] && std::hypot((x + 0.5) * kCell - ex, (y + 0.5) * kCell - ey) <= er;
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
    Grid g = terrainGrid(1, l);
    int wall = int(3000 / kCell);
    for (int y = 0; y < g.ny; ++y)
        g.clearance[size_t(g.at(wall, y))] = 0;
    std::vector<uint8_t> open = corridor(g, g.cellOf(l["bird"]["x"], l["bird"]["y"]));
    EXPECT_FALSE(open[size_t(g.cellOf(5800, 973))]);
}

INSTANTIATE_TEST_SUITE_P(Caves, Corridor, testing::ValuesIn(leveltest::kFlightLevels),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

} // namespace
