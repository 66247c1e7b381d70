#pragma once
// Value animations of display-object properties over engine time. onComplete runs after the
// final values are applied and may start or cancel tweens and timers. A 0 ms tween completes on
// the next frame. Removing an object cancels its tweens (without onCancel: the object is gone). A
// tween made with an owner's scope is cancelled the same quiet way when that scope ends, and none
// of its callbacks runs after that (see core/scope.h).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/tween/easing.h"

namespace engine {

struct TweenTarget {
    Prop prop;
    double value;
};

struct TweenOptions {
    std::vector<TweenTarget> to; // the values to reach (or, with from, to start at)
    double time = 500;           // ms for one iteration
    double delay = 0;            // ms before the start
    int iterations = 1;          // 0 or -1: forever; each iteration restarts from the start values
    Easing easing = easing::linear;
    bool from = false;           // start at the given values and go to the current ones
    bool continuousLoop = false; // iterations alternate direction (there and back)
    std::string tag;
    std::function<void(DisplayObject&)> onStart, onComplete, onCancel, onRepeat;
};

enum class TweenState { Waiting, Running, Paused, Completed, Cancelled };

class Tween {
  public:
    TweenState state() const { return state_; }
    bool isDone() const { return state_ == TweenState::Completed || state_ == TweenState::Cancelled; }
    const std::string& tag() const { return opt_.tag; }
    std::shared_ptr<DisplayObject> target() const { return target_.lock(); }
    // The scene that was being built when the tween was made ("" otherwise).
    const std::string& bornInScene() const { return scene_; }

  private:
    friend class TweenManager;
    std::weak_ptr<DisplayObject> target_;
    const DisplayObject* rawTarget_ = nullptr; // identity for cancel-by-object after the object died
    TweenOptions opt_;
    std::vector<double> start_, end_;
    double born_ = 0;  // engine time of creation: nothing moves in that frame
    double begin_ = 0; // engine time at which the current iteration started (after delay)
    double pausedAt_ = 0;
    TweenState state_ = TweenState::Waiting, stateBeforePause_ = TweenState::Waiting;
    int iteration_ = 0;
    bool started_ = false;
    std::string scene_;
};
using TweenPtr = std::shared_ptr<Tween>;

class TweenManager {
  public:
    // An object that gets a tween takes this host when it has none, so its removal drops the tween.
    explicit TweenManager(std::weak_ptr<DisplayHost> host = {}) : host_(std::move(host)) {}

    TweenPtr to(const ObjectPtr& obj, TweenOptions opt);
    TweenPtr from(const ObjectPtr& obj, TweenOptions opt) {
        opt.from = true;
        return to(obj, std::move(opt));
    }
    // The same, owned by owner.
    TweenPtr to(Scope& owner, const ObjectPtr& obj, TweenOptions opt);
    TweenPtr from(Scope& owner, const ObjectPtr& obj, TweenOptions opt) {
        opt.from = true;
        return to(owner, obj, std::move(opt));
    }
    void cancel(const TweenPtr& t);
    void cancel(const DisplayObject* obj);
    void cancel(const std::string& tag);
    void cancelAll();
    void pause(const TweenPtr& t);
    void pause(const DisplayObject* obj);
    void pause(const std::string& tag);
    void resume(const TweenPtr& t);
    void resume(const DisplayObject* obj);
    void resume(const std::string& tag);
    // The object is being removed: drop its tweens quietly.
    void forget(const DisplayObject* obj);
    size_t activeCount() const;
    void update(double nowMs);
    // The runtime sets the frame's time before anything of the frame runs.
    void setNow(double nowMs) { now_ = nowMs; }
    void setSceneStamp(std::string name) { stamp_ = std::move(name); }
    // Cancels the tag's tweens except those made while the named scene was being built.
    void cancelSparing(const std::string& tag, const std::string& sparedScene);

  private:
    // Ends a tween without a word, as the removal of its object does.
    static void drop(Tween& t);
    template <class Pred> void each(Pred pred, void (TweenManager::*op)(const TweenPtr&));
    void step(const TweenPtr& t, double nowMs);
    void capture(Tween& t, DisplayObject& obj);
    std::weak_ptr<DisplayHost> host_;
    std::vector<TweenPtr> tweens_;
    std::vector<TweenPtr> snapshot_; // room for update's copy
    double now_ = 0;
    std::string stamp_;
};

} // namespace engine
