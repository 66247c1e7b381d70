// The arenas as the renderer draws them, kept as half-size reference pictures: each arena at its
// start (banner, nest, icons or the mate's hearts), one in play (a streak behind a bird, a fetch,
// a stone breaking), the earthquake of the win, the game-over box, and the predators at their work (stunned
// with their bars, the crack, the silk reeling an egg up, the tongue out, a molehill, a swallow, a throw, a
// fade and the smear).
#include <optional>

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

TEST_F(ArenaScreen, PredatorsStunnedWithTheirBarsAndOneStrikingTheGlass) {
    auto g = build(5);
    for (auto& b : g->boots)
        if (b) b->stop();
    g->boots.clear();
    auto spawn = [&](const std::string& name, int slot, int hp, double x) {
        levelData::WaveEntry e;
        e.name = name, e.hp = hp, e.delay = 0, e.position.value = x;
        auto p = Objects::newBoot2(*g, g->groupBoots, e, slot);
        g->setBoot(slot, p);
        return p;
    };
    auto stunned = spawn("hawk", 1, 7, g->NX - 250);
    auto pecked = spawn("bat", 2, 6, g->NX + 250);
    auto struck = spawn("hawk", 3, 1, g->NX);
    play(*g);
    g->groupBirdTalk->hide(0);
    rt.advance(100);
    for (auto& p : {stunned, pecked, struck}) {
        libFunction::removeTransition(p.get());
        p->y = g->H - 450;
    }
    stunned->beingAttack();
    for (int i = 0; i < 3; ++i)
        stunned->setHP(-1, 1);
    stunned->moveAfterAttack(); // the stars come 50 ms later
    pecked->beingAttack();
    pecked->setHP(-1, 1);
    struck->beingAttack();
    struck->setHP(-1, 1); // "glass_broken"
    rt.advance(400);
    EXPECT_TRUE(looksLike("predators_stunned_bars_crack"));
}

TEST_F(ArenaScreen, TheEarthquakeBringsTheArenaDown) {
    auto g = build(7); // its hanging rocks sink to the ground, its ground stones into it
    holdWave(*g);
    play(*g);
    g->groupBirdTalk->hide(0);
    g->complete();
    rt.advance(7000); // the camera on the first piece, the pieces on their way down
    EXPECT_TRUE(looksLike("arena7_earthquake"));
}

// The kinds at their work: posed from their wave entries, each at its own spot, and let go.
struct PredatorsAtWork : ArenaScreen {
    Game::DefenceGamePtr g;
    Objects::DefencePredatorPtr spawn(const std::string& name, int slot, double x, int hp = 6,
                                      double delay = 0) {
        levelData::WaveEntry e;
        e.name = name, e.hp = hp, e.delay = delay, e.position.value = x;
        auto p = Objects::newBoot2(*g, g->groupBoots, e, slot);
        g->setBoot(slot, p);
        return p;
    }
    void arena(int level) {
        g = build(level);
        for (auto& b : g->boots)
            if (b) b->stop();
        g->boots.clear();
    }
    // The camera on x, the screen's top edge at arena y `top` (the ground at the bottom by default).
    void lookAt(double x, std::optional<double> top = std::nullopt) {
        g->groupBirdTalk->hide(0);
        g->groupGameView->x = game::screen().W / 2 - x;
        g->groupGameView->y = top ? -*top : game::screen().H - g->H;
    }
};

TEST_F(PredatorsAtWork, TheTongueOutTheSilkReelingAndAMolehill) {
    arena(4);
    spawn("gecko", 1, 1560);
    spawn("spider", 2, 1000, 6, 3000);
    levelData::WaveEntry mouse;
    mouse.name = "mouse", mouse.hp = 6, mouse.delay = 1000, mouse.position.side = "left";
    g->setBoot(3, Objects::newBoot2(*g, g->groupBoots, mouse, 3));
    play(*g);
    rt.advance(8700);
    lookAt(g->NX + 100, 150);
    EXPECT_TRUE(looksLike("predators_silk_reeling"));
    lookAt(g->NX);
    EXPECT_TRUE(looksLike("predators_tongue_molehill"));
}

TEST_F(PredatorsAtWork, ASwallowASmearAThrowAndAFade) {
    arena(4);
    auto snake = spawn("snake", 1, 1500);
    auto dino = spawn("dino", 2, 900, 1);
    auto bat = spawn("bat", 3, 1300, 1);
    play(*g);
    rt.advance(9000);
    for (auto& p : {dino, bat}) {
        p->beingAttack();
        p->setHP(-1, 1);
    }
    rt.advance(300);
    lookAt(g->NX);
    EXPECT_TRUE(looksLike("predators_swallow_throw_fade"));
    snake->beingAttack();
    for (int i = 0; i < 6; ++i)
        snake->setHP(-1, 1);
    rt.advance(1500);
    lookAt(g->NX);
    EXPECT_TRUE(looksLike("predators_smear"));
}

} // namespace
