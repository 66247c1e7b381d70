#include "defence_bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "boot.h"
#include "engine/files/files.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "libraries/libRoute/clearance.h"
#include "scripts/class/Game_defence.h"
#include "scripts/class/Objects_hazard.h"
#include "scripts/class/global.h"

namespace game {
namespace {

using Game::DefenceGame;

constexpr double kActEvery = 100;   // ms between two looks at the arena
constexpr double kCell = 10;        // px of the grid of what a bird keeps off
constexpr double kBirdRoom = 44;    // px a bird's centre keeps from rock: its radius and a margin
constexpr double kPeckRoom = 35;    // px from rock's outline enough for a bird that pecks, holding still
constexpr double kBirdSpeed = 3;    // px per ms, a bird's flight
constexpr double kBirdRadius = 32;  // px, a bird's body
constexpr double kStoneMargin = 70; // px beside a falling stone's picture a bird keeps clear
constexpr double kStoneSlack = 15;  // px more room from a stone a passing bird keeps
constexpr double kGridEvery = 500;  // ms between two looks at the rock while the win's pieces sink
constexpr double kSinkLook = 90;    // px below an idle, sinking bird that must be clear of rock
constexpr double kParkClear = 400;  // px from the win's falling pieces that is far enough
constexpr double kNearRock = 70;    // px more room a moving predator needs to be chased
constexpr double kHolds = -5000;    // a predator's urgency while it holds what the birds guard
constexpr double kClimbLook = 60;   // px a hanging predator may climb while a bird flies to it

std::shared_ptr<DefenceGame> currentArena(engine::Runtime& rt) {
    return Game::inPlay<DefenceGame>(rt);
}

struct Bot {
    engine::Runtime& rt;
    bool quitAtEnd;
    std::ostream& out;
    std::weak_ptr<DefenceGame> seen;
    double nextLook = 0, playStart = -1;
    bool reported = false, bannerTapped = false;

    void tap(engine::Point content) {
        rt.input().touch("began", content.x, content.y);
        rt.input().touch("ended", content.x, content.y);
    }
    void send(DefenceGame& g, engine::Point at) { tap(g.groupGameView->localToContent(at.x, at.y)); }

    // ---- What a bird must keep off ---------------------------------------------------------------

