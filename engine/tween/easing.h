#pragma once
// Easing curves: progress 0..1 in, eased progress out (may overshoot for back and elastic).
#include <string>

namespace engine {

using Easing = double (*)(double);

// "linear", "inQuad", "outQuad", "inOutQuad", "outInQuad", ... for Quad, Cubic, Quart, Quint, Sine,
// Expo, Circ, Back, Elastic and Bounce, and "continuousLoop" (out and back again). An unknown
// name gives linear and one console line.
Easing easingByName(const std::string& name);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inCubic(double t);
double outCubic(double t);
double inOutCubic(double t);
double inSine(double t);
double outSine(double t);
double inOutSine(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double outBack(double t);
double outElastic(double t);
double outBounce(double t);
double continuousLoop(double t);
} // namespace easing

} // namespace engine
