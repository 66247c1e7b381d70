#include "engine/timer/timer.h"

#include <algorithm>

namespace engine {

bool Timer::pause() {
    if (state_ != TimerState::Running || !owner_) return false;
    left_ = std::max(0.0, due_ - owner_->now_);
    state_ = TimerState::Paused;
    return true;
}

bool Timer::resume() {
    if (state_ != TimerState::Paused || !owner_) return false;
    due_ = owner_->now_ + left_;
    state_ = TimerState::Running;
    return true;
}

void Timer::cancel() {
    if (state_ == TimerState::Running || state_ == TimerState::Paused) state_ = TimerState::Cancelled;
    fn_ = nullptr; // drop what the callback captured at once
}

TimerPtr TimerManager::performWithDelay(double delayMs, std::function<void(TimerEvent&)> fn, int iterations) {
    auto t = std::make_shared<Timer>();
    t->owner_ = this;
    t->fn_ = std::move(fn);
    t->delay_ = std::max(0.0, delayMs);
    t->iterations_ = iterations <= 0 ? 0 : iterations;
    t->due_ = now_ + t->delay_;
    t->born_ = now_;
    t->scene_ = stamp_;
    t->order_ = nextOrder_++;
    timers_.push_back(t);
    return t;
}

TimerPtr TimerManager::performWithDelay(Scope& owner, double delayMs, std::function<void(TimerEvent&)> fn,
                                        int iterations) {
    TimerPtr t = performWithDelay(delayMs, owner.wrap(std::move(fn)), iterations);
    // A timer needs nothing of its manager to be cancelled, so the manager may be gone by then.
    owner.own(t, [raw = t.get()] { raw->cancel(); });
    return t;
}

void TimerManager::cancelAll() {
    for (auto& t : timers_)
        t->cancel();
}

void TimerManager::pauseAll() {
    for (auto& t : timers_)
        t->pause();
}

void TimerManager::resumeAll() {
    for (auto& t : timers_)
        t->resume();
}

size_t TimerManager::activeCount() const {
    return std::count_if(timers_.begin(), timers_.end(), [](const TimerPtr& t) { return !t->isDone(); });
}

void TimerManager::update(double nowMs) {
    now_ = nowMs;
    // Fire in due order across timers, so catch-up firings interleave as real time would.
    // A timer made during this update waits for the next frame (its order is past the snapshot).
    unsigned long limitOrder = nextOrder_;
    for (;;) {
        TimerPtr next;
        for (auto& t : timers_) {
            if (t->state_ != TimerState::Running || t->order_ >= limitOrder || t->due_ > now_ ||
                t->born_ >= now_)
                continue;
            if (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_))
                next = t;
        }
        if (!next) break;
        ++next->count_;
        bool last = next->iterations_ != 0 && next->count_ >= next->iterations_;
        // A 0 ms repeating timer fires once a frame; others catch up.
        next->due_ = next->delay_ > 0 ? next->due_ + next->delay_ : now_ + 1e-9;
        if (last) next->state_ = TimerState::Expired;
        TimerEvent ev{next->count_, now_};
        auto fn = next->fn_; // keep the callable alive even if the callback cancels its own timer
        if (last) next->fn_ = nullptr;
        if (fn) fn(ev);
    }
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const TimerPtr& t) { return t->isDone(); }),
        timers_.end());
}

} // namespace engine
