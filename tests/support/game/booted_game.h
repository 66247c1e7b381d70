#pragma once
// The booted game of a returning player (no story opening), on the build's resources: the fixture
// of tests that walk the road through a level from the menu on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "libraries/runtime/runtime.h"
#include "scripts/class/Game.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace testing_support {

struct BootedGame : ::testing::Test {
    TempFolder tmp;
    engine::Runtime rt{[this] {
        markPlayedBefore(tmp);
        auto cfg = gameConfig(testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};

    BootedGame() { game::startGame(); }

    bool runUntil(const std::function<bool()>& done, double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end && !done())
            rt.step();
        return done();
    }
    bool runUntilScene(const std::string& name, double ms) {
        return runUntil([&] { return rt.scenes().currentName() == name; }, ms);
    }
    // From wherever the start-up leads, through the menu and the reloading scene into level n, a
    // level of kind G (null if it is not).
    template <class G> std::shared_ptr<G> enter(int n) {
        EXPECT_TRUE(runUntilScene("scripts.menu", 9000));
        game::global().Level = n;
        rt.scenes().gotoScene("scripts.reload",
                              {{"sceneName", std::string("scripts.playgame")}, {"isView", true}});
        EXPECT_TRUE(runUntilScene("scripts.playgame", 3000));
        return Game::inPlay<G>(rt);
    }
};

} // namespace testing_support
