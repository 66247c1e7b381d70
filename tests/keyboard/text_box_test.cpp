// The keyboard text box: its layout, the placeholder, and what it shows for each kind.
#include "keyboard_support.h"
#include "support/game/bmf_fixture.h"

using namespace libKeyboard;
using keyboard_test::KeyboardFixture;

namespace {

struct TextBoxTest : KeyboardFixture {};

TEST_F(TextBoxTest, NothingWithoutAKeyboardAndTheDefaultSizes) {
    // Without a keyboard there is nothing to bind, so the caller gets null and must check for it.
    EXPECT_EQ(newTextBox({}), nullptr);
    auto b = newTextBox({.keyboard = kb});
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->bg->width(), 100);
    EXPECT_DOUBLE_EQ(b->bg->height(), 30);
    // The box is 100 wide and the area for text 20 less, which also becomes the width its text is
    // tested against.
    EXPECT_DOUBLE_EQ(b->container->width(), 80);
    EXPECT_EQ(b->text->widthBox, 80);
    EXPECT_EQ(newTextBox({.keyboard = kb, .type = "currency"})->text->limit, 15u);
}

TEST_F(TextBoxTest, ANarrowTextStartsAtTheLeftAndAWideOneKeepsItsEndInSight) {
    auto b = newTextBox({.keyboard = kb});
    rt.stage()->insert(b);
    b->setText("ab");
    EXPECT_DOUBLE_EQ(b->text->display->anchorX, 0);
    // The 80 px text area is centred on 0, so its left edge is at -40.
    EXPECT_DOUBLE_EQ(b->text->display->x, -40);
    b->setText("a text far wider than eighty");
    // A text too wide is anchored at its right end and placed 5 px inside the right edge: 40 - 5 =
    // 35.
    EXPECT_DOUBLE_EQ(b->text->display->anchorX, 1);
    EXPECT_DOUBLE_EQ(b->text->display->x, 35);
    // The same text now fits: 1000 - 20 = 980, so it starts at the left again, at -490.
    b->setWidth(1000);
    EXPECT_DOUBLE_EQ(b->text->display->anchorX, 0);
    EXPECT_DOUBLE_EQ(b->text->display->x, -490);
}

TEST_F(TextBoxTest, PlaceholderGoesWhenTheKeyboardComesAndReturnsIfStillEmpty) {
    auto b = box({.placeHolder = "Tên của bạn"});
    EXPECT_TRUE(b->placeHolder->isVisible);
    tap(b->x, b->y);
    rt.advance(100); // the show has started
    EXPECT_FALSE(b->placeHolder->isVisible);
    // The box is still empty when the keyboard goes, so the placeholder comes back.
    kb->hide();
    rt.advance(300);
    EXPECT_TRUE(b->placeHolder->isVisible);
    b->setText("x");
    EXPECT_FALSE(b->placeHolder->isVisible);
}

TEST_F(TextBoxTest, SetTextOnABoundBoxIsOverwrittenByTheNextKey) {
    auto b = box();
    focus(b);
    type("ab");
    // Changes only what the box shows; the keyboard's buffer still holds "ab", so "c" makes "abc".
    b->setText("zz");
    EXPECT_EQ(b->getText(), "zz");
    type("c");
    EXPECT_EQ(b->getText(), "abc");
}

TEST_F(TextBoxTest, DisabledBoxLetsTheTapThrough) {
    bool beneath = false;
    auto under = std::make_shared<engine::Rect>(1280, 720);
    under->x = 640, under->y = 360;
    // Assigns and returns true in one expression, so the rectangle takes the touch that the
    // disabled box let pass.
    under->addEventListener("touch", [&](engine::Event&) { return beneath = true; });
    rt.stage()->insert(under);
    auto b = box();
    b->setEnabled(false);
    tap(b->x, b->y);
    // Disabling blocks focus from code as well as from a tap.
    b->setFocus();
    rt.advance(300);
    EXPECT_TRUE(beneath);
    EXPECT_FALSE(kb->isShow);
    b->setEnabled(true);
    b->setFocus();
    rt.advance(300);
    EXPECT_TRUE(kb->isShow);
}

TEST_F(TextBoxTest, HiddenBackgroundStillBindsAndSetKeyboardMovesTheBinding) {
    auto b = box({.hideBackground = true});
    focus(b);
    EXPECT_EQ(kb->boundInput(), b->text);
    kb->hide();
    rt.advance(300);
    // Keeps the first keyboard alive, since make puts a new one in kb and the last check still
    // reads the old one.
    auto old = kb;
    make();
    b->setKeyboard(kb);
    focus(b);
    EXPECT_TRUE(kb->isShow);
    EXPECT_FALSE(old->isShow);
}

TEST_F(TextBoxTest, BitmapBoxBindsABitmapCursor) {
    auto font = testing_support::loadMiniFont();
    auto b = box({.bmfFont = font, .bmfSize = 30.0, .placeHolder = "ab"});
    EXPECT_EQ(b->text->type_text, "bitfont");
    focus(b);
    // Binding gives the keyboard a cursor of the same text kind as the box.
    EXPECT_EQ(kb->cursor->type_text, "bitfont");
    type("ab");
    EXPECT_EQ(b->getText(), "ab");
}

} // namespace
