/*
 * Reads emitter records from JSON and runs emitters on simulated time, then inspects the live
 * particles. Most tests start from one shared record, parsed afresh each time, and change a few
 * fields before creating an emitter. Time moves through the runtime's advance and step, with
 * advance counting milliseconds while the record's lifespans and duration are in seconds. Births
 * are random, so most checks are ranges worked out from the record; exact comparisons are kept for
 * runs with equal seeds and for emitters that must stand still.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/particles/emitter.h"
#include "engine/runtime/runtime.h"

using namespace engine;

namespace {

// The exit door's record, all 54 keys.
const char* kDoor =
    R"({"absolutePosition":false,"angle":-204.66,"angleVariance":-360,"blendFuncDestination":1,
 "blendFuncSource":770,"configName":"door","duration":-1,"emitterType":0,"finishColorAlpha":1,
 "finishColorBlue":0,"finishColorGreen":0,"finishColorRed":0,"finishColorVarianceAlpha":0.14,
 "finishColorVarianceBlue":0.34,"finishColorVarianceGreen":0.46,"finishColorVarianceRed":0.38,
 "finishParticleSize":5.7,"finishParticleSizeVariance":0,"gravityx":0,"gravityy":-0,"maxParticles":2000,
 "maxRadius":300,"maxRadiusVariance":0,"minRadius":41.05,"minRadiusVariance":0,"particleLifespan":2,
 "particleLifespanVariance":1,"radialAccelVariance":-10,"radialAcceleration":-30,"rotatePerSecond":87.63,
 "rotatePerSecondVariance":30.79,"rotationEnd":0,"rotationEndVariance":0,"rotationStart":0,
 "rotationStartVariance":0,"sourcePositionVariancex":0,"sourcePositionVariancey":0,"speed":59.21,
 "speedVariance":10,"startColorAlpha":1,"startColorBlue":0.8047991,"startColorGreen":0.3466521,
 "startColorRed":0.1566339,"startColorVarianceAlpha":0,"startColorVarianceBlue":0.58,
 "startColorVarianceGreen":0.38,"startColorVarianceRed":0.3,"startParticleSize":37,
 "startParticleSizeVariance":10,"tangentialAccelVariance":10,"tangentialAcceleration":-20,
 "textureFileName":"particle/door.png","textureImageData":"","yCoordFlipped":-1})";

// Uses EXPECT rather than ASSERT because a fatal assertion needs a function returning void; after
// a failed parse the test goes on with whatever p holds.
EmitterParams door() {
    EmitterParams p;
    EXPECT_TRUE(parseEmitterParams(kDoor, p));
    return p;
}

} // namespace

TEST(EmitterParams, ReadsTheDoorsRecord) {
    EmitterParams p = door();
    EXPECT_EQ(p.maxParticles, 2000);
    // The record says -0, which compares equal to 0.
    EXPECT_EQ(p.gravityy, 0);
    EXPECT_FALSE(p.absolutePosition);
    EXPECT_EQ(p.textureImageData, "");
    EXPECT_EQ(p.textureFileName, "particle/door.png");
    EXPECT_EQ(p.blendFuncDestination, 1);
    EXPECT_DOUBLE_EQ(p.startColorRed, 0.1566339);
    EXPECT_DOUBLE_EQ(p.rotatePerSecondVariance, 30.79);
    EXPECT_EQ(p.yCoordFlipped, -1);
    EmitterParams bad;
    EXPECT_FALSE(parseEmitterParams("not json", bad));
    // Valid JSON is not enough: the top level must be an object. A refused record leaves the
    // defaults in place.
    EXPECT_FALSE(parseEmitterParams("[1,2]", bad));
    EXPECT_EQ(bad.maxParticles, EmitterParams{}.maxParticles);
}

TEST(EmitterParams, WholeNumbersThatDoNotFitKeepTheirDefaults) {
    EmitterParams p;
    // 1e10 and -1e12 lie outside a 32-bit int. Such a value is passed over on its own: parsing
    // still succeeds and the key that fits is read.
    ASSERT_TRUE(
        parseEmitterParams(R"({"emitterType":1e10,"blendFuncSource":-1e12,"blendFuncDestination":1})", p));
    EXPECT_EQ(p.emitterType, 0);
    EXPECT_EQ(p.blendFuncSource, 770);
    EXPECT_EQ(p.blendFuncDestination, 1);
}

// Records from files may ask for anything: an emitter keeps to what a screen can show, and every
// frame ends however many births the record asks for.
TEST(Emitter, RecordsAskingTooMuchAreHeldToTheBound) {
    struct Case {
        const char* what;
        const char* record;
        // Lower bound on the live count; 0 where particles may die as soon as they are born,
        // leaving only the upper bound to matter.
        size_t atLeast;
    } cases[] = {
        {"a hundred million particles",
         R"({"maxParticles":1e8,"particleLifespan":1,"particleLifespanVariance":0})",
         size_t(kMaxLiveParticles) * 9 / 10},
        {"endless births that never live",
         R"({"maxParticles":1e300,"particleLifespan":0,"particleLifespanVariance":0})", 0},
        {"births faster than any frame", R"({"maxParticles":1e300,"particleLifespan":1e-300})", 0},
    };
    for (const auto& c : cases) {
        Runtime rt;
        EmitterParams p;
        ASSERT_TRUE(parseEmitterParams(c.record, p)) << c.what;
        auto e = ParticleEmitter::create(rt, p);
        rt.stage()->insert(e);
        // The first case's particles live exactly 1 s, so at 950 ms none has died yet and the
        // count must already be within a tenth of the bound.
        rt.advance(950);
        EXPECT_LE(e->particleCount(), size_t(kMaxLiveParticles)) << c.what;
        EXPECT_GE(e->particleCount(), c.atLeast) << c.what;
    }
}

TEST(Emitter, DoorEmitsAThousandASecondWithinItsRanges) {
    Runtime rt;
    auto e = ParticleEmitter::create(rt, door());
    rt.stage()->insert(e);
    rt.advance(500);
    // 1000 a second for half a second, none old enough (at least 1 s) to have died.
    EXPECT_NEAR(static_cast<double>(e->particleCount()), 500, 20);
    double minRadial = 1e9, maxRadial = -1e9, maxLife = 0, minLife = 1e9;
    for (const Particle& p : e->particles()) {
        minRadial = std::min(minRadial, p.radialAccel), maxRadial = std::max(maxRadial, p.radialAccel);
        minLife = std::min(minLife, p.life), maxLife = std::max(maxLife, p.life);
        // Variance can carry a colour out of range: red starts at 0.157 give or take 0.3, and blue
        // at 0.805 give or take 0.58, so these hold only if channels are clamped.
        EXPECT_GE(p.r, 0);
        EXPECT_LE(p.b, 1);
    }
    // A negative variance acts like its positive.
    EXPECT_GE(minRadial, -40);
    // -30 give or take 10 spans -40 to -20. The next two checks want draws within 3 of either end,
    // so a variance that is ignored fails too.
    EXPECT_LE(maxRadial, -20);
    EXPECT_LT(minRadial, -37);
    EXPECT_GT(maxRadial, -23);
    // Lifespan 2 with variance 1 gives 1 to 3 s.
    EXPECT_GE(minLife, 1);
    EXPECT_LE(maxLife, 3);
    rt.advance(4000);
    // The rate settles where births match deaths (2 s average life), well under the cap.
    EXPECT_NEAR(static_cast<double>(e->particleCount()), 2000, 150);
    EXPECT_LE(e->particleCount(), 2000u);
}

TEST(Emitter, ParticlesLeaveInEveryDirectionAndSwirlBack) {
    Runtime rt;
    auto e = ParticleEmitter::create(rt, door());
    rt.advance(300);
    // Bit 0 means right of the origin and bit 1 below it, so x 5, y -3 counts in slot 1. About 300
    // births make some 75 a quadrant, well over the 30 asked for.
    int quadrants[4] = {};
    for (const Particle& p : e->particles())
        quadrants[(p.x > 0) + 2 * (p.y > 0)]++;
    for (int q : quadrants)
        EXPECT_GT(q, 30);
    // Radial pull: after their lives nobody has gone far from the door.
    rt.advance(3000);
    // The fastest particle, 69.21 a second for 3 s, would get about 208 away with no pull.
    for (const Particle& p : e->particles())
        EXPECT_LT(std::hypot(p.x, p.y), 150);
}

TEST(Emitter, RadialKeysDoNothingInGravityMode) {
    auto run = [](double maxRadius) {
        Runtime rt({.seed = 42});
        EmitterParams p = door();
        // The only setting that differs between the two runs. With equal seeds the random draws
        // match, so any change in x would come from it.
        p.maxRadius = maxRadius;
        p.rotatePerSecond = 500;
        auto e = ParticleEmitter::create(rt, p);
        rt.advance(400);
        return e->particles().back().x;
    };
    EXPECT_DOUBLE_EQ(run(300), run(5));
}

TEST(Emitter, SameSeedSameParticles) {
    auto run = [] {
        Runtime rt({.seed = 9});
        auto e = ParticleEmitter::create(rt, door());
        rt.advance(200);
        // About 200 particles are alive by now, so index 17 exists.
        return std::make_pair(e->particles()[17].x, e->particles()[17].size);
    };
    EXPECT_EQ(run(), run());
}

TEST(Emitter, EmptyRecordGivesAWorkingEmitter) {
    Runtime rt;
    EmitterParams none;
    ASSERT_TRUE(parseEmitterParams("{}", none));
    auto e = ParticleEmitter::create(rt, none);
    rt.advance(500);
    EXPECT_GT(e->particleCount(), 20u);
    // It rises on screen (y grows downwards).
    double sumY = 0;
    for (const Particle& p : e->particles())
        sumY += p.y;
    EXPECT_LT(sumY, 0);
}

TEST(Emitter, StopPauseStartAndDuration) {
    Runtime rt;
    auto e = ParticleEmitter::create(rt, door());
    rt.advance(200);
    // Pausing freezes births, ageing and movement but keeps the cloud, and start carries on from
    // there. Stopping, further down, empties it at once.
    e->pause();
    size_t n = e->particleCount();
    double x = e->particles()[0].x;
    rt.advance(500);
    EXPECT_EQ(e->particleCount(), n);
    EXPECT_EQ(e->particles()[0].x, x);
    e->start();
    // Lives last at least 1 s and only about 300 ms have been run, so no death can hide the new
    // births.
    rt.advance(100);
    EXPECT_GT(e->particleCount(), n);
    e->stop();
    EXPECT_EQ(e->particleCount(), 0u);
    rt.advance(200);
    EXPECT_EQ(e->particleCount(), 0u);
    e->start();
    rt.advance(100);
    EXPECT_GT(e->particleCount(), 0u);

    EmitterParams brief = door();
    brief.duration = 0.25;
    auto b = ParticleEmitter::create(rt, brief);
    rt.advance(300);
    EXPECT_FALSE(b->isEmitting());
    size_t left = b->particleCount();
    EXPECT_GT(left, 0u);
    rt.advance(3500); // what was born lives out its life, and no more come
    // The last birth comes at about 250 ms and the longest life is 3 s, so all are gone by 3250
    // ms; 3800 ms have passed.
    EXPECT_EQ(b->particleCount(), 0u);
}

TEST(Emitter, SizesScaleSeparatelyAndChangesReachNewParticles) {
    Runtime rt;
    EmitterParams p = door();
    p.startParticleSizeVariance = 0;
    auto e = ParticleEmitter::create(rt, p);
    // The first factor scales the start size, 37 to 74, and the second the finish size, 5.7 to
    // 2.85.
    e->scaleSizes(2, 0.5);
    EXPECT_DOUBLE_EQ(e->params.startParticleSize, 74);
    EXPECT_DOUBLE_EQ(e->params.finishParticleSize, 2.85);
    // Written straight into the live emitter's params, which are read at each birth. Zero variance
    // makes the expected red exact but for a step's ageing.
    e->params.startColorRed = 1, e->params.startColorVarianceRed = 0;
    rt.step();
    ASSERT_FALSE(e->particles().empty());
    EXPECT_NEAR(e->particles().back().size, 74, 1);
    EXPECT_NEAR(e->particles().back().r, 1, 0.02);
}

TEST(Emitter, RemovedEmitterStopsUpdating) {
    Runtime rt;
    auto e = ParticleEmitter::create(rt, door());
    rt.stage()->insert(e);
    rt.advance(100);
    e->removeSelf();
    // The local pointer keeps the removed emitter alive; its particles stay as they were, neither
    // cleared nor advanced.
    size_t n = e->particleCount();
    rt.advance(100);
    EXPECT_EQ(e->particleCount(), n);
}

TEST(Emitter, CloudFollowsItsEmitterUnlessAbsolute) {
    Runtime rt;
    auto world = std::make_shared<Group>();
    rt.stage()->insert(world);
    EmitterParams p = door();
    auto follows = ParticleEmitter::create(rt, p);
    p.absolutePosition = true;
    auto stays = ParticleEmitter::create(rt, p);
    world->insert(follows);
    world->insert(stays);
    // Placed before time runs, so that the first births already happen at 300.
    follows->x = stays->x = 300;
    rt.advance(100);
    double before = stays->particles()[0].x, local = follows->particles()[0].x;
    EXPECT_NEAR(before, 300, 20); // born at the emitter's place on the screen
    EXPECT_NEAR(local, 0, 20);    // born at the emitter's own origin
    world->x = -200;              // the camera scrolls
    rt.step();
    // Stored positions barely change in either case, but they mean different things: screen places
    // for stays, places relative to the emitter for follows, whose cloud therefore scrolls with
    // world.
    EXPECT_NEAR(stays->particles()[0].x, before, 5);
    EXPECT_NEAR(follows->particles()[0].x, local, 5);
}
