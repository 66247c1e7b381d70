/*
 * Feeds raw key, axis and device events to the controller and checks what it makes of them:
 * "keyController" events, "back" presses and a selection that moves among buttons on the screen.
 * The fixture writes both kinds of event into one list, so their order and their absence can be
 * checked together. The first device to send input becomes the active one and keeps that place
 * until it disconnects, which is why the device names in the tests matter. The last test covers
 * the list of per-frame listeners and uses only a runtime.
 */
#include <gtest/gtest.h>

#include "libraries/controller/controller.h"
#include "libraries/eachframe/eachframe.h"
#include "libraries/runtime/runtime.h"

using namespace engine;
using game::Controller;

namespace {
// The runtime comes first because the controller is fetched while it is up. The constructor then
// listens for what the controller sends back through the runtime.
struct ControllerTest : ::testing::Test {
    Runtime rt{gameConfig()};
    Controller& c = game::controller();
    std::vector<std::string> sent; // "keyController" as "name phase [type]", back presses as "BACK"

    ControllerTest() {
        rt.addEventListener("keyController", [this](Event& e) {
            std::string s = e.keyName + " " + e.phase;
            if (auto t = e.extra.optString("keyType")) s += " " + *t;
            sent.push_back(s);
            return false;
        });
        // The phase is not looked at, so two "back" events for one press would show up as two
        // entries.
        rt.addEventListener("key", [this](Event& e) {
            if (e.keyName == "back") sent.push_back("BACK");
            return false;
        });
        rt.advance(20); // past the quiet time after loading
    }
    // The two axes arrive as separate events, x first. The controller therefore passes through the
    // state with the new x and the old y.
    void stick(double x, double y) {
        rt.input().axis("gamepad:1", 0, "leftX", x);
        rt.input().axis("gamepad:1", 1, "leftY", y);
    }
    void key(const std::string& name, const std::string& phase, const std::string& dev = "keyboard") {
        rt.input().key(name, phase, dev);
    }
};
} // namespace

// Pressing and releasing escape gives a single back press and nothing on "keyController". A key
// without a known type, such as deleteBack, is still sent on, but with no keyType.
TEST_F(ControllerTest, PauseKindKeysBecomeOneBackPressAndNoKeyEvent) {
    key("escape", "down");
    key("escape", "up");
    EXPECT_EQ(sent, (std::vector<std::string>{"BACK"}));
    sent.clear();
    key("pause", "down"); // the key named "pause" is an action2 key
    key("deleteBack", "down");
    key("deleteBack", "up");
    EXPECT_EQ(sent,
              (std::vector<std::string>{"pause began action2", "deleteBack began", "deleteBack ended"}));
}

// Two of the three presses count: the one from the first controller and the one with an empty
// device name. Disconnecting the active device frees the place, and the next press from another
// one takes it.
TEST_F(ControllerTest, OnlyTheFirstUsableDeviceCounts) {
    key("enter", "down", "gamepad:1");
    key("enter", "down", "gamepad:2"); // a second controller is ignored
    key("enter", "down", "");          // the game's own key events always count
    EXPECT_EQ(sent, (std::vector<std::string>{"enter began action", "enter began action"}));
    EXPECT_EQ(*c.activeDevice, "gamepad:1");
    rt.input().deviceStatus("gamepad:1", false);
    EXPECT_FALSE(c.isActive());
    key("enter", "down", "gamepad:2");
    EXPECT_EQ(*c.activeDevice, "gamepad:2");
}

