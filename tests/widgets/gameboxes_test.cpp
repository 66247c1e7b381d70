// The level-complete, game-over and pause boxes and the tester panel.
#include <set>

#include "scripts/class/Control.h"
#include "scripts/class/DataObjects.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Stands in for the reloading scene: remembers what it was asked to enter.
struct Recorder {
    int entered = 0;
    Record params;
};
// The scene manager creates this scene through a factory, so the count and parameters are kept
// outside it, in the fixture's Recorder.
struct RecordingScene : Scene {
    explicit RecordingScene(Recorder& r) : r_(r) {}
    void show(const std::string& phase, const Record& params) override {
        // show is called with a phase; counting just "will" makes one entry count once.
        if (phase != "will") return;
        ++r_.entered;
        r_.params = params;
    }
    Recorder& r_;
};

struct GameBoxesTest : testing_support::WidgetTest {
    Recorder reload;
    GameBoxesTest() {
        rt.scenes().registerScene("scripts.reload",
                                  [this] { return std::make_unique<RecordingScene>(reload); });
        rt.scenes().registerScene("elsewhere", [] { return std::make_unique<Scene>(); });
        // Loads star0 to star3, one for each result from no star to three.
        for (int i = 0; i <= 3; ++i)
            loadEffect("star" + std::to_string(i));
        loadEffect("click");
        game::global().setting.language = "en";
    }
    // The reloading scene moves on, so the next choice enters it anew.
    void leaveReload() {
        // The 600 ms let the scene change finish before the test goes on.
        rt.scenes().gotoScene("elsewhere");
        rt.advance(600);
    }
    // For a box's first show, since it also puts it on the stage. Later shows call show()
    // directly. The 350 ms cover the pop-in, after which the buttons take presses.
    template <class Box> void showBox(const std::shared_ptr<Box>& box) {
        rt.stage()->insert(box);
        box->show();
        rt.advance(350);
    }
};

// Level 4 stands for any level with a successor: it leads to level 5 and its chapter. The last
// level keeps its number and leads to the menu.
TEST_F(GameBoxesTest, NextSetsTheNextLevelAtOnceAndEntersItsChapterOrTheMenuAfterTheLast) {
    int last = int(levelData::count());
    // The first case reads row 5 and needs level 4 not to be the last.
    ASSERT_GE(last, 5);
    struct Case {
        int level;
        int wantLevel;
        std::string wantScene;
    } cases[] = {{4, 5, "scripts." + levelData::row(5)->chapter}, {last, last, "scripts.menu"}};
    for (const auto& c : cases) {
        // Starts the count again from 0, so each case expects exactly one entry.
        reload = {};
        auto box = UI_Game::newBoxComplete();
        game::global().Level = c.level;
        showBox(box);
        tapOn(*box->btnNext);
        EXPECT_EQ(game::global().Level, c.wantLevel); // before the fade
        rt.advance(600);
        ASSERT_EQ(reload.entered, 1) << c.level;
        EXPECT_EQ(reload.params.getString("sceneName"), c.wantScene);
        EXPECT_TRUE(reload.params.getBool("isView"));
        // The start index is passed only when a chapter is entered; for the menu the key must be
        // absent, not just zero.
        if (c.level == 4)
            EXPECT_EQ(reload.params.getNumber("indexChapter"), levelData::row(5)->indexChapterStart);
        else
            EXPECT_FALSE(reload.params.has("indexChapter"));
        box->removeSelf();
        leaveReload();
    }
}

// Both fingers are down before either lifts, so both buttons have a press under way. Replay lifts
// first and wins; the close that follows must be ignored.
TEST_F(GameBoxesTest, TwoFingersOnTwoChoicesOfTheGameOverBoxMakeOneSceneChange) {
    auto box = UI_Game::newBoxGameover();
    showBox(box);
    auto r = centre(*box->btnReplay), c = centre(*box->btnClose);
    touch("began", r.x, r.y, 1);
    touch("began", c.x, c.y, 2);
    touch("ended", r.x, r.y, 1);
    touch("ended", c.x, c.y, 2);
    // Twice the time one scene change is given elsewhere, so a second one would have been counted.
    rt.advance(1200);
    EXPECT_EQ(reload.entered, 1);
    EXPECT_EQ(reload.params.getString("sceneName"), "scripts.playgame");
    // The next show takes a choice again.
    leaveReload();
    // Showing the same box again has to lift the lock that the first choice left.
    box->show();
    rt.advance(350);
    tapOn(*box->btnClose);
    rt.advance(600);
    EXPECT_EQ(reload.entered, 2);
    EXPECT_EQ(reload.params.getString("sceneName"), "scripts.menu");
}

TEST_F(GameBoxesTest, StarsLightUpToTheResultAndTheJinglePlaysOnChannelThree) {
    auto box = UI_Game::newBoxComplete();
    rt.stage()->insert(box);
    auto& audio = rt.service<Audio>();
    for (int star = 0; star <= 3; ++star) {
        // The result is set before show, which reads it: with 2, the first two stars have alpha 1
        // and the third 0.
        game::global().Star = star;
        box->show();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(box->stars[i]->alpha, i < star ? 1 : 0) << star;
        // Checked right after show, and for a result of 0 as well.
        EXPECT_TRUE(audio.isActive(3));
        rt.advance(350);
    }
}

