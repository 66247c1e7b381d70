#include "engine/particles/emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/runtime.h"

namespace engine {
namespace {

// Advances every live emitter of a runtime once a frame, after the tweens have moved things.
class EmitterClock : public Service {
  public:
    explicit EmitterClock(Runtime& rt) {
        rt.addFrameHook(scope_, FrameStage::Emitters, [this] { tick(); });
    }
    void add(const EmitterPtr& e) { emitters_.push_back(e); }

  private:
    void tick() {
        std::erase_if(emitters_, [](const std::weak_ptr<ParticleEmitter>& w) {
            auto e = w.lock();
            return !e || !e->isLive();
        });
        // A copy, as an update may make emitters; its room is kept from frame to frame.
        auto list = std::move(copy_);
        list.assign(emitters_.begin(), emitters_.end());
        for (auto& w : list)
            if (auto e = w.lock()) e->update(Runtime::kFrameMs / 1000.0);
        list.clear();
        copy_ = std::move(list);
    }
    std::vector<std::weak_ptr<ParticleEmitter>> emitters_, copy_;
    Scope scope_;
};

// An even draw from -1 to 1 from the run's generator (its output is the same on every platform);
// 0 without one.
double spread(std::mt19937* rng) {
    if (!rng) return 0;
    return static_cast<double>((*rng)()) / static_cast<double>(std::mt19937::max()) * 2 - 1;
}
double unit(double v) {
    return std::clamp(v, 0.0, 1.0);
}
// The most particles alive at once, whole and within the engine's bound (a NaN gives none).
double particleLimit(double maxParticles) {
    if (!(maxParticles > 0)) return 0;
    return std::floor(std::min(maxParticles, static_cast<double>(kMaxLiveParticles)));
}
constexpr double kRad = M_PI / 180.0;

} // namespace

ParticleEmitter::ParticleEmitter(EmitterParams p) : DisplayObject(Kind::Custom), params(std::move(p)) {}

EmitterPtr ParticleEmitter::create(Runtime& rt, EmitterParams params) {
    auto e = std::make_shared<ParticleEmitter>(std::move(params));
    e->setHost(rt.host());
    rt.service<EmitterClock>().add(e);
    return e;
}

void ParticleEmitter::start() {
    if (!live_) return;
    if (state_ == State::Paused && beforePause_ == State::Emitting) {
        state_ = State::Emitting;
        return;
    }
    if (state_ == State::Paused) {
        state_ = beforePause_;
        if (state_ == State::Emitting) return;
    }
    state_ = State::Emitting;
    elapsed_ = 0;
    emitCarry_ = 0;
}

void ParticleEmitter::stop() {
    state_ = State::Stopped;
    particles_.clear();
    emitCarry_ = 0;
}

void ParticleEmitter::pause() {
    if (state_ == State::Paused) return;
    beforePause_ = state_;
    state_ = State::Paused;
}

void ParticleEmitter::scaleSizes(double sx, double sy) {
    params.startParticleSize *= sx;
    params.finishParticleSize *= sy;
}

void ParticleEmitter::emitOne(std::mt19937* rng) {
    const EmitterParams& k = params;
    auto vary = [rng](double base, double variance) { return base + std::fabs(variance) * spread(rng); };
    Particle p;
    p.life = p.lifeLeft = std::max(0.0, vary(k.particleLifespan, k.particleLifespanVariance));
    if (p.life <= 0) return;
    // Simulated in the designer's axes (x right, y by yCoordFlipped); x, y are what is drawn.
    p.startX = vary(0, k.sourcePositionVariancex);
    p.startY = vary(0, k.sourcePositionVariancey);
    double a = vary(k.angle, k.angleVariance) * kRad;
    if (k.emitterType == 1) {
        p.angle = a;
        p.radius = std::max(0.0, vary(k.maxRadius, k.maxRadiusVariance));
        double end = std::max(0.0, vary(k.minRadius, k.minRadiusVariance));
        p.radiusDelta = (end - p.radius) / p.life;
        p.degreesPerSecond = vary(k.rotatePerSecond, k.rotatePerSecondVariance) * kRad;
    } else {
        double sp = vary(k.speed, k.speedVariance);
        p.vx = std::cos(a) * sp;
        p.vy = std::sin(a) * sp;
        p.radialAccel = vary(k.radialAcceleration, k.radialAccelVariance);
        p.tangentialAccel = vary(k.tangentialAcceleration, k.tangentialAccelVariance);
    }
    p.size = std::max(0.0, vary(k.startParticleSize, k.startParticleSizeVariance));
    p.sizeDelta = (std::max(0.0, vary(k.finishParticleSize, k.finishParticleSizeVariance)) - p.size) / p.life;
    p.rotation = vary(k.rotationStart, k.rotationStartVariance);
    p.rotationDelta = (vary(k.rotationEnd, k.rotationEndVariance) - p.rotation) / p.life;
    double sr = unit(vary(k.startColorRed, k.startColorVarianceRed));
    double sg = unit(vary(k.startColorGreen, k.startColorVarianceGreen));
    double sb = unit(vary(k.startColorBlue, k.startColorVarianceBlue));
    double sa = unit(vary(k.startColorAlpha, k.startColorVarianceAlpha));
    double fr = unit(vary(k.finishColorRed, k.finishColorVarianceRed));
    double fg = unit(vary(k.finishColorGreen, k.finishColorVarianceGreen));
    double fb = unit(vary(k.finishColorBlue, k.finishColorVarianceBlue));
    double fa = unit(vary(k.finishColorAlpha, k.finishColorVarianceAlpha));
    p.r = sr, p.g = sg, p.b = sb, p.a = sa;
    p.dr = (fr - sr) / p.life, p.dg = (fg - sg) / p.life, p.db = (fb - sb) / p.life,
    p.da = (fa - sa) / p.life;
    // Particles that stay where they are born keep their birth point in content units.
    p.originX = p.originY = 0;
    if (k.absolutePosition) {
        Point o = localToContent(0, 0);
        p.originX = o.x, p.originY = o.y;
    }
    p.simX = p.startX, p.simY = p.startY;
    if (k.emitterType == 1) {
        p.simX = p.startX + std::cos(p.angle) * p.radius;
        p.simY = p.startY + std::sin(p.angle) * p.radius;
    }
    double ySign = k.yCoordFlipped == -1 ? -1 : 1;
    p.x = p.originX + p.simX;
    p.y = p.originY + ySign * p.simY;
    p.rotation *= ySign == -1 ? -1 : 1;
    p.rotationDelta *= ySign == -1 ? -1 : 1;
    particles_.push_back(p);
}

void ParticleEmitter::update(double dt) {
    if (state_ == State::Paused || dt <= 0) return;
    const EmitterParams& k = params;
    double ySign = k.yCoordFlipped == -1 ? -1 : 1;
    for (Particle& p : particles_) {
        p.lifeLeft -= dt;
        if (p.lifeLeft <= 0) continue;
        if (k.emitterType == 1) {
            p.angle += p.degreesPerSecond * dt;
            p.radius = std::max(0.0, p.radius + p.radiusDelta * dt);
            p.simX = p.startX + std::cos(p.angle) * p.radius;
            p.simY = p.startY + std::sin(p.angle) * p.radius;
        } else {
            // Radial acceleration points away from the emitter's point, tangential at right angles.
            double rx = p.simX, ry = p.simY, len = std::hypot(rx, ry);
            if (len > 0) rx /= len, ry /= len;
            double ax = k.gravityx + rx * p.radialAccel - ry * p.tangentialAccel;
            double ay = k.gravityy + ry * p.radialAccel + rx * p.tangentialAccel;
            p.vx += ax * dt;
            p.vy += ay * dt;
            p.simX += p.vx * dt;
            p.simY += p.vy * dt;
        }
        p.x = p.originX + p.simX;
        p.y = p.originY + ySign * p.simY;
        p.size = std::max(0.0, p.size + p.sizeDelta * dt);
        p.rotation += p.rotationDelta * dt;
        p.r = unit(p.r + p.dr * dt), p.g = unit(p.g + p.dg * dt), p.b = unit(p.b + p.db * dt);
        p.a = unit(p.a + p.da * dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.lifeLeft <= 0; });
    if (state_ != State::Emitting) return;
    elapsed_ += dt;
    double maxCount = particleLimit(k.maxParticles);
    double rate = k.particleLifespan > 0 ? maxCount / k.particleLifespan : maxCount;
    emitCarry_ += rate * dt;
    auto host = this->host();
    std::mt19937* rng = host ? &host->random() : nullptr;
    // Births that draw no life make no particle: count tries, not particles, so a record whose lives
    // all come out at 0 (or whose rate is endless) still ends its frame after at most maxCount tries.
    for (double tries = 0; emitCarry_ >= 1 && particles_.size() < maxCount && tries < maxCount; ++tries) {
        emitOne(rng);
        emitCarry_ -= 1;
    }
    // A full emitter does not save up births for later.
    emitCarry_ = std::min(emitCarry_, 1.0);
    if (k.duration > 0 && elapsed_ >= k.duration) state_ = State::Stopped;
}

} // namespace engine
