// The arena's birds and what they guard: flights, pecking, fetching, death, pausing; stones, walls,
// the young birds' wandering and the mate's bites.
#include "defence/fixture.h"

#include "engine/effects/effects.h"

namespace {

using defence_testing::DefenceTest;
using defence_testing::StandIn;
using defence_testing::touchKind;

// A bird in play, resting, away from everything.
Objects::DefenceBird& readyBird(Game::DefenceGame& g, double x = 800, double y = 500) {
    auto& b = *g.birds[0];
    b.x = x, b.y = y;
    b.isMove = b.isAttack = b.isDrag = false;
    b.isDropDown = true;
    return b;
}

TEST_F(DefenceTest, ShortFlightsNeitherTiltNorSoundAndLongOnesTakeDistanceOverSpeed) {
    auto g = build(3);
    holdWave(*g);
    play(*g);
    struct Case {
        double distance, lasts;
        bool tilts;
    } cases[] = {{32, 150, false}, {300, 150, true}, {600, 200, true}, {900, 300, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.distance);
        auto& b = readyBird(*g, 800, 300);
        // Tilted flights go down and to the right; the short one straight across.
        engine::Point to = c.tilts ? engine::Point{b.x + c.distance * 0.8, b.y + c.distance * 0.6}
                                   : engine::Point{b.x + c.distance, b.y};
        ASSERT_TRUE(b.move(to));
        EXPECT_EQ(b.sprite->sequence() == "attack1", c.tilts);
        EXPECT_EQ(b.sprite->rotation != 0, c.tilts);
        rt.advance(c.lasts - 20);
        EXPECT_TRUE(b._tweenFly);
        rt.advance(60);
        EXPECT_FALSE(b._tweenFly);
        EXPECT_TRUE(b.isMove); // the flight ends 50 ms after arrival
        rt.advance(100);
        EXPECT_FALSE(b.isMove);
        EXPECT_FALSE(g->isGameover);
    }
}

TEST_F(DefenceTest, AnOrderWithinReachOfThePeckedPredatorIsRefusedAndIdleBirdsIgnorePredators) {
    auto g = build(3);
    auto p = holdWave(*g, 820, 500);
    play(*g);
    auto& b = readyBird(*g);
    touchKind(b, p); // sinking: not engaged
    EXPECT_FALSE(b.bootCollide.lock());
    b.isStand = true, b.isDropDown = false;
    touchKind(b, p); // standing: not engaged
    EXPECT_FALSE(b.bootCollide.lock());
    ASSERT_TRUE(b.move({b.x + 10, b.y}));
    touchKind(b, p);
    EXPECT_EQ(b.bootCollide.lock(), p);
    rt.advance(200); // arrived: pecking, beside the predator on the side it came from
    EXPECT_TRUE(b.isAttack);
    EXPECT_EQ(b.x, 820 - (32 + 50 - 4));
    EXPECT_FALSE(b.move({b.x + 100, b.y}));
    EXPECT_TRUE(b.move({b.x + 600, b.y}));
    touchKind(b, p, "ended");
    EXPECT_EQ(p->recovered, 1);
}

TEST_F(DefenceTest, PecksScoreTheirCountTimesThePointsAndAKillCountsOnce) {
    auto g = build(3);
    auto p = holdWave(*g, 820, 500);
    play(*g);
    auto& b = readyBird(*g);
    b.move({b.x + 10, b.y});
    touchKind(b, p);
    double before = game::global().Score;
    rt.advance(160 + 3 * 200 + 50); // arrival, then three pecks: 10, 20, then 3 x 15
    EXPECT_EQ(p->pecked, 3);
    EXPECT_EQ(game::global().Score - before, 10 + 20 + 45);
    rt.advance(1000);
    EXPECT_EQ(p->pecked, 3); // the ticks after the kill do nothing
    EXPECT_EQ(game::global().Score - before, 75);
    EXPECT_FALSE(b.isAttack);
}

TEST_F(DefenceTest, ACarriedObjectIsSetDownAtItsHomeXHalfItsHeightUp) {
    auto g = build(4);
    holdWave(*g);
    play(*g);
    auto egg = g->egg[0];
    rt.advance(1500); // resting on the ground
    egg->x = egg->dx + 300;
    rt.step();
    double restY = egg->y;
    auto& b = readyBird(*g, egg->x + 200, egg->y - 300);
    ASSERT_TRUE(b.move({egg->x, egg->y}, egg));
    touchKind(b, egg);
    EXPECT_TRUE(b.isDrag);
    EXPECT_TRUE(egg->isDrag2);
    while (b.isDrag && rt.now() < 10000)
        rt.step();
    EXPECT_FALSE(b.isDrag);
    EXPECT_EQ(egg->x, egg->dx);
    EXPECT_NEAR(egg->y, restY - egg->_heightShape / 2, 2);
    EXPECT_FALSE(egg->isDrag2);
    // At its home x an object is never fetched.
    readyBird(*g, egg->x + 200, egg->y - 300).move({egg->x, egg->y}, egg);
    touchKind(b, egg);
    EXPECT_FALSE(b.isDrag);
}

// A predator that takes the object from a fetching bird ends the fetch: the bird is free again.
TEST_F(DefenceTest, AnObjectTakenFromAFetchingBirdLeavesTheBirdFree) {
    auto g = build(4);
    holdWave(*g);
    play(*g);
    auto egg = g->egg[0];
    rt.advance(1500);
    egg->x = egg->dx + 300;
    rt.step();
    auto& b = readyBird(*g, egg->x + 200, egg->y - 300);
    ASSERT_TRUE(b.move({egg->x, egg->y}, egg));
    touchKind(b, egg);
    ASSERT_TRUE(b.isDrag);
    rt.advance(400);  // over the object, turning it upright
    egg->beingDrag(); // a predator's grab
    rt.advance(100);
    EXPECT_FALSE(b.isDrag);
    EXPECT_FALSE(b.isMove);
    EXPECT_TRUE(b.move({b.x - 300, b.y}));
}

TEST_F(DefenceTest, ABirdDiesOnRockStoneOrTheBottomWallAndTheScreenShakes) {
    for (std::string kind : {"obstructions", "stone", "wall"}) {
        SCOPED_TRACE(kind);
        auto g = build(3);
        holdWave(*g);
        play(*g);
        auto& b = readyBird(*g);
        engine::ObjectPtr other;
        if (kind == "stone") {
            other = g->dropStone(levelData::Stone{});
        } else if (kind == "wall") {
            other = g->walls[2];
        } else {
            auto rock = std::make_shared<engine::Rect>(10, 10);
            rock->name = "obstructions";
            rock->fields.set("isCollide", true);
            g->groupPhysics->insert(rock);
            other = rock;
        }
        touchKind(b, g->walls[1]); // the top wall kills nothing
        EXPECT_FALSE(g->isGameover);
        touchKind(b, other);
        EXPECT_TRUE(g->isGameover);
        EXPECT_FALSE(b.isCollide);
        EXPECT_FALSE(b.sprite->isVisible);
        EXPECT_TRUE(engine::screenEffects(rt).isShaking(g.get()));
        if (auto stone = std::dynamic_pointer_cast<Objects::FallingStone>(other)) {
            EXPECT_FALSE(stone->isCollide);
        }
        g->stop();
        g->removeSelf();
    }
}

TEST_F(DefenceTest, PauseFreezesTheFlightAndItsStreakAndBirdsNeverMeet) {
    auto g = build(3);
    holdWave(*g);
    play(*g);
    auto& b = readyBird(*g);
    b.move({b.x + 900, b.y});
    rt.advance(100);
    ASSERT_TRUE(b.groupLight && b.groupLight->numChildren() == 1);
    auto box = b.groupLight->at(0);
    double bx = b.x, lx = box->x;
    b.pause();
    rt.advance(500);
    EXPECT_EQ(b.x, bx);
    EXPECT_EQ(box->x, lx);
    b.resume();
    rt.advance(300);
    EXPECT_FALSE(b._tweenFly);
    EXPECT_FALSE(box->isLive()); // the streak reached the target and went
    const auto& bird = Objects::filter2().at("bird");
    EXPECT_EQ(*bird.categoryBits & *bird.maskBits, 0);
}

TEST_F(DefenceTest, AStoneBreaksARestingEggAndPassesAHeldOneTheStrawAndTheMate) {
    struct Case {
        int level;
        bool held, lost;
    } cases[] = {{4, false, true}, {4, true, false}, {3, false, false}, {7, false, false}, {5, false, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.level);
        auto g = build(c.level);
        holdWave(*g);
        play(*g);
        auto o = g->egg[0];
        o->isDrag = c.held;
        auto stone = g->dropStone(levelData::Stone{});
        touchKind(*o, stone);
        EXPECT_EQ(g->egg[0] == nullptr, c.lost);
        EXPECT_EQ(stone->isCollide, !c.lost);
        g->stop();
        g->removeSelf();
    }
}

TEST_F(DefenceTest, AWallLosesAnObjectAndAYoungBirdFirstWalksNoSoonerThanFiveSeconds) {
    auto g = build(5); // young birds that wander
    holdWave(*g);
    play(*g);
    auto o = g->egg[1];
    rt.advance(1200);
    o->unDrag(); // let go on the ground: stands, and wanders again
    EXPECT_EQ(o->sprite->sequence(), "stand");
    double x0 = o->x;
    rt.advance(4900);
    EXPECT_NEAR(o->x, x0, 1);
    touchKind(*g->egg[0], g->walls[3]);
    EXPECT_FALSE(g->egg[0]);
    rt.step();
    EXPECT_EQ(g->eggIcons[2]->filter, engine::FillFilter::Grayscale);
    EXPECT_EQ(g->eggIcons[1]->filter, engine::FillFilter::None);
    // Let go in the air, a young bird flies down.
    o->isEnded = true;
    o->beingDrag();
    o->unDrag();
    EXPECT_EQ(o->sprite->sequence(), "fly");
    EXPECT_TRUE(o->isDrag);
    // Landing on rock it rests there, still showing "fly"; landing on the ground it stands.
    auto rock = std::make_shared<engine::Rect>(10, 10);
    rock->name = "obstructions";
    rock->fields.set("isCollide", true);
    g->groupPhysics->insert(rock);
    touchKind(*o, rock);
    EXPECT_FALSE(o->isDrag);
    EXPECT_EQ(o->sprite->sequence(), "fly");
    o->isEnded = true;
    o->beingDrag();
    o->unDrag();
    touchKind(*o, g->rectGround);
    EXPECT_FALSE(o->isDrag);
    EXPECT_EQ(o->sprite->sequence(), "stand");
}

TEST_F(DefenceTest, ABiteWithin350MsDoesNotCountAndTheLastHitPointEndsTheGameAtOnce) {
    auto g = build(7);
    holdWave(*g);
    play(*g);
    auto mate = g->egg[0];
    mate->hp = 2;
    EXPECT_FALSE(mate->begingEat());
    EXPECT_FALSE(mate->begingEat()); // still shown
    EXPECT_EQ(*mate->hp, 1);
    EXPECT_EQ(g->hpValue, 1);
    rt.advance(400);
    EXPECT_TRUE(mate->begingEat());
    EXPECT_TRUE(g->isGameover);
    EXPECT_TRUE(mate->isLive()); // her explosion still plays
    EXPECT_FALSE(g->egg[0]);
}

} // namespace
