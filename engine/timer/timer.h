#pragma once
// Timers over engine time. They fire at frame boundaries; a timer whose delay is shorter than the
// time that passed fires as many times as fit, each firing seeing its own count. A 0 ms timer fires
// on the next frame, never inside the call that made it. Cancelling any timer, all of them
// included, from inside a timer callback is safe. A timer made with an owner's scope is cancelled
// when that scope ends (see core/scope.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scope.h"

namespace engine {

enum class TimerState { Running, Paused, Expired, Cancelled };

struct TimerEvent {
    int count = 0;   // 1 for the first firing
    double time = 0; // engine time of the firing (ms)
};

class Timer {
  public:
    TimerState state() const { return state_; }
    bool isRunning() const { return state_ == TimerState::Running; }
    bool isPaused() const { return state_ == TimerState::Paused; }
    bool isDone() const { return state_ == TimerState::Expired || state_ == TimerState::Cancelled; }
    int count() const { return count_; }
    double delay() const { return delay_; }
    int iterations() const { return iterations_; }
    // The scene that was being built when the timer was made ("" otherwise).
    const std::string& bornInScene() const { return scene_; }
    // Pausing keeps the time left; resuming counts it down again. Both return whether they acted.
    bool pause();
    bool resume();
    void cancel();

  private:
    friend class TimerManager;
    class TimerManager* owner_ = nullptr;
    std::function<void(TimerEvent&)> fn_;
    double delay_ = 0, due_ = 0, left_ = 0, born_ = 0;
    int iterations_ = 1; // <= 0: forever
    int count_ = 0;
    TimerState state_ = TimerState::Running;
    unsigned long order_ = 0;
    std::string scene_;
};
using TimerPtr = std::shared_ptr<Timer>;

class TimerManager {
  public:
    // iterations 0 or -1 mean forever; a negative delay counts as 0.
    TimerPtr performWithDelay(double delayMs, std::function<void(TimerEvent&)> fn, int iterations = 1);
    TimerPtr performWithDelay(double delayMs, std::function<void()> fn, int iterations = 1) {
        return performWithDelay(
            delayMs, [f = std::move(fn)](TimerEvent&) { f(); }, iterations);
    }
    // The same, owned by owner: cancelled when it ends, the callback never running after that.
    TimerPtr performWithDelay(Scope& owner, double delayMs, std::function<void(TimerEvent&)> fn,
                              int iterations = 1);
    TimerPtr performWithDelay(Scope& owner, double delayMs, std::function<void()> fn, int iterations = 1) {
        return performWithDelay(
            owner, delayMs, [f = std::move(fn)](TimerEvent&) { f(); }, iterations);
    }
    void cancelAll();
    void pauseAll();
    void resumeAll();
    size_t activeCount() const;
    // Fires everything due by nowMs. Called by the runtime once a frame.
    void update(double nowMs);
    double now() const { return now_; }
    void setNow(double nowMs) { now_ = nowMs; }
    // Timers made from now on remember this scene name (set while a scene is being built).
    void setSceneStamp(std::string name) { stamp_ = std::move(name); }

  private:
    friend class Timer;
    std::vector<TimerPtr> timers_;
    double now_ = 0;
    unsigned long nextOrder_ = 0;
    std::string stamp_;
};

} // namespace engine
