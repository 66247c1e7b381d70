// What the menu's screens look like, against small reference pictures (tests/references/menu/):
// the level cards, the settings panel and its reset warning in both languages, the credits, the
// tester panel and the level-complete box.
#include "menu_support.h"

#include "support/frame.h"

namespace {

struct ScreensTest : ::testing::Test, menu_test::MenuFixture {
    ScreensTest()
        : MenuFixture("Linux", TZ_TEST_RES_DIR, [](engine::Runtime& rt) {
              testing_support::startOffscreenVideo(
                  rt, engine::VideoOptions{.windowWidth = 640, .windowHeight = 360});
              // The wanderers' paths are drawn at random: the same draws every time the menu is
              // built, whatever the start-up drew before it.
              rt.scenes().onBuilding = [&rt](const std::string& name) {
                  if (name == "scripts.menu") rt.random().seed(7);
              };
          }) {
        rt().advance(700);
    }
    void expectLooks(const std::string& name) {
        auto f = testing_support::captureFrame(rt());
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(testing_support::matchesReference(f, "menu/" + name, 48, 0.02));
    }
    void page(int p) {
        m().slideView->setPos(p, 0);
        rt().advance(50);
    }
    void english() { game::global().setting.language = "en", m().setLanguage(); }
    game::MenuScene& m() { return *menu(); }
};

TEST_F(ScreensTest, Cards) {
    expectLooks("level1_vi");
    page(6);
    expectLooks("locked");
    page(1);
    expectLooks("card_first");
    page(12);
    expectLooks("card_last");
    english();
    page(2);
    expectLooks("level1_en");
}

TEST_F(ScreensTest, SettingsAndTheResetWarning) {
    for (const std::string lang : {"vi", "en"}) {
        if (lang == "en") english();
        tapObject(m().btnSetting);
        rt().advance(800);
        expectLooks("settings_" + lang);
        tapObject(m().btnReset);
        rt().advance(500);
        expectLooks("reset_" + lang);
        backKey();
        rt().advance(400);
        backKey();
        rt().advance(900);
    }
}

TEST_F(ScreensTest, CreditsAndTheTesterPanel) {
    rt().scenes().showOverlay("scripts.credit", {.isModal = true});
    rt().advance(3000);
    expectLooks("credits");
    // The tester panel is the overlay's last child.
    auto panel = std::dynamic_pointer_cast<UI_Game::BoxUnlock>(
        rt().scenes().overlay()->view()->at(rt().scenes().overlay()->view()->numChildren() - 1));
    ASSERT_TRUE(panel);
    panel->show();
    rt().advance(500);
    expectLooks("tester_panel");
}

TEST_F(ScreensTest, TheLevelCompleteBox) {
    auto& g = game::global();
    g.Level = 1, g.Star = 2, g.Score = 3400;
    rt().scenes().gotoScene("scripts.chapter1",
                            {{"indexChapter", 2.0}, {"gotoScene", std::string("scripts.complete")}});
    ASSERT_TRUE(runUntil([&] { return rt().scenes().overlayName() == "scripts.complete"; }, 120000));
    rt().advance(2500);
    expectLooks("complete_box");
}

} // namespace
