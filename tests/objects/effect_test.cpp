// The animation helpers: the bob's first move and pace, a step of no length, the breathing loop and
// its stop, the focus pulse only where it belongs, and which loops a scene's hide ends.
#include <gtest/gtest.h>

#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Effect.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "support/temp_folder.h"

namespace {

struct EffectTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    EffectTest() { game::buildGlobal(); }
    std::shared_ptr<engine::Rect> object(double x = 100, double y = 200) {
        auto r = std::make_shared<engine::Rect>(10, 10);
        r->x = x, r->y = y;
        rt.stage()->insert(r);
        libFunction::addSet(r);
        return r;
    }
    void runTo(double t) {
        while (rt.now() < t - 1e-6)
            rt.step();
    }
};

TEST_F(EffectTest, TheBobRisesFirstAndSwingsTenPixelsInAbout667Ms) {
    auto o = object();
    Effect::moveLoopYObject(o);
    runTo(20);
    EXPECT_LT(o->y, 200); // up first: y grows downwards
    runTo(5 / 0.015 + 20);
    EXPECT_NEAR(o->y, 195, 0.5);
    // From the top to the bottom: 10 px at 0.015 px per ms.
    runTo(5 / 0.015 + 10 / 0.015 + 20);
    EXPECT_NEAR(o->y, 205, 0.5);
    EXPECT_TRUE(Effect::tweenMoveLoopY(o.get()));
}

// An object already at its target gets a step of 0 ms, which goes on at the next frame; a speed of 0
// takes the default instead of an endless step (L23).
TEST_F(EffectTest, AStepOfNoLengthGoesOnAtTheNextFrameAndASpeedOfZeroTakesTheDefault) {
    auto o = object(100, 195);
    libFunction::setPosition(*o, 100, 200);
    o->y = 195;
    Effect::moveLoopYObject(o, 1, 5, 0);
    auto first = Effect::tweenMoveLoopY(o.get());
    rt.step();
    rt.step();
    auto second = Effect::tweenMoveLoopY(o.get());
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isDone());
    runTo(30 + 10 / 0.015);
    EXPECT_NEAR(o->y, 205, 1);
}

TEST_F(EffectTest, TheDriftStaysWithinItsRangeOfTheRestPoint) {
    auto o = object();
    Effect::moveLoopXYObject(o, 15, 0.05);
    for (int i = 0; i < 200; ++i) {
        rt.step();
        ASSERT_LE(std::fabs(o->x - 100), 15.001);
        ASSERT_LE(std::fabs(o->y - 200), 15.001);
    }
}

TEST_F(EffectTest, SpinAndBreathe) {
    auto spin = object();
    Effect::rotationLoop(spin, 1000, 2);
    runTo(500);
    EXPECT_NEAR(spin->rotation, 360, 15);
    Effect::rotationLoop(object(), 0); // no time: nothing to tween

    auto actor = std::make_shared<Objects::Actor<engine::Group>>();
    actor->dxScale = actor->dyScale = 2; // an actor's rest scale is its own
    rt.stage()->insert(actor);
    auto t = Effect::zoomLoopInOut(actor, 1.2, 500);
    EXPECT_EQ(t, Effect::tweenLoopInOut(actor.get()));
    EXPECT_EQ(actor->xScale, 2);
    runTo(500 + 250);
    EXPECT_NEAR(actor->xScale, 2.4, 0.05); // at the top halfway through a cycle
    runTo(500 + 500);
    EXPECT_NEAR(actor->xScale, 2, 0.05);
    Effect::stopZoomLoopInOut(actor);
    EXPECT_FALSE(Effect::tweenLoopInOut(actor.get()));
    EXPECT_EQ(actor->xScale, 2);
    EXPECT_TRUE(t->isDone());
}

TEST_F(EffectTest, TheFocusPulseActsOnlyOnTvBoxesOrWithControllerKeys) {
    auto o = object();
    rt.tweens().to(o, {.to = {{engine::Prop::X, 500}}, .time = 1000});
    Effect::zoomInOut(o);
    EXPECT_FALSE(Effect::tweenZoomInOut(o.get()));
    runTo(100);
    EXPECT_GT(o->x, 100); // its own tween untouched

    game::state().device.Platform_Name = "tvOS";
    double x = o->x;
    Effect::zoomInOut(o, "focus");
    runTo(400);
    EXPECT_EQ(o->x, x); // every other tween of the object cancelled
    EXPECT_NEAR(o->xScale, 1.1, 0.02);
    runTo(700);
    EXPECT_NEAR(o->xScale, 0.95, 0.02);
    EXPECT_EQ(Effect::tweenZoomInOut(o.get())->tag(), "focus");

    game::state().device.Platform_Name = "Linux";
    game::global().isController = true;
    auto p = object();
    Effect::zoomInOut(p);
    EXPECT_TRUE(Effect::tweenZoomInOut(p.get()));
    Effect::zoomDefault(p);
    EXPECT_FALSE(Effect::tweenZoomInOut(p.get()));
    runTo(rt.now() + 150);
    EXPECT_EQ(p->xScale, 1);
    // Removed objects are left alone.
    p->removeSelf();
    Effect::zoomInOut(p);
    Effect::zoomDefault(p);
    EXPECT_FALSE(Effect::tweenZoomInOut(p.get()));
}

// A scene's hide cancels every "tran1" tween: the default-tag loops end, a pulse with its own tag
// lives on.
TEST_F(EffectTest, AHideEndsOnlyTheLoopsOfTheDefaultTag) {
    game::global().isController = true;
    auto bob = object(), breathe = object(), pulse = object();
    Effect::moveLoopYObject(bob);
    auto loop = Effect::zoomLoopInOut(breathe);
    Effect::zoomInOut(pulse, "tran_focus");
    runTo(50);
    libFunction::removeTransition("tran1");
    EXPECT_TRUE(Effect::tweenMoveLoopY(bob.get())->isDone());
    EXPECT_TRUE(loop->isDone());
    EXPECT_FALSE(Effect::tweenZoomInOut(pulse.get())->isDone());
    runTo(1000);
    EXPECT_FALSE(Effect::tweenZoomInOut(pulse.get())->isDone());
}

} // namespace
