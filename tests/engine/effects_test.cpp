#include <gtest/gtest.h>

#include "engine/effects/effects.h"

using namespace engine;

namespace {

struct ScreenEffectsTest : ::testing::Test {
    Runtime rt;
    ScreenEffects& fx = rt.service<ScreenEffects>();
    std::shared_ptr<Rect> button = std::make_shared<Rect>(200, 200);
    int buttonTouches = 0, globalTouches = 0;
    void SetUp() override {
        button->x = 640, button->y = 360;
        button->addEventListener("touch",
                                 [this](Event& e) { return buttonTouches += e.phase == "began", true; });
        rt.stage()->insert(button);
        rt.addEventListener("touch", [this](Event& e) { return globalTouches += e.phase == "began", true; });
    }
    void tap(double x, double y) {
        rt.input().touch("began", x, y);
        rt.input().touch("ended", x, y);
    }
};

} // namespace

TEST_F(ScreenEffectsTest, FadeOutSwallowsTouchesRunsItsActionAndComesBack) {
    int done = 0;
    double alphaAtDone = -1;
    fx.fadeOut([&] { ++done, alphaAtDone = fx.coverAlpha(); });
    rt.advance(250);
    tap(640, 360);
    tap(10, 10);
    EXPECT_EQ(buttonTouches, 0);
    EXPECT_EQ(globalTouches, 0);
    EXPECT_EQ(done, 0);
    EXPECT_GT(fx.coverAlpha(), 0.3);
    EXPECT_LT(fx.coverAlpha(), 0.7);
    rt.advance(270);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(alphaAtDone, 1);
    // The black goes away again by itself and touches reach the game once it has.
    rt.advance(600);
    EXPECT_FALSE(fx.isCovering());
    tap(640, 360);
    EXPECT_EQ(buttonTouches, 1);
    EXPECT_EQ(done, 1);
}

TEST_F(ScreenEffectsTest, FadeInStartedByTheActionTakesOverFromFullBlack) {
    int in = 0;
    fx.fadeOut([&] { fx.fadeIn([&] { ++in; }); });
    rt.advance(520);
    EXPECT_GT(fx.coverAlpha(), 0.9);
    rt.advance(250);
    EXPECT_GT(fx.coverAlpha(), 0.3);
    tap(640, 360);
    EXPECT_EQ(buttonTouches, 0);
    rt.advance(300);
    EXPECT_EQ(in, 1);
    EXPECT_FALSE(fx.isCovering());
    tap(640, 360);
    EXPECT_EQ(buttonTouches, 1);
}

TEST_F(ScreenEffectsTest, CoverLiesAboveEverythingInTheTopLayer) {
    auto card = std::make_shared<Rect>(100, 100);
    rt.topLayer()->insert(card);
    fx.fadeOut();
    EXPECT_EQ(rt.topLayer()->children().back()->name, "screenFade");
}

TEST_F(ScreenEffectsTest, ShakeSwingsBothWaysAndPutsTheObjectBack) {
    button->x = 100, button->y = 50, button->rotation = 5;
    fx.shake(button);
    double minX = 1e9, maxX = -1e9, maxRot = 0;
    for (int i = 0; i < 20; ++i) {
        rt.step();
        minX = std::min(minX, button->x), maxX = std::max(maxX, button->x);
        maxRot = std::max(maxRot, std::abs(button->rotation - 5));
    }
    EXPECT_NEAR(maxX, 115, 3);
    EXPECT_NEAR(minX, 85, 3);
    EXPECT_LE(maxRot, 0.3 + 1e-9);
    EXPECT_FALSE(fx.isShaking(button.get()));
    EXPECT_DOUBLE_EQ(button->x, 100);
    EXPECT_DOUBLE_EQ(button->y, 50);
    EXPECT_DOUBLE_EQ(button->rotation, 5);
}

TEST_F(ScreenEffectsTest, ShakingAgainRestartsFromTheRestPlaceAndRemovalEndsIt) {
    button->x = 100;
    fx.shake(button);
    rt.advance(50);
    fx.shake(button); // from the rest place, not from where the first shake had got to
    rt.advance(400);
    EXPECT_DOUBLE_EQ(button->x, 100);
    fx.shake(button);
    rt.step();
    button->removeSelf();
    EXPECT_FALSE(fx.isShaking(button.get()));
    rt.advance(300);
}
