#include "defence_bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "boot.h"
#include "engine/files/files.h"
#include "engine/render/render.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/global.h"

namespace game {
namespace {

using Game::DefenceGame;

constexpr double kActEvery = 150; // ms between two looks at the arena

std::shared_ptr<DefenceGame> currentArena(engine::Runtime& rt) {
    if (rt.scenes().currentName() != "scripts.playgame") return nullptr;
    auto* scene = rt.scenes().current();
    if (!scene) return nullptr;
    for (const auto& child : scene->view()->children())
        if (auto g = std::dynamic_pointer_cast<DefenceGame>(child)) return g;
    return nullptr;
}

struct Bot {
    engine::Runtime& rt;
    bool quitAtEnd;
    std::weak_ptr<DefenceGame> seen;
    double nextLook = 0, playStart = -1;
    bool reported = false, bannerTapped = false;

    void tap(engine::Point content) {
        rt.input().touch("began", content.x, content.y);
        rt.input().touch("ended", content.x, content.y);
    }

    // A point of the arena a bird may fly through: not on rock or a hazard, not under a stone.
    static bool safe(DefenceGame& g, engine::Point a) {
        auto inside = [&](const engine::DisplayObject& o, double shrink) {
            auto b = o.contentBounds();
            auto p = g.groupGameView->localToContent(a.x, a.y);
            double sx = b.width() * shrink / 2, sy = b.height() * shrink / 2;
            return !b.empty && p.x > b.xMin + sx && p.x < b.xMax - sx && p.y > b.yMin + sy &&
                   p.y < b.yMax - sy;
        };
        for (const auto& h : g.obstructions)
            if (h && !h->isGone() && inside(h->view(), 0.2)) return false;
        for (const auto& m : g.maps)
            if (m && m->isLive() && inside(*m, 0.25)) return false;
        for (const auto& s : g.groupStone->children())
            if (s->isLive() && std::abs(s->x - a.x) < s->width() / 2 + 70 && s->y < a.y + 40) return false;
        return true;
    }
    static bool safePath(DefenceGame& g, engine::Point from, engine::Point to) {
        double d = std::hypot(to.x - from.x, to.y - from.y);
        int steps = std::max(1, static_cast<int>(d / 20));
        for (int i = 1; i <= steps; ++i) {
            double t = double(i) / steps;
            if (!safe(g, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t})) return false;
        }
        return true;
    }

    void act(DefenceGame& g) {
        Objects::DefenceBird* bird = nullptr;
        for (auto& b : g.birds)
            if (b->isStart && b->isCollide && !b->isMove && !b->isAttack && !b->isDrag) {
                bird = b.get();
                break;
            }
        if (!bird) return;
        engine::Point from{bird->x, bird->y};
        // The predator nearest any guarded object first.
        struct Target {
            double distance;
            engine::Point at;
        };
        std::vector<Target> targets;
        for (const auto& p : g.boots) {
            if (!p || p->isGone() || !p->isCollide) continue;
            double nearest = 1e18;
            for (const auto& o : g.egg)
                if (o && !o->isGone()) nearest = std::min(nearest, std::hypot(o->x - p->x, o->y - p->y));
            targets.push_back({nearest, {p->x, p->y}});
        }
        std::sort(targets.begin(), targets.end(),
                  [](const Target& a, const Target& b) { return a.distance < b.distance; });
        for (const auto& t : targets) {
            auto at = t.at;
            at.y = std::min(at.y, g.H - Game::Arena::kBottomPadding);
            if (!safePath(g, from, at)) continue;
            tap(g.groupGameView->localToContent(at.x, at.y));
            return;
        }
        // Nothing to chase: what was carried away from home is fetched.
        for (const auto& o : g.egg) {
            if (!o || o->isGone() || o->isDrag2 || std::abs(o->x - o->dx) < 8) continue;
            if (!safePath(g, from, {o->x, o->y})) continue;
            tap(o->localToContent(0, 0));
            return;
        }
    }

    void report(DefenceGame& g, bool won) {
        reported = true;
        auto& st = global();
        int waves = static_cast<int>(std::min<size_t>(std::max(1, g.wave), g.data.battles.size()));
        int total = 0;
        for (const auto& w : g.data.battles)
            for (const auto& e : w.boots)
                total += std::max(1, e.quantity);
        double seconds = playStart < 0 ? 0 : (rt.now() - playStart) / 1000;
        std::printf("autopilot: level %d %s score %ld stars %d waves %d predators %d/%d time %.1f s\n",
                    g.level, won ? "won" : "lost", static_cast<long>(st.Score), won ? st.Star : 0, waves,
                    g.kills, total, seconds);
        std::fflush(stdout);
        if (quitAtEnd) rt.requestQuit();
    }

