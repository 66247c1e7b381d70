// The road through an arena on the booted game: a win saves and enters the level's chapter with
// the level-complete overlay to follow; a game over counts an ad chance, shows its box, and the back
// key there leaves once for the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/startup.h"
#include "support/game/booted_game.h"

namespace {

struct ArenaRoad : testing_support::BootedGame {
    Game::DefenceGamePtr arena() { return Game::inPlay<Game::DefenceGame>(rt); }
    Game::DefenceGamePtr enter(int n) { return BootedGame::enter<Game::DefenceGame>(n); }
};

TEST_F(ArenaRoad, AWinSavesAndGoesThroughTheChapterToTheCompleteOverlay) {
    auto g = enter(3);
    ASSERT_TRUE(g);
    // The waves' predators are fought elsewhere; here the win is called at once, and the arena's
    // tree comes down before the result (10 s).
    g->complete();
    ASSERT_TRUE(runUntil([&] { return g->isFinished; }, 11000));
    EXPECT_EQ((*game::global().levelData)[2].star, 3);
    EXPECT_TRUE((*game::global().levelData)[3].isActive);
    ASSERT_TRUE(runUntilScene("scripts." + levelData::row(3)->chapter, 4000));
    ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName() == "scripts.complete"; }, 20000));
}

TEST_F(ArenaRoad, AGameOverCountsAnAdChanceAndTheBackKeyLeavesOnceForTheMenu) {
    auto g = enter(4);
    ASSERT_TRUE(g);
    int before = AdsManager::counters()[3];
    g->gameover(false);
    EXPECT_EQ(AdsManager::counters()[3], (before + 1) % AdsManager::cap(4));
    ASSERT_TRUE(runUntil([&] { return g->boxGameover->isShow; }, 3000));
    engine::Event key;
    key.name = "key";
    g->backPressed(key);
    g->backPressed(key); // once only
    ASSERT_TRUE(runUntilScene("scripts.menu", 4000));
}

} // namespace
