// The road through a level on the booted game: a win through its chapter to the level-complete box
// and on to the next level's chapter and level; a game over's REPLAY and CLOSE.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Control.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace {

struct RoadTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        // Not a first run: the start leads straight to the menu, without the story opening.
        std::filesystem::create_directories(tmp.file("documents"));
        std::ofstream(tmp.file("documents/data_game.sys")) << R"({"isFirstGame":false})";
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};

    RoadTest() { game::startGame(); }

    bool runUntil(const std::function<bool()>& done, double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end && !done())
            rt.step();
        return done();
    }
    bool runUntilScene(const std::string& name, double ms) {
        return runUntil([&] { return rt.scenes().currentName() == name; }, ms);
    }
    Game::FlightGamePtr level() {
        auto* scene = rt.scenes().current();
        if (!scene || rt.scenes().currentName() != "scripts.playgame") return nullptr;
        for (const auto& child : scene->view()->children())
            if (auto g = std::dynamic_pointer_cast<Game::FlightGame>(child)) return g;
        return nullptr;
    }
    // From wherever the start-up leads, into level n through the reloading scene.
    Game::FlightGamePtr enterLevel(int n) {
        EXPECT_TRUE(runUntilScene("scripts.menu", 9000));
        game::global().Level = n;
        rt.scenes().gotoScene("scripts.reload",
                              {{"sceneName", std::string("scripts.playgame")}, {"isView", true}});
        EXPECT_TRUE(runUntilScene("scripts.playgame", 3000));
        return level();
    }
};

TEST_F(RoadTest, AWinGoesThroughTheChapterToTheCompleteBoxThenNextLeadsToTheNextLevel) {
    auto g = enterLevel(1);
    ASSERT_TRUE(g);
    int adsBefore = AdsManager::counters()[0];
    g->complete();
    ASSERT_TRUE(runUntilScene("scripts.chapter1", 4000));
    // The chapter's outro plays its page (about 7.6 s), then shows the overlay over itself.
    ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName() == "scripts.complete"; }, 10000));
    EXPECT_TRUE(rt.scenes().overlayIsModal());
    auto box = Control::boxComplete();
    ASSERT_TRUE(runUntil([&] { return box->isShow; }, 2000));
    EXPECT_EQ(AdsManager::counters()[0], (adsBefore + 1) % AdsManager::cap(1));
    EXPECT_TRUE((*game::global().levelData)[1].isActive); // saved on the way

    UI_Game::choose("next");
    EXPECT_EQ(game::global().Level, 2);
    const std::string chapter2 = "scripts." + levelData::row(2)->chapter;
    ASSERT_TRUE(runUntilScene(chapter2, 4000));
    EXPECT_EQ(rt.scenes().overlayName(), "");
    ASSERT_TRUE(runUntilScene("scripts.playgame", 5000)); // part 1 leads on to the level
    ASSERT_TRUE(level());
}

TEST_F(RoadTest, TheBackKeyOnTheCompleteOverlayGoesToTheMenuAtOnce) {
    auto g = enterLevel(1);
    ASSERT_TRUE(g);
    g->complete();
    ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName() == "scripts.complete"; }, 14000));
    engine::Event e;
    e.name = "key";
    EXPECT_TRUE(rt.scenes().overlay()->backPressed(e));
    EXPECT_TRUE(rt.scenes().overlay()->backPressed(e)); // a second press changes nothing more
    ASSERT_TRUE(runUntilScene("scripts.menu", 200));
}

TEST_F(RoadTest, GameOverReplayRebuildsTheLevelAndCloseGoesToTheMenu) {
    auto g = enterLevel(1);
    // REPLAY first, then CLOSE from the rebuilt level.
    for (const std::string scene : {"scripts.playgame", "scripts.menu"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(g);
        g->gameover();
        ASSERT_TRUE(runUntil([&] { return g->boxGameover->isShow; }, 3000));
        UI_Game::choose(scene == "scripts.menu" ? "close" : "replay");
        ASSERT_TRUE(runUntilScene("scripts.reload", 1000));
        ASSERT_TRUE(runUntilScene(scene, 3000));
        auto again = level();
        if (scene == "scripts.playgame") {
            ASSERT_TRUE(again);
            EXPECT_NE(again, g); // built anew from the layout
            EXPECT_FALSE(again->isGameover);
        }
        g = again;
    }
}

TEST(PlayOption, GoesStraightToTheLevelAfterLoadingOrToTheMenuOutsideTheTable) {
    struct Case {
        int playLevel;
        std::string scene;
    } cases[] = {
        {1, "scripts.playgame"}, {10, "scripts.playgame"}, {11, "scripts.menu"}, {-1, "scripts.menu"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playLevel);
        testing_support::TempFolder tmp;
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        engine::Runtime rt(cfg);
        game::state().playLevel = c.playLevel;
        game::startGame();
        std::vector<std::string> seen;
        for (double end = rt.now() + 6000; rt.now() < end && rt.scenes().currentName() != c.scene;) {
            rt.step();
            if (seen.empty() || seen.back() != rt.scenes().currentName())
                seen.push_back(rt.scenes().currentName());
        }
        ASSERT_EQ(rt.scenes().currentName(), c.scene);
        // No story on the way, even on the first run.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), "scripts.chapter_preamble"), seen.end());
        if (c.scene == "scripts.playgame") {
            EXPECT_EQ(game::global().Level, c.playLevel);
        }
    }
}

} // namespace
