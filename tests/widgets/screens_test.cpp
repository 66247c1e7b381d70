// What the boxes look like over the splash: the message box in both languages, the pause box,
// the game-over box, the level-complete box with each number of stars, and the tester panel.
#include "scripts/class/Control.h"
#include "support/frame.h"
#include "widget_fixture.h"

using namespace engine;
using namespace testing_support;

namespace {

// Draws each box over the same backdrop in an off-screen window and compares the frames with
// stored pictures. The fixture inserts the backdrop first so that the boxes lie above it, and
// fixes the scores so that the numbers shown don't vary. Each test starts the video, sets the
// global state a box reads, shows the box, waits 400 ms for it to settle and calls expectLooks.
struct BoxScreens : WidgetTest {
    BoxScreens() {
        auto backdrop = std::make_shared<Image>("wex2017logo.png", 1280, 720);
        backdrop->x = 640, backdrop->y = 360;
        rt.stage()->insert(backdrop);
        game::global().Score = 4250;
        (*game::global().levelData)[0].score = 5100;
    }
    void expectLooks(const std::string& name) {
        Frame f = captureFrame(rt);
        // An ASSERT in a helper leaves only the helper, so the calling test goes on to its
        // remaining pictures.
        ASSERT_FALSE(f.empty());
        EXPECT_TRUE(matchesReference(f, name));
    }
};

TEST_F(BoxScreens, MessageBoxInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    Control::load();
    for (const char* lang : {"en", "vi"}) {
        game::global().setting.language = lang;
        // The second language is shown on the same shared box without closing it first, so each
        // call has to replace the earlier texts.
        Control::showMessage(language::get("txt_quitgame"), language::get("exit"), 2, true, true);
        rt.advance(400);
        expectLooks(std::string("box_message_") + lang);
    }
}

TEST_F(BoxScreens, PauseGameOverAndTesterPanel) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    game::global().setting.language = "en";
    auto pause = UI_Game::newBoxPause({});
    rt.stage()->insert(pause);
    pause->show();
    rt.advance(400);
    expectLooks("box_pause");
    // Each box is taken off the stage before the next is shown; otherwise it would remain in the
    // following picture.
    pause->removeSelf();
    auto over = UI_Game::newBoxGameover();
    rt.stage()->insert(over);
    over->show();
    rt.advance(400);
    expectLooks("box_gameover");
    over->removeSelf();
    game::global().isImmortal = true; // one switch in force, shown grey
    auto panel = UI_Game::newBoxUnlock();
    rt.stage()->insert(panel);
    panel->show();
    rt.advance(400);
    expectLooks("box_unlock");
}

TEST_F(BoxScreens, LevelCompleteWithEachNumberOfStars) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    game::global().setting.language = "vi";
    auto box = UI_Game::newBoxComplete();
    rt.stage()->insert(box);
    for (int star = 0; star <= 3; ++star) {
        // Star is set before show() because one box is reused for all four pictures and has to
        // pick up the new count each time.
        game::global().Star = star;
        box->show();
        rt.advance(400);
        expectLooks("box_complete_" + std::to_string(star));
    }
}

} // namespace
