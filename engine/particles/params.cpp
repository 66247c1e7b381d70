// Reading an emitter record from JSON text in the particle-designer key set.
#include <nlohmann/json.hpp>

#include <utility>

#include "engine/core/json.h"
#include "engine/core/numbers.h"
#include "engine/particles/emitter.h"

namespace engine {
namespace {

using P = EmitterParams;
// Pairs each JSON key with the member it fills, so one loop can read them all. A new double field
// needs a row here, or its key is ignored like an unknown one. The lookup is exact, so the
// spelling and case must match the record's keys, such as "sourcePositionVariancex" with its small
// x.
const std::pair<const char*, double P::*> kNumbers[] = {
    {"maxParticles", &P::maxParticles},
    {"duration", &P::duration},
    {"particleLifespan", &P::particleLifespan},
    {"particleLifespanVariance", &P::particleLifespanVariance},
    {"sourcePositionVariancex", &P::sourcePositionVariancex},
    {"sourcePositionVariancey", &P::sourcePositionVariancey},
    {"yCoordFlipped", &P::yCoordFlipped},
    {"angle", &P::angle},
    {"angleVariance", &P::angleVariance},
    {"speed", &P::speed},
    {"speedVariance", &P::speedVariance},
    {"gravityx", &P::gravityx},
    {"gravityy", &P::gravityy},
    {"radialAcceleration", &P::radialAcceleration},
    {"radialAccelVariance", &P::radialAccelVariance},
    {"tangentialAcceleration", &P::tangentialAcceleration},
    {"tangentialAccelVariance", &P::tangentialAccelVariance},
    {"maxRadius", &P::maxRadius},
    {"maxRadiusVariance", &P::maxRadiusVariance},
    {"minRadius", &P::minRadius},
    {"minRadiusVariance", &P::minRadiusVariance},
    {"rotatePerSecond", &P::rotatePerSecond},
    {"rotatePerSecondVariance", &P::rotatePerSecondVariance},
    {"startParticleSize", &P::startParticleSize},
    {"startParticleSizeVariance", &P::startParticleSizeVariance},
    {"finishParticleSize", &P::finishParticleSize},
    {"finishParticleSizeVariance", &P::finishParticleSizeVariance},
    {"rotationStart", &P::rotationStart},
    {"rotationStartVariance", &P::rotationStartVariance},
    {"rotationEnd", &P::rotationEnd},
    {"rotationEndVariance", &P::rotationEndVariance},
    {"startColorRed", &P::startColorRed},
    {"startColorGreen", &P::startColorGreen},
    {"startColorBlue", &P::startColorBlue},
    {"startColorAlpha", &P::startColorAlpha},
    {"startColorVarianceRed", &P::startColorVarianceRed},
    {"startColorVarianceGreen", &P::startColorVarianceGreen},
    {"startColorVarianceBlue", &P::startColorVarianceBlue},
    {"startColorVarianceAlpha", &P::startColorVarianceAlpha},
    {"finishColorRed", &P::finishColorRed},
    {"finishColorGreen", &P::finishColorGreen},
    {"finishColorBlue", &P::finishColorBlue},
    {"finishColorAlpha", &P::finishColorAlpha},
    {"finishColorVarianceRed", &P::finishColorVarianceRed},
    {"finishColorVarianceGreen", &P::finishColorVarianceGreen},
    {"finishColorVarianceBlue", &P::finishColorVarianceBlue},
    {"finishColorVarianceAlpha", &P::finishColorVarianceAlpha},
};
// Kept apart from the doubles because a pointer to an int member has another type, and because
// these values must pass a range check before they are stored.
const std::pair<const char*, int P::*> kWholes[] = {
    {"emitterType", &P::emitterType},
    {"blendFuncSource", &P::blendFuncSource},
    {"blendFuncDestination", &P::blendFuncDestination},
};
const std::pair<const char*, std::string P::*> kTexts[] = {
    {"textureFileName", &P::textureFileName},
    {"textureImageData", &P::textureImageData},
    {"configName", &P::configName},
};

} // namespace

// Resets the record before decoding, so text that cannot be decoded leaves the defaults. The
// decoded value is only dereferenced once j has tested true.
bool parseEmitterParams(const std::string& text, EmitterParams& out) {
    out = {};
    auto j = decodeJson(text);
    return j && parseEmitterParams(*j, out);
}

// The reset comes before the object check, so a false return also leaves the defaults and nothing
// from an earlier record survives in out.
bool parseEmitterParams(const nlohmann::json& j, EmitterParams& out) {
    out = {};
    if (!j.is_object()) return false;
    // A value of the wrong type is skipped: "speed" given as the text "200" stays at 150, while
    // the integer 200 is read as 200.0. No range is checked here; a maxParticles of 50000 is
    // stored as it is, and the emitter holds it to kMaxLiveParticles when it works out its births.
    for (auto& [key, field] : kNumbers)
        if (auto it = j.find(key); it != j.end() && it->is_number()) out.*field = it->get<double>();
    // A whole number that does not fit keeps the default, as a value of the wrong type does.
    for (auto& [key, field] : kWholes)
        if (auto it = j.find(key); it != j.end() && it->is_number())
            out.*field = wholeIn<int>(it->get<double>()).value_or(out.*field);
    // Texts are taken as they stand, an empty one included; a number or null under these keys
    // keeps the default.
    for (auto& [key, field] : kTexts)
        if (auto it = j.find(key); it != j.end() && it->is_string()) out.*field = it->get<std::string>();
    // Records may write this flag as a boolean or as a number: 1 gives true, 0 gives false, and a
    // text such as "true" leaves the default.
    if (auto it = j.find("absolutePosition"); it != j.end()) {
        if (it->is_boolean())
            out.absolutePosition = it->get<bool>();
        else if (it->is_number())
            out.absolutePosition = it->get<double>() != 0;
    }
    // An empty object also succeeds, with every field at its default.
    return true;
}

} // namespace engine
