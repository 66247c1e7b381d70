// The message box, the loading cover and the shared boxes' hooks.
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/startup.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Puts a full-screen rectangle under the shared boxes and counts the touches that reach it, which
// shows whether a box swallowed them. It goes on the stage before Control::load.
struct BoxesTest : testing_support::WidgetTest {
    std::shared_ptr<Rect> beneath = std::make_shared<Rect>(1280, 720);
    int beneathTouches = 0;
    std::vector<std::string> calls;

    BoxesTest() {
        beneath->x = 640, beneath->y = 360;
        // The comma operator first adds 1 for a "began" and 0 for another phase, then returns
        // true, so the touch counts as handled.
        beneath->addEventListener("touch",
                                  [this](Event& e) { return beneathTouches += e.phase == "began", true; });
        rt.stage()->insert(beneath);
        Control::load();
    }
    UI_Game::BoxMessagePtr box() { return Control::boxMessage(); }
    UI_Game::Action note(const std::string& s) {
        return [this, s] { calls.push_back(s); };
    }
    bool backKey() {
        Event e;
        e.name = "key";
        e.keyName = "back";
        e.phase = "down";
        return game::onBackKey(e);
    }
};

TEST_F(BoxesTest, BackKeyWhilePoppingInGoesOnAndOnceShownClosesTheBoxRunningItsCancelAction) {
    game::global().isShowScene = true;
    Control::showMessage("Title", "Text", 2, true, true, note("ok"), note("cancel"));
    EXPECT_TRUE(game::global().isShowPopup);
    rt.advance(100); // still popping in
    // During the pop-in the key is not consumed and the box stays; only a fully shown box answers
    // to it.
    EXPECT_FALSE(Control::backPressed());
    EXPECT_TRUE(box()->isVisible);
    rt.advance(250);
    ASSERT_TRUE(box()->isShow);
    EXPECT_TRUE(backKey());
    EXPECT_FALSE(box()->isShow);
    rt.advance(50);
    EXPECT_TRUE(calls.empty()); // the action waits for the 100 ms shrink
    // 50 + 80 = 130 ms puts the clock past the end of the shrink, when the action runs and the box
    // turns invisible.
    rt.advance(80);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancel"}));
    EXPECT_FALSE(box()->isVisible);
    EXPECT_FALSE(game::global().isShowPopup);
    // Without a cancel action the back key runs the OK action.
    Control::showMessage({}, {}, {}, true, true, note("ok2"));
    rt.advance(350);
    EXPECT_TRUE(backKey());
    rt.advance(150);
    EXPECT_EQ(calls.back(), "ok2");
}

TEST_F(BoxesTest, OkThatDoesNotHideRunsEveryPressAndOneButtonLayoutsStay) {
    // The fourth argument asks for the dimmed backdrop and the fifth makes OK close the box; with
    // false, OK only runs its action.
    Control::showMessage("Quit", "Sure?", 2, true, false, note("ok"), note("cancel"));
    rt.advance(350);
    tapOn(*box()->btnOk);
    tapOn(*box()->btnOk);
    EXPECT_EQ(calls, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_TRUE(box()->isShow);
    EXPECT_TRUE(box()->btnOk->isEnabled);
    tapOn(*box()->btnCancel);
    // Disabled as soon as it is tapped, while the box is still closing, so a second tap cannot run
    // the action twice.
    EXPECT_FALSE(box()->btnCancel->isEnabled);
    rt.advance(150);
    EXPECT_EQ(calls.back(), "cancel");
    // One button, centred; a later call without a count keeps it.
    Control::showMessage({}, {}, 1, true, true);
    Control::showMessage({}, {}, {}, true, true);
    EXPECT_EQ(box()->btnOk->alpha, 1);
    // The second call gave no count, yet OK is still at offset 0 and CANCEL still hidden: the
    // layout comes from the earlier call.
    EXPECT_EQ(box()->btnOk->dx(), 0);
    EXPECT_EQ(box()->btnCancel->alpha, 0);
    rt.advance(350);
    EXPECT_TRUE(box()->btnCancel->isEnabled); // enabled again at the end of the show
}

TEST_F(BoxesTest, WithoutDimTheBoxDrawsNoBackdropButStillSwallowsTouches) {
    Control::showMessage("T", "M", 2, false, true);
    rt.advance(350);
    EXPECT_FALSE(box()->bg->isVisible);
    tapAt(20, 20);
    EXPECT_EQ(beneathTouches, 0);
    box()->hide();
    rt.advance(150);
    // The same point now reaches the rectangle, so it was the shown box that held the first tap
    // back.
    tapAt(20, 20);
    EXPECT_EQ(beneathTouches, 1);
}

TEST_F(BoxesTest, TemplateHideWithTimeZeroStillEndsAndEitherBoxClearsTheOneFlag) {
    auto t = UI_Game::newBoxTemplate();
    rt.stage()->insert(t);
    int hidden = 0;
    // The template's own hook for the end of hiding; it has to run once even when there is no time
    // to animate.
    t->_hide = [&] { ++hidden; };
    t->show();
    Control::showMessage("T", "M", 2, true, true);
    rt.advance(350);
    EXPECT_TRUE(t->isShow);
    t->hide(0);
    // A hide with time 0 is not checked inside the call: the test gives it two steps to reach its
    // end.
    rt.step();
    rt.step();
    EXPECT_FALSE(t->isVisible);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(game::global().isShowPopup); // one flag: the message box is still up
    EXPECT_TRUE(box()->isShow);
}

TEST_F(BoxesTest, LoadingCoverCallsBackFromItsOwnTimerAndSwallowsTouchesOnlyWhileUp) {
    auto cover = Control::ModalLoading();
    tapAt(640, 360);
    EXPECT_EQ(beneathTouches, 1); // transparent: takes nothing
    bool shown = false;
    cover->show("Wait", [&] { shown = true; });
    EXPECT_FALSE(shown); // never inside the call
    EXPECT_TRUE(game::global().isShowPopup);
    EXPECT_EQ(cover->text->text(), "Wait");
    // A scene change empties the shared list; the cover's own timer is not in it.
    libFunction::removeArrayTimer(game::global().timer);
    // A single step is enough here for the callback to come.
    rt.step();
    EXPECT_TRUE(shown);
    tapAt(640, 360);
    EXPECT_EQ(beneathTouches, 1);
    cover->hide();
    EXPECT_FALSE(game::global().isShowPopup);
    cover->show();
    // A show without a text clears the "Wait" of the previous one.
    EXPECT_EQ(cover->text->text(), "");
}

// Builds its own runtime instead of using the fixture, because the platform has to be changed in
// the configuration before the runtime is made from it.
TEST(LoadingCover, WaitsTwoHundredMillisecondsOnThePhoneThatNeedsIt) {
    testing_support::TempFolder tmp;
    auto cfg = testing_support::WidgetTest::shippedConfig(tmp);
    cfg.platform = "WinPhone";
    Runtime rt(gameConfig(cfg));
    game::buildGlobal();
    auto cover = UI_Game::newModalLoading();
    // Stays -1 if the callback does not come, which fails the check below.
    double at = -1;
    cover->show({}, [&] { at = rt.now(); });
    rt.advance(400);
    // The callback lands on a step of the clock, so about one frame at 60 Hz is allowed either
    // way.
    EXPECT_NEAR(at, 200, 17);
}

} // namespace
