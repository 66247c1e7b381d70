// The bot defends each arena of the road on the booted game, headless, against every predator of
// its waves: the level is won with every predator fallen, the line says so the same way each run,
// and the result is in the save.
#include <gtest/gtest.h>

#include <cstdio>

#include "defence_bot.h"
#include "support/game/bot_run.h"

namespace {

// Plays arena n with the bot until the run ends (at most `ms` of engine time); the line it printed.
// A seed other than 0 gives the run another random stream.
std::string defend(int n, double ms, game::LevelProgress* saved = nullptr, unsigned seed = 0) {
    return testing_support::runBot(
        n, ms, [](engine::Runtime& rt, std::ostream& out) { game::startDefenceBot(rt, true, out); }, saved,
        seed);
}

class DefenceBot : public testing::TestWithParam<int> {};

TEST_P(DefenceBot, WinsTheArenaWithEveryPredatorFallenAndTheResultIsSaved) {
    int n = GetParam();
    game::LevelProgress saved;
    std::string line = defend(n, 400000, &saved);
    ASSERT_EQ(line.rfind("autopilot: level " + std::to_string(n) + " won score ", 0), 0u) << line;
    long score = -1;
    int stars = -1, waves = -1, fallen = -1, total = -1;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find(" score "), " score %ld stars %d waves %d predators %d/%d",
                          &score, &stars, &waves, &fallen, &total),
              5)
        << line;
    EXPECT_EQ(fallen, total) << line;
    EXPECT_GT(total, 0) << line;
    EXPECT_GE(stars, 1) << line;
    EXPECT_EQ(saved.score, score);
    EXPECT_EQ(saved.star, stars);
}

// Other random streams bring other fights: a stone coming down on a bird on the ground, a spider
// hanging just under the rock, a bird left to sink onto a ledge after a peck. Each arena is won
// in these streams too (scripts/defence-sweep plays many more by hand).
TEST_P(DefenceBot, WinsTheArenaInOtherRandomStreams) {
    int n = GetParam();
    for (unsigned seed : {1u, 6u, 30u}) {
        std::string line = defend(n, 400000, nullptr, seed);
        EXPECT_EQ(line.rfind("autopilot: level " + std::to_string(n) + " won score ", 0), 0u)
            << "seed " << seed << ": " << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Arenas, DefenceBot, testing::Values(3, 4, 5, 7, 9),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

TEST(DefenceBotRun, TheSameLineEveryRun) {
    std::string first = defend(4, 400000);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, defend(4, 400000));
}

} // namespace
