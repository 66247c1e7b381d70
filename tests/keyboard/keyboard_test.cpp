// The on-screen keyboard driven by touches and controller keys.
#include "keyboard_support.h"

using namespace libKeyboard;
using keyboard_test::KeyboardFixture;

namespace {

struct KeyboardTest : KeyboardFixture {};

TEST_F(KeyboardTest, BuildsHiddenWithTheTelexPageAndTheMeasuredRows) {
    EXPECT_FALSE(kb->isShow);
    // keyboard_name holds the chosen page and groupKey the one on screen; here they agree, but a
    // pad for amounts makes them differ.
    EXPECT_EQ(kb->keyboard_name, "alpha2");
    EXPECT_EQ(kb->groupKey->name, "alpha2");
    EXPECT_DOUBLE_EQ(kb->getContentHeight(), 334);
    auto& q = key(1, 1);
    // The screen's 1280 px shared by ten keys gives 128; the visible face is 4 px smaller in each
    // direction.
    EXPECT_DOUBLE_EQ(q.cellWidth, 128);
    EXPECT_DOUBLE_EQ(q.cellHeight, 82.5);
    EXPECT_DOUBLE_EQ(q.keyForground->width(), 124);
    EXPECT_DOUBLE_EQ(q.keyForground->height(), 78.5);
    // Hidden, it lies wholly below the screen and takes nothing.
    EXPECT_GE(kb->keyboardBackground->contentBounds().yMin, 720);
}

TEST_F(KeyboardTest, LanguageKeyCyclesThePagesAndOnlyTelexComposes) {
    auto b = box();
    focus(b);
    type("aa");
    EXPECT_EQ(b->getText(), "â");
    // Each pass presses the language key once, so the order of the pairs is the order of the
    // pages, ending back on the Telex page.
    for (auto [page, typed] : {std::pair{"alpha3", "aa"}, {"alpha1", "aa"}, {"alpha2", "â"}}) {
        pressAction(keyaction.LANGUAGE);
        // Drops the letters typed on the page before, so each check sees only this page's "aa".
        kb->clearBuffer();
        EXPECT_EQ(kb->groupKey->name, page);
        type("aa");
        EXPECT_EQ(b->getText(), typed);
    }
    int releases = 0;
    for (auto& e : keyEvents)
        releases += e == "release action=language";
    EXPECT_EQ(releases, 3);
}

TEST_F(KeyboardTest, ShiftStaysOnAndThePreviewShowsTheLowerCaseLabel) {
    auto b = box();
    focus(b);
    pressAction(keyaction.SHIFT);
    // The label used for the search stays lower case under shift; only the drawn text turns into
    // "Q".
    auto* q = find("q");
    auto c = q->centre();
    rt.input().touch("began", c.x, c.y);
    // No frame has run since the touch: the preview appears with the press itself and goes with
    // the lift.
    EXPECT_TRUE(kb->keyPressGroup->isVisible);
    EXPECT_EQ(kb->keyPressGroup->text.object
                  ? dynamic_cast<engine::Text&>(*kb->keyPressGroup->text.object).text()
                  : "",
              "q");
    EXPECT_EQ(dynamic_cast<engine::Text&>(*q->keyText.object).text(), "Q");
    EXPECT_DOUBLE_EQ(dynamic_cast<engine::Text&>(*q->keyText.object).fontSize(), 17);
    rt.input().touch("ended", c.x, c.y);
    EXPECT_FALSE(kb->keyPressGroup->isVisible);
    // Shift is not spent by one letter, so "w" also comes out as a capital until the key is
    // pressed again.
    type("w");
    EXPECT_EQ(b->getText(), "QW");
    pressAction(keyaction.SHIFT);
    type("e");
    EXPECT_EQ(b->getText(), "QWe");
}

TEST_F(KeyboardTest, BackspaceDeletesOnTheLiftOrByRepeatButNotInBetween) {
    struct Case {
        double holdMs;
        std::string left;
    };
    // "abcdeg": one on a short lift; none between 200 and 260 ms; held, one at 260 ms and one every 60.
    for (const Case& c : {Case{100, "abcde"}, {230, "abcdeg"}, {270, "abcde"}, {390, "abc"}}) {
        auto b = box();
        focus(b);
        type("abcdeg");
        pressAction(keyaction.BACKSPACE, c.holdMs);
        rt.advance(200); // nothing more after the lift
        EXPECT_EQ(b->getText(), c.left) << c.holdMs;
        b->removeSelf();
    }
}

TEST_F(KeyboardTest, SlidingOffBackspaceStopsTheDeleting) {
    auto b = box();
    focus(b);
    type("abcdeg");
    auto c = find("", keyaction.BACKSPACE)->centre();
    rt.input().touch("began", c.x, c.y);
    // 280 ms lies between the first repeat at 260 and the next at 320, so exactly one letter is
    // gone.
    rt.advance(280);
    EXPECT_EQ(b->getText(), "abcde");
    rt.input().touch("moved", c.x, c.y - 200);
    // Staying on the key would have deleted five more times by now, at 320, 380, 440, 500 and 560
    // ms.
    rt.advance(300);
    rt.input().touch("ended", c.x, c.y - 200);
    rt.step();
    EXPECT_EQ(b->getText(), "abcde");
}

TEST_F(KeyboardTest, EnterReleaseArrivesOnceTheKeyboardHasSlidOut) {
    auto b = box();
    focus(b);
    // Removes what focusing logged, so the comparisons below can be exact.
    keyEvents.clear();
    pressAction(keyaction.ENTER);
    EXPECT_EQ(keyEvents, (std::vector<std::string>{"press action=enter"}));
    EXPECT_TRUE(kb->isShow);
    // Halfway through the wait the release is still held back; it comes within the next 100 ms,
    // with the keyboard already hidden.
    rt.advance(100);
    EXPECT_EQ(keyEvents.size(), 1u);
    rt.advance(100);
    EXPECT_EQ(keyEvents, (std::vector<std::string>{"press action=enter", "release action=enter"}));
    EXPECT_FALSE(kb->isShow);
}

TEST_F(KeyboardTest, TappingASecondBoxMovesTheFocusAndKeepsTheKeyboardUp) {
    auto first = box({}, 640, 60), second = box({}, 640, 160);
    std::vector<std::string> got;
    for (auto [b, name] : {std::pair{first, "first"}, {second, "second"}})
        b->addEventListener("userInput", [&got, name, b](engine::Event& e) {
            EXPECT_EQ(e.targetObject(), b);
            got.push_back(std::string(name) + " " + e.extra.getString("status"));
            return false;
        });
    focus(first);
    type("hi");
    got.clear();
    focus(second);
    // The order matters: the first box gives up the focus before the second takes it, and "show"
    // comes last.
    EXPECT_EQ(got, (std::vector<std::string>{"first clearFocus", "second setFocus", "second show"}));
    EXPECT_EQ(first->getText(), "hi");
    EXPECT_TRUE(kb->isShow);
    // The view rests at its raised position, so changing boxes did not leave it slid down.
    EXPECT_DOUBLE_EQ(kb->view->y, 0);
    type("yo");
    EXPECT_EQ(second->getText(), "yo");
    EXPECT_EQ(first->getText(), "hi");
}

TEST_F(KeyboardTest, PasswordShowsOneStarPerCharacterAndNoPreview) {
    auto b = box({.type = "password"});
    focus(b);
    type("dd"); // Telex: đ, one letter of two bytes
    auto c = find("a")->centre();
    rt.input().touch("began", c.x, c.y);
    EXPECT_FALSE(kb->keyPressGroup->isVisible);
    rt.input().touch("ended", c.x, c.y);
    rt.step();
    EXPECT_EQ(b->getText(), "đa");
    // Stars count characters, not bytes: "đa" has three bytes but two stars, and "việt" has six
    // bytes but four.
    EXPECT_EQ(b->text->shown(), "**");
    b->setText("việt");
    EXPECT_EQ(b->text->shown(), "****");
}

TEST_F(KeyboardTest, ANewInputNeverInheritsThePreviousText) {
    auto first = box({}, 640, 60);
    focus(first);
    type("abc");
    kb->hide();
    rt.advance(300);
    EXPECT_EQ(first->getText(), "abc");
    // Hiding empties the keyboard's buffer, while the box keeps the text it was given.
    EXPECT_EQ(kb->getBuffer(), "");
    // A plain input of no box, and clearInput while one is bound.
    auto in = newInput();
    // A bare input needs something to tap: registerInput ties this rectangle's touches to it.
    auto hit = std::make_shared<engine::Rect>(200, 40);
    hit->x = 640, hit->y = 200;
    rt.stage()->insert(hit);
    rt.stage()->insert(in);
    kb->registerInput(hit, in);
    tap(640, 200);
    rt.advance(300);
    EXPECT_EQ(in->shown(), "");
    type("x");
    EXPECT_EQ(in->shown(), "x");
    kb->clearInput();
    EXPECT_EQ(kb->getBuffer(), "");
}

TEST_F(KeyboardTest, LimitRefusesKeysAndSaysSo) {
    auto b = box({.limit = 3});
    focus(b);
    type("abc");
    // Leaves only the events of the refused "d" in the log, whose release carries the limit mark.
    keyEvents.clear();
    type("d");
    EXPECT_EQ(b->getText(), "abc");
    EXPECT_EQ(keyEvents.back(), "release key=d limit");
}

TEST_F(KeyboardTest, CurrencyPadGroupsAndCleansTheAmount) {
    auto b = box({.type = "currency"});
    focus(b);
    EXPECT_EQ(kb->groupKey->name, "currency");
    EXPECT_EQ(kb->keyboard_name, "alpha2"); // the pad does not become the page last chosen
    type("1234");
    EXPECT_EQ(b->getText(), "1,234");
    type(".");
    EXPECT_EQ(b->getText(), "1,234.");
    // The "5" is taken, but a second point is refused, so the amount stays "1,234.5".
    type("5.");
    EXPECT_EQ(b->getText(), "1,234.5");
    pressAction(keyaction.BACKSPACE); // the amount is grouped again: a bare point goes too
    EXPECT_EQ(b->getText(), "1,234");
    // A minus after digits is refused.
    type("-");
    EXPECT_EQ(b->getText(), "1,234");
    pressAction(keyaction.CLEAR);
    EXPECT_EQ(b->getText(), "");
    // The point may stand while typing, but hiding the keyboard trims it from "12.".
    type("12.");
    kb->hide();
    rt.advance(300);
    EXPECT_EQ(b->getText(), "12");
    focus(b);
    // Both are emptied because setText leaves the keyboard's buffer as it was, and the next key
    // writes from the buffer.
    b->setText("");
    kb->setBuffer("");
    // A lone minus is no amount, so hiding turns it into an empty text.
    type("-");
    kb->hide();
    rt.advance(300);
    EXPECT_EQ(b->getText(), "");
}

TEST_F(KeyboardTest, CurrencyLimitIsTestedBeforeTheKey) {
    auto b = box({.type = "currency"});
    // 11 digits and 3 commas make 14 characters, one below the limit of 15. The next key is
    // therefore accepted whole, even though "000" brings the text to 18.
    b->setText("99,999,999,999");
    focus(b);
    press(find("000"));
    EXPECT_EQ(b->getText(), "99,999,999,999,000");
    keyEvents.clear();
    // The text is now past the limit before the key arrives, so this one is refused.
    type("1");
    EXPECT_EQ(keyEvents.back(), "release key=1 limit");
}

TEST_F(KeyboardTest, TouchOutsideHidesAndTouchOnTheKeyboardDoesNot) {
    auto b = box();
    focus(b);
    tap(5, 720 - 5); // the background's edge, below the last row's faces
    rt.advance(300);
    EXPECT_TRUE(kb->isShow);
    // The keyboard is 334 px high and starts at y 386, so 300 is above it.
    tap(640, 300);
    rt.advance(300);
    EXPECT_FALSE(kb->isShow);
}

TEST_F(KeyboardTest, ControllerArrowStepsAtOnceThenAfter420AndEvery120) {
    auto b = box();
    focus(b);
    // Sends controller keys through the runtime itself, with no touch involved.
    auto send = [&](const std::string& name, const std::string& phase) {
        engine::Event e;
        e.name = "keyController";
        e.keyName = name;
        e.phase = phase;
        rt.dispatchEvent(e);
    };
    // The first step needs no frame: the highlight moves as soon as the key goes down.
    send("right", "began");
    EXPECT_EQ(kb->currentKeyInRow, 1);
    rt.advance(400); // frames up to 400 ms after the key went down
    EXPECT_EQ(kb->currentKeyInRow, 1);
    // 440 ms is past the first repeat at 420; the next one is due at 540 and falls inside the 120
    // ms that follow.
    rt.advance(40);
    EXPECT_EQ(kb->currentKeyInRow, 2);
    rt.advance(120);
    EXPECT_EQ(kb->currentKeyInRow, 3);
    // Ending the key stops the repeat, so another 500 ms change nothing.
    send("right", "ended");
    rt.advance(500);
    EXPECT_EQ(kb->currentKeyInRow, 3);
    EXPECT_EQ(key(1, 3).keyForground->fill, kb->colorHighlight);
    // "O" presses the highlighted key: e.
    send("O", "began");
    send("O", "ended");
    rt.step();
    EXPECT_EQ(b->getText(), "e");
    EXPECT_EQ(key(1, 3).keyForground->fill, kb->colorHighlight);
}

TEST_F(KeyboardTest, NewOrientationRebuildsAndShowsAgainForTheBoundBox) {
    auto b = box();
    focus(b);
    type("ab");
    kb->setOrientation("landscapeRight");
    EXPECT_TRUE(kb->isShow);
    // The new size must be in the config before setOrientation, which lays the keyboard out again
    // from it.
    rt.mutableConfig().contentWidth = 720;
    rt.mutableConfig().contentHeight = 1280;
    kb->setOrientation("portrait");
    EXPECT_DOUBLE_EQ(kb->getContentHeight(), 588);
    // 720 px over ten keys gives 72, less the 4 px around the face.
    EXPECT_DOUBLE_EQ(key(1, 1).keyForground->width(), 68);
    EXPECT_DOUBLE_EQ(key(1, 1).keyForground->height(), 142);
    rt.advance(300);
    EXPECT_TRUE(kb->isShow);
    // The rebuilt keyboard must still hold the same input and leave its text alone.
    EXPECT_EQ(kb->boundInput(), b->text);
    EXPECT_EQ(b->getText(), "ab");
}

} // namespace