// A value of 0.5 gives no direction and 0.6 does. Positive y is down, and when both axes are equal
// the vertical one wins.
TEST_F(ControllerTest, StickDirectionsDeadZoneAndDiagonals) {
    struct Case {
        double x, y;
        const char* began; // "" for none
    } cases[] = {
        {0.8, 0, "right"},  {0.3, 0, ""},       {0.5, 0, ""},      {0.009, 0, ""},  {0, 0.01, ""},
        {0.7, 0.7, "down"}, {0.9, 0.9, "down"}, {-0.8, 0, "left"}, {0, -0.6, "up"},
    };
    for (const auto& cs : cases) {
        // Back to rest first, so that a direction left from the previous case ends before the list
        // is cleared.
        stick(0, 0);
        sent.clear();
        stick(cs.x, cs.y); // x reports before y, so a diagonal may pass through "right" first
        EXPECT_EQ(c.stick().sent, cs.began) << cs.x << "," << cs.y;
        if (!*cs.began)
            EXPECT_TRUE(sent.empty()) << cs.x << "," << cs.y;
        else
            EXPECT_EQ(sent.back(), std::string(cs.began) + " began motion");
    }
    stick(0, 0);
    // 0.009 reads as 0: the stick is at rest; 0.01 is not.
    rt.input().axis("gamepad:1", 0, "leftX", 0.009);
    EXPECT_FALSE(c.stick().joyX.has_value());
    rt.input().axis("gamepad:1", 0, "leftX", 0.01);
    ASSERT_TRUE(c.stick().joyX.has_value());
    EXPECT_NEAR(*c.stick().joyX, 0.01, 1e-9);
    // 0.9, 0.9 is pulled back onto the stick's circle.
    stick(0.9, 0.9);
    // The length of (0.9, 0.9) is about 1.27. Scaled to length 1, each part becomes the square
    // root of 0.5, about 0.71.
    EXPECT_NEAR(*c.stick().joyX, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(c.stick().joyVector, 1, 1e-9);
}

// The order in the list matters as much as the pairs: the old direction ends before the next one
// begins, also when the stick jumps straight from right to left.
TEST_F(ControllerTest, StickDirectionsBeginAndEndInPairs) {
    // Right, straight to left, a wobble with no direction, release through another axis, rest.
    stick(0.8, 0);
    rt.input().axis("gamepad:1", 0, "leftX", -0.8);
    rt.input().axis("gamepad:1", 0, "leftX", -0.3);
    rt.input().axis("gamepad:1", 1, "leftY", 0.9);
    rt.input().axis("gamepad:1", 1, "leftY", 0.0);
    rt.input().axis("gamepad:1", 0, "leftX", 0.0);
    EXPECT_EQ(sent,
              (std::vector<std::string>{"right began motion", "right ended motion", "left began motion",
                                        "left ended motion", "down began motion", "down ended motion"}));
    // Whatever the path, every "began" has exactly one "ended" once the stick is at rest.
    std::map<std::string, int> open;
    // Adds 1 for "began" and takes 1 off for "ended", under the direction's name, which is the
    // text before the first space. A balance other than 0 is a direction left open or ended twice.
    for (auto& s : sent)
        open[s.substr(0, s.find(' '))] += s.find("began") != std::string::npos ? 1 : -1;
    for (auto& [dir, n] : open)
        EXPECT_EQ(n, 0) << dir;
}

// The direction is only held back, not lost: the stick already reads "right", and the next axis
// report 10 ms later sends its "began".
TEST_F(ControllerTest, AnAxisWithinOneMsOfAKeyChangesTheStickButSendsNothing) {
    key("left", "down", "gamepad:1"); // sets timeHeld to now
    sent.clear();
    rt.input().axis("gamepad:1", 0, "leftX", 0.8);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(c.stick().current, "right");
    rt.advance(10);
    rt.input().axis("gamepad:1", 0, "leftX", 0.9);
    EXPECT_EQ(sent, (std::vector<std::string>{"right began motion"}));
}

// The first press has nothing to move from and selects the first button. From (100, 100) the
// nearest column to the right is x = 300, where the buttons at y = 120 and y = 400 are 20 and 300
// away, so the third button is chosen.
TEST_F(ControllerTest, SelectionMovesToTheNearestColumnAndActionPressesTheButton) {
    auto group = std::make_shared<Group>();
    rt.stage()->insert(group);
    std::vector<ObjectPtr> buttons;
    std::vector<std::string> presses;
    for (auto [x, y] :
         std::vector<std::pair<double, double>>{{100, 100}, {300, 400}, {300, 120}, {500, 100}}) {
        auto b = std::make_shared<Rect>(80, 40);
        b->x = x;
        b->y = y;
        // The comma expression records the phase and then returns true, which marks the touch as
        // handled.
        b->addEventListener("touch", [&presses, b](Event& e) { return presses.push_back(e.phase), true; });
        group->insert(b);
        buttons.push_back(b);
    }
    int clicks = 0;
    c.playClick = [&] { ++clicks; };
    c.setVisualButtons(buttons); // no device active yet: nothing selected
    EXPECT_EQ(c.activeVisualButton(), nullptr);
    key("right", "down");
    EXPECT_EQ(c.activeVisualButton(), buttons[0]);
    key("right", "down");
    EXPECT_EQ(c.activeVisualButton(), buttons[2]); // nearest column, then nearest in a line
    EXPECT_EQ(clicks, 2);
    ASSERT_TRUE(c.activeVisualButtonOutline());
    // The outline has to sit directly beneath its button in the same group, so that it shows
    // around the button without covering it or its neighbours above.
    EXPECT_EQ(group->indexOf(c.activeVisualButtonOutline().get()) + 1, group->indexOf(buttons[2].get()));
    sent.clear();
    // One key down makes a whole press, "began" and "ended", on the selected button, and the key
    // event is still sent to other listeners.
    key("enter", "down");
    EXPECT_EQ(presses, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(sent, (std::vector<std::string>{"enter began action"}));
    c.deselectVisualButton();
    EXPECT_EQ(buttons[2]->xScale, 1);
    // Deselecting must leave no tween running on the button or the outline once the time has
    // passed.
    rt.advance(50);
    EXPECT_EQ(rt.tweens().activeCount(), 0u);
}

// Listeners run by position. When the first removes itself, the second slides into position 0
// while the pass goes on to position 1, so "2" is skipped in that pass and runs again in the next.
TEST(EachFrame, TwiceAddedRunsTwiceAndRemovalDuringAPassFollowsTheIndexRule) {
    Runtime rt{gameConfig()};
    auto& ef = game::eachframe();
    std::vector<std::string> ran;
    // Declared ahead of the lambdas because the first one needs its own handle, which exists only
    // after add returns. It is captured by reference for that reason.
    game::EachFrameListener first, second, third, fourth;
    first = ef.add([&] {
        ran.push_back("1");
        ef.remove(first);
    });
    second = ef.add([&] { ran.push_back("2"); });
    third = ef.add([&] { ran.push_back("3"); });
    fourth = ef.add([&] { ran.push_back("4"); });
    rt.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"1", "3", "4"}));
    ran.clear();
    rt.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"2", "3", "4"}));
    ef.remove(second);
    ef.remove(third);
    // Adding a listener that is already in the list makes a second entry, and it runs twice a
    // frame. Each remove takes out one entry, so two calls are needed.
    ef.add(fourth);
    ran.clear();
    rt.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"4", "4"}));
    ef.remove(fourth);
    ef.remove(fourth);
    EXPECT_TRUE(ef.empty());
    // With the list empty nothing stays registered for "enterFrame", so an idle list costs no work
    // per frame.
    EXPECT_FALSE(rt.hasEventListener("enterFrame"));
}
