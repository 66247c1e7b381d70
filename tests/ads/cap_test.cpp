// The ad cap: which chances of which level call the rotation.
#include <gtest/gtest.h>

#include "ads/ads_support.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

struct CapTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{ads_support::config(tmp)};
    testing_support::LogCapture log;
    CapTest() {
        levelData::load();
        AdsManager::load();
    }
    // One chance on the level; whether it called the rotation.
    bool chance(int level) {
        game::global().Level = level;
        log.lines.clear();
        AdsManager::show();
        bool called =
            std::count(log.lines.begin(), log.lines.end(), "show ads o level " + std::to_string(level)) == 1;
        EXPECT_EQ(log.lines.size(), called ? 1u : 0u) << "nothing else goes to the console";
        return called;
    }
};

TEST_F(CapTest, EachLevelCallsTheRotationAtEveryCapthChance) {
    ASSERT_EQ(AdsManager::counters(), std::vector<int>(10, 0));
    const std::vector<std::vector<int>> expected = {{3, 6, 9},    {2, 4, 6, 8}, {3, 6, 9},
                                                    {2, 4, 6, 8}, {2, 4, 6, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    for (int level = 1; level <= 10; ++level) {
        std::vector<int> calls;
        for (int n = 1; n <= 9; ++n)
            if (chance(level)) calls.push_back(n);
        EXPECT_EQ(calls, expected[std::min(level, 6) - 1]) << "level " << level;
    }
}

TEST_F(CapTest, LevelsCountApartAndKeepTheirCountsForTheRun) {
    // Two game overs on level 1 and one on level 3 call it nowhere.
    EXPECT_FALSE(chance(1));
    EXPECT_FALSE(chance(1));
    EXPECT_FALSE(chance(3));
    // Away on level 2, then back: level 1's count was kept.
    EXPECT_FALSE(chance(2));
    EXPECT_TRUE(chance(1));
    EXPECT_EQ(AdsManager::counters(), (std::vector<int>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    // Levels outside the table change nothing.
    for (int level : {0, 11, -3}) {
        EXPECT_FALSE(chance(level));
        EXPECT_EQ(AdsManager::counters(), (std::vector<int>{0, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    }
    // A new run starts from 0.
    testing_support::TempFolder other;
    engine::Runtime next(ads_support::config(other));
    levelData::load();
    AdsManager::load();
    EXPECT_EQ(AdsManager::counters(), std::vector<int>(10, 0));
}

} // namespace
