/*
 * Sends simulated touches and hand-made events to libUI buttons and checks what reaches the
 * handler, how the button looks and whether it keeps the focus. A full-screen rectangle beneath
 * the button tells whether a touch was let through. The pressed look may run as a tween, so tests
 * that give a subsideTime advance the clock before they read the scale. The later tests turn to
 * the variants that switch between two images, labels or objects, and to the folders the pictures
 * are taken from.
 */
#include <gtest/gtest.h>

#include "libraries/libUI/libUI.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

using namespace engine;

namespace {
// The runtime is declared first so that it is up before the objects are made and outlives them.
// Handler calls gather in got as the phase, followed by "in" or "out" when the event carries
// isBound.
struct ButtonTest : ::testing::Test {
    Runtime rt{gameConfig()};
    std::vector<std::string> got; // "phase isBound"
    std::shared_ptr<Rect> beneath = std::make_shared<Rect>(1280, 720);
    bool beneathTouched = false;

    // Inserted before any button, so it lies under them all. Its listener runs only when nothing
    // above has swallowed the touch.
    ButtonTest() {
        beneath->x = 640;
        beneath->y = 360;
        beneath->addEventListener("touch", [this](Event&) { return beneathTouched = true; });
        rt.stage()->insert(beneath);
    }
    // Overrides shape, size and place whatever the caller passes: the button covers x 540 to 740
    // and y 320 to 400, and the coordinates in the tests rely on this. A recording handler is
    // added only when the options have none.
    libUI::ButtonPtr make(libUI::ButtonOptions o = {}) {
        o.shape = "rect";
        o.width = 200;
        o.height = 80;
        o.x = 640;
        o.y = 360;
        if (!o.onEvent)
            o.onEvent = [this](Event& e) {
                got.push_back(e.phase +
                              (e.extra.has("isBound") ? (e.extra.getBool("isBound") ? " in" : " out") : ""));
                return true;
            };
        auto b = libUI::newButton(o);
        rt.stage()->insert(b);
        return b;
    }
    // One full gesture, with a frame after each phase. The start and end points may differ, so it
    // can also slide onto or off the button.
    void pressAt(double x0, double y0, double x1, double y1) {
        rt.input().touch("began", x0, y0);
        rt.step();
        rt.input().touch("moved", x1, y1);
        rt.step();
        rt.input().touch("ended", x1, y1);
        rt.step();
    }
};
} // namespace

// The pressed scale is the rest scale minus subsideScale, so a negative value makes the button
// grow: 1 - (-0.1) = 1.1. Each wait of 40 ms is longer than the 20 ms change.
TEST_F(ButtonTest, PressedLookGrowsAndReleasingInsidePresses) {
    auto b = make({.subsideScale = -0.1, .subsideTime = 20.0});
    rt.input().touch("began", 640, 360);
    rt.advance(40);
    EXPECT_NEAR(b->xScale, 1.1, 1e-9);
    rt.input().touch("ended", 640, 360);
    rt.advance(40);
    EXPECT_NEAR(b->xScale, 1.0, 1e-9);
    EXPECT_EQ(got, (std::vector<std::string>{"began in", "ended in"}));
}

// Without a subsideTime the look changes at once, so the scale is read right after each touch with
// no clock advance. At x = 900 the finger is outside and at 650 inside.
TEST_F(ButtonTest, ReleaseOutsideArrivesAsCancelledAndTheLookSwitchesAtEachCrossing) {
    auto b = make({.subsideScale = -0.1});
    rt.input().touch("began", 640, 360);
    rt.input().touch("moved", 900, 360);
    EXPECT_EQ(b->xScale, 1);
    rt.input().touch("moved", 650, 360);
    EXPECT_NEAR(b->xScale, 1.1, 1e-9);
    rt.input().touch("moved", 900, 360);
    rt.input().touch("ended", 900, 360);
    // The handler never sees "ended" for a release outside. The button turns it into "cancelled",
    // so a handler that acts on "ended" needs no bounds check of its own.
    EXPECT_EQ(got,
              (std::vector<std::string>{"began in", "moved out", "moved in", "moved out", "cancelled out"}));
    EXPECT_EQ(b->xScale, 1);
    EXPECT_FALSE(b->isFocus);
}

