/*
 * Computes scroll positions, fling speeds, zoom steps and bar geometry as plain arithmetic. A
 * touch runs through takeFocus(), then drag(), which calls follow() on locked axes, while
 * trackVelocity() measures the speed once a frame. release() turns that speed into momentum, and
 * momentumStep() spends it until it dies out or meets an edge. These steps share the axis's
 * position and velocity, so the caller must bring the position up to date before them; the zoom
 * and bar functions keep no state.
 */
#include "libraries/scrollView/motion.h"

#include <algorithm>
#include <cmath>

namespace scrollView {

// A view of 100 with content of 300 gives start -50 and end -250; content of 80 gives -50 for
// both.
Limits limitsFor(double viewLength, double contentLength) {
    double start = -viewLength / 2;
    return {start, contentLength > viewLength ? start + (viewLength - contentLength) : start};
}

// View 100, content 300 and anchor 0.5 give -50 - 200 * 0.5 = -150, the content centred.
double homePosition(double viewLength, double contentLength, double anchor) {
    return -viewLength / 2 + (viewLength - contentLength) * anchor;
}

void Axis::setContentLength(double length) {
    content_ = length;
}

bool Axis::pastLimit() const {
    Limits l = limits();
    return position > l.start || position < l.end;
}

// limitsFor() never puts end above start, so the bounds stay in order as long as widen is not
// negative. Limits -250 to -50 widened by 30 allow -280 to -20.
double Axis::clamp(double value, double widen) const {
    Limits l = limits();
    return std::clamp(value, l.end - widen, l.start + widen);
}

void Axis::takeFocus(double finger, double now) {
    lastFinger_ = finger;
    fingerStep_ = 0;
    velocity = 0;
    // Measured from where the content stands, so the first frame sees only real movement.
    prevPosition_ = position;
    prevTime_ = now;
    momentum = false;
    tracking = true;
}

// The finger is recorded even when the axis cannot scroll. With the start limit at -50, content at
// -50 takes a step of 20 in full and reaches -30; now past the limit, the next 20 moves it only 5,
// to -25.
void Axis::follow(double finger) {
    double step = finger - lastFinger_;
    lastFinger_ = finger;
    fingerStep_ = step;
    if (!options_.scrollable) return;
    double moved = position + (pastLimit() ? step / 4 : step);
    if (options_.distanceLimit) {
        double held = clamp(moved, *options_.distanceLimit);
        // Held by the pull limit, the finger's step counts as none, so trackVelocity() clears the
        // speed.
        if (held != moved) fingerStep_ = 0;
        moved = held;
    }
    position = moved;
}

void Axis::trackVelocity(double now) {
    if (!tracking) return;
    double dt = now - prevTime_;
    // Two calls at the same time would divide by zero.
    if (dt <= 0) return;
    double moved = position - prevPosition_;
    // 16 pixels in 16 ms give 1; 160 pixels give 10, cut to the default maximum of 5. A frame
    // without movement keeps the last speed unless the finger's last step was zero.
    if (moved != 0) velocity = std::clamp(moved / dt, -options_.maxVelocity, options_.maxVelocity);
    if (fingerStep_ == 0) velocity = 0;
    prevPosition_ = position;
    prevTime_ = now;
}

bool Axis::release(double now, double heldSince) {
    tracking = false;
    bool starts = locked && options_.scrollable;
    if (starts) {
        // Momentum starts even when the speed is then cleared, because momentumStep() is what
        // finds content past an edge and asks for the spring back.
        momentum = true;
        lastMomentumTime_ = now;
    }
    if (now - heldSince > kFlingHoldMs) velocity = 0;
    locked = false;
    return starts;
}

MomentumEvents Axis::momentumStep(double now) {
    MomentumEvents events;
    if (!momentum || !options_.scrollable) return events;
    const double f = options_.friction, max = options_.maxVelocity;
    // Friction applies per call, whatever time has passed. A speed of 0.4 falls to 0.392, then,
    // being below 1 and below 0.5, twice more to about 0.376.
    velocity *= f;
    // Slow fling tails die faster.
    for (double below : {1.0, 0.5, 0.3})
        if (std::fabs(velocity) < below) velocity *= f;
    velocity = std::clamp(velocity, -max, max);
    double dt = now - lastMomentumTime_;
    lastMomentumTime_ = now;

    if (std::fabs(velocity) < 0.1) {
        velocity = 0;
        momentum = false;
        events.stopped = true;
    }
    // The edge is tested before the move, so a step may carry the content past it and the next
    // step reports it. A fling that has just died out is tested too.
    Limits l = limits();
    if (position > l.start || position < l.end) {
        bool atStart = position > l.start;
        velocity = 0;
        momentum = false;
        events.edgeAtStart = atStart;
        events.springBackTo = atStart ? l.start : l.end;
    }
    position += velocity * dt;
    if (options_.distanceLimit) {
        double held = clamp(position, *options_.distanceLimit);
        if (held != position) {
            events.edgeAtStart = held < position;
            position = held;
            velocity = 0;
            momentum = false;
        }
    }
    return events;
}

void Axis::stop() {
    momentum = false;
    tracking = false;
    velocity = 0;
}

// keepFinger() runs until an axis locks, so the content does not jump by the whole threshold. From
// a start at 100 with the finger last at 118, a move to 123 locks the axis and shifts the content
// by 5.
bool drag(Axis& x, Axis& y, double fingerX, double fingerY, double startX, double startY, bool oneDirection) {
    const double t = Axis::kLockThreshold;
    bool lockedNow = false;
    auto lockAndFollow = [&](Axis& axis, double finger) {
        axis.locked = true;
        lockedNow = true;
        axis.follow(finger);
    };
    if (oneDirection) {
        if (x.locked) {
            x.follow(fingerX);
        } else if (y.locked) {
            y.follow(fingerY);
        } else if (std::fabs(fingerX - startX) > t) {
            lockAndFollow(x, fingerX);
        } else if (std::fabs(fingerY - startY) > t) {
            lockAndFollow(y, fingerY);
        } else {
            x.keepFinger(fingerX);
            y.keepFinger(fingerY);
        }
        return lockedNow;
    }
    auto byItself = [&](Axis& axis, double finger, double start) {
        if (axis.locked)
            axis.follow(finger);
        else if (std::fabs(finger - start) > t)
            lockAndFollow(axis, finger);
        else
            axis.keepFinger(finger);
    };
    byItself(x, fingerX, startX);
    byItself(y, fingerY, startY);
    return lockedNow;
}

// Distances 60 from 50 and 44 from 40 give 1.2 and 1.1, so the factor is 1.15.
std::optional<double> zoomFactor(const std::vector<FingerDistance>& fingers) {
    double sum = 0;
    int counted = 0;
    for (const auto& f : fingers) {
        if (f.previous == 0) continue;
        sum += f.distance / f.previous;
        ++counted;
    }
    if (counted == 0) return std::nullopt;
    return sum / counted;
}

// From position -50, with the centre moving from 0 to 10 and a factor of 2, the content first
// shifts to -40 and then lands at 10 - 50 * 2 = -90.
double zoomAbout(double position, double centre, std::optional<double> previousCentre, double factor,
                 bool limited) {
    if (limited || !previousCentre) return position;
    position += centre - *previousCentre;
    return centre + (position - centre) * factor;
}

// View 480 and content 1920 give 100. The upper bound is applied last, so a view shorter than 50
// gets a bar of its own length.
double barLength(double viewLength, double contentLength) {
    double length = contentLength > 0 ? 400 * viewLength / contentLength : 400 * viewLength;
    return std::min(std::max(length, 50.0), viewLength);
}

// With view 480, content 1920 and bar 100, the centre runs from -190 to 190. Position -960 has
// scrolled 720 of the spare 1440, so t is 190 and the centre is 0.
double barCentre(double viewLength, double contentLength, double barLength, double position) {
    double top = -viewLength / 2 + barLength / 2, bottom = viewLength / 2 - barLength / 2;
    double spare = contentLength - viewLength;
    if (spare <= 0) return top;
    // How far the content has scrolled from its start, measured from the start edge, so content pulled
    // past the start (however far) keeps the bar at its start.
    double t = (-position - viewLength / 2) * (viewLength - barLength) / spare;
    if (t < 0) return top;
    return std::clamp(top + t, top, std::max(top, bottom));
}

} // namespace scrollView
