// The toast's timeline and plate, and the stock-widget button's pressed look and release.
#include "libraries/libUI/libUI.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// The base fixture is built before the members, so its runtime already exists when the alert's
// initialiser runs.
struct AlertTest : testing_support::WidgetTest {
    libUI::AlertPtr alert = libUI::newAlert("Đã lưu");
    AlertTest() { rt.stage()->insert(alert); }
};

// Walks one default show through its marks: full by 410 ms, still full at 1880, fading at 2100,
// gone by 2310.
TEST_F(AlertTest, DefaultShowAppearsHoldsAndFadesOnTime) {
    EXPECT_EQ(alert->alpha, 0);
    EXPECT_FALSE(alert->isShow);
    int done = 0;
    // The empty first argument leaves the hold time to the toast's default; the other tests pass
    // it in milliseconds.
    alert->show({}, "tran_alert", [&] { ++done; });
    EXPECT_TRUE(alert->isShow);
    struct Mark {
        double at, alpha;
        bool isShow;
    };
    // Times from the show; alpha -1: somewhere strictly between 0 and 1.
    for (Mark m : {Mark{200, -1, true}, Mark{410, 1, true}, Mark{1880, 1, true}, Mark{2100, -1, false},
                   Mark{2310, 0, false}}) {
        // The marks are clock times, and the clock has not moved before the show. Advancing by the
        // difference, such as 410 - 200 = 210 ms, keeps small overshoots from adding up.
        rt.advance(m.at - rt.now());
        SCOPED_TRACE(m.at);
        if (m.alpha < 0) {
            EXPECT_GT(alert->alpha, 0);
            EXPECT_LT(alert->alpha, 1);
        } else {
            EXPECT_DOUBLE_EQ(alert->alpha, m.alpha);
        }
        // At 2100 ms the flag is already false while the alpha is still above 0: isShow drops when
        // the fade-out begins, not when it ends.
        EXPECT_EQ(alert->isShow, m.isShow);
    }
    EXPECT_EQ(done, 1);
}

// With a 500 ms hold the fade-out begins at 400 + 500 = 900 ms, so 1100 ms falls in the middle of
// it.
TEST_F(AlertTest, ShowDuringTheFadeOutStartsAgainFromWhereItIs) {
    alert->show(500);
    rt.advance(1100); // fading out since 900 ms
    double a = alert->alpha;
    ASSERT_GT(a, 0);
    ASSERT_LT(a, 1);
    alert->show(500);
    rt.step();
    // After one step the alpha has not dropped below where the second show found it, so the old
    // fade-out no longer pulls it down and the new fade-in did not restart from 0.
    EXPECT_GE(alert->alpha, a);
    EXPECT_TRUE(alert->isShow);
    rt.advance(400);
    EXPECT_DOUBLE_EQ(alert->alpha, 1);
}

TEST_F(AlertTest, HideAtOnceSkipsTheCallbackAndARemovedToastIgnoresShow) {
    int done = 0;
    alert->show(1500, "tran_alert", [&] { ++done; });
    rt.advance(100);
    // With false as first argument the toast is gone within the call, with no step of the clock,
    // and the callback passed here is not run either.
    alert->hide(false, "tran_alert", 0, [&] { ++done; });
    EXPECT_EQ(alert->alpha, 0);
    EXPECT_FALSE(alert->isShow);
    // The first show would have ended at about 400 + 1500 + 400 = 2300 ms, so a timer it left
    // behind would have reported by now.
    rt.advance(3000);
    EXPECT_EQ(done, 0);
    alert->removeSelf();
    // The fixture still holds the toast after removeSelf, so the object is alive and the call is
    // valid; it just has no effect on isShow.
    alert->show();
    EXPECT_FALSE(alert->isShow);
}

// The plate is measured from the label, 80 px wider and 50 px taller, and has to be refitted
// whenever the message changes.
TEST_F(AlertTest, PlateFitsTheMessageAndAMissingTextKeepsIt) {
    double w1 = alert->bg->width();
    EXPECT_DOUBLE_EQ(w1, alert->label->width() + 80);
    EXPECT_DOUBLE_EQ(alert->bg->height(), alert->label->height() + 50);
    alert->setMessage("Một thông báo dài hơn nhiều");
    EXPECT_GT(alert->bg->width(), w1);
    EXPECT_DOUBLE_EQ(alert->bg->width(), alert->label->width() + 80);
    alert->setMessage(std::nullopt);
    EXPECT_EQ(alert->label->text(), "Một thông báo dài hơn nhiều");
    alert->setPosition(640, 600);
    EXPECT_DOUBLE_EQ(alert->y, 600);
    // The resting position dy() moves along with y.
    EXPECT_DOUBLE_EQ(alert->dy(), 600);
}

