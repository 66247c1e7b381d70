#include "render_bench.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "engine/particles/emitter.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"
#include "libraries/runtime/description.h"

namespace game {

using namespace engine;

namespace {

std::string writeSpritePicture() {
    auto dir = std::filesystem::temp_directory_path() / ("tz-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            bool rim = std::hypot(x - 31.5, y - 31.5) > 28;
            p[0] = static_cast<Uint8>(x * 4), p[1] = static_cast<Uint8>(y * 4), p[2] = 200,
            p[3] = rim ? 0 : 255;
        }
    IMG_SavePNG(s, (dir / "sprite.png").c_str());
    SDL_FreeSurface(s);
    return dir.string();
}

// Circles falling on a terrain, in the run's physics world, drawn as circle objects: the peer
// engine's scene of ../shared/peer-bench (the same wavy ground, the bodies dropped over the upper
// part of the screen, the library's default friction and no bounce), so that both step the same
// physics.
struct FallingCircles {
    std::vector<std::pair<std::shared_ptr<Circle>, physics::BodyPtr>> bodies;
    std::mt19937 rain{11};

    void build(Runtime& rt, std::mt19937& rng, int count) {
        auto& world = rt.service<physics::World>();
        world.start();
        const int points = 200;
        std::vector<Point> ground;
        for (int i = 0; i < points; ++i)
            ground.push_back({1280.0 * i / (points - 1), 650 + 30 * std::sin(i * 0.2)});
        auto terrain = std::make_shared<Group>();
        rt.stage()->insert(terrain);
        auto line = std::make_shared<Line>(ground[0].x, ground[0].y, ground[1].x, ground[1].y);
        std::vector<physics::Fixture> strips;
        for (int i = 0; i + 1 < points; ++i) {
            // Convex strips down to the bottom collide from every side, unlike chains.
            physics::Fixture f;
            f.shape = {ground[i].x,     ground[i].y, ground[i + 1].x, ground[i + 1].y,
                       ground[i + 1].x, 760,         ground[i].x,     760};
            strips.push_back(std::move(f));
            if (i + 2 < points) line->append(ground[i + 2].x, ground[i + 2].y);
        }
        world.addBody(terrain, physics::BodyType::Static, std::move(strips));
        line->strokeWidth = 3;
        line->setStrokeColor(0.6, 0.9, 0.4);
        rt.stage()->insert(line);
        std::uniform_real_distribution<double> ux(20, 1260), uy(0, 400);
        for (int i = 0; i < count; ++i) {
            auto dot = std::make_shared<Circle>(8);
            dot->x = ux(rng), dot->y = uy(rng);
            dot->setFillColor(1, 0.8, 0.2);
            rt.stage()->insert(dot);
            physics::Fixture f;
            f.radius = 8;
            f.friction = 0.2;
            bodies.emplace_back(dot, world.addBody(dot, physics::BodyType::Dynamic, {f}));
        }
    }
    // Before each frame: keep every body awake and the rain going (what rolls off starts again at the
    // top, anywhere across it, as the rain began).
    void tend() {
        std::uniform_real_distribution<double> ux(20, 1260);
        for (auto& [dot, body] : bodies) {
            if (!body) continue;
            if (dot->x < -20 || dot->x > 1300 || dot->y > 800) {
                dot->x = ux(rain), dot->y = -30;
                body->setLinearVelocity(0, 0);
            }
            body->setAwake(true);
        }
    }
};

struct Figures {
    double median = 0, p99 = 0;
    // Medians of where a frame's time goes: the main thread's CPU time (physics' share of it apart)
    // and the GL thread's CPU time for the frame before.
    double mainCpu = 0, physics = 0, glCpu = 0;
    // The whole process's CPU time per frame, the GL driver's own threads included: on a busy
    // machine it says more than the wall time does.
    double processCpu = 0;
};

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

Figures measure(Runtime& rt, const std::function<void()>& frame, int warm, int count) {
    using clock = std::chrono::steady_clock;
    for (int i = 0; i < warm; ++i)
        frame();
    // The physics stage lies between the last hook of the tweens and the first of the changes.
    double physicsFrom = 0, physicsMs = 0;
    auto before = rt.addFrameHook(FrameStage::Tweens, [&] { physicsFrom = threadCpuMs(); });
    auto after = rt.addFrameHook(FrameStage::Changes, [&] { physicsMs = threadCpuMs() - physicsFrom; });
    Renderer* renderer = rt.findService<Renderer>();
    std::vector<double> ms, cpu, physics, gl;
    double process0 = processCpuMs();
    for (int i = 0; i < count; ++i) {
        auto t0 = clock::now();
        double c0 = threadCpuMs();
        frame();
        ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        cpu.push_back(threadCpuMs() - c0);
        physics.push_back(physicsMs);
        if (renderer) gl.push_back(renderer->lastFrame().backEndMs);
    }
    double processMs = processCpuMs() - process0;
    rt.removeFrameHook(before);
    rt.removeFrameHook(after);
    Figures f;
    f.mainCpu = median(cpu);
    f.physics = median(physics);
    f.glCpu = median(gl);
    f.processCpu = count > 0 ? processMs / count : 0;
    std::sort(ms.begin(), ms.end());
    f.median = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(std::ceil(ms.size() * 0.99)) - 1)];
    return f;
}

} // namespace