// The game can press a button by dispatching an "ended" event itself. With hasCoords false there
// is no point to test against the button's bounds, so a button at rest passes the event on without
// isBound.
TEST_F(ButtonTest, GameMadePressesAndTouchesThatDidNotBeginOnTheButton) {
    auto b = make();
    Event press;
    press.name = "touch";
    press.phase = "ended";
    press.hasCoords = false;
    b->dispatchEvent(press);
    EXPECT_EQ(got, (std::vector<std::string>{"ended"})); // once, no look or focus change
    got.clear();
    pressAt(100, 100, 640, 360); // a finger that slides on and lifts presses nothing
    EXPECT_TRUE(got.empty());
    // A held button pressed by the game returns to rest and reports the press as inside.
    rt.input().touch("began", 640, 360);
    // The same kind of event gives "ended in" here, unlike the bare "ended" above, because a touch
    // is under way. It also gives up the focus although the finger has not lifted.
    Event again = press;
    b->dispatchEvent(again);
    EXPECT_EQ(got, (std::vector<std::string>{"began in", "ended in"}));
    EXPECT_FALSE(b->isFocus);
}

// A disabled button still stops touches from reaching what lies beneath, and it ignores presses
// made by the game as well. A button without a handler does not stop them.
TEST_F(ButtonTest, DisabledButtonsSwallowTouchesAndButtonsWithoutHandlersLetThemThrough) {
    auto b = make();
    b->setEnabled(false);
    b->setEnabled(std::nullopt); // not a boolean: ignored
    pressAt(640, 360, 640, 360);
    Event press;
    press.name = "touch";
    press.phase = "ended";
    press.hasCoords = false;
    b->dispatchEvent(press);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(beneathTouched);
    // Has to go before the next button is tried: still disabled and in the same place, it would
    // swallow the touch that the new one lets through.
    b->removeSelf();
    // Made directly and not through make(), which would have added a handler.
    auto plain = libUI::newButton({.shape = "rect", .width = 200, .height = 80, .x = 640.0, .y = 360.0});
    rt.stage()->insert(plain);
    rt.input().touch("began", 640, 360);
    EXPECT_TRUE(beneathTouched);
}

// The touch comes 100 ms into a slide of 1000 ms. After 200 ms more the button is already at x =
// 640, which the slide alone would not have reached, so the press has replaced the slide and aims
// for the rest pose.
TEST_F(ButtonTest, PressingStopsASlideInAndSettlesAtTheRestPose) {
    auto b = make({.subsideScale = -0.05, .subsideTime = 50.0});
    b->x = 0;
    rt.tweens().to(b, {.to = {{Prop::X, b->dx()}}, .time = 1000});
    rt.advance(100);
    // Uses the button's current x, since it is still on its way and not yet at 640.
    rt.input().touch("began", b->x, 360);
    rt.advance(200);
    EXPECT_NEAR(b->x, 640, 1e-9);
    EXPECT_NEAR(b->xScale, 1.05, 1e-9);
}

// setScale() without values means different things in the two classes. Starting from 2 and not
// from 1 makes a reset visible.
TEST_F(ButtonTest, TwoTextButtonShowsOneLabelAndResetsScaleToOne) {
    libUI::ButtonOptions o;
    o.shape = "rect";
    o.width = 100;
    o.height = 40;
    o.xScale = 2;
    auto b = libUI::newButtonTwoText(o);
    EXPECT_EQ(b->xScale, 2);
    b->setScale();
    EXPECT_EQ(b->xScale, 1);
    auto one = libUI::newButton(o);
    one->setScale();
    EXPECT_EQ(one->xScale, 2); // the main button keeps its current scale
}

