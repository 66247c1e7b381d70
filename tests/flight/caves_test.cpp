// The caves' predators and hazards inside a flight level: every actor the layout lists is built, and
// a lost life hangs the stones again except those the layout keeps down.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects.h"
#include "scripts/class/Objects_hazard.h"
#include "scripts/class/Objects_predator.h"
#include "scripts/class/global.h"
#include "support/game/shipped_game.h"

namespace {

// Builds flight levels through the shared game fixture and holds their actors against the layout's
// JSON, then against their own home places after a life is lost. build hands over a level whose
// actors are not yet started, so a test that needs falling stones starts them and the physics
// world itself. stones returns plain pointers into g.obstructions, which hold good only while the
// level keeps those objects.
struct CavesTest : ::testing::Test {
    testing_support::ShippedGame shipped;
    engine::Runtime& rt = shipped.rt;
    Game::FlightGamePtr build(int level) { return shipped.buildFlight(level); }
    static std::vector<Objects::Obstruction*> stones(Game::FlightGame& g) {
        std::vector<Objects::Obstruction*> out;
        for (auto& o : g.obstructions)
            if (auto* h = dynamic_cast<Objects::Obstruction*>(o.get()); h && h->hasDrop()) out.push_back(h);
        return out;
    }
};

TEST_F(CavesTest, EveryCaveBuildsEveryPredatorAndHazardItsLayoutLists) {
    for (int level : {1, 2, 6, 8, 10}) {
        SCOPED_TRACE(level);
        auto g = build(level);
        // Equal counts come first: the loops below look only at what was built, so a layout entry
        // that produced no actor would pass them unnoticed.
        EXPECT_EQ(g->boots.size(), g->layout["boots"].size());
        EXPECT_EQ(g->obstructions.size(), g->layout["obstructions"].size());
        for (auto& b : g->boots) {
            ASSERT_TRUE(dynamic_cast<Objects::Boot*>(b.get()));
            EXPECT_TRUE(engine::physics::World::bodyOf(b->view())) << b->view().name;
        }
        for (auto& o : g->obstructions)
            EXPECT_TRUE(engine::physics::World::bodyOf(o->view()));
        // The five levels share one runtime, so each is taken off before the next is built.
        g->stop();
        g->destroy();
        g->removeSelf();
    }
}

TEST_F(CavesTest, ALostLifeHangsTheStonesAgainButTheOneThatStaysDown) {
    auto g = build(1);
    Game::startAll(g->obstructions);
    rt.service<engine::physics::World>().start();
    auto all = stones(*g);
    ASSERT_EQ(all.size(), 9u);
    for (auto* s : all)
        s->drop(true, 0.0);
    rt.advance(500);
    g->hit(*g->birds[0]);
    rt.advance(4000); // the wait, the fade out, the fade in
    EXPECT_FALSE(g->isGameover);
    for (auto* s : all) {
        SCOPED_TRACE(s->nameObj + " at " + std::to_string(s->dx));
        // A stone with reset set hangs again: back at dy, and kinematic, so gravity no longer
        // pulls it.
        if (s->reset) {
            EXPECT_FALSE(s->isDrop);
            EXPECT_NEAR(s->y, s->dy, 0.01);
            EXPECT_EQ(engine::physics::World::bodyOf(*s)->type(), engine::physics::BodyType::Kinematic);
        } else {
            EXPECT_TRUE(s->isDrop);
            EXPECT_GT(s->y, s->dy + 100);
        }
    }
}

} // namespace
