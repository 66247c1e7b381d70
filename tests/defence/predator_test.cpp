// The arena's predators: what a wave entry builds, when it comes in, how its hit points go, how
// it falls or flees and who takes its slot, and what it carries off.
#include <map>
#include <set>

#include "defence/fixture.h"

namespace {

using defence_testing::DefenceTest;

// The first picture of that path in the subtree.
engine::DisplayObject* pictureIn(engine::DisplayObject& root, const std::string& path) {
    if (auto* img = dynamic_cast<engine::Image*>(&root); img && img->path() == path) return img;
    if (auto* group = dynamic_cast<engine::Group*>(&root))
        for (const auto& c : group->children())
            if (auto* found = pictureIn(*c, path)) return found;
    return nullptr;
}

// The red part of a hit-point bar: the rectangle inside its 40 by 3 clip.
engine::DisplayObject* redBar(engine::DisplayObject& root) {
    if (auto* clip = dynamic_cast<engine::Container*>(&root);
        clip && clip->width() == 40 && clip->height() == 3)
        return clip->at(0).get();
    if (auto* group = dynamic_cast<engine::Group*>(&root))
        for (const auto& c : group->children())
            if (auto* found = redBar(*c)) return found;
    return nullptr;
}

struct Predators : DefenceTest {
    Game::DefenceGamePtr g;
    // Arena 3 with its own predators set aside: the test's entry alone holds slot 1.
    // Play starts it with the first wave's delay (0 in arena 3).
    Objects::DefencePredatorPtr arena(levelData::WaveEntry entry) {
        g = build(3);
        for (auto& b : g->boots)
            if (b) b->stop();
        g->boots.clear();
        auto p = Objects::newBoot2(*g, g->groupBoots, entry, 1);
        g->setBoot(1, p);
        play(*g);
        return p;
    }
    static levelData::WaveEntry entry(const std::string& name, int hp = 7, double delay = 0) {
        levelData::WaveEntry e;
        e.name = name;
        e.hp = hp;
        e.delay = delay;
        return e;
    }
    // Runs until the predator is in contacts (entered), at most ms.
    bool untilIn(const Objects::DefencePredatorPtr& p, double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end && !p->isCollide)
            rt.step();
        return p->isCollide;
    }
    // A bird lands, pecks n times, and lets go; the last peck's answer.
    bool peck(Objects::DefencePredator& p, int n, int facing = 1) {
        p.beingAttack();
        bool dead = false;
        for (int i = 0; i < n; ++i)
            dead = p.setHP(-1, facing);
        if (!dead) p.moveAfterAttack();
        return dead;
    }
};

TEST_F(Predators, AnEntryWithoutARecordBuildsNothing) {
    auto g3 = build(3);
    for (const char* name : {"", "no_such_predator"})
        EXPECT_FALSE(Objects::newBoot2(*g3, g3->groupBoots, entry(name), 1)) << name;
}

TEST_F(Predators, HitPointsCarryOverBetweenAttacksAndTheSeventhPeckFells) {
    auto p = arena(entry("hawk", 7));
    ASSERT_TRUE(untilIn(p, 500));
    EXPECT_FALSE(peck(*p, 4));
    rt.advance(1200); // stunned, then hunting again
    ASSERT_TRUE(p->isCollide);
    EXPECT_FALSE(peck(*p, 2));
    rt.advance(1200);
    EXPECT_TRUE(peck(*p, 1));
    EXPECT_FALSE(p->isCollide);
    EXPECT_TRUE(p->setHP(-1, 1)); // a second bird is told it is dead
    EXPECT_FALSE(g->boots[0]);    // the slot empties at once, the effect still plays
    EXPECT_FALSE(p->isGone());
    rt.advance(8000);
    EXPECT_TRUE(p->isGone());
}

TEST_F(Predators, TheBarShowsWhatIsLeftOfTheHitPoints) {
    auto p = arena(entry("hawk", 7));
    ASSERT_TRUE(untilIn(p, 500));
    auto* bar = redBar(*p);
    ASSERT_TRUE(bar);
    EXPECT_FALSE(peck(*p, 3));
    rt.advance(200);
    EXPECT_NEAR(bar->x, 40.0 * 4 / 7 - 40, 0.01); // 40 x 4 / 7 px of red still inside the clip
}

TEST_F(Predators, HitPointsAreWholeAndAtLeastOne) {
    struct Case {
        int hp, pecks;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}};
    for (auto c : cases) {
        SCOPED_TRACE(c.hp);
        auto p = arena(entry("bat", c.hp));
        ASSERT_TRUE(untilIn(p, 500));
        p->beingAttack();
        for (int i = 1; i < c.pecks; ++i)
            EXPECT_FALSE(p->setHP(-1, 1));
        EXPECT_TRUE(p->setHP(-1, 1));
    }
}

