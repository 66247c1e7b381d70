/*
 * Runs endless motions on display objects (bobbing, drifting, turning and scaling) by starting
 * tweens around each object's rest pose. Bob, drift and pulse are chains: each step's tween starts
 * the next step when it completes, so removing the running tween ends the motion. The state
 * service keeps, per object, the bob's sign and the tweens that others may ask for or stop. The
 * public functions check that the object is live and clean up most of their numbers before the
 * first step.
 */
#include "scripts/class/Effect.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "libraries/libFunction/libFunction.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"

namespace Effect {
namespace {

constexpr double kBobSpeed = 0.015, kDriftSpeed = 0.01;

// What the loops keep of each object: the bob's sign and the running tweens. An object's entry
// goes when the object is removed.
struct Loops {
    std::weak_ptr<const engine::DisplayObject> owner; // an entry left by an object gone is not another's
    std::optional<double> sign;
    engine::TweenPtr moveLoopY, loopInOut, zoomInOut;
};

struct State : engine::Service {
    explicit State(engine::Runtime& rt) : rt_(rt) {
        hook_ = rt.addRemovalHook([this](engine::DisplayObject* o) { loops.erase(o); });
    }
    ~State() override { rt_.removeFrameHook(hook_); }
    std::map<const engine::DisplayObject*, Loops> loops;
    bool loaded = false;

