#pragma once
// Screen effects: the fade to black and back that covers scene changes, and the shake of an
// object. The fade's cover lies in the runtime's top layer, above every scene, overlay and shared
// box, and swallows every touch and tap while it shows.
#include <functional>
#include <map>
#include <memory>

#include "engine/runtime/runtime.h"

namespace engine {

struct ShakeOptions {
    double dx = 15, dy = 2; // content units, each way
    double degrees = 0.3;   // each way
    double time = 110;      // ms for one swing out and back
    int swings = 2;         // out to +, back, out to -, back, ... (2: one each way)
};

class ScreenEffects : public Service {
  public:
    static constexpr double kFadeMs = 500;

    explicit ScreenEffects(Runtime& rt);
    ~ScreenEffects() override;

    // The black rises over ms; then onDone runs (a scene change, a respawn). Unless onDone or the
    // rest of that frame starts another fade, the black falls away again from the next frame, so
    // the screen is never left black by a scene that does not fade itself in.
    void fadeOut(std::function<void()> onDone = {}, double ms = kFadeMs);
    // From full black to clear over ms, then onDone.
    void fadeIn(std::function<void()> onDone = {}, double ms = kFadeMs);
    // The same, onDone owned by owner: the fade runs on, but onDone is skipped once owner ended.
    void fadeOut(Scope& owner, std::function<void()> onDone, double ms = kFadeMs);
    void fadeIn(Scope& owner, std::function<void()> onDone, double ms = kFadeMs);
    bool isCovering() const;
    double coverAlpha() const;

    // Swings obj about its place and puts it back exactly where it was. A new shake of the same
    // object ends the one before it.
    void shake(const ObjectPtr& obj, ShakeOptions opt = {});
    bool isShaking(const DisplayObject* obj) const { return shakes_.count(obj) != 0; }

  private:
    struct Pose {
        double x, y, rotation;
    };
    struct Shaking {
        std::weak_ptr<DisplayObject> obj;
        Pose rest;
        TweenPtr tween;
    };
    void raiseCover();
    void fadeTo(double target, double ms, std::function<void()> after);
    void swing(const ObjectPtr& obj, const ShakeOptions& opt, int left);
    void endShake(const DisplayObject* obj, bool restore);

    Runtime& rt_;
    std::shared_ptr<Rect> cover_;
    TweenPtr fade_;
    unsigned generation_ = 0;
    std::map<const DisplayObject*, Shaking> shakes_;
    Scope scope_;
};

// Shorthand for a run's screen effects.
inline ScreenEffects& screenEffects(Runtime& rt) {
    return rt.service<ScreenEffects>();
}

} // namespace engine
