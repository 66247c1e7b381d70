// The quit confirmation on the shared message box.
#include "engine/audio/audio.h"
#include "scripts/class/Control.h"
#include "scripts/class/Function.h"
#include "scripts/startup.h"
#include "widget_fixture.h"

namespace {

struct QuitTest : testing_support::WidgetTest {
    QuitTest() {
        loadEffect("click");
        Control::load();
        game::global().isShowScene = true;
    }
    UI_Game::BoxMessagePtr box() { return Control::boxMessage(); }
    bool clicked() { return rt.service<engine::Audio>().isPlaying(2); }
    bool clickedAtAsk = false;
    void ask() {
        Function::Exit();
        clickedAtAsk = clicked();
        rt.advance(400); // the box has popped in
        ASSERT_TRUE(box()->isShow);
    }
    bool backKey() {
        engine::Event e;
        e.name = "key", e.keyName = "back", e.phase = "down";
        return game::onBackKey(e);
    }
};

TEST_F(QuitTest, AsksWithTheQuitTextsAndOkQuitsAtOnceWithTheBoxStillUp) {
    ask();
    EXPECT_TRUE(clickedAtAsk);
    EXPECT_EQ(box()->title->text(), language::get("txt_quitgame"));
    EXPECT_EQ(box()->message->text(), language::get("exit"));
    EXPECT_FALSE(language::get("exit").empty());
    EXPECT_EQ(box()->btnCancel->alpha, 1); // two buttons
    EXPECT_FALSE(rt.quitRequested());
    tapOn(*box()->btnOk);
    EXPECT_TRUE(rt.quitRequested());
    EXPECT_TRUE(box()->isShow);
}

TEST_F(QuitTest, CancelAndTheBackKeyCloseTheBoxAndASecondAskShowsItAgain) {
    ask();
    tapOn(*box()->btnCancel);
    rt.advance(300);
    EXPECT_FALSE(box()->isVisible);
    EXPECT_FALSE(game::global().isShowPopup);
    ask();
    EXPECT_TRUE(backKey());
    rt.advance(300);
    EXPECT_FALSE(box()->isVisible);
    EXPECT_FALSE(rt.quitRequested());
    ask(); // the menu's next back key asks again
}

TEST_F(QuitTest, NothingWhileABoxIsUp) {
    ask();
    ASSERT_FALSE(clicked()); // the click of the first ask has ended
    Function::Exit();        // the quit box itself is up
    EXPECT_FALSE(clicked());
    tapOn(*box()->btnCancel);
    rt.advance(300);
    game::global().isShowPopup = true; // another pop-up box
    Function::Exit();
    rt.advance(400);
    EXPECT_FALSE(clicked());
    EXPECT_FALSE(box()->isVisible);
}

} // namespace
