// The caves mid-play, as the renderer draws them: the camera on a stretch of each flight level with
// its predators and hazards moving (a spider climbing behind its mask, thrusters out, turning
// wheels, a swinging pendulum, a stone falling, the big stone that stays down), bodies drawn over
// their pictures. Kept at half size against reference pictures.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects.h"
#include "scripts/class/Objects_hazard.h"
#include "scripts/class/global.h"
#include "support/frame.h"
#include "support/game/shipped_game.h"

namespace {

using testing_support::Frame;

struct CavesScreen : ::testing::Test {
    testing_support::ShippedGame shipped;
    engine::Runtime& rt = shipped.rt;

    void SetUp() override { ASSERT_TRUE(testing_support::startOffscreenVideo(rt)); }

    // The level with its actors started and the flock (without contacts) at the place shown.
    Game::FlightGamePtr play(int level, engine::Point at) {
        auto g = shipped.buildFlight(level);
        Game::startAll(g->boots);
        Game::startAll(g->obstructions);
        rt.service<engine::physics::World>().start();
        rt.service<engine::physics::World>().setDebugDraw(true);
        auto& male = *g->birds[0];
        for (auto& b : g->birds) {
            b->x = at.x + b->disX, b->y = at.y + b->disY, b->alpha = 1;
            b->start();
        }
        male.x = at.x, male.y = at.y;
        g->cameraStep();
        return g;
    }
    void shoot(const std::string& name) {
        rt.step();
        auto f = testing_support::captureFrame(rt);
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(
            testing_support::matchesReference(testing_support::halfSize(f), "caves/" + name, 40, 0.01));
    }
    static Objects::Obstruction* hazardAt(Game::FlightGame& g, const std::string& name, double x) {
        for (auto& o : g.obstructions)
            if (auto* h = dynamic_cast<Objects::Obstruction*>(o.get()); h && h->nameObj == name && h->dx == x)
                return h;
        return nullptr;
    }
};

TEST_F(CavesScreen, MovingActorsMidPlay) {
    struct Shot {
        const char* name;
        int level;
        engine::Point at;
        double ms;
    };
    for (auto shot : {Shot{"level2_spiders", 2, {1500, 700}, 2500},    // a spider climbing behind its mask
                      Shot{"level8_thrusters", 8, {3650, 1000}, 2700}, // thrusters out beside a wheel
                      Shot{"level8_pendulum", 8, {5600, 800}, 2000},   // a pendulum between hanging spiders
                      Shot{"level6_wheels", 6, {12600, 1000}, 3000}}) {
        SCOPED_TRACE(shot.name);
        auto g = play(shot.level, shot.at);
        rt.advance(shot.ms);
        shoot(shot.name);
        g->stop();
        g->destroy();
        g->removeSelf();
    }
}

TEST_F(CavesScreen, Level1AStoneFalls) {
    auto g = play(1, {2500, 800});
    auto* stone = hazardAt(*g, "stone_5", 2620);
    ASSERT_TRUE(stone);
    rt.advance(500);
    stone->drop(true, 0.0);
    rt.advance(450);
    shoot("level1_falling");
}

TEST_F(CavesScreen, Level10TheBigStoneStaysDownBesideTheWheels) {
    auto g = play(10, {7300, 1400});
    auto* stone = hazardAt(*g, "stone_3", 7300);
    ASSERT_TRUE(stone);
    stone->drop(true, 0.0);
    rt.advance(3000);
    stone->setDefault(); // a lost life: this one stays where it lies
    EXPECT_TRUE(stone->isDrop);
    rt.advance(100);
    shoot("level10_stone_down");
}

} // namespace
