/*
 * Drives the runtime's timers with game time and checks when, how often and in what state they
 * end. performWithDelay takes a delay, a callback and an optional number of firings, where 0
 * repeats without end. Callbacks run while step or advance moves the frames on, not inside
 * performWithDelay, and the returned handle pauses, resumes or cancels the timer.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
struct TimerTest : ::testing::Test {
    Runtime rt;
};
} // namespace

// A frame is longer than the delay, so some frames owe two firings. All ten must still come, with
// counts from 1 to 10, within six frames.
TEST_F(TimerTest, CatchUpFiresEveryDueCountInOrder) {
    // 10 ms steps over one 16.7 ms frame and then more: nominal totals hold.
    std::vector<int> counts;
    auto t = rt.timers().performWithDelay(
        10, [&](TimerEvent& e) { counts.push_back(e.count); }, 10);
    rt.advance(1000.0 / 60 * 6); // 100 ms
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(t->state(), TimerState::Expired);
}

TEST_F(TimerTest, ZeroDelayFiresOnTheNextFrameNotInsideTheCall) {
    int fired = 0;
    rt.timers().performWithDelay(0, [&] { ++fired; });
    EXPECT_EQ(fired, 0);
    rt.step();
    EXPECT_EQ(fired, 1);
    rt.advance(100);
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, NegativeDelayCountsAsZeroAndForeverRepeats) {
    int fired = 0;
    auto t = rt.timers().performWithDelay(
        -50, [&] { ++fired; }, 0);
    rt.advance(1000);
    EXPECT_EQ(fired, 60); // once a frame for a 0 ms repeating timer
    EXPECT_TRUE(t->isRunning());
    t->cancel();
    EXPECT_EQ(t->state(), TimerState::Cancelled);
}

TEST_F(TimerTest, StatesAndPauseAcrossExpiry) {
    int fired = 0;
    auto t = rt.timers().performWithDelay(100, [&] { ++fired; });
    rt.advance(50);
    EXPECT_TRUE(t->pause());
    EXPECT_FALSE(t->pause()); // already paused
    rt.advance(500);          // would have expired long ago
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(t->resume());
    EXPECT_FALSE(t->resume());
    // The pause left about 50 ms: 34 ms are not enough, while 68 ms are.
    rt.advance(34); // ~50 ms left when paused (at a frame boundary)
    EXPECT_EQ(fired, 0);
    rt.advance(34);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t->state(), TimerState::Expired);
    EXPECT_FALSE(t->pause());
    EXPECT_FALSE(t->resume());
}

TEST_F(TimerTest, CancellingAllFromInsideACallbackIsSafe) {
    int a = 0, b = 0;
    TimerPtr second;
    rt.timers().performWithDelay(10, [&] {
        ++a;
        rt.timers().cancelAll();
    });
    // Due in the same frame as the first timer, whose callback cancels it just before its turn.
    second = rt.timers().performWithDelay(10, [&] { ++b; });
    rt.advance(100);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(second->state(), TimerState::Cancelled);
    EXPECT_EQ(rt.timers().activeCount(), 0u);
}

TEST_F(TimerTest, CancellingItsOwnTimerInsideTheCallbackStopsRepeats) {
    int fired = 0;
    // Declared beforehand and captured by reference, because the callback uses the handle that
    // performWithDelay has yet to return. The callback first runs in advance, when t is set.
    TimerPtr t;
    t = rt.timers().performWithDelay(
        10,
        [&](TimerEvent& e) {
            ++fired;
            if (e.count == 2) t->cancel();
        },
        0);
    rt.advance(200);
    EXPECT_EQ(fired, 2);
}