TEST_F(Predators, APeckBeforeTheEntryChangesNothing) {
    auto p = arena(entry("hawk", 2, 3000));
    rt.advance(500);
    ASSERT_FALSE(p->isCollide); // waiting at its spawn point
    EXPECT_FALSE(p->setHP(-1, 1));
    EXPECT_FALSE(p->setHP(-1, 1));
    ASSERT_TRUE(untilIn(p, 3000));
    p->beingAttack();
    EXPECT_FALSE(p->setHP(-1, 1));
    EXPECT_TRUE(p->setHP(-1, 1));
}

TEST_F(Predators, AQuantityOfThreeSendsThreeOneAfterAnotherThenTheSlotEmpties) {
    auto e = entry("bat", 1);
    e.quantity = 3;
    auto p = arena(e);
    std::set<Objects::DefencePredator*> seen;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(p);
        seen.insert(p.get());
        ASSERT_TRUE(untilIn(p, 5200)); // a replacement waits 0 to 5000 ms
        p->beingAttack();
        EXPECT_TRUE(p->setHP(-1, 1));
        p = g->boots[0];
    }
    EXPECT_FALSE(p);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Predators, AThrowFlingsItTheWayThePeckingBirdFaced) {
    for (int facing : {1, -1}) {
        SCOPED_TRACE(facing);
        auto e = entry("dino", 1); // dino's death is "throw"
        e.position.value = 1280;   // from above the arena's middle
        auto p = arena(e);
        ASSERT_TRUE(untilIn(p, 500));
        rt.advance(300);
        double before = p->x;
        p->beingAttack();
        ASSERT_TRUE(p->setHP(-1, facing));
        rt.advance(400);
        EXPECT_EQ(p->x > before, facing == 1);
    }
}

TEST_F(Predators, ARecordWithoutDeathFleesToItsSpawnPointAtTripleSpeed) {
    auto e = entry("cat", 1);
    e.position.side = "left";
    auto p = arena(e);
    ASSERT_TRUE(untilIn(p, 500));
    rt.advance(3000); // walking in from the left side
    double from = p->x;
    ASSERT_GT(from, 0);
    p->beingAttack();
    ASSERT_TRUE(p->setHP(-1, 1));
    EXPECT_FALSE(g->boots[0]);
    double speed = 0.14 * 3; // the cat's 14 hundredths of a px per ms
    rt.advance(500);
    EXPECT_NEAR(from - p->x, speed * 500, 30);
    rt.advance((from + 200) / speed);
    EXPECT_TRUE(p->isGone());
}

TEST_F(Predators, AFlierTakesAnEggAndCarriesItToItsSpawnPoint) {
    auto e = entry("hawk", 7);
    e.position.value = 1280;
    auto p = arena(e);
    // Every guarded object but one is gone, so the hawk's aimed legs go for it.
    for (size_t i = 1; i < g->egg.size(); ++i) {
        g->egg[i]->removeSelf();
        g->clearEgg(int(i) + 1);
    }
    auto egg = g->egg[0];
    ASSERT_TRUE(egg);
    bool taken = false;
    for (int i = 0; i < 60 * 40 && !taken; ++i) {
        rt.step();
        taken = egg->isDrag && egg->y < 0;
    }
    ASSERT_TRUE(taken);
    EXPECT_NEAR(p->dx, 1280, 1);
    rt.advance(8000);
    EXPECT_TRUE(egg->isGone());
    EXPECT_FALSE(g->egg[0]);
}

// Leaves one guarded object, at x, for the predator to go for.
static Objects::ProtectedObjectPtr onlyEgg(Game::DefenceGame& g, double x) {
    for (size_t i = 1; i < g.egg.size(); ++i) {
        g.egg[i]->removeSelf();
        g.clearEgg(int(i) + 1);
    }
    g.egg[0]->x = x;
    return g.egg[0];
}

TEST_F(Predators, AMouseUnderGroundCannotBePeckedAndComesUpBesideTheObject) {
    auto e = entry("mouse", 6, 1000); // it chooses once the other objects are gone
    e.position.side = "left";
    auto p = arena(e);
    auto egg = onlyEgg(*g, 1400);
    rt.advance(1500); // travelling under ground
    ASSERT_GT(p->x, -200);
    EXPECT_FALSE(p->isCollide);
    EXPECT_FALSE(p->setHP(-1, 1));
    ASSERT_TRUE(untilIn(p, 20000));                             // up, and hunting
    EXPECT_NEAR(p->x, egg->x - (egg->_widthShape / 2 + 60), 5); // body boxes touching, on its side
}

TEST_F(Predators, ASnakeSwallowsTheObjectWhereItLiesAndHuntsOn) {
    auto e = entry("snake", 8);
    e.position.side = "right";
    auto p = arena(e);
    auto egg = onlyEgg(*g, 1700);
    bool lost = false;
    for (int i = 0; i < 60 * 40 && !lost; ++i) {
        rt.step();
        lost = !g->egg[0];
    }
    ASSERT_TRUE(lost);
    EXPECT_GT(egg->y, 0); // eaten on the spot, never carried off
    EXPECT_LT(std::abs(egg->x - 1700), 60);
}

