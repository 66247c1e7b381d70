// The road through a level on the booted game: a win through its chapter to the level-complete box
// and on to the next level's chapter and level; a game over's REPLAY and CLOSE.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/physics/physics.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Control.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/startup.h"
#include "support/game/booted_game.h"

namespace {

struct RoadTest : testing_support::BootedGame {
    Game::FlightGamePtr level() { return Game::inPlay<Game::FlightGame>(rt); }
    void back() { rt.input().key("back", "down"); }
    // A tap on the talking bird of the level's banner.
    void tapBanner(const Game::FlightGame& g) {
        auto b = g.groupBirdTalk->bird->contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        rt.input().touch("began", x, y);
        rt.input().touch("ended", x, y);
    }
    Game::FlightGamePtr enterLevel(int n) { return enter<Game::FlightGame>(n); }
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
    ASSERT_TRUE(runUntilScene("scripts.playgame", 12000)); // part 1 (8 s) leads on to the level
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

TEST_F(RoadTest, TheBannerTappedWhileTypingLeadsToTheFlyInAndPlay) {
    auto g = enterLevel(1);
    ASSERT_TRUE(g);
    auto& world = rt.service<engine::physics::World>();
    ASSERT_TRUE(runUntil([&] { return g->groupBirdTalk->isShow; }, 3000));
    rt.advance(300); // still typing
    tapBanner(*g);
    double tapped = rt.now();
    ASSERT_TRUE(runUntil([&] { return g->isRun; }, 2000));
    // The banner's 200 ms fade and 500 ms slide, seen within two frames.
    EXPECT_NEAR(rt.now() - tapped, 700, 35);
    EXPECT_EQ(g->birds[0]->alpha, 1);
    EXPECT_FALSE(world.isRunning());
    // Paused in the fly-in: the birds and the start of play wait; the back key resumes in 300 ms.
    rt.advance(300);
    double x = g->birds[0]->x;
    back();
    EXPECT_TRUE(game::global().isPause);
    rt.advance(2000);
    EXPECT_DOUBLE_EQ(g->birds[0]->x, x);
    EXPECT_FALSE(g->playInput);
    ASSERT_TRUE(g->boxPause->isShow);
    back();
    double resumed = rt.now();
    ASSERT_TRUE(runUntil([&] { return !game::global().isPause; }, 1000));
    EXPECT_NEAR(rt.now() - resumed, 300, 35);
    ASSERT_TRUE(runUntil([&] { return g->playInput; }, 2000));
    EXPECT_NEAR(rt.now() - resumed, 300 + 500, 40); // the 800 ms fly-in had 500 ms to go
    EXPECT_TRUE(world.isRunning());
    // RESUME on the box hides it and then resume hides it again: 600 ms.
    g->pause();
    ASSERT_TRUE(runUntil([&] { return g->boxPause->isShow; }, 1000));
    g->boxPause->press("resume");
    double pressed = rt.now();
    ASSERT_TRUE(runUntil([&] { return !game::global().isPause; }, 2000));
    EXPECT_NEAR(rt.now() - pressed, 600, 40);
}

TEST_F(RoadTest, StopDuringTheFlyInLeavesThePhysicsStopped) {
    auto g = enterLevel(1);
    ASSERT_TRUE(g);
    ASSERT_TRUE(runUntil([&] { return g->groupBirdTalk->isShow; }, 3000));
    tapBanner(*g);
    ASSERT_TRUE(runUntil([&] { return g->isRun; }, 2000));
    g->stop();
    rt.advance(2000);
    EXPECT_FALSE(rt.service<engine::physics::World>().isRunning());
    EXPECT_FALSE(g->playInput);
}

TEST_F(RoadTest, TheBackKeyInEveryStateOfALevel) {
    auto g = enterLevel(1);
    ASSERT_TRUE(g);
    auto& st = game::global();
    back(); // fading in: the pause button is not enabled yet
    EXPECT_FALSE(st.isPause);
    ASSERT_TRUE(runUntil([&] { return g->groupBirdTalk->isShow; }, 3000));
    back(); // the banner: the level pauses
    EXPECT_TRUE(st.isPause);
    rt.advance(100);
    back(); // the pause box still entering: nothing
    ASSERT_TRUE(runUntil([&] { return g->boxPause->isShow; }, 1000));
    EXPECT_TRUE(st.isPause);
    back(); // the pause box up: the level resumes
    ASSERT_TRUE(runUntil([&] { return !st.isPause; }, 1000));
    ASSERT_TRUE(runUntil([&] { return g->playInput; }, 6000));
    g->hit(*g->birds[0]);
    back(); // a revival: nothing
    EXPECT_FALSE(st.isPause);
    ASSERT_TRUE(runUntil([&] { return g->playInput; }, 4000));
    g->gameover();
    back(); // the game over before its box: nothing
    EXPECT_FALSE(st.isPause);
    ASSERT_TRUE(runUntil([&] { return g->boxGameover->isShow; }, 3000));
    EXPECT_EQ(rt.scenes().currentName(), "scripts.playgame");
    back(); // the game-over box up: the menu
    ASSERT_TRUE(runUntilScene("scripts.menu", 2000));

    auto won = enterLevel(1);
    ASSERT_TRUE(won);
    ASSERT_TRUE(runUntil([&] { return won->playInput; }, 8000));
    won->complete();
    back(); // after the win: nothing
    EXPECT_FALSE(st.isPause);
    EXPECT_FALSE(won->boxPause->isShow);
    ASSERT_TRUE(runUntilScene("scripts.chapter1", 4000));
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
