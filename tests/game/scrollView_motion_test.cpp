#include "libraries/scrollView/motion.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace scrollView;

constexpr double kFrame = 1000.0 / 60.0;

Axis tallAxis(double contentLength = 7200) {
    Axis axis({.viewLength = 720});
    axis.setContentLength(contentLength);
    return axis;
}

TEST(ScrollMotion, LimitsAndHome) {
    EXPECT_EQ(limitsFor(720, 1440).start, -360);
    EXPECT_EQ(limitsFor(720, 1440).end, -1080);
    EXPECT_EQ(limitsFor(720, 300).end, -360);      // shorter content rests only at the start
    EXPECT_EQ(homePosition(1280, 640, 0.5), -320); // centred
    EXPECT_EQ(homePosition(1280, 640, 0), -640);
}

TEST(ScrollMotion, AFlingSlowsFasterAsItDiesAndStopsOnce) {
    Axis axis = tallAxis();
    axis.position = -3000;
    axis.locked = true;
    axis.velocity = 3;
    double now = 1000;
    ASSERT_TRUE(axis.release(now, now - 100));
    int stops = 0, frames = 0, lastPower = 1;
    while (axis.momentum && frames < 10000) {
        double before = axis.velocity, position = axis.position;
        auto events = axis.momentumStep(now += kFrame);
        ++frames;
        stops += events.stopped;
        EXPECT_FALSE(events.edgeAtStart.has_value());
        if (events.stopped) {
            EXPECT_EQ(axis.velocity, 0);
            EXPECT_EQ(axis.position, position);
            break;
        }
        int power = static_cast<int>(std::lround(std::log(axis.velocity / before) / std::log(0.98)));
        EXPECT_NEAR(axis.velocity / before, std::pow(0.98, power), 1e-12);
        int expected =
            1 + (before * 0.98 < 1) + (before * std::pow(0.98, 2) < 0.5) + (before * std::pow(0.98, 3) < 0.3);
        EXPECT_EQ(power, expected) << "at velocity " << before;
        EXPECT_GE(power, lastPower);
        lastPower = power;
        EXPECT_NEAR(axis.position - position, axis.velocity * kFrame, 1e-9);
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(lastPower, 4);
    EXPECT_FALSE(axis.momentum);
    EXPECT_EQ(axis.momentumStep(now += kFrame).stopped, false); // nothing more once stopped
}

TEST(ScrollMotion, RubberBandAndPullLimit) {
    Axis axis = tallAxis(1440);
    axis.position = -360;
    axis.takeFocus(100, 0);
    axis.locked = true;
    axis.follow(140); // at the edge, not yet past it: the whole step
    EXPECT_EQ(axis.position, -320);
    axis.follow(180); // past the edge: a quarter
    EXPECT_EQ(axis.position, -310);

    Axis limited = tallAxis(1440);
    limited.options().distanceLimit = 100;
    limited.position = -360;
    limited.takeFocus(0, 0);
    for (double finger = 0; finger <= 2000; finger += 50)
        limited.follow(finger);
    EXPECT_EQ(limited.position, -260);
    limited.follow(2100); // a step cut by the limit counts as no step
    limited.trackVelocity(kFrame);
    EXPECT_EQ(limited.velocity, 0);
}

TEST(ScrollMotion, HeldTooLongNoFlingButSpringsBack) {
    Axis axis = tallAxis(1440);
    axis.position = -360;
    axis.takeFocus(0, 0);
    axis.locked = true;
    double now = 0;
    for (double finger = 10; finger <= 300; finger += 10) {
        axis.follow(finger);
        axis.trackVelocity(now += kFrame);
    }
    EXPECT_GT(axis.velocity, 0);
    ASSERT_TRUE(axis.release(600, 0)); // held 600 ms
    EXPECT_EQ(axis.velocity, 0);
    auto events = axis.momentumStep(600 + kFrame);
    EXPECT_TRUE(events.stopped);
    ASSERT_TRUE(events.edgeAtStart.has_value());
    EXPECT_TRUE(*events.edgeAtStart);
    EXPECT_EQ(events.springBackTo, -360);
}

TEST(ScrollMotion, VelocityIsMeasuredFromWhereTheContentStood) {
    Axis axis = tallAxis();
    axis.position = -2000; // scrolled well away from 0
    axis.takeFocus(0, 0);
    axis.locked = true;
    axis.follow(5);
    axis.trackVelocity(kFrame);
    EXPECT_NEAR(axis.velocity, 5 / kFrame, 1e-12); // not a jump from position 0
    axis.trackVelocity(kFrame);                    // no time has passed: the sample is skipped
    EXPECT_NEAR(axis.velocity, 5 / kFrame, 1e-12);
    axis.trackVelocity(2 * kFrame); // the finger stopped without a move: the velocity stays
    EXPECT_NEAR(axis.velocity, 5 / kFrame, 1e-12);
    axis.follow(5); // a move with no movement on this axis
    axis.trackVelocity(3 * kFrame);
    EXPECT_EQ(axis.velocity, 0);
    axis.follow(500); // far too fast: held at the speed limit
    axis.trackVelocity(4 * kFrame);
    EXPECT_EQ(axis.velocity, 5);
}

TEST(ScrollMotion, OneDirectionLocksTheFirstAxisPastTheThreshold) {
    Axis x({.viewLength = 1280}), y({.viewLength = 720});
    x.setContentLength(5000);
    y.setContentLength(5000);
    x.position = -2000;
    y.position = -2000;
    x.takeFocus(0, 0);
    y.takeFocus(0, 0);
    EXPECT_FALSE(drag(x, y, 10, 15, 0, 0, true));
    EXPECT_TRUE(drag(x, y, 25, 25, 0, 0, true)); // both pass at once: x wins
    EXPECT_TRUE(x.locked);
    EXPECT_FALSE(y.locked);
    EXPECT_EQ(x.position, -2000 + 15); // from the last finger position: no jump by the threshold
    drag(x, y, 30, 200, 0, 0, true);
    EXPECT_EQ(y.position, -2000);
    EXPECT_EQ(x.position, -2000 + 20);

    Axis a({.viewLength = 1280}), b({.viewLength = 720});
    a.setContentLength(5000);
    b.setContentLength(5000);
    a.takeFocus(0, 0);
    b.takeFocus(0, 0);
    drag(a, b, 25, 25, 0, 0, false); // each axis by itself
    EXPECT_TRUE(a.locked);
    EXPECT_TRUE(b.locked);
}

TEST(ScrollMotion, ZoomAndBars) {
    EXPECT_EQ(zoomFactor({{200, 100}, {300, 100}}), 2.5);
    EXPECT_EQ(zoomFactor({{200, 0}, {300, 100}}), 3); // a finger on the centre is left out
    EXPECT_EQ(zoomFactor({{200, 0}}), std::nullopt);
    // Zoom about the fingers' centre: the point under the centre stays under it.
    EXPECT_EQ(zoomAbout(-600, 100, 100, 2, false), 100 + (-700) * 2);
    EXPECT_EQ(zoomAbout(-600, 110, 100, 1, false), -590); // pans with the centre
    EXPECT_EQ(zoomAbout(-600, 110, 100, 2, true), -600);
    EXPECT_EQ(zoomAbout(-600, 110, std::nullopt, 2, false), -600);

    EXPECT_EQ(barLength(720, 1440), 200);
    EXPECT_EQ(barLength(720, 100000), 50);
    EXPECT_EQ(barLength(300, 300), 300); // never longer than the view
    EXPECT_EQ(barLength(720, 0), 720);
    EXPECT_EQ(barCentre(720, 1440, 200, -360), -260); // at the start
    EXPECT_EQ(barCentre(720, 1440, 200, -1080), 260); // at the end
    EXPECT_EQ(barCentre(720, 1440, 200, -720), 0);    // half way
    EXPECT_EQ(barCentre(720, 1440, 200, 400), -260);  // pulled far past the start
    EXPECT_EQ(barCentre(720, 1440, 200, -5000), 260); // far past the end
    EXPECT_EQ(barCentre(720, 500, 200, -360), -260);  // nothing to scroll
}

} // namespace