TEST_F(Predators, ASpiderReelsTheObjectUpOnItsSilkAndClimbsAway) {
    auto e = entry("spider", 6);
    e.position.value = 1300;
    auto p = arena(e);
    auto egg = onlyEgg(*g, 1400);
    bool hanging = false;
    for (int i = 0; i < 60 * 20 && !hanging; ++i) {
        rt.step();
        hanging = egg->isDrag && std::abs(egg->x - p->x) < 2 && egg->y > p->y;
    }
    ASSERT_TRUE(hanging);
    rt.advance(10000);
    EXPECT_TRUE(egg->isGone());
}

TEST_F(Predators, AFlierWithoutItsOwnDeathFallsEachOfThreeWaysAboutAThirdOfTheTime) {
    g = build(3);
    for (auto& b : g->boots)
        if (b) b->stop();
    g->boots.clear();
    play(*g);
    std::map<std::string, int> ways;
    for (int i = 0; i < 60; ++i) {
        auto e = entry("bat", 1); // no effectDeath
        e.position.value = 1280;
        auto p = Objects::newBoot2(*g, g->groupBoots, e, 1);
        g->setBoot(1, p);
        p->start(0.0);
        ASSERT_TRUE(untilIn(p, 100));
        p->beingAttack();
        ASSERT_TRUE(p->setHP(-1, 1));
        rt.advance(350);
        if (p->parent() == g->groupEffect.get())
            ways["blood"]++; // it struck the screen
        else if (p->rotation != 0)
            ways["throw"]++; // it spins away
        else if (p->alpha < 1)
            ways["fade"]++;
        p->removeSelf();
    }
    for (const char* way : {"blood", "throw", "fade"}) {
        EXPECT_GE(ways[way], 10) << way;
        EXPECT_LE(ways[way], 30) << way;
    }
}

TEST_F(Predators, TheGeckoPullsWithItsTongueFromItsReachAndTakesByTouchIn200ms) {
    auto e = entry("gecko", 7);
    e.position.side = "right";
    auto p = arena(e);
    auto egg = onlyEgg(*g, 1300);
    auto* tongue = pictureIn(*p, "images/boots/gecko_tongue.png");
    ASSERT_TRUE(tongue);
    double drawnIn = tongue->x;
    auto mouth = [&] { return p->x + (p->_widthShape / 2 - p->_xShape) * p->signDirection; };
    bool taken = false;
    for (int i = 0; i < 60 * 40 && !taken; ++i) {
        rt.step();
        taken = egg->isDrag;
    }
    ASSERT_TRUE(taken);
    double reach = std::abs(mouth() - egg->x);
    EXPECT_GT(reach, 40); // from afar: the body never touched it
    rt.advance(400 + reach - 20);
    EXPECT_NE(tongue->x, drawnIn); // shot out
    rt.advance(20 + 10 * reach + 50);
    EXPECT_NEAR(egg->x, mouth(), 3); // drawn in to the mouth, ten times slower
    EXPECT_NEAR(tongue->x, drawnIn, 0.5);
}

TEST_F(Predators, TheGeckosBodyTakesWhatTouchesItIn200msWithoutTheTongue) {
    auto e = entry("gecko", 7);
    e.position.side = "left";
    auto p = arena(e);
    auto egg = onlyEgg(*g, 2300);
    rt.advance(12000); // walked in, and hunting
    auto* tongue = pictureIn(*p, "images/boots/gecko_tongue.png");
    double drawnIn = tongue->x;
    egg->x = p->x + 60 * p->signDirection;
    egg->y = p->y;
    p->drag(*egg);
    ASSERT_TRUE(egg->isDrag);
    rt.advance(210);
    EXPECT_NEAR(egg->x, p->x + (p->_widthShape / 2 - p->_xShape) * p->signDirection, 3);
    EXPECT_EQ(tongue->x, drawnIn);
}

TEST_F(Predators, TheSmearStaysPutOnTheScreenAsItsClipSlidesDown) {
    auto e = entry("snake", 1); // its death is "blood"
    e.position.side = "left";
    auto p = arena(e);
    ASSERT_TRUE(untilIn(p, 500));
    rt.advance(1000);
    p->beingAttack();
    ASSERT_TRUE(p->setHP(-1, 1));
    rt.advance(400); // the zoom, then the smear
    auto* smear = pictureIn(*g->groupEffect, "images/blood.png");
    ASSERT_TRUE(smear);
    auto* clip = smear->parent();
    auto at = [&](engine::DisplayObject& o) { return o.localToContent(0, 0).y; };
    double smearY = at(*smear), clipY = at(*clip);
    rt.advance(2000);
    EXPECT_NEAR(at(*smear), smearY, 1);     // the smear stays where it struck
    EXPECT_NEAR(at(*clip) - clipY, 300, 6); // while its clip slides down at 0.15 px per ms
    rt.advance(4000);
    EXPECT_FALSE(pictureIn(*g->groupEffect, "images/blood.png")); // faded out and removed
}

} // namespace
