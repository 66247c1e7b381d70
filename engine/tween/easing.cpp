/*
 * Maps progress to eased progress with stateless functions of one double, and finds such a
 * function by its text name. The templates derive a curve's mirrored, in-out and out-in forms from
 * its accelerating form, so only that one needs a formula. The lookup fills its table on first use
 * and returns a plain function pointer.
 */
#include "engine/tween/easing.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"

namespace engine {
namespace easing {
namespace {
// Sets how far inBack swings below 0: the curve stays negative while t is under kBack / (kBack +
// 1), about 0.63.
constexpr double kBack = 1.70158;
// In-out and out-in from an "in" curve.
template <double (*In)(double)> double inOut(double t) {
    // With inQuad, 0.25 gives In(0.5) / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}
template <double (*In)(double)> double out(double t) {
    return 1 - In(1 - t);
}
template <double (*In)(double)> double outIn(double t) {
    // The halves meet at 0.5 only if In(0) is 0 and In(1) is 1.
    return t < 0.5 ? out<In>(2 * t) / 2 : 0.5 + In(2 * t - 1) / 2;
}
double inQuart(double t) {
    return t * t * t * t;
}
double inQuint(double t) {
    return t * t * t * t * t;
}
double inCirc(double t) {
    // The clamp keeps a t just above 1 from giving the root a negative argument and so NaN.
    return 1 - std::sqrt(std::fmax(0.0, 1 - t * t));
}
double inBack(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
double inElastic(double t) {
    // The ends are pinned because the formula gives about -0.0005 at 0, which would leave a value
    // slightly off its start.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1.075) * (2 * M_PI) / 0.3);
}
double inBounce(double t) {
    return 1 - outBounce(1 - t);
}
} // namespace

double linear(double t) {
    return t;
}
double inQuad(double t) {
    return t * t;
}
double outQuad(double t) {
    return out<inQuad>(t);
}
double inOutQuad(double t) {
    return inOut<inQuad>(t);
}
double inCubic(double t) {
    return t * t * t;
}
double outCubic(double t) {
    return out<inCubic>(t);
}
double inOutCubic(double t) {
    return inOut<inCubic>(t);
}
double inSine(double t) {
    return 1 - std::cos(t * M_PI / 2);
}
double outSine(double t) {
    return std::sin(t * M_PI / 2);
}
double inOutSine(double t) {
    return -(std::cos(M_PI * t) - 1) / 2;
}
double inExpo(double t) {
    return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
}
double outExpo(double t) {
    return t >= 1 ? 1 : 1 - std::pow(2, -10 * t);
}
double inOutExpo(double t) {
    return inOut<inExpo>(t);
}
double outBack(double t) {
    return out<inBack>(t);
}
double outElastic(double t) {
    return out<inElastic>(t);
}
double outBounce(double t) {
    // Four parabolas that meet at height 1. Each later branch shifts t to its own lowest point:
    // 0.5 becomes about -0.045, which gives 0.0156 + 0.75 = 0.7656.
    const double n = 7.5625, d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) return t -= 1.5 / d, n * t * t + 0.75;
    if (t < 2.5 / d) return t -= 2.25 / d, n * t * t + 0.9375;
    return t -= 2.625 / d, n * t * t + 0.984375;
}
double continuousLoop(double t) {
    return t < 0.5 ? 2 * t : 2 - 2 * t;
}

} // namespace easing

Easing easingByName(const std::string& name) {
    using namespace easing;
#define TZ_FAMILY(Name, In)                                                                                  \
    {"in" Name, In}, {"out" Name, out<In>}, {"inOut" Name, inOut<In>}, {                                     \
        "outIn" Name, outIn<In>                                                                              \
    }
    static const std::map<std::string, Easing> table = {
        {"linear", linear},
        TZ_FAMILY("Quad", inQuad),
        TZ_FAMILY("Cubic", inCubic),
        TZ_FAMILY("Quart", inQuart),
        TZ_FAMILY("Quint", inQuint),
        TZ_FAMILY("Sine", inSine),
        TZ_FAMILY("Expo", inExpo),
        TZ_FAMILY("Circ", inCirc),
        TZ_FAMILY("Back", inBack),
        TZ_FAMILY("Elastic", inElastic),
        TZ_FAMILY("Bounce", inBounce),
        {"continuousLoop", continuousLoop},
    };
#undef TZ_FAMILY
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    log("easing: unknown curve \"" + name + "\", using linear");
    return linear;
}

} // namespace engine