  private:
    engine::Runtime& rt_;
    engine::Runtime::HookId hook_ = 0;
};
State& state() {
    return rt().service<State>();
}
// Makes the entry on first use. A new entry has no owner, so it fails the test and is set up here,
// as is one left at the same address by an earlier object. The object must be held by a shared
// pointer, or the entry would be reset at each call.
Loops& loopsOf(const engine::DisplayObject& obj) {
    Loops& l = state().loops[&obj];
    if (l.owner.lock().get() != &obj) l = Loops{obj.weak_from_this()};
    return l;
}
// Looks up without adding an entry, so asking about an object that has no loops, or about null,
// leaves the map as it is.
const Loops* findLoops(const engine::DisplayObject* obj) {
    auto& all = state().loops;
    auto it = all.find(obj);
    return it == all.end() || it->second.owner.lock().get() != obj ? nullptr : &it->second;
}

struct Rest {
    double x, y, xScale, yScale;
};
// An actor keeps its rest pose as members; other objects in their rest-pose fields.
Rest restOf(const engine::DisplayObject& obj) {
    if (const auto* g = dynamic_cast<const Objects::GameObject*>(&obj))
        return {g->dx, g->dy, g->dxScale, g->dyScale};
    // A missing position falls back to where the object is now, but a missing scale falls back to
    // 1, not to the current scale.
    const auto& f = obj.fields;
    return {f.getNumber("dx", obj.x), f.getNumber("dy", obj.y), f.getNumber("dxScale", 1),
            f.getNumber("dyScale", 1)};
}

bool live(const engine::ObjectPtr& obj) {
    return obj && obj->isLive();
}

engine::TweenPtr tween(const engine::ObjectPtr& obj, std::vector<engine::TweenTarget> to, double time,
                       const std::string& tag, std::function<void(engine::DisplayObject&)> done = nullptr) {
    engine::TweenOptions o;
    o.to = std::move(to);
    o.time = time;
    o.tag = tag;
    o.onComplete = std::move(done);
    return rt().tweens().to(obj, std::move(o));
}

int wholeBetween(int lo, int hi) {
    // Both ends can be drawn. They are put in order first because the distribution requires its
    // lower bound not to exceed the upper one.
    return std::uniform_int_distribution<int>(std::min(lo, hi), std::max(lo, hi))(rt().random());
}

// Flips the sign, then moves to that side of the rest height at constant speed. With rest 200,
// amplitude 5, speed 0.015 and a stored sign of 1, the first step goes to 195 in about 333 ms and
// the next to 205 in about 667 ms.
void bobStep(const engine::ObjectPtr& obj, double amplitude, double speed) {
    auto& loops = loopsOf(*obj);
    double sign = -loops.sign.value_or(1);
    loops.sign = sign;
    double target = restOf(*obj).y + amplitude * sign;
    // A weak pointer keeps the waiting callback from holding the object alive; once the object is
    // gone the chain ends.
    std::weak_ptr<engine::DisplayObject> weak = obj;
    loops.moveLoopY = tween(obj, {{engine::Prop::Y, target}}, std::fabs(obj->y - target) / speed, "tran1",
                            [weak, amplitude, speed](engine::DisplayObject&) {
                                if (auto self = weak.lock()) bobStep(self, amplitude, speed);
                            });
}

void driftStep(const engine::ObjectPtr& obj, int range, double speed) {
    Rest rest = restOf(*obj);
    double x = rest.x + wholeBetween(-range, range), y = rest.y + wholeBetween(-range, range);
    // The longer of the two distances sets the time, so neither axis exceeds the speed and both
    // arrive together: 10 across and 4 down at 0.01 take 1000 ms.
    double time = std::max(std::fabs(x - obj->x), std::fabs(y - obj->y)) / speed;
    std::weak_ptr<engine::DisplayObject> weak = obj;
    tween(obj, {{engine::Prop::X, x}, {engine::Prop::Y, y}}, time, "tran1",
          [weak, range, speed](engine::DisplayObject&) {
              if (auto self = weak.lock()) driftStep(self, range, speed);
          });
}

void pulseStep(const engine::ObjectPtr& obj, const std::string& tag, double low, double high, bool grow) {
    Rest rest = restOf(*obj);
    // Factors apply to the rest scale and not to the current one, so rounds do not add up: rest
    // 0.5 with low 0.9 and high 1.1 swings between 0.45 and 0.55.
    double f = grow ? high : low;
    std::weak_ptr<engine::DisplayObject> weak = obj;
    loopsOf(*obj).zoomInOut =
        tween(obj, {{engine::Prop::XScale, rest.xScale * f}, {engine::Prop::YScale, rest.yScale * f}}, 300,
              tag, [weak, tag, low, high, grow](engine::DisplayObject&) {
                  if (auto self = weak.lock()) pulseStep(self, tag, low, high, !grow);
              });
}

// Also turns away NaN and infinity. Speeds pass through here because the steps divide by them.
double positiveOr(double v, double fallback) {
    return std::isfinite(v) && v > 0 ? v : fallback;
}

} // namespace

void moveLoopYObject(const engine::ObjectPtr& obj, double sign, double amplitude, double speed) {
    if (!live(obj)) return;
    auto& loops = loopsOf(*obj);
    // A later call keeps the sign already stored and continues the alternation. As bobStep() flips
    // before it moves, the first swing goes against the given sign.
    if (!loops.sign) loops.sign = sign;
    bobStep(obj, std::isfinite(amplitude) ? amplitude : 5, positiveOr(speed, kBobSpeed));
}

void moveLoopXYObject(const engine::ObjectPtr& obj, double range, double speed) {
    if (!live(obj)) return;
    // A negative range counts as its size and fractions are rounded, so -7.6 gives 8.
    int r = std::isfinite(range) ? static_cast<int>(std::lround(std::fabs(range))) : 15;
    driftStep(obj, r, positiveOr(speed, kDriftSpeed));
}

void rotationLoop(const engine::ObjectPtr& obj, double time, double turns) {
    if (!live(obj) || !(std::isfinite(time) && time > 0)) return;
    obj->rotation = 0;
    engine::TweenOptions o;
    o.to = {{engine::Prop::Rotation, 360 * (std::isfinite(turns) ? turns : 1)}};
    o.time = time;
    o.iterations = 0;
    o.tag = "tran1";
    rt().tweens().to(obj, std::move(o));
}

engine::TweenPtr zoomLoopInOut(const engine::ObjectPtr& obj, double factor, double time) {
    if (!live(obj)) return nullptr;
    Rest rest = restOf(*obj);
    // Returning to the rest scale first keeps a restart in the middle of a zoom from beginning at
    // a stray size.
    obj->xScale = rest.xScale;
    obj->yScale = rest.yScale;
    engine::TweenOptions o;
    o.to = {{engine::Prop::XScale, rest.xScale * factor}, {engine::Prop::YScale, rest.yScale * factor}};
    o.time = positiveOr(time, 1000);
    o.iterations = 0;
    o.easing = engine::easing::continuousLoop;
    o.tag = "tran1";
    auto t = rt().tweens().to(obj, std::move(o));
    loopsOf(*obj).loopInOut = t;
    return t;
}

void stopZoomLoopInOut(const engine::ObjectPtr& obj) {
    if (!obj) return;
    auto& loops = loopsOf(*obj);
    // The tween is dealt with before the live test, so an object that is no longer live still
    // gives up its loop; only the scale reset needs a live one.
    loops.loopInOut = libFunction::removeTransition(loops.loopInOut);
    if (!obj->isLive()) return;
    Rest rest = restOf(*obj);
    obj->xScale = rest.xScale;
    obj->yScale = rest.yScale;
}

void zoomInOut(const engine::ObjectPtr& obj, const std::string& tag, double low, double high) {
    if (!live(obj)) return;
    // The pulse runs only on tvOS or when a controller is in use; otherwise the object and its
    // transitions are left untouched.
    if (game::state().device.Platform_Name != "tvOS" && !game::global().isController) return;
    libFunction::removeTransition(obj);
    loopsOf(*obj).zoomInOut.reset();
    pulseStep(obj, tag, low, high, true);
}

void zoomDefault(const engine::ObjectPtr& obj, const std::string& tag) {
    if (!live(obj)) return;
    libFunction::removeTransition(obj);
    // The old handle is dropped here and the short tween back to rest is not stored, so
    // tweenZoomInOut() gives null until a new pulse starts.
    loopsOf(*obj).zoomInOut.reset();
    Rest rest = restOf(*obj);
    tween(obj, {{engine::Prop::XScale, rest.xScale}, {engine::Prop::YScale, rest.yScale}}, 100, tag);
}

engine::TweenPtr tweenMoveLoopY(const engine::DisplayObject* obj) {
    const auto* l = findLoops(obj);
    return l ? l->moveLoopY : nullptr;
}
engine::TweenPtr tweenLoopInOut(const engine::DisplayObject* obj) {
    const auto* l = findLoops(obj);
    return l ? l->loopInOut : nullptr;
}
engine::TweenPtr tweenZoomInOut(const engine::DisplayObject* obj) {
    const auto* l = findLoops(obj);
    return l ? l->zoomInOut : nullptr;
}

void load() {
    state().loaded = true;
}
bool loaded() {
    return state().loaded;
}

} // namespace Effect