    // Rock, hazards and the trigger areas under hanging stones: every body the world does not move,
    // but the walls and the ground, redrawn now and then (sinking pieces move).
    std::unique_ptr<route::ClearanceGrid> grid;
    double gridAt = -1e9;
    void buildGrid(DefenceGame& g) {
        grid = std::make_unique<route::ClearanceGrid>(g.W, g.H, kCell);
        rock.clear();
        std::vector<engine::Bounds> skip;
        for (const auto& [i, w] : g.walls)
            if (w) skip.push_back(w->contentBounds());
        if (g.rectGround) skip.push_back(g.rectGround->contentBounds());
        auto within = [](const engine::Bounds& b, engine::Point p) {
            return p.x >= b.xMin - 2 && p.x <= b.xMax + 2 && p.y >= b.yMin - 2 && p.y <= b.yMax + 2;
        };
        const auto& into = *g.groupPhysics;
        for (const auto& s : rt.service<engine::physics::World>().debugShapes()) {
            if (s.type == engine::physics::BodyType::Dynamic) continue;
            if (s.points.empty()) {
                auto c = into.contentToLocal(s.centre.x, s.centre.y);
                auto e = into.contentToLocal(s.centre.x + s.radius, s.centre.y);
                grid->fillDisc(c, std::hypot(e.x - c.x, e.y - c.y));
                rock.push_back({{c}, std::hypot(e.x - c.x, e.y - c.y)});
                continue;
            }
            bool ours = std::any_of(skip.begin(), skip.end(), [&](const engine::Bounds& b) {
                return std::all_of(s.points.begin(), s.points.end(), [&](auto q) { return within(b, q); });
            });
            if (ours) continue;
            std::vector<engine::Point> p;
            for (const auto& q : s.points)
                p.push_back(into.contentToLocal(q.x, q.y));
            grid->fillConvex(p);
            rock.push_back({std::move(p), 0});
        }
        grid->measure();
        // A way round rock keeps the bird's room, and keeps well off it where it can.
        roomCost = grid->tabulate([this, &g](int c) -> std::optional<double> {
            double room = grid->room(c);
            auto at = grid->centreOf(c);
            // A touch sends a bird no lower than this, nor nearer the sides.
            if (room < kBirdRoom || at.y > g.H - Game::Arena::kBottomPadding || at.x < Game::Arena::kEdge ||
                at.x > g.W - Game::Arena::kEdge)
                return std::nullopt;
            return room < kBirdRoom + 30 ? 3.0 : 1.0;
        });
        gridAt = rt.now();
        routes.clear();
    }
    route::ClearanceGrid::CostTable roomCost;
    // The same rock as outlines (a convex polygon, or a disc: one point and its radius), for the
    // exact room where the grid's cells are too coarse.
    struct Outline {
        std::vector<engine::Point> points;
        double radius = 0;
    };
    std::vector<Outline> rock;
    double exactRoom(engine::Point a) const {
        double least = 1e9;
        for (const auto& o : rock) {
            if (o.points.size() == 1) {
                least = std::min(least, std::hypot(a.x - o.points[0].x, a.y - o.points[0].y) - o.radius);
                continue;
            }
            bool positive = false, negative = false;
            for (size_t i = 0; i < o.points.size(); ++i) {
                auto p = o.points[i], q = o.points[(i + 1) % o.points.size()];
                double ex = q.x - p.x, ey = q.y - p.y, len2 = ex * ex + ey * ey;
                double t = len2 > 0 ? std::clamp(((a.x - p.x) * ex + (a.y - p.y) * ey) / len2, 0.0, 1.0) : 0;
                least = std::min(least, std::hypot(a.x - p.x - ex * t, a.y - p.y - ey * t));
                double cross = ex * (a.y - p.y) - ey * (a.x - p.x);
                positive |= cross > 0, negative |= cross < 0;
            }
            if (!(positive && negative)) return 0; // inside
        }
        return std::max(0.0, least);
    }

