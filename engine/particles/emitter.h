#pragma once
// Particle emitters driven by a parameter record in the particle-designer key set. Every key of
// that set is a field here under its own name. Particles are born, moved and aged once a frame
// from engine time, with the runtime's seeded random generator, so runs repeat exactly.
//
// Two modes: gravity (emitterType 0: start velocity, gravity, radial and tangential
// acceleration) and radial (emitterType 1: particles circle the emitter's point while their
// radius runs from maxRadius to minRadius). Variances widen a value evenly either side; a negative
// variance acts like its positive. The record may be changed after the build: new particles take
// the new values.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/display/display.h"

namespace engine {

class Runtime;

// More live particles than this add nothing a screen can show (the door's glow, the largest record
// the game ships, keeps 2000): a record asking for more is held to it, which also bounds the memory
// an emitter takes and the births of one frame.
inline constexpr int kMaxLiveParticles = 10000;

struct EmitterParams {
    // Emission and life. An empty record keeps these defaults, which give a small white fountain.
    int emitterType = 0;       // 0 gravity, 1 radial
    double maxParticles = 100; // also the rate: maxParticles / particleLifespan per second (bounded)
    double duration = -1;      // seconds of emission; -1 forever
    double particleLifespan = 1, particleLifespanVariance = 0.2;
    double sourcePositionVariancex = 0, sourcePositionVariancey = 0;
    bool absolutePosition = false; // true: particles stay where they were born when the emitter moves
    double yCoordFlipped = -1;     // -1: the designer's y axis points up (angle 90 rises on screen)
    // Gravity mode.
    double angle = 90, angleVariance = 20;  // degrees
    double speed = 150, speedVariance = 20; // units per second
    double gravityx = 0, gravityy = 0;      // units per second squared
    double radialAcceleration = 0, radialAccelVariance = 0;
    double tangentialAcceleration = 0, tangentialAccelVariance = 0;
    // Radial mode.
    double maxRadius = 100, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    double rotatePerSecond = 0, rotatePerSecondVariance = 0;
    // Size and turning.
    double startParticleSize = 32, startParticleSizeVariance = 0;
    double finishParticleSize = 8, finishParticleSizeVariance = 0;
    double rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    // Colour, each component 0..1.
    double startColorRed = 1, startColorGreen = 1, startColorBlue = 1, startColorAlpha = 1;
    double startColorVarianceRed = 0, startColorVarianceGreen = 0, startColorVarianceBlue = 0,
           startColorVarianceAlpha = 0;
    double finishColorRed = 1, finishColorGreen = 1, finishColorBlue = 1, finishColorAlpha = 0;
    double finishColorVarianceRed = 0, finishColorVarianceGreen = 0, finishColorVarianceBlue = 0,
           finishColorVarianceAlpha = 0;
    // Picture and blending (OpenGL blend factors: 770 source alpha, 771 one minus source alpha, 1 one).
    std::string textureFileName;  // resource path; missing or empty draws a soft dot
    std::string textureImageData; // pictures carried inside the record are not used
    int blendFuncSource = 770, blendFuncDestination = 771;
    std::string configName;
};

// Reads a JSON object in the key set. Keys that are absent keep their defaults; unknown keys are
// ignored. Returns false (and the defaults) when the text is not a JSON object.
bool parseEmitterParams(const std::string& jsonText, EmitterParams& out);
// The same from a value already decoded (it must be an object).
bool parseEmitterParams(const nlohmann::json& value, EmitterParams& out);

struct Particle {
    double x = 0, y = 0;             // where it is drawn: emitter units (content units with absolutePosition)
    double simX = 0, simY = 0;       // position from the emitter's point, in the designer's axes
    double originX = 0, originY = 0; // the emitter's point in content units at birth (absolutePosition)
    double vx = 0, vy = 0;           // gravity mode
    double radialAccel = 0, tangentialAccel = 0;
    double startX = 0, startY = 0; // birth point (source position variance)
    double angle = 0, radius = 0, radiusDelta = 0, degreesPerSecond = 0; // radial mode
    double size = 0, sizeDelta = 0;
    double rotation = 0, rotationDelta = 0;
    double r = 1, g = 1, b = 1, a = 1, dr = 0, dg = 0, db = 0, da = 0; // colour and change per second
    double life = 0, lifeLeft = 0;
};

class ParticleEmitter : public DisplayObject {
  public:
    explicit ParticleEmitter(EmitterParams params);
    // Made on the runtime: advanced by its frames, drawing from its random generator.
    static std::shared_ptr<ParticleEmitter> create(Runtime& rt, EmitterParams params);

    EmitterParams params;

    // Emission starts at the build. stop ends emission and clears the particles; pause freezes
    // everything (particles included) until start.
    void start();
    void stop();
    void pause();
    bool isEmitting() const { return state_ == State::Emitting; }
    bool isPaused() const { return state_ == State::Paused; }
    // Multiplies the start size by sx and the finish size by sy.
    void scaleSizes(double sx, double sy);

    const std::vector<Particle>& particles() const { return particles_; }
    size_t particleCount() const { return particles_.size(); }
    // Advances by dt seconds (the runtime calls it each frame).
    void update(double dt);

  private:
    enum class State { Emitting, Stopped, Paused };
    void emitOne(std::mt19937* rng);
    State state_ = State::Emitting;
    State beforePause_ = State::Emitting;
    double elapsed_ = 0, emitCarry_ = 0;
    std::vector<Particle> particles_;
};

using EmitterPtr = std::shared_ptr<ParticleEmitter>;

} // namespace engine