    void frame() {
        auto g = currentArena(rt);
        if (!g) return;
        if (g != seen.lock()) {
            seen = g;
            reported = bannerTapped = false;
            playStart = -1;
            nextLook = 0;
        }
        if (reported) return;
        if (g->isGameover) return report(*g, false);
        if (g->isFinished) return report(*g, true);
        if (!g->isRun) {
            // The banner leaves at once when tapped.
            if (!bannerTapped && g->groupBirdTalk->isShow && g->btnPause->isEnabled &&
                g->groupBirdTalk->bird) {
                bannerTapped = true;
                tap(g->groupBirdTalk->bird->localToContent(0, 0));
            }
            return;
        }
        if (playStart < 0) playStart = rt.now();
        if (!g->playInput || rt.now() < nextLook) return;
        nextLook = rt.now() + kActEvery;
        act(*g);
    }
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(v.size() * q)) - (q > 0 ? 1 : 0));
    return v[i];
}

} // namespace

void startDefenceBot(engine::Runtime& rt, bool quitAtEnd) {
    auto bot = std::make_shared<Bot>(Bot{rt, quitAtEnd});
    rt.addFrameHook(engine::FrameStage::Changes, [bot] { bot->frame(); });
}

int runDefenceBench(const engine::AppOptions& opt) {
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    if (opt.headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto app = appDescription();
    auto folder = std::filesystem::temp_directory_path() / ("tz-defence-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    engine::RuntimeConfig cfg = app.config;
    cfg.headless = opt.headless;
    cfg.resourceDir = opt.resourceDir;
    cfg.documentsDir = (folder / "data").string();
    cfg.temporaryDir = (folder / "cache").string();
    cfg.seed = opt.seed ? opt.seed : 7;
    int code = 0;
    {
        engine::Runtime rt(cfg);
        if (rt.config().resourceDir.empty())
            rt.mutableConfig().resourceDir = rt.service<engine::Files>().folderPath(engine::Folder::Resource);
        if (!engine::startVideo(rt, {.windowed = !opt.headless, .draw = true, .driveFrames = true})) {
            std::fprintf(stderr, "bench: could not start video\n");
            std::filesystem::remove_all(folder);
            return 1;
        }
        engine::AppOptions o = opt;
        o.gameOptions = {{"--play", "9"}};
        app.boot(rt, o);
        startDefenceBot(rt, false);
        clock::time_point updateFrom;
        double updateMs = 0;
        auto before = rt.addFrameHook(engine::FrameStage::Typing, [&] { updateFrom = clock::now(); });
        auto after =
            rt.addFrameHook(engine::FrameStage::Network, [&] { updateMs = ms(updateFrom, clock::now()); });
        std::vector<double> updates, frames;
        int peak = 0, seen = 0;
        // From the arena's first frames (the first 30 draw its pictures for the first time) until
        // it is left, at most ten minutes.
        for (long i = 0; i < 60L * 60 * 10; ++i) {
            auto t0 = clock::now();
            rt.step();
            auto g = currentArena(rt);
            if (!g) {
                if (seen) break;
                continue;
            }
            if (++seen <= 30) continue;
            frames.push_back(ms(t0, clock::now()));
            updates.push_back(updateMs);
            peak = std::max(peak, g->livePredators());
        }
        rt.removeFrameHook(before);
        rt.removeFrameHook(after);
        // The build alone, once the run is over.
        global().Level = 9;
        auto t0 = clock::now();
        auto built = std::static_pointer_cast<DefenceGame>(Game::new2());
        double buildMs = ms(t0, clock::now());
        built->stop();
        built->destroy();
        std::printf(
            "defence bench (level 9): build %.1f ms; peak %d live predators; update median %.2f ms, p99 "
            "%.2f ms; frame median %.2f ms, p99 %.2f ms\n",
            buildMs, peak, percentile(updates, 0.5), percentile(updates, 0.99), percentile(frames, 0.5),
            percentile(frames, 0.99));
        if (frames.empty()) code = 1;
        engine::stopVideo(rt);
    }
    std::filesystem::remove_all(folder);
    return code;
}

} // namespace game
