#pragma once
// A tween along several points.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace libFunction {

using engine::DisplayObject;
using engine::ObjectPtr;
using engine::TweenPtr;

// One point of a path: where to go and, optionally, what to reach there.
struct PathPoint {
    double x = 0, y = 0;
    std::optional<double> rotation, alpha, time, delay;
    std::optional<engine::Easing> easingMethod;
};
struct MultiPathOptions {
    bool useDelta = false;              // points are offsets from the object's position at the call
    std::optional<double> constantTime; // ms for the whole path
    std::optional<double> speedFactor;  // px per ms
    std::string tag;
    engine::Easing easingMethod = engine::easing::linear;
    double delay = 0; // before every leg
    std::function<void(engine::DisplayObject&)> onStart, onComplete;
    std::function<void(engine::DisplayObject&, int leg)> onStartPath;
};
// Starts the first leg; the object's "_tweenMultiPath" is the current leg's handle, kept here.
void transitionMultiPath(const ObjectPtr& obj, const std::vector<PathPoint>& path, MultiPathOptions options);
// The running leg's tween of an object moved by transitionMultiPath (null when none runs).
TweenPtr currentMultiPathTween(const DisplayObject& obj);

} // namespace libFunction