// Logs the phases a button reports and counts its releases separately, so a test can tell a
// finished press from a touch that merely ended.
struct ButtonWidgetTest : testing_support::WidgetTest {
    std::vector<std::string> phases;
    int released = 0;
    libUI::ButtonWidgetPtr button;
    // Without a subsideTime the pressed look is applied at once; with one it is tweened over that
    // many milliseconds.
    void make(std::optional<double> subsideTime = {}) {
        button = libUI::newButtonWidget({.width = 200,
                                         .height = 80,
                                         .defaultFile = "images/button/frame_button_white.png",
                                         .overFile = "images/button/btn_close.png",
                                         .x = 640,
                                         .y = 360,
                                         .xScale = 1.5,
                                         .yScale = 1.5,
                                         .name = "ok",
                                         .subsidePos = 3,
                                         .subsideScale = 0.1,
                                         .subsideTime = subsideTime,
                                         .onEvent =
                                             [this](Event& e) {
                                                 // The sign after the phase is the event's isBound
                                                 // flag: "moved-" is a move with the finger off the
                                                 // button.
                                                 phases.push_back(e.phase +
                                                                  (e.extra.getBool("isBound") ? "+" : "-"));
                                                 return true;
                                             },
                                         .onRelease =
                                             [this](Event&) {
                                                 ++released;
                                                 return true;
                                             }});
        rt.stage()->insert(button);
    }
};

TEST_F(ButtonWidgetTest, PressSinksAndShrinksAndAReleaseInsideCounts) {
    make();
    // Half of the unscaled 200 x 80; the 1.5 scale is not in it.
    EXPECT_DOUBLE_EQ(button->lx, 100);
    EXPECT_DOUBLE_EQ(button->ly, 40);
    touch("began", 640, 360);
    // 640 + 3 for subsidePos, and 1.5 - 0.1 = 1.4 for subsideScale, both without advancing the
    // clock.
    EXPECT_DOUBLE_EQ(button->x, 643);
    EXPECT_DOUBLE_EQ(button->xScale, 1.4);
    EXPECT_TRUE(button->isBoundPrev);
    EXPECT_TRUE(button->overView->isVisible);
    touch("ended", 640, 360);
    EXPECT_DOUBLE_EQ(button->x, 640);
    EXPECT_DOUBLE_EQ(button->yScale, 1.5);
    EXPECT_EQ(phases, (std::vector<std::string>{"began+", "ended+"}));
    EXPECT_EQ(released, 1);
}

TEST_F(ButtonWidgetTest, LeavingRestoresTheLookAndALiftOutsideReleasesNothing) {
    make();
    touch("began", 640, 360);
    // At scale 1.5 the button reaches 150 px to each side, up to x 790, so 900 is outside and 650
    // inside.
    touch("moved", 900, 360);
    EXPECT_DOUBLE_EQ(button->x, 640);
    EXPECT_FALSE(button->isBoundPrev);
    touch("moved", 650, 360);
    EXPECT_DOUBLE_EQ(button->x, 643);
    touch("moved", 900, 360);
    touch("ended", 900, 360);
    EXPECT_EQ(phases, (std::vector<std::string>{"began+", "moved-", "moved+", "moved-", "ended+"}));
    EXPECT_EQ(released, 0);
    EXPECT_DOUBLE_EQ(button->xScale, 1.5);
}

TEST_F(ButtonWidgetTest, TimedLookTweensAndFollowsChangedOptions) {
    make(100);
    // Changed after the button was made: the press below reads the options afresh and sinks by 10,
    // not by the 3 it was built with.
    button->options->subsidePos = 10;
    touch("began", 640, 360);
    EXPECT_DOUBLE_EQ(button->x, 640);
    rt.advance(120);
    EXPECT_DOUBLE_EQ(button->x, 650);
    // Ends the press from the code's side: the look goes back over the same 100 ms, with no
    // release counted.
    button->clearFocus();
    rt.advance(120);
    EXPECT_DOUBLE_EQ(button->x, 640);
    touch("ended", 640, 360); // the touch was let go: the button hears no more of it
    EXPECT_EQ(released, 0);
    EXPECT_EQ(phases.size(), 1u);
}

} // namespace
