#pragma once
// A defence level built from an arena's row and layout, with a stand-in predator that holds a wave
// open and can be pecked.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Function.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

namespace defence_testing {

// The smallest predator the arena needs: a box of hit points that a bird can peck.
class StandIn : public Objects::DefencePredator {
  public:
    int hp = 3, pecked = 0, recovered = 0;
    bool setHP(int change, int) override {
        ++pecked;
        hp += change;
        return hp <= 0;
    }
    void moveAfterAttack() override { ++recovered; }
};

// A headless game runtime with the modules an arena needs loaded and a fresh progress list.
struct ArenaRuntime {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return gameConfig(cfg);
    }()};

    ArenaRuntime() {
        game::buildGlobal();
        language::load();
        levelData::load();
        DataObjects::load();
        Objects::load();
        game::global().levelData = Function::dataLevelDefault();
    }
};

struct DefenceTest : ::testing::Test, ArenaRuntime {
    Game::DefenceGamePtr build(int level) {
        game::global().Level = level;
        auto g = std::static_pointer_cast<Game::DefenceGame>(Game::new2());
        rt.stage()->insert(g);
        return g;
    }
    // A predator in slot 1 of the current wave, with a body when it should meet the birds.
    std::shared_ptr<StandIn> holdWave(Game::DefenceGame& g, double x = 0, double y = 0, bool body = false) {
        auto p = std::make_shared<StandIn>();
        p->x = x, p->y = y;
        p->_widthShape = 100, p->score_hit = 10, p->score_die = 15;
        g.groupBoots->insert(p);
        if (body) {
            libPhysics::Fixture f;
            f.box = engine::physics::BoxShape{.halfWidth = 50, .halfHeight = 40};
            f.isSensor = true;
            rt.service<engine::physics::World>().addBody(p, engine::physics::BodyType::Kinematic, {f});
        }
        p->start();
        if (g.boots.empty()) g.boots.push_back(nullptr);
        g.boots[0] = p;
        return p;
    }
    // Play as after the banner: handlers on, physics running, birds in play.
    void play(Game::DefenceGame& g) {
        g.show();
        g.startPlay();
        rt.advance(600); // the fade-in, and the birds begin to sink
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step();
    }
};

// A contact as the physics world delivers it.
inline void touchKind(engine::DisplayObject& self, const engine::ObjectPtr& other,
                      const std::string& phase = "began") {
    engine::Event e;
    e.name = "collision";
    e.phase = phase;
    e.other = other;
    self.dispatchEvent(e);
}

} // namespace defence_testing
