// The route grid: exact room to the nearest rock, and the cheapest way that keeps a given room.
#include <gtest/gtest.h>

#include <cmath>

#include "libraries/libRoute/clearance.h"

namespace {

TEST(ClearanceGrid, RoomIsTheExactDistanceToRockLessHalfACell) {
    route::ClearanceGrid g(400, 400, 10);
    g.fillDisc({200, 200}, 20);
    g.measure();
    EXPECT_TRUE(g.solid(g.cellOf(200, 200)));
    EXPECT_EQ(g.room(g.cellOf(200, 200)), 0);
    // Along a diagonal, where a grid of steps would be most wrong.
    for (double d : {60.0, 100.0, 140.0}) {
        double x = 205 + d / std::sqrt(2.0), y = 205 + d / std::sqrt(2.0);
        auto c = g.centreOf(g.cellOf(x, y));
        // The nearest rock cell's centre lies within the disc, up to 20 from its middle.
        double toMiddle = std::hypot(c.x - 200, c.y - 200);
        EXPECT_GE(g.room(g.cellOf(x, y)), toMiddle - 20 - 5 - 1) << d;
        EXPECT_LE(g.room(g.cellOf(x, y)), toMiddle - 5 + 1) << d;
    }
    EXPECT_FLOAT_EQ(g.roomAt(-50, 200), g.room(g.cellOf(0, 200))); // outside: the nearest cell's
}

TEST(ClearanceGrid, TheWayKeepsItsRoomOrThereIsNone) {
    // A wall across the middle with one gap 60 high: room 30 at the gap's middle.
    struct Case {
        double least;
        bool through;
    } cases[] = {{10, true}, {20, true}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.least);
        route::ClearanceGrid g(300, 300, 10);
        g.fillConvex({{140, 0}, {160, 0}, {160, 120}, {140, 120}});
        g.fillConvex({{140, 180}, {160, 180}, {160, 300}, {140, 300}});
        g.measure();
        auto cost = [&](int cell) -> std::optional<double> {
            if (g.room(cell) < c.least) return std::nullopt;
            return 1.0;
        };
        int from = g.cellOf(50, 50), to = g.cellOf(250, 250);
        auto way = g.path(from, to, cost);
        EXPECT_EQ(!way.empty(), c.through);
        // The costs worked out once into a table find the very same way and distances.
        auto table = g.tabulate(cost);
        EXPECT_EQ(g.path(from, to, table), way);
        EXPECT_EQ(g.distances(from, table), g.distances(from, cost));
        // Ways on in turn: there and back again, the second from where the first ended (from the
        // start when the first found none), each as a search of its own would find it.
        auto both = g.legs(from, {to, from}, table);
        ASSERT_EQ(both.size(), 2u);
        EXPECT_EQ(both[0], way);
        EXPECT_EQ(both[1], way.empty() ? std::vector<int>{from} : g.path(to, from, cost));
        if (way.empty()) continue;
        EXPECT_EQ(way.front(), from);
        EXPECT_EQ(way.back(), to);
        bool viaGap = false;
        for (int cell : way) {
            EXPECT_GE(g.room(cell), c.least);
            auto p = g.centreOf(cell);
            viaGap = viaGap || (p.x > 140 && p.x < 160 && p.y > 120 && p.y < 180);
        }
        EXPECT_TRUE(viaGap);
        EXPECT_LT(g.distances(from, cost)[size_t(to)], 1e9);
    }
}

} // namespace
