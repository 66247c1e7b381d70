// The credits over the menu (the roll, its drag, the title taps and the tester panel) and the
// level-complete overlay over a chapter, on the booted game.
#include "menu_support.h"

#include "scripts/class/AdsManager.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/levelData.h"

namespace {

struct CreditTest : ::testing::Test, menu_test::MenuFixture {
    CreditTest() {
        rt().advance(700);
        open();
    }
    void open() {
        rt().scenes().showOverlay("scripts.credit", {.isModal = true});
        rt().advance(50);
    }
    // The roll: the first group in the clipping container of the overlay.
    engine::Group& roll() {
        for (const auto& o : rt().scenes().overlay()->view()->children())
            if (auto c = std::dynamic_pointer_cast<engine::Container>(o))
                return static_cast<engine::Group&>(*c->at(0));
        throw std::runtime_error("no roll");
    }
    // The title's touch area, the roll's last child.
    engine::ObjectPtr titleArea() {
        auto& r = roll();
        return r.at(r.numChildren() - 1);
    }
    UI_Game::BoxUnlock* panel() {
        for (const auto& o : rt().scenes().overlay()->view()->children())
            if (auto b = std::dynamic_pointer_cast<UI_Game::BoxUnlock>(o)) return b.get();
        return nullptr;
    }
    void tapTitle(double dy = 0) {
        auto b = titleArea()->contentBounds();
        touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, 0, dy);
    }
    // Holds the roll still with its title in the middle of the screen.
    void bringTitleIn() {
        auto& r = roll();
        r.y = -60;
        rt().step();
    }
};

TEST_F(CreditTest, TheRollClimbsAndWrapsAtBothEnds) {
    auto& r = roll();
    double y = r.y;
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, y - 2);
    double h = r.childrenBounds().yMax * r.yScale; // the roll's top is its origin
    r.y = -h - 360 - 1;                            // the bottom has passed the top edge
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, 360);
    // Dragged down past the bottom edge it jumps so that its bottom stands at the top edge.
    auto& in = rt().input();
    in.touch("began", 1000, 300);
    rt().step();
    in.touch("moved", 1000, 400);
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, 360 + 100);
    in.touch("moved", 1000, 420);
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, -h - 360);
    // Held, it does not climb; up past the top edge it wraps below the screen.
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, -h - 360);
    in.touch("moved", 1000, 300);
    rt().step();
    in.touch("moved", 1000, 290);
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, 360);
    // A second finger while the first holds the roll moves nothing.
    in.touch("began", 500, 300, 2);
    in.touch("moved", 500, 100, 2);
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, 360);
    in.touch("ended", 1000, 290);
    rt().step();
    rt().step();
    EXPECT_DOUBLE_EQ(r.y, 356);
}

TEST_F(CreditTest, FiveTitleTapsOpenTheTesterPanel) {
    bringTitleIn();
    for (int i = 0; i < 4; ++i)
        tapTitle();
    EXPECT_FALSE(panel()->isVisible);
    tapTitle(6); // a 6 px move is a drag, no tap
    tapTitle(-6);
    EXPECT_FALSE(panel()->isVisible);
    bringTitleIn();
    tapTitle();
    EXPECT_TRUE(panel()->isVisible);
    rt().advance(400);
    // The back key closes the panel first, then the credits.
    backKey();
    rt().advance(400);
    EXPECT_FALSE(panel()->isVisible);
    EXPECT_EQ(rt().scenes().overlayName(), "scripts.credit");
    backKey();
    rt().step();
    EXPECT_EQ(rt().scenes().overlayName(), "");
    // Four taps, a new opening, one tap: the count started again.
    open();
    bringTitleIn();
    for (int i = 0; i < 4; ++i)
        tapTitle();
    backKey();
    rt().step();
    open();
    bringTitleIn();
    tapTitle();
    EXPECT_FALSE(panel()->isVisible);
}

TEST_F(CreditTest, ATapLiftedOffTheMovedTitleDoesNotCount) {
    bringTitleIn();
    for (int i = 0; i < 4; ++i)
        tapTitle();
    auto b = titleArea()->contentBounds();
    auto& in = rt().input();
    in.touch("began", (b.xMin + b.xMax) / 2, b.yMax - 2);
    rt().advance(500); // the roll climbs 60 px under the finger
    in.touch("ended", (b.xMin + b.xMax) / 2, b.yMax - 2);
    rt().step();
    EXPECT_FALSE(panel()->isVisible);
}

