// A tween along several points: one tween a leg, each started when the one before it ends.
#include "libraries/libFunction/multiPath.h"

#include <cmath>
#include <map>

#include "libraries/libFunction/objects.h"
#include "libraries/runtime/runtime.h"

namespace libFunction {

namespace {
// Handles do not fit in an object's fields; the field only says a path runs, this holds the leg.
struct LegRegistry : engine::Service {
    explicit LegRegistry(engine::Runtime&) {}
    // Keyed by the object's address. The weak pointer leaves the tween's lifetime to others.
    std::map<const DisplayObject*, std::weak_ptr<engine::Tween>> legs;
};

// One path's state, shared by the callbacks of its legs, which keep it alive between them.
struct MultiPathRun {
    std::weak_ptr<DisplayObject> obj;
    std::vector<PathPoint> path;
    MultiPathOptions opt;
    double baseX = 0, baseY = 0, speed = 0; // speed 0: each leg's own time
};

void startLeg(const std::shared_ptr<MultiPathRun>& run, size_t leg) {
    auto obj = run->obj.lock();
    // An object removed between two legs ends the path quietly: onComplete is not called.
    if (!obj || !obj->isLive()) return;
    const PathPoint& p = run->path[leg];
    // With useDelta each point is an offset from the place where the path began, not from the
    // point before it; otherwise the base is 0, 0.
    double tx = run->baseX + p.x, ty = run->baseY + p.y;
    double time = p.time.value_or(500);
    // A set speed overrides the point's own time: 300 px at 0.5 px per ms takes 600 ms. The
    // distance is measured from where the object stands now.
    if (run->speed > 0) time = std::hypot(tx - obj->x, ty - obj->y) / run->speed;
    engine::TweenOptions t;
    t.to = {{engine::Prop::X, tx}, {engine::Prop::Y, ty}};
    if (p.rotation) t.to.push_back({engine::Prop::Rotation, *p.rotation});
    if (p.alpha) t.to.push_back({engine::Prop::Alpha, *p.alpha});
    t.time = time;
    t.delay = p.delay.value_or(run->opt.delay);
    t.easing = p.easingMethod.value_or(run->opt.easingMethod);
    t.tag = run->opt.tag;
    t.onStart = [run, leg](DisplayObject& o) {
        // Legs are reported from 1, and on the first leg onStartPath runs before onStart.
        if (run->opt.onStartPath) run->opt.onStartPath(o, static_cast<int>(leg) + 1);
        if (leg == 0 && run->opt.onStart) run->opt.onStart(o);
    };
    t.onComplete = [run, leg](DisplayObject& o) {
        if (leg + 1 < run->path.size()) {
            startLeg(run, leg + 1);
            return;
        }
        // The marks go before onComplete is called, so a new path started there on the same object
        // keeps its own.
        o.fields.erase("_tweenMultiPath");
        rt().service<LegRegistry>().legs.erase(&o);
        if (run->opt.onComplete) run->opt.onComplete(o);
    };
    auto tween = rt().tweens().to(obj, std::move(t));
    obj->fields.set("_tweenMultiPath", true);
    // Takes the place of the previous leg's entry, so a lookup finds the current tween.
    rt().service<LegRegistry>().legs[obj.get()] = tween;
}
} // namespace

TweenPtr currentMultiPathTween(const DisplayObject& obj) {
    if (!obj.fields.getBool("_tweenMultiPath")) return nullptr;
    // Looks up with find, so asking about an object adds no entry; a tween that is already gone
    // gives null.
    auto& legs = rt().service<LegRegistry>().legs;
    auto it = legs.find(&obj);
    return it == legs.end() ? nullptr : it->second.lock();
}

void transitionMultiPath(const ObjectPtr& obj, const std::vector<PathPoint>& path, MultiPathOptions options) {
    if (!objectIsExist(obj) || path.empty()) return;
    auto run = std::make_shared<MultiPathRun>();
    run->obj = obj;
    run->path = path;
    run->opt = std::move(options);
    if (run->opt.useDelta) run->baseX = obj->x, run->baseY = obj->y;
    // The whole way: from the present position to the first point, then between neighbours, where
    // the base cancels out.
    double length = std::hypot(run->baseX + path[0].x - obj->x, run->baseY + path[0].y - obj->y);
    for (size_t i = 1; i < path.size(); ++i)
        length += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    // constantTime wins over speedFactor. Legs of 300 and 100 px in 2000 ms give 0.2 px per ms, so
    // 1500 and 500 ms; leg delays come on top. A path of zero length skips this division and falls
    // through to speedFactor.
    if (run->opt.constantTime && *run->opt.constantTime > 0 && length > 0)
        run->speed = length / *run->opt.constantTime;
    else if (run->opt.speedFactor && *run->opt.speedFactor > 0)
        run->speed = *run->opt.speedFactor;
    startLeg(run, 0);
}

} // namespace libFunction
