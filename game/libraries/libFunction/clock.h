#pragma once
// A countdown clock shown in a text object.
#include <functional>
#include <memory>

#include "engine/runtime/runtime.h"

namespace libFunction {

using engine::DisplayObject;
using engine::ObjectPtr;
using engine::TimerPtr;

// A clock counting down whole seconds in tenths.
struct CountdownTick {
    int count = 0;
    int seconds = 0;
    bool increase = false;
    int star = 0;
};
class CountdownClock : public std::enable_shared_from_this<CountdownClock> {
  public:
    CountdownClock(std::weak_ptr<DisplayObject> text, int seconds, std::function<void()> onEnd,
                   std::function<void(const CountdownTick&)> onTick);
    void start();
    void pause();
    void resume();
    void stop();
    void addValue(double seconds);
    void setValue(double seconds, double tenths = 0);
    void setSeconds(double seconds);
    int getValue() const { return remaining_; }
    int getStar() const { return tenths_; }
    int getSeconds() const { return length_; }
    bool isPause = false;
    TimerPtr timer;

  private:
    void showValue();
    std::weak_ptr<DisplayObject> text_;
    int length_, remaining_, tenths_ = 0;
    std::function<void()> onEnd_;
    std::function<void(const CountdownTick&)> onTick_;
    engine::Scope scope_; // its ticking ends with the clock
};
using CountdownPtr = std::shared_ptr<CountdownClock>;
// The text object, when live, shows the remaining time at once.
CountdownPtr countdownClock(const ObjectPtr& text, double seconds, std::function<void()> onEnd = nullptr,
                            std::function<void(const CountdownTick&)> onTick = nullptr);

} // namespace libFunction
