/*
 * Checks the easing curves by their values, then runs tweens on a box while the runtime advances.
 * tweens().to moves properties from their current values to the given ones, and from does the
 * reverse. Values change as frames pass, and the returned handle tells whether a tween is running,
 * done or cancelled. Tweens can be addressed together by tag or by object.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

using namespace engine;

TEST(Easing, CurvesAtAFewPoints) {
    struct Case {
        const char* name;
        double t, expected;
    } cases[] = {
        {"linear", 0.25, 0.25},     {"inQuad", 0.5, 0.25},      {"outQuad", 0.5, 0.75},
        {"inOutQuad", 0.25, 0.125}, {"inCubic", 0.5, 0.125},    {"outCubic", 0.5, 0.875},
        {"inSine", 1, 1},           {"outExpo", 0, 0},          {"inOutExpo", 0.5, 0.5},
        {"outBounce", 1, 1},        {"continuousLoop", 0.5, 1}, {"continuousLoop", 0.75, 0.5},
        {"outBack", 0, 0},          {"inOutCirc", 0.5, 0.5},    {"outElastic", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(easingByName(c.name)(c.t), c.expected, 1e-9) << c.name << " at " << c.t;
    EXPECT_GT(easingByName("outBack")(0.7), 1.0); // overshoots
}

TEST(Easing, UnknownNameFallsBackToLinearWithOneLine) {
    std::vector<std::string> lines;
    // The sink is shared by the whole program and this one refers to a local list, so the old one
    // is put back before the assertions, one of which can leave the test early.
    auto old = setLogSink([&](const std::string& l) { lines.push_back(l); });
    Easing e = easingByName("wobbly");
    setLogSink(old);
    EXPECT_EQ(e(0.3), 0.3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("wobbly"), std::string::npos);
}

namespace {
struct TweenTest : ::testing::Test {
    Runtime rt;
    std::shared_ptr<Rect> box = std::make_shared<Rect>(10, 10);
    TweenTest() { rt.stage()->insert(box); }
};
} // namespace

TEST_F(TweenTest, ToReachesTheValuesAndCompletesAfterApplyingThem) {
    // Starts at a value the tween cannot give, so a callback that did not run would be noticed.
    double seenX = -1;
    rt.tweens().to(
        box, {.to = {{Prop::X, 100}}, .time = 100, .onComplete = [&](DisplayObject& o) { seenX = o.x; }});
    rt.advance(50);
    // Only the range is checked halfway, which leaves the default easing open.
    EXPECT_GT(box->x, 0);
    EXPECT_LT(box->x, 100);
    rt.advance(100);
    EXPECT_EQ(box->x, 100);
    EXPECT_EQ(seenX, 100);
}

TEST_F(TweenTest, FromStartsAtTheGivenValues) {
    box->alpha = 1;
    rt.tweens().from(box, {.to = {{Prop::Alpha, 0}}, .time = 100});
    // The given value is set within the call; the tween then leads back to the 1 that the box had
    // before.
    EXPECT_EQ(box->alpha, 0);
    rt.advance(200);
    EXPECT_EQ(box->alpha, 1);
}

TEST_F(TweenTest, EndlessRepeatRestartsFromTheStart) {
    auto t = rt.tweens().to(box, {.to = {{Prop::Rotation, 360}}, .time = 100, .iterations = 0});
    rt.advance(1000.0 / 60 * 9); // 150 ms: halfway into the second turn
    // 150 ms is one and a half turns of 100 ms. The second starts again from 0, so the angle is
    // 180 and not 540.
    EXPECT_NEAR(box->rotation, 180, 1e-6);
    EXPECT_EQ(t->state(), TweenState::Running);
}

TEST_F(TweenTest, ContinuousLoopGoesThereAndBack) {
    // Each way counts as one iteration: 0 to 100 in the first 100 ms, back to 0 in the next. At
    // 150 ms x is therefore 50.
    rt.tweens().to(box, {.to = {{Prop::X, 100}}, .time = 100, .iterations = 2, .continuousLoop = true});
    rt.advance(1000.0 / 60 * 9); // 150 ms: halfway back
    EXPECT_NEAR(box->x, 50, 1e-6);
    rt.advance(100);
    EXPECT_NEAR(box->x, 0, 1e-6);
}

TEST_F(TweenTest, CancelByTagAndByObjectTouchOnlyTheirOwn) {
    auto other = std::make_shared<Rect>(5, 5);
    rt.stage()->insert(other);
    auto a = rt.tweens().to(box, {.to = {{Prop::X, 100}}, .time = 100, .tag = "tran1"});
    // This tag shares its beginning with "tran1" but must not be caught by it: tags are compared
    // whole.
    auto b = rt.tweens().to(other, {.to = {{Prop::X, 100}}, .time = 100, .tag = "tran_box"});
    auto c = rt.tweens().to(other, {.to = {{Prop::Y, 100}}, .time = 100});
    rt.tweens().cancel(std::string("tran1"));
    EXPECT_EQ(a->state(), TweenState::Cancelled);
    EXPECT_FALSE(b->isDone());
    // Cancelling by object ends both of its tweens, with a tag or without.
    rt.tweens().cancel(other.get());
    EXPECT_EQ(b->state(), TweenState::Cancelled);
    EXPECT_EQ(c->state(), TweenState::Cancelled);
}

TEST_F(TweenTest, PauseAndResumeByTagKeepTheProgress) {
    rt.tweens().to(box, {.to = {{Prop::X, 100}}, .time = 100, .tag = "tran1"});
    rt.advance(50);
    double at = box->x;
    rt.tweens().pause(std::string("tran1"));
    rt.advance(500);
    EXPECT_EQ(box->x, at);
    rt.tweens().resume(std::string("tran1"));
    // About half of the 100 ms was used before the pause, so 200 ms is more than enough to finish.
    rt.advance(200);
    EXPECT_EQ(box->x, 100);
}

TEST_F(TweenTest, CompletionMayStartAndCancelTweens) {
    TweenPtr second;
    rt.tweens().to(box, {.to = {{Prop::X, 10}}, .time = 0, .onComplete = [&](DisplayObject&) {
                             // Cancels the box's tweens from inside the completion of one of them,
                             // then starts another. The new one must survive that and wait for the
                             // next frame, as any 0 ms tween does.
                             rt.tweens().cancel(box.get());
                             second = rt.tweens().to(box, {.to = {{Prop::Y, 10}}, .time = 0});
                         }});
    EXPECT_EQ(box->x, 0); // a 0 ms tween waits for the next frame
    rt.step();
    EXPECT_EQ(box->x, 10);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isDone());
    rt.step();
    EXPECT_EQ(box->y, 10);
}

TEST_F(TweenTest, RemovedObjectEndsItsTweensQuietly) {
    bool completed = false, cancelled = false;
    auto t = rt.tweens().to(box, {.to = {{Prop::X, 100}},
                                  .time = 100,
                                  .onComplete = [&](DisplayObject&) { completed = true; },
                                  .onCancel = [&](DisplayObject&) { cancelled = true; }});
    // Removal marks the tween as cancelled but calls neither callback, so onCancel cannot be
    // relied on to notice a removed object.
    box->removeSelf();
    rt.advance(500);
    EXPECT_EQ(t->state(), TweenState::Cancelled);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(cancelled);
    // A tween of a dead object never starts.
    EXPECT_TRUE(rt.tweens().to(box, {.to = {{Prop::X, 1}}})->isDone());
}