TEST_F(CreditTest, OpenedLevelsShowAsTheCreditsCloseAndAreSavedOnlyWithTheNextResult) {
    bringTitleIn();
    for (int i = 0; i < 5; ++i)
        tapTitle();
    rt().advance(400);
    auto* p = panel();
    tapObject(p->btnUnlockLevel);
    rt().advance(600);
    auto& g = game::global();
    EXPECT_TRUE((*g.levelData)[9].isActive);
    std::string saved = menu_test::readFile(tmp.file("documents/data_level.sys"));
    backKey();
    rt().step();
    auto& m = *menu();
    for (int level = 1; level <= 10; ++level)
        EXPECT_FALSE(m.levels[level].iconLock) << level;
    EXPECT_EQ(menu_test::readFile(tmp.file("documents/data_level.sys")), saved);
}

TEST_F(CreditTest, ASwitchActsOnceThePanelHasGone) {
    bringTitleIn();
    for (int i = 0; i < 5; ++i)
        tapTitle();
    rt().advance(400);
    auto& g = game::global();
    ASSERT_FALSE(g.isImmortal);
    tapObject(panel()->btnImmortal);
    EXPECT_FALSE(g.isImmortal);
    EXPECT_TRUE(runUntil([&] { return !panel()->isVisible; }, 1000));
    rt().step();
    EXPECT_TRUE(g.isImmortal);
    EXPECT_FALSE(g.isShowPopup);
    EXPECT_EQ(rt().scenes().overlayName(), "scripts.credit"); // the credits stay
}

TEST(CreditEntry, FromTheEndSceneTheMusicWaitsForTheCreditsToClose) {
    menu_test::MenuFixture f;
    f.rt().scenes().gotoScene("scripts.reload",
                              {{"sceneName", std::string("scripts.menu")}, {"isShowCredit", true}});
    ASSERT_TRUE(f.runUntil([&] { return f.rt().scenes().overlayName() == "scripts.credit"; }, 3000));
    auto& m = *f.menu();
    f.rt().advance(1000);
    EXPECT_FALSE(f.audio().isActive(1));
    EXPECT_FALSE(m.groupMenu->isVisible);
    f.backKey();
    f.rt().advance(400);
    EXPECT_TRUE(f.audio().isPlaying(1));
    EXPECT_TRUE(m.groupMenu->isVisible);
}

// ---- The level-complete overlay -------------------------------------------------------------------

struct CompleteTest : ::testing::Test, menu_test::MenuFixture {
    std::vector<std::string> scenes;
    CompleteTest() {
        game::global().Level = 1;
        rt().scenes().gotoScene("scripts.chapter1",
                                {{"indexChapter", 2.0}, {"gotoScene", std::string("scripts.complete")}});
        runUntil([&] { return rt().scenes().overlayName() == "scripts.complete"; }, 120000);
        rt().scenes().onBuilding = [this](const std::string& name) {
            if (!name.empty()) scenes.push_back(name);
        };
    }
};

TEST_F(CompleteTest, OneAdChanceAndTheBoxWithTheCompletionSound) {
    EXPECT_EQ(AdsManager::counters()[0], 1);
    rt().advance(100);
    EXPECT_TRUE(audio().isPlaying(4));
    EXPECT_TRUE(Control::boxComplete()->isVisible);
    EXPECT_TRUE(rt().scenes().overlayIsModal());
}

TEST_F(CompleteTest, TheBackKeyWhileTheBoxPopsInGoesStraightToTheMenu) {
    rt().step();
    backKey();
    backKey();
    ASSERT_TRUE(runUntilScene("scripts.menu", 200));
    EXPECT_EQ(scenes, std::vector<std::string>{"scripts.menu"}); // no reloading scene
    EXPECT_FALSE(Control::boxComplete()->isVisible);
    EXPECT_FALSE(audio().isActive(3));
    EXPECT_FALSE(audio().isActive(4));
    EXPECT_EQ(rt().scenes().overlayName(), "");
}

// Once a box choice has begun its fade, the back key leaves that choice alone (one scene change).
TEST_F(CompleteTest, ABoxChoiceLeadsOnThroughTheReloadingSceneAndTheBackKeyThenDoesNothing) {
    rt().advance(1500);
    tapObject(Control::boxComplete()->btnReplay);
    ASSERT_TRUE(Control::boxComplete()->isChosen);
    backKey();
    rt().advance(100);
    EXPECT_EQ(rt().scenes().currentName(), "scripts.chapter1");
    ASSERT_TRUE(runUntilScene("scripts.reload", 1000));
    rt().step();
    EXPECT_EQ(rt().scenes().overlayName(), "");
    EXPECT_FALSE(Control::boxComplete()->isVisible);
    EXPECT_FALSE(audio().isActive(4));
    ASSERT_TRUE(runUntilScene("scripts.playgame", 2000));
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "scripts.menu"), 0);
}

} // namespace
