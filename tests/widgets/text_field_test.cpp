// The text field over the engine's field: when a touch opens it, what a number field keeps, the
// stars of a secure field, the move to the next field and the form lifted while editing.
#include "libraries/libUI/libUI.h"
#include "widget_fixture.h"

using namespace engine;

namespace {

// Records what a field reports while a test drives it by touches, typed text and time. `touches`
// holds the phases the field passes to its touch listener, `inputs` the phases of its "userInput"
// events, so a test can check the order of both after a whole sequence.
struct TextFieldTest : testing_support::WidgetTest {
    // The base class builds `rt` before this member is initialised, so the service can be fetched
    // here.
    TextInput& input = rt.service<TextInput>();
    std::vector<std::string> touches, inputs;

    // Width, height, parent and listener are overwritten here, so a value the caller gives for any
    // of them is lost. The field is centred on x 640 and therefore spans 440 to 840.
    libUI::TextFieldPtr make(libUI::TextFieldOptions o = {}, double y = 360) {
        o.width = 400;
        o.height = 60;
        o.parent = rt.stage();
        o.listener = [this](Event& e) {
            touches.push_back(e.phase);
            return true;
        };
        auto f = libUI::newTextField(o);
        f->x = 640;
        f->y = y;
        // The field holds this listener, so a strong pointer in it would make the field keep
        // itself alive. The weak one still lets the test check the event's target.
        f->addEventListener("userInput", [this, w = std::weak_ptr<libUI::UITextField>(f)](Event& e) {
            EXPECT_EQ(e.targetObject(), w.lock());
            inputs.push_back(e.phase);
            return true;
        });
        return f;
    }
    // Editing means three things at once: the engine's field has the focus, it is visible, and the
    // label that shows the value at rest is hidden.
    bool editing(const libUI::TextFieldPtr& f) const {
        return input.focused() == f->textfield && f->textfield->isVisible && !f->textValue->isVisible;
    }
};

// The hold opens the field somewhere between 280 and 320 ms. The three rounds give 2 + 2 + 3 = 7
// touch phases. The first edit ends by submit and the second by loss of focus, hence "submitted"
// and then "ended"; the scrolled round adds no input phase.
TEST_F(TextFieldTest, TouchOpensTheFieldAtTheReleaseOrAfterAHoldButNotAfterAScroll) {
    auto f = make();
    touch("began", 640, 360);
    rt.advance(100);
    EXPECT_FALSE(editing(f));
    touch("ended", 640, 360);
    EXPECT_TRUE(editing(f));
    input.submit();
    EXPECT_FALSE(editing(f));

    touch("began", 640, 360);
    rt.advance(280);
    EXPECT_FALSE(editing(f));
    rt.advance(40);
    EXPECT_TRUE(editing(f));
    touch("ended", 640, 360);
    input.setFocus(nullptr);

    touch("began", 640, 360);
    rt.advance(100);
    touch("moved", 640, 349); // 11 px up: the player is scrolling
    touch("ended", 640, 349);
    rt.advance(500);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(touches.size(), 7u);
    EXPECT_EQ(inputs, (std::vector<std::string>{"began", "submitted", "began", "ended"}));
}

TEST_F(TextFieldTest, DisabledFieldStaysClosedButStillReportsTouches) {
    auto f = make();
    f->setEnabled(false);
    tapAt(640, 360);
    // Longer than the hold that opens an enabled field, so a pending open would have shown by now.
    rt.advance(400);
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(touches, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TextFieldTest, NumberFieldTakesDigitsAndPastedNumbersOnly) {
    auto f = make({.inputType = "number"});
    f->setFocus();
    struct Case {
        const char* typed;
        const char* after;
    };
    // The cases share one field, so each expected text builds on the one before: "7" and "12" give
    // "712", and a refused key leaves the text as it was.
    for (Case c : {Case{"7", "7"}, Case{"x", "7"}, Case{"12", "712"}, Case{"-", "712"}, Case{".", "712"},
                   Case{"3", "7123"}}) {
        input.typeText(c.typed);
        EXPECT_EQ(f->getText(), c.after) << c.typed;
    }
    input.deleteBack();
    EXPECT_EQ(f->getText(), "712");
    input.submit();
    EXPECT_EQ(f->textValue->text(), "712");

    // Text that does not read as a number does not survive the end of an edit.
    f->setText("abc");
    // setText puts "abc" in without the check that typed keys get, and the end of the edit then
    // clears both the value and the engine's field.
    f->setFocus();
    input.setFocus(nullptr);
    EXPECT_EQ(f->getText(), "");
    EXPECT_EQ(f->textfield->text(), "");
}

// The names hold letters that take more than one byte in UTF-8, so counting bytes would give too
// many stars. Before any text is set getText gives nullopt, not an empty string.
TEST_F(TextFieldTest, SecureFieldShowsOneStarPerCharacter) {
    auto f = make({.isSecure = true});
    EXPECT_EQ(f->getText(), std::nullopt);
    f->setText("bạn");
    EXPECT_EQ(f->textValue->text(), "***");
    EXPECT_EQ(f->getText(), "bạn");
    EXPECT_TRUE(f->textfield->isSecure());
    f->setText("Thành");
    EXPECT_EQ(f->textValue->text(), "*****");
}

TEST_F(TextFieldTest, SubmitOpensTheNextFieldAndTheFormSlidesUpAndBack) {
    auto form = std::make_shared<Group>();
    rt.stage()->insert(form);
    form->y = 100;
    auto first = make({}, 300), second = make({}, 400);
    form->insert(first);
    form->insert(second);
    first->setFocusNext(second);
    first->autoMoveGroup(form, -200, 200);
    // Without a time the move is made at once. Both offsets count from the form's resting y of
    // 100: the second field takes it to 100 - 250 = -150, not to 250 above the -100 where the
    // first one left it.
    second->autoMoveGroup(form, -250);
    first->setFocus();
    rt.advance(100);
    EXPECT_LT(form->y, 100);
    EXPECT_GT(form->y, -100);
    rt.advance(150);
    EXPECT_DOUBLE_EQ(form->y, -100);
    input.typeText("Lan");
    input.submit();
    EXPECT_TRUE(editing(second));
    EXPECT_EQ(first->textValue->text(), "Lan");
    EXPECT_TRUE(first->textValue->isVisible);
    // The second field's move is at once and stops the first one's way back.
    EXPECT_DOUBLE_EQ(form->y, -150);
    // Longer than the first field's 200 ms move, so a way back that was still running would show
    // here.
    rt.advance(300);
    EXPECT_DOUBLE_EQ(form->y, -150);
    input.setFocus(nullptr);
    EXPECT_DOUBLE_EQ(form->y, 100);
}

TEST_F(TextFieldTest, LabelFollowsTheAlignmentInsideTheMargins) {
    struct Case {
        const char* align;
        double left, right; // expected label edge, content x; NAN: not checked
    };
    // The field spans 440 to 840 and keeps a margin of 15 at each side, which gives the edges 455
    // and 825. NAN marks an edge that the case does not check.
    for (Case c : {Case{"left", 455, NAN}, Case{"right", NAN, 825}, Case{"center", NAN, NAN}}) {
        auto f = make({.align = c.align});
        f->setText("abc");
        auto b = f->textValue->contentBounds();
        SCOPED_TRACE(c.align);
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(b.xMin, c.left, 0.5);
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(b.xMax, c.right, 0.5);
        }
        if (std::string(c.align) == "center") {
            EXPECT_NEAR((b.xMin + b.xMax) / 2, 640, 0.5);
        }
        f->removeSelf();
    }
}

TEST_F(TextFieldTest, RemovalCancelsThePendingOpenAndTheFormMove) {
    auto form = std::make_shared<Group>();
    rt.stage()->insert(form);
    auto f = make();
    int finalized = 0;
    f->_finalize = [&] { ++finalized; };
    f->autoMoveGroup(form, -200, 500);
    touch("began", 640, 360);
    rt.advance(320); // editing: the form is on its way up
    // The hold ends by 320 ms at the latest, so the 500 ms move has just begun. At the second
    // check, 400 ms later, it would still be under way, so an unchanged y shows that removal
    // stopped it.
    double y = form->y;
    EXPECT_LT(y, 0);
    f->removeSelf();
    EXPECT_EQ(finalized, 1);
    rt.advance(400);
    EXPECT_DOUBLE_EQ(form->y, y);
    // A field removed while its open is pending never opens.
    auto other = make({}, 600);
    touch("began", 640, 600);
    rt.advance(100);
    other->removeSelf();
    rt.advance(400);
    EXPECT_EQ(input.focused(), nullptr);
    // The single "began" is from the first field. Its removal in mid-edit reports no "ended", and
    // the second field never began.
    EXPECT_EQ(inputs, (std::vector<std::string>{"began"}));
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileTheFieldIsClosedAndEmpty) {
    auto f = make({.placeHolder = "Viết gì đó"});
    auto& ph = *f->textPlaceHolder;
    EXPECT_EQ(ph.text(), "Viết gì đó");
    EXPECT_TRUE(ph.isVisible);
    EXPECT_EQ(f->getText().value_or(""), "");
    f->setFocus();
    EXPECT_FALSE(ph.isVisible);
    f->setText(""); // while editing the placeholder stays away
    EXPECT_FALSE(ph.isVisible);
    input.setFocus(nullptr);
    EXPECT_TRUE(ph.isVisible);

    f->setFocus();
    input.typeText("Chào");
    input.submit();
    EXPECT_FALSE(ph.isVisible);
    EXPECT_TRUE(f->textValue->isVisible);
    EXPECT_EQ(f->textValue->text(), "Chào");
    f->setText(42);
    EXPECT_EQ(f->getText(), "42");
    // Passing nullopt leaves the placeholder's text as it was.
    f->setPlaceHolder(std::nullopt);
    EXPECT_EQ(ph.text(), "Viết gì đó");
}

TEST_F(TextFieldTest, MultiLineFieldBreaksLinesOnEnterAndWrapsFromTheTop) {
    auto f = make({.isMultiLine = true, .paddingTop = 12});
    // Keeps the width and makes the height 200, so the top edge is at 360 - 100 = 260 and the text
    // starts at 272.
    f->setSize(std::nullopt, 200);
    f->setFocus();
    input.typeText("một");
    rt.input().key("enter", "down");
    input.typeText("hai");
    EXPECT_TRUE(editing(f)); // Enter did not end the edit
    EXPECT_EQ(f->getText(), "một\nhai");
    input.setFocus(nullptr);
    EXPECT_EQ(f->textValue->lines().size(), 2u);
    // The value hangs from 12 below the clip's top edge (the field is centred at y 360).
    EXPECT_NEAR(f->textValue->contentBounds().yMin, 360 - 100 + 12, 1);

    // A one-line field keeps one line whatever is typed.
    auto one = make({}, 600);
    one->setFocus();
    // The pasted line break turns into a space, and Enter then ends the edit instead of adding a
    // line.
    input.typeText("a\nb");
    rt.input().key("enter", "down");
    EXPECT_EQ(one->getText(), "a b");
    EXPECT_FALSE(editing(one));
}

TEST_F(TextFieldTest, SetSizeWithAnInsetNarrowsAndShiftsTheClip) {
    auto f = make({.align = "left"});
    // The inset of 40 comes off the right side. The clip is 300 - 30 - 40 = 230 wide and its
    // centre moves 20 to the left, so its left edge stays at 640 - 20 - 115 = 505, the same 15
    // inside the field as without an inset.
    f->setSize(300, 80, 40);
    EXPECT_DOUBLE_EQ(f->bg->width(), 300);
    EXPECT_DOUBLE_EQ(f->container->width(), 300 - 30 - 40);
    EXPECT_DOUBLE_EQ(f->container->x, -20);
    EXPECT_DOUBLE_EQ(f->textfield->width(), 260);
    EXPECT_DOUBLE_EQ(f->textfield->height(), 80);
    f->setText("abc");
    EXPECT_NEAR(f->textValue->contentBounds().xMin, 640 - 20 - 115, 0.5);
}

TEST_F(TextFieldTest, BackKeysReachAFocusedFieldFirstAndGoNoFurther) {
    Scope scope;
    std::vector<std::string> reached;
    rt.addEventListener(scope, "key", [&](Event& e) {
        reached.push_back(e.keyName);
        return true;
    });
    auto f = make();
    f->setFocus();
    input.typeText("abc");
    rt.input().key("deleteBack", "down");
    EXPECT_EQ(f->getText(), "ab");
    rt.input().key("escape", "down");
    EXPECT_FALSE(editing(f));
    EXPECT_EQ(f->getText(), "ab"); // the text is kept
    // Escape ends the edit as a loss of focus does, not as a submit.
    EXPECT_EQ(inputs.back(), "ended");
    EXPECT_TRUE(reached.empty());
    // Without a focused field the keys go on as before.
    rt.input().key("escape", "down");
    rt.input().key("back", "down");
    EXPECT_EQ(reached, (std::vector<std::string>{"escape", "back"}));
    // Ends the listener's scope while `reached`, which the listener writes to, still exists.
    scope.end();
}

} // namespace
