#pragma once
// Tearing down timers and animations in one statement, and the shared timer list.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/runtime/runtime.h"

namespace libFunction {

using engine::DisplayObject;
using engine::ObjectPtr;
using engine::TimerPtr;
using engine::TweenPtr;

// Timers held at consecutive positions and under names. Scenes put their timers in the shared one
// (global.timer); every scene's hide cancels it whole and starts a new empty one.
class TimerList {
  public:
    // Appends after the last position; returns the timer.
    TimerPtr add(TimerPtr t);
    // Stores under a name, in place of what the name held (the old timer is not cancelled).
    void set(const std::string& name, TimerPtr t);
    TimerPtr get(const std::string& name) const;
    TimerPtr at(size_t position) const; // 1-based, like the positions the game writes
    size_t size() const { return indexed_.size(); }
    size_t namedCount() const { return named_.size(); }
    bool empty() const { return indexed_.empty() && named_.empty(); }
    // Every entry, positions first.
    std::vector<TimerPtr> all() const;

  private:
    std::vector<TimerPtr> indexed_;
    std::map<std::string, TimerPtr> named_;
};

// Timers.
TimerPtr removeTimer(const TimerPtr& t);
void pauseTimer(const TimerPtr& t);  // only a running timer
void resumeTimer(const TimerPtr& t); // only a paused one
TimerList removeArrayTimer(const TimerList& list);
void pauseArrayTimer(const TimerList& list);
void resumeArrayTimer(const TimerList& list);

// Animations, addressed by handle, by the object they animate or by tag. An empty tag or a null
// handle or object does nothing (never "everything").
TweenPtr removeTransition(const TweenPtr& t);
void removeTransition(const DisplayObject* obj);
void removeTransition(const std::string& tag);
void pauseTransition(const TweenPtr& t);
void pauseTransition(const DisplayObject* obj);
void pauseTransition(const std::string& tag);
void resumeTransition(const TweenPtr& t);
void resumeTransition(const DisplayObject* obj);
void resumeTransition(const std::string& tag);
inline void removeTransition(const ObjectPtr& o) {
    removeTransition(o.get());
}
inline void pauseTransition(const ObjectPtr& o) {
    pauseTransition(o.get());
}
inline void resumeTransition(const ObjectPtr& o) {
    resumeTransition(o.get());
}
inline void removeTransition(const char* tag) {
    removeTransition(std::string(tag));
}
inline void pauseTransition(const char* tag) {
    pauseTransition(std::string(tag));
}
inline void resumeTransition(const char* tag) {
    resumeTransition(std::string(tag));
}

using TransitionTarget = std::variant<TweenPtr, std::weak_ptr<DisplayObject>, std::string>;
using TransitionList = std::vector<TransitionTarget>;
TransitionList removeArrayTransition(const TransitionList& list);
void pauseArrayTransition(const TransitionList& list);
void resumeArrayTransition(const TransitionList& list);

} // namespace libFunction