// One options object serves several factories, each taking the fields it needs. Every variant
// starts with the first of its pair visible, and an index other than 1 or 2 leaves the choice as
// it was.
TEST(ButtonFamily, SwitchesShowOneOfEachPairAndIgnoreOtherIndexes) {
    Runtime rt{gameConfig()};
    libUI::ButtonOptions o;
    o.shape = "rect";
    o.width = o.height = 50;
    o.image1 = "images/a.png";
    o.image2 = "images/b.png";
    o.widthImage = o.heightImage = 20;
    o.text1 = "on";
    o.text2 = "off";
    auto two = libUI::newButtonTwoImage(o);
    EXPECT_TRUE(two->image1->isVisible);
    EXPECT_FALSE(two->image2->isVisible);
    two->setImageAtIndex(2);
    two->setImageAtIndex(3);
    EXPECT_TRUE(two->image2->isVisible);
    EXPECT_FALSE(two->image1->isVisible);

    // Here one index switches the image and the label together.
    auto dbl = libUI::newButtonDouble(o);
    dbl->setButtonAtIndex(2);
    EXPECT_TRUE(dbl->image2->isVisible);
    EXPECT_FALSE(dbl->text1->isVisible);
    EXPECT_TRUE(dbl->text2->isVisible);

    auto a = std::make_shared<Rect>(10, 10), b = std::make_shared<Rect>(10, 10);
    o.object1 = a;
    o.object2 = b;
    // The given objects become children of the button itself, so their visibility can be switched
    // without copies.
    auto objs = libUI::newButtonFromObject(o);
    EXPECT_EQ(a->parent(), objs.get());
    objs->setObjectAtIndex(2);
    EXPECT_FALSE(a->isVisible);
    EXPECT_TRUE(b->isVisible);
    // A single object is kept but not shown.
    libUI::ButtonOptions single;
    single.object = std::make_shared<Rect>(10, 10);
    auto one = libUI::newButtonFromObject(single);
    EXPECT_EQ(one->object->parent(), nullptr);

    auto labels = libUI::newTwoText(o);
    labels->setTextAtIndex(2);
    EXPECT_TRUE(labels->text2->isVisible);
    EXPECT_FALSE(labels->hasEventListener("touch"));
}

// Callers cannot treat the variants alike: from a scale of 2, the two-image button and the labels
// stay at 2, while the double button goes back to 1.
TEST(ButtonFamily, MissingScaleValuesKeepTheCurrentScaleOrResetToOne) {
    Runtime rt{gameConfig()};
    libUI::ButtonOptions o;
    o.shape = "rect";
    o.width = o.height = 50;
    o.xScale = o.yScale = 2;
    auto two = libUI::newButtonTwoImage(o);
    auto dbl = libUI::newButtonDouble(o);
    auto labels = libUI::newTwoText(o);
    two->setScale();
    dbl->setScale();
    labels->setScale();
    EXPECT_EQ(two->xScale, 2);
    EXPECT_EQ(dbl->xScale, 1);
    EXPECT_EQ(labels->xScale, 2);
}

// Pictures come from the folders the options name: a shipped one by its resource name, another (a
// downloaded picture, say) by its full path; a name its folder refuses gives no path at all.
TEST(ButtonPictures, ComeFromTheFoldersTheOptionsName) {
    testing_support::TempFolder tmp;
    Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    // Works only for objects that are an Image, as the result of the cast is used at once.
    auto path = [](const ObjectPtr& o) { return std::dynamic_pointer_cast<Image>(o)->path(); };
    auto own = libUI::newButton({.background = "bg.png",
                                 .baseDir = Folder::Temporary,
                                 .width = 10,
                                 .height = 10,
                                 .image = "icon.png",
                                 .baseDirImage = Folder::Documents,
                                 .widthImage = 5,
                                 .heightImage = 5});
    EXPECT_EQ(path(own->bg), tmp.file("cache/bg.png"));
    EXPECT_EQ(path(own->image), tmp.file("documents/icon.png"));
    auto shipped = libUI::newButton({.background = "images/frame.png",
                                     .width = 10,
                                     .height = 10,
                                     .image = "../outside.png",
                                     .baseDirImage = Folder::Documents,
                                     .widthImage = 5,
                                     .heightImage = 5});
    EXPECT_EQ(path(shipped->bg), "images/frame.png");
    // The name climbs out of its folder, so the path is empty, but the image object is still made
    // and can be asked for it.
    EXPECT_EQ(path(shipped->image), "");
    // The pair of images follows baseDir here, while the single image of the main button has
    // baseDirImage of its own.
    auto two = libUI::newButtonTwoImage({.baseDir = Folder::Temporary,
                                         .widthImage = 5,
                                         .heightImage = 5,
                                         .image1 = "a.png",
                                         .image2 = "b.png"});
    EXPECT_EQ(path(two->image1), tmp.file("cache/a.png"));
    EXPECT_EQ(path(two->image2), tmp.file("cache/b.png"));
}