TEST_F(GameBoxesTest, ScoreLabelsKeepTheirColonOnlyOnTheGameOverBox) {
    auto over = UI_Game::newBoxGameover();
    auto complete = UI_Game::newBoxComplete();
    EXPECT_EQ(over->labelScore->text(), "SCORE:");
    EXPECT_EQ(over->labelHighScore->text(), "HIGH SCORE:");
    EXPECT_EQ(complete->labelScore->text(), "SCORE");
    EXPECT_EQ(complete->labelHighScore->text(), "HIGH SCORE");
    // A later language switch reaches the shared box at its next show.
    game::global().setting.language = "vi";
    // The box was built in English; show fetches its texts again, the button's included.
    showBox(complete);
    EXPECT_EQ(complete->labelScore->text(), language::get("txt_score"));
    EXPECT_EQ(complete->btnNext->text->text(), language::get("txt_next"));
}

TEST_F(GameBoxesTest, PauseButtonsTakeNoPressUntilTheyHaveDroppedNorOnceHideStarts) {
    int resumed = 0;
    auto box = UI_Game::newBoxPause([&] { ++resumed; });
    rt.stage()->insert(box);
    box->show();
    // At 250 ms the buttons are still dropping, so the tap below does nothing. Another 100 ms
    // brings them to their resting y.
    rt.advance(250);
    tapOn(*box->btnResume);
    EXPECT_TRUE(box->isVisible);
    rt.advance(100);
    EXPECT_TRUE(box->isShow);
    EXPECT_NEAR(box->btnResume->y, box->btnResume->dy(), 1e-9);
    tapOn(*box->btnResume);
    // Hiding disables the other buttons at once, so a choice made during it cannot add a second
    // action.
    EXPECT_FALSE(box->btnReplay->isEnabled);
    tapOn(*box->btnReplay); // hide has started
    // The resume callback waits until the pause box has finished hiding.
    EXPECT_EQ(resumed, 0);
    rt.advance(350);
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(box->isVisible);
    EXPECT_FALSE(game::global().isShowPopup);
    // Leaves time for a scene change from the replay tap to show up; none may come.
    rt.advance(600);
    EXPECT_EQ(reload.entered, 0);
}

TEST_F(GameBoxesTest, TesterPanelSwitchesAreOneWayAndActWhenThePanelHasGone) {
    auto& g = game::global();
    // With all levels active, the unlock switch is already in force when the panel first shows.
    for (auto& p : *g.levelData)
        p.isActive = true;
    auto panel = UI_Game::newBoxUnlock();
    showBox(panel);
    EXPECT_FALSE(panel->btnUnlockLevel->isEnabled);
    // The letters carry the tint: grey for the switch in force, white for the others.
    auto tint = [](const libUI::UIButton& b) {
        // The set drops repeated values, so a set holding one number proves that all letters share
        // the tint.
        std::set<double> reds;
        for (const auto& l : b.text->letter())
            reds.insert(l->fill.r);
        return reds;
    };
    EXPECT_EQ(tint(*panel->btnUnlockLevel), std::set<double>{0.7});
    EXPECT_EQ(tint(*panel->btnImmortal), std::set<double>{1});
    // The tap only starts the hiding. The flag is set once the panel has gone, so it is still
    // false here and the popup flag still up.
    tapOn(*panel->btnImmortal);
    EXPECT_FALSE(g.isImmortal);
    EXPECT_TRUE(g.isShowPopup);
    rt.advance(350);
    EXPECT_TRUE(g.isImmortal);
    EXPECT_FALSE(g.isShowPopup);
    // Changes the state behind the panel's back, with one level, the seventh, locked again. The
    // next show must read it afresh: two switches are now in force, and one locked level is enough
    // to offer the unlock.
    g.isLifeInfinite = true;
    (*g.levelData)[6].isActive = false;
    panel->show();
    rt.advance(350);
    EXPECT_FALSE(panel->btnImmortal->isEnabled);
    EXPECT_FALSE(panel->btnLifeInfinite->isEnabled);
    EXPECT_TRUE(panel->btnUnlockLevel->isEnabled);
    EXPECT_TRUE(panel->btnBack->isEnabled);
    tapOn(*panel->btnUnlockLevel);
    rt.advance(350);
    for (const auto& p : *g.levelData)
        EXPECT_TRUE(p.isActive);
    panel->show();
    rt.advance(350);
    EXPECT_FALSE(panel->btnUnlockLevel->isEnabled);
    tapOn(*panel->btnBack);
    rt.advance(350);
    EXPECT_FALSE(panel->isVisible);
}

// The save-me box shows the coin of the object catalogue: its second frame, cut at the coin's size
// and drawn at 45 x 40 from x 4; without a coin record the count stands alone.
TEST_F(GameBoxesTest, TheSaveMeBoxTakesItsCoinFromTheCatalogue) {
    // Must come before DataObjects::load: without the catalogue the box is built with no icon.
    EXPECT_FALSE(UI_Game::newBoxSaveme({}, {})->iconCoin);
    DataObjects::load();
    auto box = UI_Game::newBoxSaveme({}, {});
    ASSERT_TRUE(box->iconCoin);
    const auto& icon = *box->iconCoin;
    // Frame indexes start at 0, so 1 is the second frame. The first takes x 0 to 156, which is why
    // this one begins at 157.
    EXPECT_EQ(icon.frameIndex(), 1);
    EXPECT_EQ(icon.path(), "images/items/item_coin_sheet.png");
    EXPECT_EQ(icon.sheet()->frames[1].x, 157);
    EXPECT_EQ(icon.sheet()->frames[1].width, 157);
    EXPECT_EQ(icon.width(), 45);
    EXPECT_EQ(icon.height(), 40);
    // Anchored at its left edge, the icon covers x 4 to 49.
    EXPECT_EQ(icon.anchorX, 0);
    EXPECT_EQ(icon.x, 4);
}

} // namespace