    // A point a bird's body may pass: room from rock, no piece come down, no stone above it.
    bool safe(DefenceGame& g, engine::Point a) const { return clearOfRock(g, a) && !underStone(g, a); }
    // Where a bird pecks it holds still: the rock's own outline may come nearer than the grid
    // allows a flying bird.
    bool peckSafe(DefenceGame& g, engine::Point a) const {
        if (!grid || grid->roomAt(a.x, a.y) >= kBirdRoom) return safe(g, a);
        return exactRoom(a) >= kPeckRoom && clearOfRock(g, a, 0) && !underStone(g, a);
    }
    bool clearOfRock(DefenceGame& g, engine::Point a, double room = kBirdRoom) const {
        if (grid && grid->roomAt(a.x, a.y) < room) return false;
        for (const auto& h : g.obstructions) {
            auto* o = dynamic_cast<Objects::Obstruction*>(h.get());
            if (!o || o->isGone() || !o->isDrop) continue;
            auto b = o->contentBounds();
            auto p = g.groupGameView->localToContent(a.x, a.y);
            if (!b.empty && p.x > b.xMin - kBirdRoom && p.x < b.xMax + kBirdRoom &&
                p.y > b.yMin - kBirdRoom && p.y < b.yMax + kBirdRoom)
                return false;
        }
        return true;
    }
    // A falling stone above the point, or about to pass it.
    static bool underStone(DefenceGame& g, engine::Point a) {
        for (const auto& s : g.groupStone->children())
            if (s->isLive() && std::abs(s->x - a.x) < s->width() / 2 + kStoneMargin && s->y < a.y + 60 &&
                s->y > a.y - 900)
                return true;
        return false;
    }
    // A falling stone that is where the bird passes the point, `t` ms from now: stones fall far
    // slower than a bird flies, so a flight may cross beneath one that is still high above.
    static bool stoneMeets(DefenceGame& g, engine::Point a, double t) {
        for (const auto& s : g.groupStone->children()) {
            if (!s->isLive()) continue;
            double reach = std::hypot(s->width(), s->height()) / 2 + kBirdRadius + kStoneSlack;
            if (std::abs(s->x - a.x) > reach) continue;
            double vy = 0, fall = 0;
            if (auto body = engine::physics::World::bodyOf(*s)) {
                vy = body->linearVelocity().y / 1000;
                fall =
                    engine::physics::kGravity * engine::physics::kPixelsPerMetre * body->gravityScale() / 1e6;
            }
            // Over the time the bird may take to get there, a touch's lag early or late.
            for (double when : {t - kActEvery, t, t + kActEvery}) {
                when = std::max(0.0, when);
                double y = s->y + vy * when + fall * when * when / 2;
                if (std::abs(y - a.y) < reach) return true;
            }
            // Or it passes the point's height in between.
            double early = s->y + vy * std::max(0.0, t - kActEvery),
                   late = s->y + vy * (t + kActEvery) + fall * (t + kActEvery) * (t + kActEvery) / 2;
            if (early < a.y && late > a.y) return true;
        }
        return false;
    }
    // The x of the stone coming down on the point (the nearest above it).
    static double stoneAbove(DefenceGame& g, engine::Point a) {
        double best = a.x, bestD = 1e18;
        for (const auto& s : g.groupStone->children())
            if (s->isLive() && s->y < a.y + 60 && std::abs(s->x - a.x) < bestD)
                bestD = std::abs(s->x - a.x), best = s->x;
        return best;
    }
    // A little way up or aside, off rock and out of the stones' way for a while: where a bird that
    // has no way on now waits instead of sinking onto rock.
    std::optional<engine::Point> hop(DefenceGame& g, engine::Point from) const {
        for (auto [dx, dy] : {std::pair{0.0, -60.0},
                              {-100.0, -50.0},
                              {100.0, -50.0},
                              {0.0, -30.0},
                              {-200.0, -40.0},
                              {200.0, -40.0}}) {
            engine::Point to{std::clamp(from.x + dx, 60.0, g.W - 60), from.y + dy};
            bool hit = !endsClear(g, from, to);
            for (double t = 0.1; t <= 1 && !hit; t += 0.1)
                hit = !clearOfRock(g, {from.x + dx * t, from.y + dy * t});
            for (double t = 0; t <= 1500 && !hit; t += kActEvery)
                hit = stoneMeets(g, to, t);
            if (!hit) return to;
        }
        return std::nullopt;
    }
    // Nothing but ground below the point: an idle bird sinks there.
    bool columnClear(DefenceGame& g, engine::Point a) const {
        for (double y = a.y + kSinkLook; y < g.H - Game::Arena::kBottomPadding; y += 20)
            if (!clearOfRock(g, {a.x, y})) return false;
        return true;
    }
    // `fromStone`: the way out from under a stone, which starts under it by its nature; only its end
    // must be clear of stones.
    bool safePath(DefenceGame& g, engine::Point from, engine::Point to, bool fromStone = false) const {
        double d = std::hypot(to.x - from.x, to.y - from.y);
        int steps = std::max(1, static_cast<int>(d / 10));
        for (int i = 1; i <= steps; ++i) {
            double t = double(i) / steps;
            engine::Point p{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (!clearOfRock(g, p) || (!fromStone && i % 4 == 0 && stoneMeets(g, p, d * t / kBirdSpeed)))
                return false;
        }
        return safe(g, to);
    }
    // The way to a point: straight, or first down (or up) to a height from which it is straight.
    std::optional<engine::Point> firstLeg(DefenceGame& g, engine::Point from, engine::Point to) const {
        if (safePath(g, from, to) && endsClear(g, from, to)) return to;
        for (double h : {g.H - Game::Arena::kBottomPadding - 20, g.H - 300, g.H - 450, g.H - 600}) {
            for (engine::Point w : {engine::Point{from.x, h}, engine::Point{to.x, h}}) {
                if (std::hypot(w.x - from.x, w.y - from.y) < 40) continue;
                if (safePath(g, from, w) && safePath(g, w, to) && endsClear(g, from, w)) return w;
            }
        }
        auto leg = routeLeg(g, from, to);
        if (leg && !endsClear(g, from, *leg)) return std::nullopt;
        return leg;
    }
    // A flight that ends on a predator's body pecks it, which puts the bird beside it on the side
    // the flight came from (the right when it flew leftwards or straight up or down): that place
    // must be clear too.
    static double peckSide(engine::Point from, engine::Point to) { return from.x >= to.x ? 1 : -1; }
    static engine::Point peckPlace(const Objects::DefencePredator& p, engine::Point body, double side) {
        return {body.x + side * (kBirdRadius + p._widthShape / 2 - 4), body.y};
    }
    bool endsClear(DefenceGame& g, engine::Point from, engine::Point to) const {
        for (const auto& p : g.boots) {
            if (!p || p->isGone() || !p->isCollide) continue;
            engine::Point body{p->x - p->_xShape * p->signDirection, p->y};
            if (std::abs(to.x - body.x) > kBirdRadius + p->_widthShape / 2 + 6 ||
                std::abs(to.y - body.y) > kBirdRadius + p->_heightShape / 2 + 6)
                continue;
            if (!peckSafe(g, peckPlace(*p, body, peckSide(from, to)))) return false;
        }
        return true;
    }
    // The way round rock: the farthest point of the grid's way there that is straight ahead. The
    // search is dearer than a straight line, so a look makes only a few.
    static constexpr int kRoutesALook = 3;
    mutable int routesLeft = kRoutesALook;
    // Ways found are kept until the rock is looked at again: a bird that waits asks the same.
    mutable std::map<std::pair<int, int>, std::vector<int>> routes;
    std::optional<engine::Point> routeLeg(DefenceGame& g, engine::Point from, engine::Point to) const {
        if (!grid || !clearOfRock(g, to)) return std::nullopt;
        std::pair<int, int> ends{grid->cellOf(from.x, from.y), grid->cellOf(to.x, to.y)};
        auto found = routes.find(ends);
        if (found == routes.end()) {
            if (routesLeft <= 0) return std::nullopt;
            --routesLeft;
            if (routes.size() > 4000) routes.clear();
            found = routes.emplace(ends, grid->path(ends.first, ends.second, roomCost)).first;
        }
        const auto& way = found->second;
        for (auto it = way.rbegin(); it != way.rend(); ++it) {
            auto p = grid->centreOf(*it);
            if (std::hypot(p.x - from.x, p.y - from.y) < 40) break;
            if (safePath(g, from, p)) return p;
        }
        return std::nullopt;
    }

    // ---- Where the predators go ------------------------------------------------------------------

    struct Seen {
        engine::Point at;
        double when = 0;
        engine::Point v; // px per ms
    };
    std::map<const void*, Seen> tracks;
    void track(DefenceGame& g) {
        double now = rt.now();
        std::map<const void*, Seen> next;
        for (const auto& p : g.boots) {
            if (!p || p->isGone()) continue;
            Seen s{{p->x, p->y}, now, {0, 0}};
            if (auto it = tracks.find(p.get()); it != tracks.end() && now > it->second.when) {
                double dt = now - it->second.when;
                s.v = {(p->x - it->second.at.x) / dt, (p->y - it->second.at.y) / dt};
                // A jump (a new spawn point) is no speed.
                if (std::hypot(s.v.x, s.v.y) > 1) s.v = {0, 0};
            }
            next[p.get()] = s;
        }
        tracks = std::move(next);
    }
    bool moving(const Objects::DefencePredator& p) const {
        auto it = tracks.find(&p);
        return it == tracks.end() || std::hypot(it->second.v.x, it->second.v.y) > 0.02;
    }
    // Where the body of the predator will be when a bird from `from` gets there.
    engine::Point aimAt(DefenceGame& g, const Objects::DefencePredator& p, engine::Point from) const {
        engine::Point at{p.x - p._xShape * p.signDirection, p.y};
        engine::Point v;
        if (auto it = tracks.find(&p); it != tracks.end()) v = it->second.v;
        for (int i = 0; i < 2; ++i) {
            double t = std::max(150.0, std::hypot(at.x - from.x, at.y - from.y) / kBirdSpeed) + kActEvery / 2;
            at = {p.x - p._xShape * p.signDirection + v.x * t, p.y + v.y * t};
        }
        at.x = std::clamp(at.x, Game::Arena::kEdge, g.W - Game::Arena::kEdge);
        at.y = std::clamp(at.y, Game::Arena::kEdge, g.H - Game::Arena::kBottomPadding);
        return at;
    }

    // How urgent a predator is: one holding or biting what the birds guard comes first, then the
    // nearest to it.
    static double urgency(DefenceGame& g, const Objects::DefencePredator& p) {
        double nearest = 1e9;
        bool holds = false;
        for (const auto& o : g.egg) {
            if (!o || o->isGone()) continue;
            double d = std::abs(o->x - p.x);
            nearest = std::min(nearest, d);
            if (o->isMate() && std::hypot(o->x - p.x, o->y - p.y) < p._widthShape + o->_widthShape)
                holds = true;
            bool carriedByBird = std::any_of(g.birds.begin(), g.birds.end(), [&](const auto& b) {
                return b->isDrag && b->objEgg.lock() == o;
            });
            if (!o->isDrag || !o->isDrag2 || carriedByBird) continue;
            // Held by a predator: the one nearest to it.
            const Objects::DefencePredator* holder = nullptr;
            double best = 1e18;
            for (const auto& q : g.boots)
                if (q && !q->isGone() && q->isCollide && std::hypot(o->x - q->x, o->y - q->y) < best)
                    best = std::hypot(o->x - q->x, o->y - q->y), holder = q.get();
            if (holder == &p) holds = true;
        }
        return holds ? nearest + kHolds : nearest;
    }

    // The mate goes back to the nest, straight, when the next wave is an odd one: while the last
    // predator of an even wave is fought she keeps to where that way is clear.
    bool nestBound(DefenceGame& g, const Objects::DefenceBird& b) const {
        int next = g.wave + 1;
        return b.isReturnNest && g.livePredators() <= 1 && next % 2 == 1 &&
               next <= static_cast<int>(g.data.battles.size());
    }
    bool nestWayClear(DefenceGame& g, engine::Point from) const {
        return safePath(g, from, {g.centerPoint(), g.H - Game::Arena::kBottomPadding - 5});
    }

    std::map<const Objects::DefenceBird*, std::pair<const void*, double>> sentAt; // bird -> predator, until
    std::map<const Objects::DefenceBird*, engine::Point> heading; // where each bird was last sent

    // A drag from the bird to the point sends that very bird there; false when the touch would
    // reach another bird first (the birds are on one spot).
    bool sendBird(DefenceGame& g, const Objects::DefenceBird& b, engine::Point at) {
        auto to = g.groupGameView->localToContent(at.x, at.y);
        if (!drag(g, b, to)) return false;
        heading[&b] = at;
        return true;
    }
    // The drag starts on the bird where nothing in front of it (the other bird, what the birds
    // guard) takes the touch instead. Where the other bird covers it wholly, a tap where nothing
    // is sends the bird the game picks for a tap, if that is this one.
    bool drag(DefenceGame& g, const Objects::DefenceBird& b, engine::Point to) {
        auto frontOn = [this](engine::Point p) -> engine::DisplayObject* {
            std::vector<engine::ObjectPtr> hits;
            engine::collectHits(rt.stage(), p.x, p.y, "touch", hits);
            return hits.empty() ? nullptr : hits.front().get();
        };
        for (auto [dx, dy] : {std::pair{0.0, 0.0},
                              {0.0, -20.0},
                              {-20.0, 0.0},
                              {20.0, 0.0},
                              {0.0, 20.0},
                              {-20.0, -20.0},
                              {20.0, -20.0},
                              {-20.0, 20.0},
                              {20.0, 20.0}}) {
            auto from = b.localToContent(dx, dy);
            if (frontOn(from) != &b) continue;
            rt.input().touch("began", from.x, from.y);
            rt.input().touch("moved", to.x, to.y);
            rt.input().touch("ended", to.x, to.y);
            return true;
        }
        if (g.chooseBird() != &b || frontOn(to)) return false;
        tap(to);
        return true;
    }

    void act(DefenceGame& g) {
        // The rock stands still until the win brings pieces down (a stone that fell is looked at
        // by itself); then it is looked at again now and then.
        if (!grid || (g.isComplete && rt.now() - gridAt > kGridEvery)) buildGrid(g);
        routesLeft = kRoutesALook;
        track(g);
        double now = rt.now();
        for (auto it = sentAt.begin(); it != sentAt.end();)
            it = it->second.second < now ? sentAt.erase(it) : std::next(it);
        for (auto& b : g.birds)
            if (b->isStart && b->isCollide && command(g, *b)) return; // one touch a look
    }

    // Where the win's pieces come down, across the ground: what sinks as far as the ground sweeps its
    // own width; what falls lands and may roll, so the farther from it the better.
    struct Fall {
        double left, right;
        bool rolls;
    };
    std::vector<Fall> falls(DefenceGame& g) const {
        std::vector<Fall> out;
        for (const auto& h : g.obstructions) {
            auto* o = dynamic_cast<Objects::Obstruction*>(h.get());
            if (!o || o->isGone() || !g.hazardCanFall(*o)) continue;
            auto cb = o->contentBounds();
            auto lo = g.groupGameView->contentToLocal(cb.xMin, cb.yMin);
            auto hi = g.groupGameView->contentToLocal(cb.xMax, cb.yMax);
            bool sinks = !o->collider;
            if (sinks &&
                hi.y + o->layout.value("y_down", 0.0) < g.H - Game::Arena::kBottomPadding - kBirdRoom * 2)
                continue; // it stops above the birds on the ground
            out.push_back({lo.x, hi.x, !sinks});
        }
        return out;
    }
    // How far a bird on the ground at x is from what comes down (capped: far enough is enough).
    static double clearance(const std::vector<Fall>& fs, double x) {
        double least = kParkClear;
        for (const auto& f : fs) {
            double d = x < f.left ? f.left - x : x > f.right ? x - f.right : 0;
            if (!f.rolls && d > kBirdRoom + 4) d = kParkClear;
            least = std::min(least, d);
        }
        return least;
    }

    // The win: the bird waits on the ground where it is clearest of the pieces that come down.
    bool park(DefenceGame& g, Objects::DefenceBird& bird) {
        auto fs = falls(g);
        engine::Point from{bird.x, bird.y};
        double y = g.H - Game::Arena::kBottomPadding - 20;
        auto [left, right] = g.groundEdges();
        std::optional<engine::Point> best, leg;
        double bestClear = -1;
        for (double x = std::max(60.0, left + 60); x <= std::min(g.W - 60, right - 60); x += 20) {
            double c = clearance(fs, x);
            if (c < bestClear || (c == bestClear && std::abs(x - bird.x) >= std::abs(best->x - bird.x)))
                continue;
            engine::Point at{x, y};
            if (auto l = firstLeg(g, from, at)) best = at, leg = l, bestClear = c;
        }
        if (!leg || (!bird.isAttack && !bird.isDrag && clearance(fs, bird.x) >= bestClear - 20 &&
                     columnClear(g, from)))
            return false;
        return sendBird(g, bird, *leg);
    }

    // A predator of the wave that lets itself down from above on a thread and, with nothing it
    // could take within reach of its silk, soon climbs back up.
    static bool mayClimb(DefenceGame& g, const Objects::DefencePredator& p) {
        if (g.wave < 1 || g.wave > static_cast<int>(g.data.battles.size())) return false;
        const auto& entries = g.data.battles[size_t(g.wave - 1)].boots;
        bool spider = false;
        for (size_t i = 0; i < g.boots.size() && i < entries.size(); ++i)
            if (g.boots[i].get() == &p) spider = entries[i].name == "spider";
        if (!spider || urgency(g, p) < kHolds / 2) return false;
        return std::none_of(g.egg.begin(), g.egg.end(), [&](const auto& o) {
            return o && !o->isGone() && o->isCollide && !o->isDrag && std::abs(o->x - p.x) <= screen().W / 3;
        });
    }

    // The way to peck a predator whose body is at `at`: the bird's flight must end on its body,
    // from the side it is on, or from the other where only that place is clear of rock, reached
    // by a leg to that side first. An aim off the body's centre, still on the body, keeps the
    // bird's way off rock above or below a predator that hangs close to it.
    std::optional<engine::Point> approach(DefenceGame& g, const Objects::DefenceBird& bird,
                                          const Objects::DefencePredator& p, engine::Point at) const {
        engine::Point from{bird.x, bird.y};
        // A flight ending this far off the body's centre still touches it.
        double reach = kBirdRadius + p._heightShape / 2 - 12, reachX = kBirdRadius + p._widthShape / 2 - 12;
        double here = peckSide(from, at);
        engine::Point body{p.x - p._xShape * p.signDirection, p.y};
        // One that may climb can start while the bird is on its way: the bird then pecks it
        // higher up.
        double climb = mayClimb(g, p) ? kClimbLook : 0;
        for (double side : {here, -here}) {
            auto peck = peckPlace(p, at, side);
            // One that moves may be met on its way from where it is now to where it is aimed at.
            auto mid = peckPlace(p, {(at.x + body.x) / 2, (at.y + body.y) / 2}, side);
            if (!peckSafe(g, peck) || (climb > 0 && !peckSafe(g, {peck.x, peck.y - climb})) ||
                !peckSafe(g, peckPlace(p, body, side)) || !peckSafe(g, mid) ||
                (nestBound(g, bird) && !nestWayClear(g, peck)))
                continue;
            for (auto [dx, dy] : {std::pair{0.0, 0.0},
                                  {0.0, reach / 2},
                                  {0.0, -reach / 2},
                                  {0.0, reach},
                                  {0.0, -reach},
                                  {reachX / 2, 0.0},
                                  {reachX, 0.0}}) {
                engine::Point aim{at.x + side * dx, at.y + dy};
                if (aim.y > g.H - Game::Arena::kBottomPadding || !clearOfRock(g, aim)) continue;
                if (side == here) {
                    if (auto leg = firstLeg(g, from, aim)) return leg;
                    continue;
                }
                // Over to the other side first, level with the aim or lower, then in from there.
                for (double wy : {aim.y, aim.y + 120, aim.y + 240}) {
                    engine::Point w{std::clamp(aim.x + side * 160, 60.0, g.W - 60), wy};
                    if ((w.x - aim.x) * side <= 0 || !safePath(g, w, aim)) continue;
                    if (auto leg = firstLeg(g, from, w)) return leg;
                }
            }
        }
        return std::nullopt;
    }

    // What one bird should do now; true when it was sent somewhere.
    bool command(DefenceGame& g, Objects::DefenceBird& bird) {
        engine::Point from{bird.x, bird.y};
        // A stone coming down on it: away to the side, pecking or not.
        // A bird already on its way out is left to go: sent again mid-flight it may turn back
        // under the stone.
        auto sent = heading.find(&bird);
        bool leaving = bird.isMove && sent != heading.end() && !underStone(g, sent->second);
        if (!leaving && underStone(g, from)) {
            double away = bird.x >= stoneAbove(g, from) ? 1 : -1;
            for (double dx : {260.0 * away, -260.0 * away, 420.0 * away, -420.0 * away}) {
                engine::Point to{std::clamp(bird.x + dx, 60.0, g.W - 60), std::min(bird.y, g.H - 130)};
                if (!safePath(g, from, to, true) || !endsClear(g, from, to)) continue;
                return sendBird(g, bird, to);
            }
        }
        // The win: a fetch is dropped too, since the pieces may come down on the way home.
        if (g.isComplete && (!bird.isMove || bird.isDrag) && park(g, bird)) return true;
        if (bird.isAttack || bird.isDrag || bird.isMove) return false;
        // An idle bird sinks: not onto rock, and not where no ground holds it. One on its way to a
        // predator goes on from there; else it comes down to the nest, or waits a little higher.
        auto [groundLeft, groundRight] = g.groundEdges();
        bool overGround = bird.x > groundLeft + 40 && bird.x < groundRight - 40;
        if (!overGround || (nestBound(g, bird) && !nestWayClear(g, from)) || !columnClear(g, from)) {
            if (!g.isComplete && chase(g, bird)) return true;
            engine::Point nest{g.NX, g.H - Game::Arena::kBottomPadding - 20};
            auto leg = firstLeg(g, from, nest);
            if (!leg) leg = hop(g, from);
            if (leg) return sendBird(g, bird, *leg);
            return !g.isComplete && fetch(g, bird);
        }
        return !g.isComplete && (chase(g, bird) || fetch(g, bird));
    }

    // The most urgent predator the bird can reach safely, pecked.
    bool chase(DefenceGame& g, Objects::DefenceBird& bird) {
        engine::Point from{bird.x, bird.y};
        struct Target {
            double urgency;
            const Objects::DefencePredator* p;
        };
        std::vector<Target> targets;
        for (const auto& p : g.boots) {
            if (!p || p->isGone() || !p->isCollide) continue;
            targets.push_back({urgency(g, *p), p.get()});
        }
        std::sort(targets.begin(), targets.end(),
                  [](const Target& a, const Target& b) { return a.urgency < b.urgency; });
        double now = rt.now();
        for (const auto& t : targets) {
            // Another bird already on its way there is enough, unless it holds what is guarded.
            bool taken = std::any_of(sentAt.begin(), sentAt.end(), [&](const auto& s) {
                return s.first != &bird && s.second.first == t.p;
            });
            if (taken && t.urgency > kHolds / 2) continue;
            // One already pecked is pecked enough (it lets go of what it holds): a second bird
            // pecking it goes on pecking a moment after it falls, when the mate may be on her way
            // home, and that peck sends her down through the ground.
            bool pecked = std::any_of(g.birds.begin(), g.birds.end(), [&](const auto& b) {
                return b.get() != &bird && b->isAttack && b->bootCollide.lock().get() == t.p;
            });
            if (pecked) continue;
            auto at = aimAt(g, *t.p, from);
            // One that moves may be met anywhere near where it is aimed at: not close to rock.
            if (moving(*t.p) && grid && grid->roomAt(at.x, at.y) < kBirdRoom + kNearRock) continue;
            auto leg = approach(g, bird, *t.p, at);
            if (!leg) continue;
            if (!sendBird(g, bird, *leg)) return false;
            double flight = std::max(150.0, std::hypot(leg->x - from.x, leg->y - from.y) / kBirdSpeed);
            sentAt[&bird] = {t.p, now + flight + 400};
            return true;
        }
        return false;
    }

    // What was carried away from home, fetched.
    bool fetch(DefenceGame& g, Objects::DefenceBird& bird) {
        engine::Point from{bird.x, bird.y};
        for (const auto& o : g.egg) {
            if (!o || o->isGone() || o->isDrag2 || std::abs(o->x - o->dx) < 8) continue;
            engine::Point at{o->x, std::min(o->y, g.H - Game::Arena::kBottomPadding)};
            // The bird takes it from just above it.
            engine::Point above{o->x, o->y - o->_heightShape / 2 - kBirdRadius + 10};
            if (!safePath(g, from, at) || !safe(g, above)) continue;
            return drag(g, bird, o->localToContent(0, 0));
        }
        return false;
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
        char line[160];
        std::snprintf(line, sizeof line,
                      "autopilot: level %d %s score %ld stars %d waves %d predators %d/%d time %.1f s\n",
                      g.level, won ? "won" : "lost", static_cast<long>(st.Score), won ? st.Star : 0, waves,
                      g.kills, total, seconds);
        out << line << std::flush;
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
            grid.reset(); // a new arena: its own rock
            tracks.clear();
            sentAt.clear();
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

void startDefenceBot(engine::Runtime& rt, bool quitAtEnd, std::ostream& out) {
    auto bot = std::make_shared<Bot>(Bot{rt, quitAtEnd, out});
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
