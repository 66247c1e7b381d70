// The nest-defence level: built from an arena's row and layout, the camera, touches, waves, stones,
// the win and the game over, on small fixtures (a stand-in predator holds a wave open).
#include <map>

#include "defence/fixture.h"
#include "scripts/class/Objects_hazard.h"

namespace {

using defence_testing::DefenceTest;
using defence_testing::StandIn;

TEST_F(DefenceTest, EveryArenaBuildsStillWithWhatItGuardsAroundTheNest) {
    for (int level : {3, 4, 5, 7, 9}) {
        SCOPED_TRACE(level);
        auto g = build(level);
        const auto& row = *levelData::row(level)->dataObjects;
        EXPECT_EQ(g->birds.size(), row.birds.size());
        EXPECT_FALSE(g->isRun);
        EXPECT_FALSE(rt.service<engine::physics::World>().isRunning());
        if (row.protect.type == "female") {
            ASSERT_EQ(g->egg.size(), 1u);
            EXPECT_EQ(g->egg[0]->x, g->NX);
            EXPECT_EQ(g->egg[0]->y, g->H - 110);
            EXPECT_FALSE(g->groupEggLife->isVisible);
            ASSERT_TRUE(g->groupHp);
            EXPECT_EQ(g->hearts.size(), size_t(*row.protect.hp));
        } else {
            ASSERT_EQ(g->egg.size(), 3u);
            EXPECT_EQ(g->egg[1]->x - g->egg[0]->x, 48);
            EXPECT_EQ(g->egg[1]->y, g->H - 80 - 28);
            EXPECT_FALSE(g->groupHp);
        }
        // First framing: the nest centred, the arena's bottom at the screen's, then the bounds.
        EXPECT_EQ(g->groupGameView->y, 720 - 1080 + 15);
        EXPECT_LE(g->groupGameView->x, -15);
        EXPECT_GE(g->groupGameView->x, 1280 - 2560 + 15);
        g->stop();
        g->destroy();
        g->removeSelf();
    }
}

TEST_F(DefenceTest, TheCameraKeepsFifteenInsideTheArenaWhereverThePointLies) {
    auto g = build(3);
    struct Case {
        double px, py, x, y;
    } cases[] = {
        {0, 0, -15, -15}, {2560, 1080, -1265, -345}, {-500, 5000, -15, -345}, {9000, -90, -1265, -15}};
    for (auto c : cases) {
        g->cameraFollow({c.px, c.py}, false);
        EXPECT_EQ(g->groupGameView->x, c.x) << c.px;
        EXPECT_EQ(g->groupGameView->y, c.y) << c.py;
    }
    // Tweened at 0.35 px per ms.
    g->cameraFollow({0, 0}, false);
    g->cameraFollow({2560, 0}, true);
    ASSERT_TRUE(g->_tweenMove);
    rt.advance(1250 / 0.35 - 100);
    EXPECT_TRUE(g->_tweenMove);
    rt.advance(200);
    EXPECT_FALSE(g->_tweenMove);
    EXPECT_EQ(g->groupGameView->x, -1265);
}

TEST_F(DefenceTest, TouchesAreHeldInsideTheArenaAndSendTheFirstFreeBird) {
    auto g = build(3);
    auto view = g->groupGameView;
    auto top = g->targetOf(640, view->localToContent(0, 3).y);
    EXPECT_EQ(top.y, 25);
    auto low = g->targetOf(640, view->localToContent(0, 1070).y);
    EXPECT_EQ(low.y, 1080 - 110);
    auto left = g->targetOf(view->localToContent(-40, 0).x, 300);
    EXPECT_EQ(left.x, 25);

    holdWave(*g);
    play(*g);
    auto& male = *g->birds[0];
    rt.input().touch("began", 300, 300);
    rt.input().touch("ended", 300, 300);
    EXPECT_TRUE(male.isMove);
    EXPECT_EQ(g->current, &male);
    // While the male flies the female is chosen (level 3's mate is in play from the start).
    male.isAttack = true;
    rt.input().touch("began", 900, 300);
    rt.input().touch("ended", 900, 300);
    EXPECT_EQ(g->current, g->birds[1].get());
}

TEST_F(DefenceTest, ADragReleasedOverAnObjectSendsTheBirdWithIt) {
    auto g = build(4);
    holdWave(*g);
    play(*g);
    auto& bird = *g->birds[0];
    bird.x = g->NX + 300, bird.y = g->H - 400;
    bird.isMove = false;
    rt.step();
    auto at = bird.localToContent(0, 0);
    auto& egg = *g->egg[2];
    egg.x += 200; // displaced
    rt.step();
    auto over = egg.sprite->contentBounds();
    rt.input().touch("began", at.x, at.y);
    rt.input().touch("moved", at.x - 50, at.y);
    rt.input().touch("ended", (over.xMin + over.xMax) / 2, (over.yMin + over.yMax) / 2);
    EXPECT_EQ(bird.objEgg.lock(), g->egg[2]);
    // Released elsewhere it goes alone.
    at = bird.localToContent(0, 0);
    rt.input().touch("began", at.x, at.y);
    rt.input().touch("ended", at.x, 100);
    EXPECT_FALSE(bird.objEgg.lock());
}

TEST_F(DefenceTest, ATapOnTheMateInTheNestGoesToWhatLiesBeneath) {
    auto g = build(4); // the mate returns to the nest in odd waves
    holdWave(*g);
    play(*g);
    auto& mate = *g->birds[1];
    EXPECT_FALSE(mate.isStart);
    rt.advance(3000);
    auto at = mate.localToContent(0, 0);
    rt.input().touch("began", at.x, at.y);
    rt.input().touch("ended", at.x, at.y);
    EXPECT_FALSE(mate.isFocus);
    EXPECT_EQ(g->current, g->birds[0].get());
    EXPECT_TRUE(g->birds[0]->isMove);
}

TEST_F(DefenceTest, WavesFollowOneAnotherAndTheNestBirdFightsInEvenOnes) {
    auto g = build(4);
    g->data.battles.insert(g->data.battles.begin(), levelData::Wave{}); // an empty first wave
    for (auto& w : g->data.battles)
        w.boots.clear(); // stand-ins, not the row's predators, hold the waves
    g->boots.clear();
    play(*g);
    // The empty first wave skipped at once; stand-ins hold each next wave open.
    EXPECT_GE(g->wave, 2);
    auto& mate = *g->birds[1];
    for (int w = g->wave; w <= 4; ++w) {
        auto p = holdWave(*g);
        frames(2);
        EXPECT_EQ(g->wave, w);
        EXPECT_EQ(mate.isStart, w % 2 == 0) << w;
        EXPECT_FALSE(g->isComplete);
        p->removeSelf();
        frames(1);
    }
    EXPECT_TRUE(g->isComplete); // no fifth wave: the win
    frames(3);
    EXPECT_TRUE(g->timers.get("delayComplete")); // begun once, still waiting
}

TEST_F(DefenceTest, AnArenaWithoutWavesIsWonOnTheFirstFrameAfterShow) {
    auto g = build(3);
    g->data.battles.clear();
    g->boots.clear();
    g->show();
    EXPECT_FALSE(g->isComplete);
    rt.step();
    EXPECT_TRUE(g->isComplete);
}

TEST_F(DefenceTest, TheWinWithNothingToFallSavesAt1500AndLeavesAt4000) {
    auto g = build(3);
    g->hazardCanFall = [](Objects::GameObject&) { return false; };
    holdWave(*g);
    play(*g);
    g->egg[2]->removeSelf();
    g->clearEgg(3);
    g->complete();
    double start = rt.now();
    auto& progress = (*game::global().levelData)[2];
    rt.advance(1400);
    EXPECT_EQ(progress.star, 0);
    EXPECT_TRUE(g->btnPause->isEnabled); // the pause still works before the last step
    rt.advance(200);
    EXPECT_EQ(game::global().Star, 2); // three straws, one lost
    EXPECT_EQ(progress.star, 2);
    EXPECT_TRUE((*game::global().levelData)[3].isActive);
    EXPECT_FALSE(g->btnPause->isEnabled);
    EXPECT_LT(rt.now() - start, 4000);
}

// A piece of the arena that can still fall, as the hazards give the win one.
struct Piece : Objects::Actor<engine::Rect> {
    Piece() : Objects::Actor<engine::Rect>(40, 40) {}
    std::optional<double> droppedAfter;
};

struct Quake : DefenceTest {
    Game::DefenceGamePtr g;
    std::shared_ptr<Piece> piece = std::make_shared<Piece>();
    void SetUp() override {
        g = build(7); // its left ground sinks by 400 after 1300 ms
        piece->x = 400, piece->y = 300;
        g->groupPhysics->insert(piece);
        g->obstructions.push_back(piece);
        // The piece alone comes down; the arena's own pieces keep still.
        g->hazardCanFall = [](Objects::GameObject& o) {
            auto* p = dynamic_cast<Piece*>(&o);
            return p && !p->droppedAfter;
        };
        g->hazardDrop = [](Objects::GameObject& o, double delay) {
            if (auto* p = dynamic_cast<Piece*>(&o)) p->droppedAfter = delay;
        };
        holdWave(*g);
        play(*g);
        g->complete();
        start = rt.now();
    }
    double start = 0;
    // Runs to that many ms after the win began.
    void at(double ms) { rt.advance(start + ms - rt.now()); }
    bool shaking() { return g->x != 0 || g->y != 0 || g->rotation != 0; }
};

TEST_F(Quake, TheArenaShakesAt1500FallsAt5800AndIsSavedAt10000) {
    at(1400);
    EXPECT_FALSE(shaking());
    at(1650);
    EXPECT_TRUE(shaking());
    at(4900);
    EXPECT_TRUE(g->playInput);
    at(5050);
    EXPECT_FALSE(g->playInput); // input off, the camera on its way to the piece
    EXPECT_TRUE(g->_tweenMove);
    double groundY = g->groundObjects[0]->y;
    at(5750);
    EXPECT_FALSE(piece->droppedAfter);
    at(5900);
    ASSERT_TRUE(piece->droppedAfter);
    EXPECT_EQ(*piece->droppedAfter, 0);
    at(7300);
    EXPECT_GT(g->groundObjects[0]->y, groundY); // sinking after its 1300 ms
    at(8400);
    EXPECT_FALSE(shaking()); // 2500 ms after the fall, back at rest
    at(9900);
    EXPECT_FALSE(g->isFinished);
    at(10100);
    EXPECT_TRUE(g->isFinished);
    EXPECT_EQ((*game::global().levelData)[6].star, 3);
}

TEST_F(Quake, AGameOverDuringTheEarthquakeStopsItAndSavesNothing) {
    rt.advance(3000);
    EXPECT_TRUE(shaking());
    g->gameover(true);
    rt.advance(1000);
    EXPECT_EQ(g->rotation, 0);
    rt.advance(10000);
    EXPECT_FALSE(g->isFinished);
    EXPECT_FALSE(piece->droppedAfter);
    EXPECT_EQ((*game::global().levelData)[6].star, 0);
}

// The arena's own rocks and trees: what hangs over a trigger area or sinks comes down at the win,
// forced and one after another; what stands on its own stays.
TEST_F(DefenceTest, TheWinBringsDownTheArenasLoosePiecesAndNothingElse) {
    auto g = build(5);
    std::map<std::string, int> loose, fixed;
    for (auto& h : g->obstructions) {
        auto& o = static_cast<Objects::Obstruction&>(*h);
        (Game::canFall(o) ? loose : fixed)[o.nameObj]++;
    }
    EXPECT_EQ(loose, (std::map<std::string, int>{{"stone_6", 4}, {"stone_9", 4}}));
    EXPECT_EQ(fixed, (std::map<std::string, int>{{"stone_3", 1}, {"tree1", 1}}));
    auto& hanging = static_cast<Objects::Obstruction&>(*g->obstructions[0]); // over a trigger area
    auto& sinking = static_cast<Objects::Obstruction&>(*g->obstructions[4]); // 460 px after 800 ms
    play(*g);
    double hangY = hanging.y, sinkY = sinking.y;
    Game::dropHazard(hanging, 400);
    Game::dropHazard(sinking, 0);
    EXPECT_FALSE(Game::canFall(hanging));
    EXPECT_FALSE(Game::canFall(sinking));
    rt.advance(300);
    EXPECT_NEAR(hanging.y, hangY, 1); // its wait is the one given
    rt.advance(2500);
    EXPECT_GT(hanging.y, hangY + 200);
    EXPECT_NEAR(sinking.y, sinkY + 460, 2); // its own wait, then its own depth
}

TEST_F(DefenceTest, TheMateWithFiveOfNineHitPointsLeftGivesTwoStarsAndNeverMoreThanThree) {
    auto g = build(7);
    g->hazardCanFall = [](Objects::GameObject&) { return false; }; // the result at once
    holdWave(*g);
    struct Case {
        int max, left, stars;
    } cases[] = {{9, 5, 2}, {9, 9, 3}, {9, 8, 3}, {9, 4, 1}, {9, 1, 0}, {3, 3, 3}, {5, 5, 3}};
    for (auto c : cases) {
        g->isComplete = false;
        g->hpMax = c.max, g->hpValue = c.left;
        g->complete();
        rt.advance(1600);
        EXPECT_EQ(game::global().Star, c.stars) << c.max << " " << c.left;
        g->timers = libFunction::removeArrayTimer(g->timers);
    }
}

TEST_F(DefenceTest, TheLastObjectLostInTheWinsWaitTurnsItIntoAGameOver) {
    auto g = build(3);
    holdWave(*g);
    play(*g);
    g->complete();
    rt.advance(500);
    for (auto& o : g->egg)
        if (o) o->removeSelf();
    frames(2);
    EXPECT_TRUE(g->isGameover);
    rt.advance(1500);
    EXPECT_EQ((*game::global().levelData)[2].star, 0); // nothing saved
    rt.advance(600);
    EXPECT_TRUE(g->boxGameover->isShow || game::global().isShowPopup);
}

TEST_F(DefenceTest, NoScoreAfterTheGameOverAndTheBackKeyInEachState) {
    auto g = build(3);
    engine::Event key;
    key.name = "key";
    g->backPressed(key); // before run: the pause button is disabled
    EXPECT_FALSE(g->boxPause->isShow);
    holdWave(*g);
    play(*g);
    g->backPressed(key);
    rt.advance(400);
    EXPECT_TRUE(g->boxPause->isShow);
    EXPECT_TRUE(game::global().isPause);
    g->backPressed(key);
    rt.advance(400);
    EXPECT_FALSE(game::global().isPause);
    g->addScore(30, 0, 0, 1);
    EXPECT_EQ(game::global().Score, 30);
    g->gameover(true);
    g->addScore(30, 0, 0, 2);
    EXPECT_EQ(game::global().Score, 30);
    g->backPressed(key); // the game over, before its box: nothing
    EXPECT_FALSE(g->boxPause->isShow);
}

TEST_F(DefenceTest, ARowWithoutProtectTypeOrStonesPlaysWithEggsAndNoStoneFalls) {
    levelData::LevelRecord row = *levelData::row(4);
    row.dataObjects->protect = {};
    row.dataObjects->stone.clear();
    game::global().Level = 4;
    auto g = std::static_pointer_cast<Game::DefenceGame>(Game::newDefence(row));
    rt.stage()->insert(g);
    ASSERT_EQ(g->egg.size(), 3u);
    for (const auto& o : g->egg)
        EXPECT_EQ(o->type, "egg");
    EXPECT_EQ(g->egg[0]->rotation, -10);
    EXPECT_EQ(std::static_pointer_cast<engine::Image>(g->eggIcons[0])->path(), "images/egg.png");
    EXPECT_FALSE(levelData::row(4)->dataObjects->protect.type == std::nullopt); // the table is untouched
    holdWave(*g);
    play(*g);
    EXPECT_EQ(g->timers.all().size(), 0u);
    rt.advance(20000);
    EXPECT_EQ(g->groupStone->numChildren(), 0u);
}

TEST_F(DefenceTest, StonesFallOutsideTheNestBandAndOneSettingIsAListOfOne) {
    auto g = build(3);
    levelData::Stone s;
    s.time = {100, 100};
    for (int i = 0; i < 40; ++i) {
        auto stone = g->dropStone(s);
        EXPECT_TRUE(stone->x <= 640 - 150 || stone->x >= 640 + 150) << stone->x;
        EXPECT_GE(stone->x, 50);
        EXPECT_LE(stone->x, 1230);
        EXPECT_EQ(stone->name, "stone");
        stone->removeSelf();
    }
    // Series from the level's list: one series per setting.
    g->data.stone = {s};
    holdWave(*g);
    play(*g);
    EXPECT_TRUE(g->timers.get("randomStone1"));
    EXPECT_FALSE(g->timers.get("randomStone2"));
    size_t before = g->groupStone->numChildren();
    rt.advance(250);
    EXPECT_GT(g->groupStone->numChildren(), before);
}

TEST_F(DefenceTest, AStonePassingAnObjectTurnsSolidAfterItAndBreaksAtTheBottomWall) {
    auto g = build(3);
    auto stone = g->dropStone(levelData::Stone{});
    auto body = engine::physics::World::bodyOf(*stone);
    ASSERT_TRUE(body);
    struct Step {
        engine::ObjectPtr other;
        const char* phase;
        bool sensor;
    } steps[] = {{g->egg[0], "began", true},  {g->egg[0], "ended", false}, {g->rectGround, "began", true},
                 {g->egg[1], "ended", false}, {g->egg[1], "began", true},  {g->walls[1], "began", true}};
    for (const auto& step : steps) {
        defence_testing::touchKind(*stone, step.other, step.phase);
        EXPECT_EQ(body->isSensor(), step.sensor) << step.other->name << " " << step.phase;
        EXPECT_TRUE(stone->isCollide);
    }
    defence_testing::touchKind(*stone, g->walls[2]);
    EXPECT_FALSE(stone->isCollide);
    rt.advance(600); // broken: its pieces fade and go
    EXPECT_FALSE(stone->isLive());
    EXPECT_EQ(g->groupStone->numChildren(), 0u);
}

TEST_F(DefenceTest, AStoneWithoutOutlineGetsABoxAndIsTakenAwayBelowTheArena) {
    auto g = build(3);
    levelData::Stone s;
    s.name = "no_such_stone";
    s.position = std::pair<double, double>{2000, 2000};
    auto stone = g->dropStone(s);
    EXPECT_TRUE(engine::physics::World::bodyOf(*stone));
    EXPECT_EQ(stone->removeBelow, g->H + 200);
    stone->y = g->H + 300;
    frames(2);
    EXPECT_FALSE(stone->isLive());
}

} // namespace
