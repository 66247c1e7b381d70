// The arenas as the renderer draws them, kept as half-size reference pictures: each arena at its
// start (banner, nest, icons or the mate's hearts), one in play (a streak behind a bird, a fetch,
// a stone breaking) and the game-over box.
#include "defence/fixture.h"

#include "libraries/libBmf/libBmf.h"
#include "support/frame.h"

namespace {

using defence_testing::DefenceTest;
using testing_support::Frame;

struct ArenaScreen : DefenceTest {
    void SetUp() override {
        ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
        for (const auto& f : libBmf::shippedFonts())
            ASSERT_TRUE(libBmf::loadFont(f.name, f.path)) << f.path;
    }
    ::testing::AssertionResult looksLike(const std::string& name) {
        return testing_support::matchesReference(testing_support::halfSize(testing_support::captureFrame(rt)),
                                                 "defence/" + name, 40, 0.02);
    }
};

TEST_F(ArenaScreen, EachArenaAtItsStart) {
    for (int level : {3, 4, 5, 7, 9}) {
        SCOPED_TRACE(level);
        auto g = build(level);
        holdWave(*g);
        g->show();
        rt.advance(2200); // faded in, the banner has typed its first words
        EXPECT_TRUE(looksLike("arena" + std::to_string(level) + "_start"));
        g->stop();
        g->destroy();
        g->removeSelf();
    }
}

TEST_F(ArenaScreen, InPlayAStreakAFetchAndAStoneBreaking) {
    auto g = build(4);
    holdWave(*g);
    play(*g);
    g->groupBirdTalk->hide(0);
    rt.advance(1500);
    auto egg = g->egg[2];
    egg->x += 260;
    auto& male = *g->birds[0];
    male.move({egg->x, egg->y}, egg);
    auto& mate = *g->birds[1];
    mate.exitNest();
    levelData::Stone s;
    s.position = std::pair<double, double>{g->NX - 200, g->NX - 200};
    auto stone = g->dropStone(s);
    stone->y = g->H - 300;
    rt.advance(400);
    stone->broken();
    mate.move({mate.x - 600, mate.y - 250});
    rt.advance(100);
    EXPECT_TRUE(looksLike("arena4_play"));
}

TEST_F(ArenaScreen, TheGameOverBox) {
    auto g = build(7);
    holdWave(*g);
    play(*g);
    g->gameover(true);
    rt.advance(2600);
    EXPECT_TRUE(g->boxGameover->isShow);
    EXPECT_TRUE(looksLike("arena7_gameover"));
}

} // namespace
