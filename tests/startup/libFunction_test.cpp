/*
 * Exercises the helper library on simulated time: timers, tweens, listeners, object geometry,
 * colours, paths and the countdown clock. Most cases build objects on a runtime's stage, start
 * work on them and move the clock with advance, so results depend on the milliseconds passed and
 * not on real waiting. State is read through handles the test keeps, since the remove helpers
 * return null or an empty list for the caller to store over its own. The pure conversions need no
 * runtime and run as plain tests.
 */
#include <gtest/gtest.h>

#include "engine/display/text.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "support/game/bmf_fixture.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

using namespace engine;
using namespace libFunction;

namespace {

struct LibFunctionTest : ::testing::Test {
    Runtime rt{gameConfig()};
    // The callback keeps the bare pointer, so the counter must outlive the timer or the timer must
    // be cancelled first.
    TimerPtr after(double ms, int* counter, int iterations = 1) {
        return rt.timers().performWithDelay(
            ms, [counter] { ++*counter; }, iterations);
    }
    // x and y place the centre: a 100 by 100 rectangle at (50, 50) covers 0 to 100 both ways. The
    // stage holds it as well as the caller.
    std::shared_ptr<Rect> rect(double x, double y, double w = 100, double h = 100) {
        auto r = std::make_shared<Rect>(w, h);
        r->x = x, r->y = y;
        rt.stage()->insert(r);
        return r;
    }
};

TEST_F(LibFunctionTest, RemoveHelpersCancelAndGiveBackNothing) {
    int fired = 0;
    auto t = after(100, &fired);
    t = removeTimer(t);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(removeTimer(nullptr), nullptr);
    auto obj = rect(0, 0);
    auto tw = rt.tweens().to(obj, {.to = {{Prop::X, 100.0}}, .time = 100});
    // A second handle, because the next line overwrites tw with null and the cancelled state could
    // no longer be read.
    auto kept = tw;
    tw = removeTransition(tw);
    EXPECT_EQ(tw, nullptr);
    EXPECT_EQ(kept->state(), TweenState::Cancelled);
    // Nothing, an empty tag or a null object never reaches other animations.
    auto other = rt.tweens().to(obj, {.to = {{Prop::Y, 100.0}}, .time = 100, .tag = "tran1"});
    // Typed empty arguments select the three overloads in turn. If one of them were taken to mean
    // everything, the tween in other would be cancelled and could not be Completed after 200 ms.
    removeTransition(TweenPtr{});
    removeTransition(std::string());
    removeTransition(static_cast<const DisplayObject*>(nullptr));
    rt.advance(200);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(other->state(), TweenState::Completed);
}

// Two objects times two tags give four tweens. Removing by tag cuts across both objects, removing
// by object takes what is left on a, and b2 survives both so that the list form has something to
// cancel.
TEST_F(LibFunctionTest, TransitionsByTagAndByObject) {
    auto a = rect(0, 0), b = rect(0, 0);
    auto a1 = rt.tweens().to(a, {.to = {{Prop::X, 10.0}}, .time = 100, .tag = "tran1"});
    auto a2 = rt.tweens().to(a, {.to = {{Prop::Y, 10.0}}, .time = 100, .tag = "tran_box"});
    auto b1 = rt.tweens().to(b, {.to = {{Prop::X, 10.0}}, .time = 100, .tag = "tran1"});
    auto b2 = rt.tweens().to(b, {.to = {{Prop::Y, 10.0}}, .time = 100, .tag = "tran_box"});
    removeTransition("tran1");
    EXPECT_EQ(a1->state(), TweenState::Cancelled);
    EXPECT_EQ(b1->state(), TweenState::Cancelled);
    EXPECT_FALSE(a2->isDone());
    removeTransition(a);
    EXPECT_EQ(a2->state(), TweenState::Cancelled);
    EXPECT_FALSE(b2->isDone());
    auto list = removeArrayTransition({TransitionTarget{b2}});
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(b2->state(), TweenState::Cancelled);
}

TEST_F(LibFunctionTest, TimerListsCancelEveryEntryAndPauseOnlyWhatCan) {
    int fired = 0;
    TimerList list;
    auto t1 = list.add(after(100, &fired));
    list.add(after(100, &fired));
    list.add(after(100, &fired));
    // An entry stored under a name must be cancelled like the numbered ones; if it were missed, it
    // would raise fired during the 200 ms below.
    list.set("playsound_channel_2", after(100, &fired));
    // Positions count from 1, so the first timer added is at 1.
    EXPECT_EQ(list.at(1), t1);
    auto fresh = removeArrayTimer(list);
    EXPECT_TRUE(fresh.empty());
    // The old list still holds its entries after the call. The empty list is a separate return
    // value, which lets the cancelled timers be inspected here.
    for (const auto& t : list.all())
        EXPECT_EQ(t->state(), TimerState::Cancelled);
    rt.advance(200);
    EXPECT_EQ(fired, 0);

    TimerList mixed;
    auto done = mixed.add(after(10, &fired));
    auto running = mixed.add(after(500, &fired));
    auto cancelled = mixed.add(after(500, &fired));
    cancelled->cancel();
    // 50 ms is enough for the 10 ms timer to expire and leaves the 500 ms one running. With the
    // cancelled one, the list now holds three different states.
    rt.advance(50);
    EXPECT_EQ(done->state(), TimerState::Expired);
    // Pausing and resuming a mixed list must move only the running timer. An expired or cancelled
    // entry keeps its state and does not come back to life on resume.
    pauseArrayTimer(mixed);
    EXPECT_EQ(running->state(), TimerState::Paused);
    EXPECT_EQ(done->state(), TimerState::Expired);
    EXPECT_EQ(cancelled->state(), TimerState::Cancelled);
    resumeArrayTimer(mixed);
    EXPECT_EQ(running->state(), TimerState::Running);
    EXPECT_EQ(done->state(), TimerState::Expired);
    resumeTimer(running); // running: nothing happens
    pauseTimer(done);
    EXPECT_EQ(done->state(), TimerState::Expired);
}

TEST_F(LibFunctionTest, ListenersAreAddedOncePerEventName) {
    auto obj = rect(50, 50);
    int first = 0, second = 0;
    // The comma expression counts the call and then returns true as the listener's result.
    addEventListener("tap", obj, [&](DisplayObject&, Event&) { return ++first, true; });
    addEventListener("tap", obj, [&](DisplayObject&, Event&) { return ++second, true; });
    Event tap;
    tap.name = "tap";
    obj->dispatchEvent(tap);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    // Removing the listener frees the event name, so the same add that was ignored before takes
    // effect below.
    removeEventListener("tap", obj);
    obj->dispatchEvent(tap);
    EXPECT_EQ(first, 1);
    addEventListener("tap", obj, [&](DisplayObject&, Event&) { return ++second, true; });
    obj->dispatchEvent(tap);
    EXPECT_EQ(second, 1);
    // A removed object can still be reached through its pointer, but adding a listener to it must
    // leave no trace. A null object is accepted too, and that call passes by simply returning.
    obj->removeSelf();
    auto dead = obj;
    addEventListener("touch", dead, [&](DisplayObject&, Event&) { return true; });
    EXPECT_FALSE(hasListenerField("touch", *dead));
    addEventListener("touch", nullptr, [&](DisplayObject&, Event&) { return true; });
}

TEST_F(LibFunctionTest, RestPoseKeepsWhatIsNotGiven) {
    auto obj = rect(10, 20);
    obj->xScale = 2, obj->yScale = 3;
    addSet(obj);
    // Without arguments the current scale, 2 by 3, is recorded as the rest scale and the object
    // itself stays as it was.
    setScale(*obj);
    EXPECT_EQ(obj->fields.getNumber("dxScale"), 2);
    EXPECT_EQ(obj->fields.getNumber("dyScale"), 3);
    EXPECT_EQ(obj->xScale, 2);
    // Only x is given: the object moves to 100, while y stays 20 and is still recorded in dy.
    setPosition(*obj, 100);
    EXPECT_EQ(obj->x, 100);
    EXPECT_EQ(obj->y, 20);
    EXPECT_EQ(obj->fields.getNumber("dy"), 20);
}

TEST_F(LibFunctionTest, ObjectsAndBounds) {
    auto a = rect(50, 50), b = rect(150, 50); // edges touch at x = 100
    // Touching edges count as a collision, whereas a point exactly on an edge counts as outside.
    // The two tests treat the border differently.
    EXPECT_TRUE(hasCollided(a, b));
    EXPECT_TRUE(posisionInObject({50, 50}, *a));
    EXPECT_FALSE(posisionInObject({0, 50}, *a));     // on the edge is outside
    // A margin of 10 shrinks the accepted area to between 10 and 90, so x = 5 fails although it
    // lies within the rectangle.
    EXPECT_FALSE(posisionInObject({5, 50}, *a, 10)); // inside the margin
    auto c = getGlovalXY(*b);
    EXPECT_EQ(c.x, 150);
    // The result is not stored back, so b still points to the removed object for the checks that
    // follow.
    EXPECT_EQ(removeObject(b), nullptr);
    EXPECT_FALSE(hasCollided(a, b));
    EXPECT_EQ(removeObject(b), b); // a removed object comes back unchanged
    EXPECT_FALSE(objectIsExist(b));
    EXPECT_EQ(removeObject(nullptr), nullptr);
}

TEST(GetScale, FactorsFromContentScales) {
    struct Case {
        double cx, cy, dx, dy, d;
    } cases[] = {{1, 1, 1, 1, 0}, {0.5, 0.4, 1, 0.8, 0.2}, {0.4, 0.5, 0.8, 1, 0.2}};
    // Each scale is divided by the larger of the two: 0.5 and 0.4 give 1 and 0.8. dScale is the
    // gap between the factors, without a sign, so swapping the inputs still gives 0.2. It is
    // compared with a tolerance because 1 - 0.8 is not exactly 0.2 in binary.
    for (const auto& c : cases) {
        auto f = getScale(c.cx, c.cy);
        EXPECT_DOUBLE_EQ(f.dxScale, c.dx);
        EXPECT_DOUBLE_EQ(f.dyScale, c.dy);
        EXPECT_NEAR(f.dScale, c.d, 1e-12);
    }
}

TEST(Hex2Rgb, DigitCounts) {
    // The hash sign and letter case make no difference. Six digits give an alpha of 1, three leave
    // it unset, and eight carry their own: hex 40 is 64, so 64 / 255. Five digits, or characters
    // that are not hexadecimal, give no colour.
    auto a = hex2rgb("00b4e8"), b = hex2rgb("#00B4E8"), c = hex2rgb("fff"), d = hex2rgb("80808040");
    ASSERT_TRUE(a && b && c && d);
    EXPECT_DOUBLE_EQ(a->g, 180 / 255.0);
    EXPECT_DOUBLE_EQ(b->b, 232 / 255.0);
    EXPECT_EQ(a->a, 1.0);
    EXPECT_EQ(c->r, 1.0);
    EXPECT_FALSE(c->a.has_value());
    EXPECT_DOUBLE_EQ(*d->a, 64 / 255.0);
    EXPECT_FALSE(hex2rgb("12345").has_value());
    EXPECT_FALSE(hex2rgb("zzzzzz").has_value());
}

TEST(SmallHelpers, MinutesAndPaths) {
    EXPECT_EQ(convertSecondsToMin(5), "00:05");
    EXPECT_EQ(convertSecondsToMin(65), "01:05");
    EXPECT_EQ(convertSecondsToMin(600), "10:00");
    // Seconds are rounded before being split into minutes: 119.6 becomes 120 and shows 02:00, not
    // 01:60.
    EXPECT_EQ(convertSecondsToMin(119.6), "02:00");
    // A count numbers the paths from 1, just before the extension; a list of suffixes goes in at
    // the same place.
    EXPECT_EQ(createPathImage("a/b.png", 2), (std::vector<std::string>{"a/b1.png", "a/b2.png"}));
    EXPECT_EQ(createPathImage("a/b.png", std::vector<std::string>{"_x"}),
              (std::vector<std::string>{"a/b_x.png"}));
}

TEST_F(LibFunctionTest, MultiPathLegTimes) {
    auto obj = rect(0, 0);
    std::vector<double> legStarts;
    bool completed = false;
    // The 1000 ms cover the whole path and are shared by length: legs of 100 and 300 get 250 ms
    // and 750 ms. At 240 ms the first leg is still under way, and at 270 ms it has arrived.
    transitionMultiPath(obj, {{.x = 100, .y = 0}, {.x = 100, .y = 300}},
                        {.constantTime = 1000.0,
                         .onComplete = [&](DisplayObject&) { completed = true; },
                         .onStartPath = [&](DisplayObject&, int) { legStarts.push_back(rt.now()); }});
    rt.advance(240);
    EXPECT_LT(obj->x, 100);
    rt.advance(30);
    EXPECT_NEAR(obj->x, 100, 1e-9);
    EXPECT_FALSE(completed);
    // This brings the time to 970 ms, short of the total; the 100 ms after it also cover the late
    // start of the legs.
    rt.advance(700);
    EXPECT_FALSE(completed);
    rt.advance(100); // each leg starts moving on the frame after it was made
    EXPECT_TRUE(completed);
    EXPECT_NEAR(obj->y, 300, 1e-9);
    ASSERT_EQ(legStarts.size(), 2u);

    // Without times or speeds each leg lasts 500 ms.
    auto other = rect(0, 0);
    bool otherDone = false;
    transitionMultiPath(other, {{.x = 10}, {.x = 20}},
                        {.onComplete = [&](DisplayObject&) { otherDone = true; }});
    // Two default legs make 1000 ms, so 980 is too early and 1060 leaves room for the frames lost
    // between legs.
    rt.advance(980);
    EXPECT_FALSE(otherDone);
    rt.advance(80);
    EXPECT_TRUE(otherDone);
}

// The clock shows its time in a text in the system fonts and in a bitmap text alike.
TEST(CountdownClockTest, ShowsItsTimeInEitherKindOfText) {
    testing_support::TempFolder tmp;
    Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    auto font = testing_support::loadMiniFont();
    auto system = std::make_shared<Text>(rt.host(), TextOptions{.text = "--:--", .fontSize = 30});
    auto bitmap = libBmf::newText({.text = "--:--", .font = font});
    rt.stage()->insert(system);
    rt.stage()->insert(bitmap);
    // Each text is paired with its own reader, because the clock takes a general object pointer
    // while text() belongs to the two concrete types.
    for (auto [text, shown] :
         {std::pair<ObjectPtr, std::function<std::string()>>{system, [&] { return system->text(); }},
          {bitmap, [&] { return bitmap->text(); }}}) {
        int ticks = 0, increases = 0, ended = 0;
        auto clock = countdownClock(
            text, 3, [&] { ++ended; },
            [&](const CountdownTick& t) {
                ++ticks;
                increases += t.increase;
            });
        // The starting time is written when the clock is made, before start is called.
        EXPECT_EQ(shown(), "00:03");
        clock->start();
        rt.advance(1050);
        EXPECT_EQ(shown(), "00:02");
        // 1050 + 1900 = 2950 ms, just before the end of the three seconds; the next 100 ms cross
        // it and fire the end callback once.
        rt.advance(1900);
        EXPECT_EQ(ended, 0);
        rt.advance(100);
        EXPECT_EQ(ended, 1);
        // Thirty ticks in three seconds means one every 100 ms. Their increase values add up to 3,
        // one for each second counted.
        EXPECT_EQ(ticks, 30);
        EXPECT_EQ(increases, 3);
        EXPECT_EQ(shown(), "00:00");
    }

    // A null text is allowed: the clock then keeps its values without showing them.
    auto ten = countdownClock(nullptr, 10);
    ten->setValue(5, 1);
    // A fraction moves the value a whole step in the direction of the change: 5 plus 2.3 reads 8,
    // and further down 5 minus 0.5 reads 4.
    ten->addValue(2.3);
    EXPECT_EQ(ten->getValue(), 8);
    EXPECT_EQ(ten->getStar(), 8);
    ten->setValue(5, 8);
    ten->addValue(-0.5);
    EXPECT_EQ(ten->getValue(), 4);
    EXPECT_EQ(ten->getStar(), 3);
}

// help names every operation of the library, in its order, one numbered line each.
TEST(LibFunctionHelp, ListsEveryOperation) {
    // The capture has to exist before help is called, or the lines would not reach it.
    testing_support::LogCapture log;
    help();
    const char* names[] = {"removeTimer",
                           "pauseTimer",
                           "resumeTimer",
                           "removeArrayTimer",
                           "pauseArrayTimer",
                           "resumeArrayTimer",
                           "removeTransition",
                           "pauseTransition",
                           "resumeTransition",
                           "removeArrayTransition",
                           "pauseArrayTransition",
                           "resumeArrayTransition",
                           "removeObject",
                           "objectIsExist",
                           "getGlovalXY",
                           "posisionInObject",
                           "hasCollided",
                           "setImage",
                           "addEventListener",
                           "removeEventListener",
                           "addSet",
                           "getScale",
                           "networkRequest",
                           "networkCancel",
                           "networkDownload",
                           "isNetworkConnection",
                           "transitionMultiPath",
                           "hex2rgb",
                           "resizeImage",
                           "isDevice",
                           "createPathImage",
                           "convertSecondsToMin",
                           "countdownClock",
                           "newEmbossedText2",
                           "newStrokeText",
                           "newEmbossedText",
                           "help"};
    // Stops the test on a wrong count, since the loop indexes the captured lines by the position
    // of the name. Searching backwards from position 0 is a prefix test: the first line must begin
    // with "[1.removeTimer]: ".
    ASSERT_EQ(log.lines.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(log.lines[i].rfind("[" + std::to_string(i + 1) + "." + names[i] + "]: ", 0), 0u)
            << log.lines[i];
}

} // namespace
