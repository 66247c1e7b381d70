// The countdown clock: whole seconds R and tenths T, one tick every 100 ms.
#include "libraries/libFunction/clock.h"

#include <cmath>

#include "libraries/libFunction/conversions.h"
#include "libraries/libFunction/timers.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {

// Starts no timer. The text is held weakly, so the clock does not keep a removed object alive.
CountdownClock::CountdownClock(std::weak_ptr<DisplayObject> text, int seconds, std::function<void()> onEnd,
                               std::function<void(const CountdownTick&)> onTick)
    : text_(std::move(text)), length_(seconds), remaining_(seconds), onEnd_(std::move(onEnd)),
      onTick_(std::move(onTick)) {}

void CountdownClock::showValue() {
    auto obj = text_.lock();
    if (obj && obj->isLive()) obj->fields.set("text", convertSecondsToMin(remaining_));
}

void CountdownClock::start() {
    // Cancels a timer left from an earlier start, so two never tick one clock, and clears the
    // pause flag.
    stop();
    remaining_ = length_;
    tenths_ = 0;
    showValue();
    // The game's callbacks may let go of the clock: each tick holds it while it runs.
    scope_.holdDuringCalls(weak_from_this());
    timer = rt().timers().performWithDelay(
        scope_, 100,
        [this](engine::TimerEvent& e) {
            CountdownTick tick;
            tick.count = e.count;
            // Tenths count up within a second, so the time left is 10 R - T tenths: from 3 s the
            // first tick gives R 3, T 1 (29 tenths), the tenth gives R 2, T 0.
            if (++tenths_ >= 10) {
                tenths_ = 0;
                --remaining_;
                tick.increase = true;
            }
            tick.seconds = remaining_;
            tick.star = tenths_;
            showValue();
            if (onTick_) onTick_(tick);
            // Reads the field again after onTick, so time added there keeps the clock going.
            if (remaining_ <= 0) {
                // Stops before onEnd, so a start() made inside onEnd keeps its new timer.
                stop();
                if (onEnd_) onEnd_();
            }
        },
        0);
}

void CountdownClock::pause() {
    if (isPause) return;
    isPause = true;
    pauseTimer(timer);
}

void CountdownClock::resume() {
    if (!isPause) return;
    isPause = false;
    resumeTimer(timer);
}

void CountdownClock::stop() {
    isPause = false;
    timer = removeTimer(timer);
}

void CountdownClock::addValue(double seconds) {
    // Remaining time in tenths: 10 R - T.
    long left = 10L * remaining_ - tenths_ + std::lround(seconds * 10);
    // Time cannot go below zero; reaching it here does not call onEnd, which is left to the next
    // tick.
    if (left < 0) left = 0;
    // Rounds up to whole seconds and puts the excess in the tenths: R 5, T 3 plus 1.5 s is 62
    // tenths, giving R 7, T 8.
    remaining_ = static_cast<int>((left + 9) / 10);
    tenths_ = static_cast<int>(10L * remaining_ - left);
    if (remaining_ > length_) remaining_ = length_;
    showValue();
}

void CountdownClock::setValue(double seconds, double tenths) {
    remaining_ = static_cast<int>(seconds);
    tenths_ = static_cast<int>(tenths);
    if (remaining_ < 0) remaining_ = 0;
    if (remaining_ > length_) remaining_ = length_;
    showValue();
}

void CountdownClock::setSeconds(double seconds) {
    int n = static_cast<int>(std::lround(seconds));
    if (n == length_) return;
    int old = length_;
    length_ = n;
    // Keeps the share of time left: 60 to 90 with 20 remaining adds 30 * 20 / 60 = 10. The new
    // length is stored first because addValue caps against it; an old length of 0 has no share to
    // scale.
    if (old != 0) addValue(static_cast<double>(n - old) * remaining_ / old);
}

CountdownPtr countdownClock(const ObjectPtr& text, double seconds, std::function<void()> onEnd,
                            std::function<void(const CountdownTick&)> onTick) {
    auto clock = std::make_shared<CountdownClock>(text, static_cast<int>(std::lround(seconds)),
                                                  std::move(onEnd), std::move(onTick));
    // Shows the full time at once; counting waits for start().
    clock->setValue(clock->getSeconds());
    return clock;
}

} // namespace libFunction
