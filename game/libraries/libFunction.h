#pragma once
// The game's general-purpose helpers: tearing down timers and animations in one statement, the
// shared timer list, display-object checks, listeners added once per event name, the rest pose,
// the scale factors, and (libFunction_more.cpp, libFunction_net.cpp) colours, tweens along
// points, countdown clocks, image paths and the network request wrapper.
//
// Every cancel and remove helper accepts nothing and then does nothing; those that take a handle
// give back an empty one, so the caller clears its field in the same statement:
//     timer = libFunction::removeTimer(timer);
#include <functional>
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

// Display objects. removeObject removes a live object and gives back null; anything else comes
// back unchanged.
ObjectPtr removeObject(const ObjectPtr& obj);
bool objectIsExist(const ObjectPtr& obj);
engine::Point getGlovalXY(const DisplayObject& obj); // centre of its screen bounds
bool posisionInObject(engine::Point p, const DisplayObject& obj, double margin = 0);
bool hasCollided(const ObjectPtr& a, const ObjectPtr& b);
// A new image of the file in the old one's place (same parent depth, position, anchor, scale).
std::shared_ptr<engine::Image> setImage(const ObjectPtr& old, const std::string& file);

// Listeners that an object carries at most once per event name. The handler gets the object first.
using ObjectHandler = std::function<bool(DisplayObject&, engine::Event&)>;
void addEventListener(const std::string& eventName, const ObjectPtr& obj, ObjectHandler handler);
void removeEventListener(const std::string& eventName, const ObjectPtr& obj);
bool hasListenerField(const std::string& eventName, const DisplayObject& obj);

// The rest pose: dx, dy, dxScale, dyScale kept in the object's fields. addSet records the current
// pose; setPosition and setScale set the pose (a missing value keeps the current one) and apply it.
void addSet(const ObjectPtr& obj);
void setPosition(DisplayObject& obj, std::optional<double> x = std::nullopt,
                 std::optional<double> y = std::nullopt);
void setScale(DisplayObject& obj, std::optional<double> sx = std::nullopt,
              std::optional<double> sy = std::nullopt);

// Scale factors from the horizontal and vertical content scales: each divided by the larger one,
// and the distortion 1 minus the smaller factor.
struct ScaleFactors {
    double dxScale = 1, dyScale = 1, dScale = 0;
};
ScaleFactors getScale(double contentScaleX, double contentScaleY);
// From the running window's content scales (1, 1 with no window).
ScaleFactors getScale();

} // namespace libFunction