int runRenderBench(const AppOptions& opt) {
    auto scene = [&](const char* key, double fallback) {
        auto it = opt.benchScene.find(key);
        return it == opt.benchScene.end() ? fallback : it->second;
    };
    const int spriteCount = static_cast<int>(scene("sprites", 2000));
    const double spriteScale = scene("scale", 1);
    const int bodyCount = static_cast<int>(scene("bodies", 300));
    if (opt.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string dir = writeSpritePicture();
    RuntimeConfig cfg;
    cfg.app = appIdentity();
    cfg.headless = opt.headless;
    cfg.resourceDir = dir;
    cfg.seed = opt.seed ? opt.seed : 7;
    int code = 0;
    {
        Runtime rt(cfg);
        if (!startVideo(rt, {.windowed = !opt.headless, .draw = true, .driveFrames = true})) {
            std::fprintf(stderr, "bench: could not start video\n");
            std::filesystem::remove_all(dir);
            return 1;
        }
        std::mt19937 rng(cfg.seed);
        std::uniform_real_distribution<double> ux(0, 1280), uy(0, 720), us(0.5, 1.5), ur(0, 360),
            uspin(-3, 3);
        // Ten nested groups, each a little offset and scaled, holding a tenth of the sprites each.
        std::vector<std::pair<std::shared_ptr<Image>, double>> sprites;
        GroupPtr parent = rt.stage();
        for (int gi = 0; gi < 10; ++gi) {
            auto g = std::make_shared<Group>();
            g->x = gi == 0 ? 0 : 4;
            g->y = gi == 0 ? 0 : 3;
            g->xScale = g->yScale = gi == 0 ? 1 : 0.995;
            parent->insert(g);
            for (int i = spriteCount * gi / 10; i < spriteCount * (gi + 1) / 10; ++i) {
                auto s = std::make_shared<Image>("sprite.png", 64, 64);
                s->x = ux(rng), s->y = uy(rng);
                s->xScale = s->yScale = us(rng) * spriteScale;
                s->rotation = ur(rng);
                s->alpha = 0.8;
                g->insert(s);
                sprites.emplace_back(s, uspin(rng));
            }
            parent = g;
        }
        FallingCircles circles;
        circles.build(rt, rng, bodyCount);
        // The frame pumps the window's events first and shows the picture last.
        auto frame = [&] {
            for (auto& [s, spin] : sprites)
                s->rotation += spin;
            circles.tend();
            rt.step();
        };
        Figures plain = measure(rt, frame, 30, 300);
        // A second figure with 500 live particles: 500 born a second, living one second.
        EmitterParams p;
        p.maxParticles = 500;
        p.particleLifespan = 1;
        p.particleLifespanVariance = 0;
        p.angleVariance = 180;
        p.speed = 120;
        p.startParticleSize = 24;
        p.finishParticleSize = 6;
        p.blendFuncDestination = 1;
        auto emitter = ParticleEmitter::create(rt, p);
        emitter->x = 640, emitter->y = 300;
        rt.stage()->insert(emitter);
        Figures withParticles = measure(rt, frame, 90, 300);
        const char* mode = opt.headless ? "offscreen" : "window";
        std::printf("render bench (%s): %d sprites at %g, %d bodies: median %.2f ms, p99 %.2f ms per frame\n",
                    mode, spriteCount, spriteScale, bodyCount, plain.median, plain.p99);
        std::printf("render bench (%s): + %zu live particles: median %.2f ms, p99 %.2f ms per frame\n", mode,
                    emitter->particleCount(), withParticles.median, withParticles.p99);
        Renderer::Stats stats = rt.service<Renderer>().lastFrame();
        std::printf(
            "render bench (%s): CPU per frame: main thread %.2f ms (physics %.2f ms), GL thread %.2f ms, "
            "whole process %.2f ms; %zu draws, %zu triangles, %zu points, %zu pictures laid on the CPU\n",
            mode, plain.mainCpu, plain.physics, plain.glCpu, plain.processCpu, stats.draws, stats.triangles,
            stats.points, stats.layered);
        if (!opt.screenshot.empty()) saveScreenshot(rt, opt.screenshot);
        stopVideo(rt);
    }
    std::filesystem::remove_all(dir);
    return code;
}

} // namespace game
