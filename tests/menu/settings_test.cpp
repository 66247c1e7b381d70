// The menu's settings panel on the booted game: each switch saved at once, the music and the click
// rules, the language, the reset with its warning, and the credits from "about".
#include "menu_support.h"

#include <nlohmann/json.hpp>

#include "scripts/class/language.h"

namespace {

using menu_test::readFile;

// Each test starts with the settings panel already open: the constructor lets the booted menu run
// for 700 ms, taps the settings button and waits 800 ms more. A test then taps a button and
// compares what the press should have changed: the label, the audio channel, the global state and
// the JSON on disk. The small readers below fetch these values anew at each call, so an
// expectation sees the state after the latest tap.
struct SettingsTest : ::testing::Test, menu_test::MenuFixture {
    game::MenuScene& m() { return *menu(); }
    SettingsTest() {
        rt().advance(700);
        tapObject(m().btnSetting);
        rt().advance(800);
    }
    // Parses the file again at every call, so a change held only in memory is not mistaken for a
    // saved one. Text that is not JSON throws and fails the test.
    nlohmann::json savedSetting() {
        return nlohmann::json::parse(readFile(tmp.file("documents/setting.sys")));
    }
    // A button without a text object reads as an empty string, so a comparison fails instead of
    // dereferencing null.
    std::string text(const libUI::ButtonPtr& b) { return b->text ? b->text->text() : ""; }
    // Reads the first text while it is visible and otherwise the second, without checking that the
    // second is visible.
    std::string shown(const libUI::ButtonTwoTextPtr& b) {
        return b->text1->isVisible ? b->text1->text() : b->text2->text();
    }
};

TEST_F(SettingsTest, MusicOffStopsAtOnceAndOnStartsAgainWithTheRise) {
    game::MenuScene& menu = m();
    ASSERT_TRUE(menu.groupSettings->isVisible);
    // Music must be playing first, or finding the channel inactive after the tap would prove
    // nothing.
    ASSERT_TRUE(audio().isPlaying(1));
    tapObject(menu.btnMusic);
    EXPECT_FALSE(audio().isActive(1));
    EXPECT_FALSE(savedSetting()["isMusic"].get<bool>());
    EXPECT_EQ(shown(menu.btnMusic), "TẮT NHẠC NỀN"); // the label names the state
    tapObject(menu.btnMusic);
    EXPECT_TRUE(audio().isPlaying(1));
    // Playing again is not enough: the volume must still be below 0.2 here and reach exactly 1
    // after another 600 ms, which a start at full volume would fail.
    EXPECT_LT(audio().volume(1), 0.2);
    rt().advance(600);
    EXPECT_DOUBLE_EQ(audio().volume(1), 1);
    EXPECT_TRUE(savedSetting()["isMusic"].get<bool>());
    EXPECT_EQ(shown(menu.btnMusic), "BẬT NHẠC NỀN");
}

// The click plays before the switch: the press that turns sounds off is heard, the one that turns
// them on is not.
TEST_F(SettingsTest, TheSoundPressThatTurnsSoundsOnIsSilent) {
    game::MenuScene& menu = m();
    EXPECT_TRUE(clicks([&] { tapObject(menu.btnSound); }));
    EXPECT_FALSE(game::global().setting.isSound);
    EXPECT_FALSE(savedSetting()["isSound"].get<bool>());
    EXPECT_FALSE(clicks([&] { tapObject(menu.btnSound); }));
    EXPECT_TRUE(savedSetting()["isSound"].get<bool>());
}

TEST_F(SettingsTest, TheLanguageButtonTurnsEveryTextAndIsSaved) {
    game::MenuScene& menu = m();
    EXPECT_EQ(text(menu.btnLanguage), "TIẾNG VIỆT");
    tapObject(menu.btnLanguage);
    EXPECT_EQ(savedSetting()["language"], "en");
    EXPECT_EQ(text(menu.btnLanguage), "ENGLISH");
    EXPECT_EQ(text(menu.btnReset), "RESET DATA");
    EXPECT_EQ(text(menu.btnAbout), "ABOUT");
    // Sound is still on, and the label names the state, so this is the text for "on" in English.
    EXPECT_EQ(shown(menu.btnSound), "TURN ON SOUND");
    EXPECT_EQ(menu.levels[0].button->text->text(), "Introduction");
    EXPECT_EQ(menu.levels[11].button->text->text(), "Coming soon");
    EXPECT_EQ(menu.levels[1].info.labelLevel->text(), "LEVEL:");
    // Only the first three characters are compared, so the test holds the number prefix and not
    // the level's name.
    EXPECT_EQ(menu.levels[1].button->text->text().substr(0, 3), "1. ");
}

// Reset, then CANCEL or the back key: the three save files stay as they were.
TEST_F(SettingsTest, AResetAnsweredNoChangesNothing) {
    auto box = Control::boxMessage();
    std::vector<std::string> files = {"setting.sys", "data_game.sys", "data_level.sys"};
    auto read = [&] {
        std::vector<std::string> out;
        for (const auto& f : files)
            out.push_back(readFile(tmp.file("documents/" + f)));
        return out;
    };
    tapObject(m().btnLanguage); // something to lose
    // Taken after the language switch, so the saved settings differ from the defaults and an
    // unwanted reset would show in the comparison.
    auto before = read();
    // The first round answers with CANCEL, the second with the back key. The second relies on the
    // first having closed the box and changed nothing.
    for (bool byKey : {false, true}) {
        tapObject(m().btnReset);
        rt().advance(400);
        ASSERT_TRUE(box->isShow);
        EXPECT_EQ(box->title->text(), "WARNING");
        if (byKey)
            backKey();
        else
            tapObject(box->btnCancel);
        rt().advance(400);
        EXPECT_FALSE(box->isVisible);
        EXPECT_EQ(read(), before) << byKey;
        EXPECT_EQ(game::global().setting.language, "en");
    }
}

TEST_F(SettingsTest, AResetAnsweredOkBringsBackTheDefaultsAndTheFirstRun) {
    auto& g = game::global();
    (*g.levelData)[5].isActive = true;
    (*g.levelData)[0].star = 3;
    // Like the values around it, this differs from what is expected after the reset, so the later
    // check cannot pass on an untouched value.
    g.isImmortal = true;
    g.levelSelected = 5;
    tapObject(m().btnLanguage);
    tapObject(m().btnSound);
    // Proves the language really changed before the reset; otherwise finding "vi" afterwards would
    // say nothing.
    ASSERT_EQ(g.setting.language, "en");
    tapObject(m().btnReset);
    rt().advance(400);
    auto box = Control::boxMessage();
    EXPECT_EQ(box->message->text(), language::get("reset_data"));
    tapObject(box->btnOk);
    rt().advance(400);
    // Fetched only after the reset is answered, so the checks read the menu that stands then, even
    // if it is not the earlier one.
    game::MenuScene& menu = m();
    EXPECT_EQ(g.setting.language, "vi");
    EXPECT_TRUE(g.setting.isSound);
    EXPECT_FALSE(g.isImmortal);
    EXPECT_EQ(g.levelSelected, 2);
    EXPECT_TRUE(g.DataGame.isFirstGame);
    EXPECT_EQ(text(menu.btnLanguage), "TIẾNG VIỆT");
    EXPECT_EQ(shown(menu.btnSound), "BẬT ÂM THANH");
    // Levels 1 to 3 are open and 4 to 10 locked: level 3 must be active with no lock icon, level 4
    // inactive with one.
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(menu.levels[level].isActive, level <= 3) << level;
        EXPECT_EQ(bool(menu.levels[level].iconLock), level > 3) << level;
    }
    EXPECT_EQ(menu.levels[1].info.textStar->text(), "0");
    // The global state was checked above; this reads the disk, since a reset that was never saved
    // would be lost at the next start.
    auto saved = nlohmann::json::parse(readFile(tmp.file("documents/data_game.sys")));
    EXPECT_TRUE(saved["isFirstGame"].get<bool>());
    EXPECT_EQ(savedSetting()["language"], "vi");
}

TEST_F(SettingsTest, AboutOpensTheCreditsAndClosingThemShowsTheSettingsAgain) {
    game::MenuScene& menu = m();
    tapObject(menu.btnAbout);
    rt().advance(100);
    EXPECT_EQ(rt().scenes().overlayName(), "scripts.credit");
    EXPECT_FALSE(menu.groupSettings->isVisible);
    backKey();
    rt().step();
    EXPECT_EQ(rt().scenes().overlayName(), "");
    EXPECT_TRUE(menu.groupSettings->isVisible);
    // Closing the credits must lead back to the panel they were opened from, not to the main menu
    // group.
    EXPECT_FALSE(menu.groupMenu->isVisible);
}

} // namespace
