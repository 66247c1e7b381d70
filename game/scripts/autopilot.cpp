#include "scripts/autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <span>

#include "engine/physics/physics.h"
#include "libraries/libRoute/clearance.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects_danger.h"
#include "scripts/class/global.h"

namespace game {
namespace {

constexpr double kCell = 10;
// Room the route keeps between every bird's body and the rock, first choice and last resort.
constexpr double kRoom = 22;
// How far from its start a flock may cross tighter places, and what each unit there costs.
constexpr double kEscape = 250, kEscapeCost = 30;
// Elsewhere the flock squeezes through a place with less room than that, down to kTight, only where
// no roomier way leads on: each unit there costs kTightCost.
constexpr double kTight = 4, kTightCost = 5000;
// How hard the route keeps to the middle of a passage.
constexpr double kMiddle = 80;
// Engine time after the start of play at which a level not yet finished counts as lost.
constexpr double kGiveUpMs = 300000;
// A coin is taken only where the flock has this much room around it.
constexpr double kCoinRoom = 30;
// Predators and hazards. Where a moving actor goes in the next kReachMs (both ways, since it turns)
// is its reach: the route keeps out of it where it can, each cell there costing kReachCost more.
constexpr double kReachMs = 2500, kReachCost = 25, kReplanMs = 2000;
// Room kept between a bird and an actor's box, as the flock waits for an opening.
constexpr double kActorRoom = 12;
// The way ahead is looked at this far, as reached at no more than this speed (px per ms), and a
// place counts as safe when no actor would come there until a while after the flock is through.
constexpr double kLookAhead = 320, kSlowest = 0.12, kThroughMs = 700;
// Where the flock is now must stay clear this long, or it backs away along its route.
constexpr double kStayMs = 600, kBackOff = 160, kOutOfReach = 500, kDodge = 110;
// A stone that has come down and moves slower than this (px per ms) lies where it is: rock.
constexpr double kStill = 0.02, kSettleMs = 800;
// Held this long before the same stone, the flock backs off and comes again (each entry counts).
constexpr double kStoneWaitMs = 4000, kBackMs = 1500;
// Held this long before a stone that has not fallen, the flock reaches this far in under it.
constexpr double kPokeAfterMs = 1200, kPoke = 90;
// A stone at least kBoulder px wide that has come down rolls on where it moves sideways faster than
// kRolls (px per ms), or where the ground under its two sides differs by more than kSlope of its
// width (a smaller one comes to rest where it lands).
constexpr double kBoulder = 200;
constexpr double kRolls = 0.1, kSlope = 0.25;
// It rolls on down a slope no further than kRollFar of its widths, and stops where the ground
// rises kRise above the lowest it has come to.
constexpr double kRollFar = 4, kRise = 20;
// How far past its picture an actor's body may reach.
constexpr double kOwnReach = 40;
// Where the flock has been is kept every kTrailStep px, as far back as kTrailLength points.
constexpr double kTrailStep = 20;
constexpr size_t kTrailLength = 200;
// Within kNear px of an actor, the flock heads for the route kKeepTo px ahead.
constexpr double kNear = 300, kKeepTo = 40;
// An actor going to and fro that leaves one end this many times slower than the other comes
// back there fast and rests there most of its round: that end is its home.
constexpr double kHomeSlower = 4;
// How near its picture's edge a piece's shapes come to count as reaching it.
constexpr double kShapeSlack = 4;
// How near an actor's home the flock hurries through its reach.
constexpr double kNearHome = 150;

// The box that holds both.
engine::Bounds unite(const engine::Bounds& a, const engine::Bounds& b) {
    return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
            std::max(a.yMax, b.yMax)};
}

// Whether two boxes are the same.
bool sameBox(const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

// Whether a point lies in the box grown by `grow` on every side.
bool within(const engine::Bounds& b, engine::Point p, double grow) {
    return p.x > b.xMin - grow && p.x < b.xMax + grow && p.y > b.yMin - grow && p.y < b.yMax + grow;
}

struct Member {
    double dx, dy, radius; // from the centroid
};

// The flock's shape around its centroid: it keeps its offsets whoever leads.
std::vector<Member> flockShape(const Game::FlightGame& g) {
    std::vector<Member> out;
    if (g.birds.empty()) return out;
    auto c = g.centroid();
    const auto& male = *g.birds[0];
    for (const auto& b : g.birds) {
        double r = b->type == "baby" ? 16 : 24;
        // The flock's resting shape is the male's offsets; a bird away from it is still on its spring.
        double x = g.birds.size() > 1 ? male.x + b->disX : b->x,
               y = g.birds.size() > 1 ? male.y + b->disY : b->y;
        out.push_back({x - c.x, y - c.y, r});
    }
    // Re-centre on the resting shape's own centroid.
    double mx = 0, my = 0;
    for (const auto& m : out)
        mx += m.dx, my += m.dy;
    mx /= double(out.size()), my /= double(out.size());
    for (auto& m : out)
        m.dx -= mx, m.dy -= my;
    return out;
}

class Pilot {
  public:
    Pilot(std::ostream& out, bool quit) : out_(out), quit_(quit) {
        rt().addFrameHook(scope_, engine::FrameStage::EnterFrame, [this] {
            auto t0 = std::chrono::steady_clock::now();
            frame();
            thinkMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        });
    }

    // How long this frame's look, plan and touch took: a player's thinking, which costs the game nothing.
    double thinkMs = 0;

  private:
    std::ostream& out_;
    bool quit_;
    engine::Scope scope_;
    std::weak_ptr<Game::FlightGame> game_;
    std::unique_ptr<route::ClearanceGrid> grid_;
    std::unique_ptr<route::ClearanceGrid> ground_;   // the cave's fixed rock alone
    std::unique_ptr<route::ClearanceGrid> standing_; // that rock and the wheels: rock that stays
    std::vector<float> flockRoom_;
    std::vector<Member> shape_;
    std::vector<engine::Point> path_;
    std::vector<double> along_; // arc length at each path point
    size_t at_ = 0, next_ = 0;
    struct StopAt {
        size_t index;          // in the route
        Objects::ItemPtr item; // none: the door
    };
    std::vector<StopAt> stops_;
    double endSince_ = -1;
    bool down_ = false, reported_ = false, planned_ = false;
    double playStart_ = -1;
    Objects::DangerWatch watch_;
    std::vector<Objects::Danger> dangers_, moving_, hanging_;
    std::vector<engine::Bounds> rolling_; // where boulders come down on a slope or rolling may go
    bool boulderMoves_ = false;           // one that came down still moves
    std::vector<std::shared_ptr<Objects::GameObject>> actors_; // looked at this frame, room kept
    std::vector<uint8_t> reach_; // cells where a centroid would put a bird in an actor's reach
    int lying_ = 0;              // stones lying still where they fell, at the last plan
    double heldSince_ = -1, backUntil_ = -1;
    std::map<const Objects::GameObject*, double> fellAt_; // engine time each stone began to fall
    // Everywhere each moving actor has been seen: where it may come again.
    std::map<const Objects::GameObject*, engine::Bounds> seenBox_;
    double plannedAt_ = 0;
    // How each actor moves, as far as seen: its top speed, since when it has stood still, and the
    // shortest while it stood still before moving again (a spider up on its thread waits so long).
    // An actor going to and fro may rest longer at one end than the other, and leave each at its
    // own speed (a blade slides out slowly and snaps back): each end of its travel is kept apart.
    struct Rhythm {
        double fastest = 0, stillSince = -1, shortestStill = 0;
        int end = -1;                  // the end it stands at now (-1: between, or not still)
        double restAt[2] = {0, 0};     // shortest rest at the low and the high end
        double leaveSpeed[2] = {0, 0}; // fastest speed going away from each end
    };
    // How far an actor's box travels within everywhere it was seen, along the axis it travels most.
    struct Travel {
        bool alongX;
        double length;
        const engine::Bounds* seen;
    };
    std::optional<Travel> travelOf(const Objects::Danger& d) const {
        auto s = seenBox_.find(d.actor);
        if (s == seenBox_.end()) return std::nullopt;
        const auto& b = s->second;
        double tx = (b.xMax - b.xMin) - (d.box.xMax - d.box.xMin),
               ty = (b.yMax - b.yMin) - (d.box.yMax - d.box.yMin);
        return Travel{tx >= ty, std::max(tx, ty), &b};
    }
    // Which end of its seen travel an actor's box is at (-1: neither, or it travels too little):
    // the side of the seen box its own box lies on.
    int endOf(const Objects::Danger& d) const {
        auto t = travelOf(d);
        if (!t || t->length < 2 * kCell) return -1;
        double at = t->alongX ? d.box.xMin - t->seen->xMin : d.box.yMin - t->seen->yMin;
        if (at < t->length * 0.25) return 0;
        if (at > t->length * 0.75) return 1;
        return -1;
    }
    // Which end a velocity leaves: moving up the axis it travels most leaves the low end.
    int leaves(const Objects::Danger& d) const {
        auto t = travelOf(d);
        if (!t) return -1;
        return (t->alongX ? d.velocity.x : d.velocity.y) > 0 ? 0 : 1;
    }
    // Where an actor going to and fro is at home, once it has been seen to leave both ends (so to
    // come back): the end it leaves slowly and comes back to fast, as a blade slides out and snaps
    // back into its sheath. That box is never free for long, so the route takes it as rock and goes
    // round it rather than waiting for it to clear.
    std::optional<engine::Bounds> homeOf(const Objects::Danger& d) const {
        auto r = rhythm_.find(d.actor);
        auto t = travelOf(d);
        if (r == rhythm_.end() || !t || t->length < 2 * kCell) return std::nullopt;
        // Only one that slides straight sideways, as a blade thrust from the rock: the box of one
        // going aslant holds far more than the actor and would close ways it leaves open, and one
        // going up and down on a thread drops away from where it rests rather than snapping back.
        const auto& s = *t->seen;
        if (!t->alongX || (s.yMax - s.yMin) - (d.box.yMax - d.box.yMin) > kCell) return std::nullopt;
        double l0 = r->second.leaveSpeed[0], l1 = r->second.leaveSpeed[1];
        if (l0 <= kStill || l1 <= kStill) return std::nullopt;
        int home = l0 * kHomeSlower < l1 ? 0 : l1 * kHomeSlower < l0 ? 1 : -1;
        if (home < 0) return std::nullopt;
        // Its box at that end, less the side it leaves free soon after it sets off: the flock may
        // pass there while it goes.
        engine::Bounds b = s;
        double w = d.box.xMax - d.box.xMin, soon = std::min(l0, l1) * kThroughMs;
        if (home == 0)
            b.xMax = b.xMin + w, b.xMin += soon;
        else
            b.xMin = b.xMax - w, b.xMax -= soon;
        return b;
    }
    int knownHomes() const {
        return int(std::count_if(dangers_.begin(), dangers_.end(),
                                 [this](const auto& d) { return !d.hangs && !d.fell && homeOf(d); }));
    }
    std::vector<engine::Bounds> homeBoxes_; // actors' homes known at the last drawing of the grid
    bool nearHome(engine::Point c) const {
        return std::any_of(homeBoxes_.begin(), homeBoxes_.end(), [&](const engine::Bounds& b) {
            return std::max({b.xMin - c.x, c.x - b.xMax, b.yMin - c.y, c.y - b.yMax}) < kNearHome;
        });
    }
    std::map<const Objects::GameObject*, Rhythm> rhythm_;
    // Patrolling predators whose body goes through a passage too narrow for the flock to pass their
    // picture above or below: the flock reads them by their body, as a player slipping past does.
    std::set<const Objects::GameObject*> byBody_;
    // Every other one with body and picture apart, and everywhere it had been seen when last judged:
    // judged again once that grows.
    std::map<const Objects::GameObject*, engine::Bounds> judged_;
    engine::Point lastCentroid_;
    // Where the flock has been since it last revived, oldest first: a point each kTrailStep px of
    // new ground, as far back as kTrailLength points.
    std::vector<engine::Point> trail_;
    bool backing_ = false;           // going back along it: the way back stays as it was
    double lastAt_ = -1, speed_ = 0; // the flock's speed, px per ms

    // What the flock sees of the actors this frame, and how fast it goes itself.
    void look(const Game::FlightGame& g) {
        actors_.assign(g.boots.begin(), g.boots.end());
        actors_.insert(actors_.end(), g.obstructions.begin(), g.obstructions.end());
        double now = rt().now();
        watch_.look(actors_, now, dangers_);
        for (auto& d : dangers_)
            if (!d.body.empty && byBody_.count(d.actor)) d.box = d.body;
        for (const auto& d : dangers_)
            if (!d.fell)
                fellAt_.erase(d.actor);
            else if (!fellAt_.count(d.actor))
                fellAt_[d.actor] = now;
        for (const auto& d : dangers_) {
            if (d.hangs || d.fell) continue;
            auto& seen = seenBox_.try_emplace(d.actor, d.box).first->second;
            seen = unite(seen, d.box);
        }
        for (const auto& d : dangers_) {
            auto& r = rhythm_[d.actor];
            double v = std::hypot(d.velocity.x, d.velocity.y);
            r.fastest = std::max(r.fastest, v);
            if (!still(d)) {
                if (r.stillSince >= 0 && r.fastest > 0) {
                    double was = now - r.stillSince;
                    r.shortestStill = r.shortestStill > 0 ? std::min(r.shortestStill, was) : was;
                    if (r.end >= 0) {
                        auto& rest = r.restAt[r.end];
                        rest = rest > 0 ? std::min(rest, was) : was;
                    }
                }
                if (int e = leaves(d); e >= 0) r.leaveSpeed[e] = std::max(r.leaveSpeed[e], v);
                r.stillSince = -1;
                r.end = -1;
            } else if (r.stillSince < 0) {
                r.stillSince = now;
                r.end = endOf(d);
            }
        }
        moving_.clear();
        hanging_.clear();
        for (const auto& d : dangers_)
            if (d.hangs)
                hanging_.push_back(d);
            else if (!lying(d) && !d.turns && !d.stands) // wheels and still pieces are rock in the grid
                moving_.push_back(d);
        rolling_.clear();
        boulderMoves_ = false;
        if (grid_)
            for (const auto& d : moving_)
                if (d.fell && d.box.xMax - d.box.xMin >= kBoulder) {
                    boulderMoves_ = true;
                    if (auto z = rollZone(d)) rolling_.push_back(*z);
                }
        auto c = g.centroid();
        if (lastAt_ >= 0 && now > lastAt_)
            speed_ = 0.8 * speed_ +
                     0.2 * std::hypot(c.x - lastCentroid_.x, c.y - lastCentroid_.y) / (now - lastAt_);
        lastCentroid_ = c, lastAt_ = now;
        if (!backing_ && std::none_of(trail_.begin(), trail_.end(), [&](const engine::Point& t) {
                return std::hypot(c.x - t.x, c.y - t.y) < kTrailStep;
            })) {
            if (trail_.size() >= kTrailLength) trail_.erase(trail_.begin());
            trail_.push_back(c);
        }
    }

    static bool still(const Objects::Danger& d) { return std::hypot(d.velocity.x, d.velocity.y) < kStill; }
    // A stone that came down a while ago and no longer moves: it lies there like rock.
    bool lying(const Objects::Danger& d) const {
        auto f = fellAt_.find(d.actor);
        return d.fell && still(d) && f != fellAt_.end() && rt().now() - f->second > kSettleMs;
    }
    int lyingStones() const {
        return int(
            std::count_if(dangers_.begin(), dangers_.end(), [this](const auto& d) { return lying(d); }));
    }

    // Marks the centroid cells that would put some bird of the flock inside the box (grown by the
    // bird's size and the room kept), at least at that level.
    void mark(const engine::Bounds& b, uint8_t level) {
        for (const auto& m : shape_) {
            double grow = m.radius + kActorRoom;
            for (double y = b.yMin - grow - m.dy; y <= b.yMax + grow - m.dy; y += kCell)
                for (double x = b.xMin - grow - m.dx; x <= b.xMax + grow - m.dx; x += kCell) {
                    if (!grid_->contains(x, y)) continue;
                    auto& r = reach_[size_t(grid_->cellOf(x, y))];
                    r = std::max(r, level);
                }
        }
    }

    // Whether rock that stays where it is, the cave's own or a wheel's, fills the point (or it lies
    // outside the cave).
    bool standsAt(double x, double y) const {
        return !standing_->contains(x, y) || standing_->solid(standing_->cellOf(x, y));
    }

    // Finds the patrolling predators to read by their body: those whose body, somewhere on its round
    // as far as seen, goes through a passage (the open run of cells up and down from the middle of
    // the round) where the flock, with its room, passes neither above nor below their picture, yet
    // passes their body everywhere it goes. Where only a wing's tip reaches into a tight place, and
    // where the picture leaves room on one side, the picture stays: it gives the followers' lag some
    // margin. Everywhere such a one was seen shrinks to where its body went.
    // A passage is measured by the rock that stays: a stone that came down may roll on or be put back.
    void readByBody() {
        double top = 0, bottom = 0;
        for (const auto& m : shape_)
            top = std::min(top, m.dy - m.radius), bottom = std::max(bottom, m.dy + m.radius);
        double flock = bottom - top + 2 * kActorRoom;
        for (const auto& d : dangers_) {
            if (d.body.empty || byBody_.count(d.actor)) continue;
            auto s = seenBox_.find(d.actor);
            if (s == seenBox_.end()) continue;
            auto& seen = s->second;
            auto [j, first] = judged_.try_emplace(d.actor, seen);
            if (!first && sameBox(j->second, seen)) continue;
            j->second = seen;
            engine::Bounds went{
                seen.xMin + (d.body.xMin - d.box.xMin), seen.yMin + (d.body.yMin - d.box.yMin),
                seen.xMax + (d.body.xMax - d.box.xMax), seen.yMax + (d.body.yMax - d.box.yMax)};
            double y = (seen.yMin + seen.yMax) / 2;
            bool blocks = false, passes = true;
            for (double x = went.xMin; x <= went.xMax && passes; x += kCell) {
                if (standsAt(x, y)) continue;
                // Room beyond a flock's height past the picture changes nothing: looked at no further.
                double up = y, down = y;
                while (up > seen.yMin - flock && !standsAt(x, up - kCell))
                    up -= kCell;
                while (down < seen.yMax + flock && !standsAt(x, down + kCell))
                    down += kCell;
                auto room = [&](double from, double to) { return std::max(from - up, down - to); };
                blocks = blocks || room(seen.yMin, seen.yMax) < flock;
                passes = room(went.yMin, went.yMax) >= flock;
            }
            if (!blocks || !passes) continue;
            byBody_.insert(d.actor);
            seen = went;
        }
    }

    // The actors' reach as the route sees it: 1 where a moving one may come soon (shunned), 2 where
    // a fallen stone lies (rock). Hanging stones are rock in the grid already.
    void markReach() {
        reach_.assign(size_t(grid_->size()), 0);
        for (const auto& d : dangers_) {
            if (d.hangs || d.turns || d.stands) continue;
            if (lying(d)) continue; // rock in the grid
            double ox = std::abs(d.velocity.x) * kReachMs, oy = std::abs(d.velocity.y) * kReachMs;
            engine::Bounds b{d.box.xMin - ox, d.box.yMin - oy, d.box.xMax + ox, d.box.yMax + oy};
            if (auto it = seenBox_.find(d.actor); it != seenBox_.end()) b = unite(b, it->second);
            mark(b, 1);
        }
    }

    // Whether an actor would meet a bird at b within ms: one on the move as it moves now; one
    // standing still may set off at its top speed once it has stood as long as it ever did.
    bool meetsSoon(const Objects::Danger& d, engine::Point b, double half, double ms) const {
        auto r = rhythm_.find(d.actor);
        if (!still(d) || r == rhythm_.end() || r->second.fastest <= kStill)
            return Objects::meets(std::span(&d, 1), b, half, ms);
        const auto& rh = r->second;
        // At an end whose rest and way out were both seen, it keeps to them; elsewhere it may set
        // off at its top speed after its shortest rest.
        bool known = rh.end >= 0 && rh.restAt[rh.end] > 0 && rh.leaveSpeed[rh.end] > kStill;
        double rest = known ? rh.restAt[rh.end] : rh.shortestStill;
        double speed = known ? rh.leaveSpeed[rh.end] : rh.fastest;
        double waits = std::max(0.0, rest - (rt().now() - rh.stillSince));
        double grow = speed * std::max(0.0, ms - waits);
        engine::Bounds at{d.box.xMin - grow, d.box.yMin - grow, d.box.xMax + grow, d.box.yMax + grow};
        // It goes nowhere it was never seen.
        if (auto s = seenBox_.find(d.actor); s != seenBox_.end())
            at = {std::max(at.xMin, s->second.xMin), std::max(at.yMin, s->second.yMin),
                  std::min(at.xMax, s->second.xMax), std::min(at.yMax, s->second.yMax)};
        return b.x + half > at.xMin && b.x - half < at.xMax && b.y + half > at.yMin && b.y - half < at.yMax;
    }

    // The cave's own ground straight below a point (the grid's foot where there is none): a stone
    // comes down through the wheels and pieces the route keeps clear of.
    double groundBelow(double x, double y) const {
        for (; y < ground_->ny() * kCell; y += kCell)
            if (ground_->contains(x, y) && ground_->solid(ground_->cellOf(x, y))) return y;
        return y;
    }

    // Where a stone that has come down and does not lie still yet may roll: on downhill from where
    // it is, the way it rolls or the way the ground under it falls, to the foot of the slope, where
    // it comes to rest with its far side half its width beyond (none: it falls straight onto the
    // level).
    std::optional<engine::Bounds> rollZone(const Objects::Danger& d) const {
        double w = d.box.xMax - d.box.xMin, top = d.box.yMin;
        double left = groundBelow(d.box.xMin + kCell, top), right = groundBelow(d.box.xMax - kCell, top);
        int side = 0; // -1: it rolls left, 1: right
        if (std::abs(d.velocity.x) > kRolls)
            side = d.velocity.x < 0 ? -1 : 1;
        else if (std::abs(left - right) > kSlope * w)
            side = left > right ? -1 : 1;
        if (side == 0) return std::nullopt;
        // Down the slope from its middle to the lowest ground before the ground rises again.
        double mid = (d.box.xMin + d.box.xMax) / 2, foot = mid, lowest = groundBelow(mid, top);
        for (double x = mid + side * kCell; std::abs(x - mid) < kRollFar * w; x += side * kCell) {
            double y = groundBelow(x, top);
            if (y > lowest) lowest = y, foot = x;
            if (y < lowest - kRise) break;
        }
        double reach = foot + side * w / 2;
        return engine::Bounds{std::min(d.box.xMin, reach), top, std::max(d.box.xMax, reach),
                              std::max({d.box.yMax, d.fallsTo, lowest})};
    }

    bool inReach(engine::Point p) const {
        return !reach_.empty() && grid_->contains(p.x, p.y) && reach_[size_t(grid_->cellOf(p.x, p.y))] == 1;
    }

    enum class Clear { Yes, Actor, Stone, Rolling };
    // Whether the flock about centroid p stays clear of every actor for the next ms: none would
    // meet a bird, and no bird is under a stone that still hangs.
    Clear clearAt(engine::Point p, double ms) const {
        for (const auto& m : shape_) {
            engine::Point b{p.x + m.dx, p.y + m.dy};
            double half = m.radius + kActorRoom;
            for (const auto& z : rolling_)
                if (within(z, b, half)) return Clear::Rolling;
            for (const auto& d : moving_)
                if (meetsSoon(d, b, half, ms)) return Clear::Actor;
            for (const auto& d : hanging_)
                if (b.x + half > d.box.xMin && b.x - half < d.box.xMax && b.y + half > d.box.yMin &&
                    b.y - half < d.fallsTo)
                    return Clear::Stone;
        }
        return Clear::Yes;
    }

    // Whether an actor at rest stands where the flock about centroid p would meet it now.
    bool restsOn(engine::Point p) const {
        return std::any_of(moving_.begin(), moving_.end(), [&](const Objects::Danger& d) {
            return still(d) && std::any_of(shape_.begin(), shape_.end(), [&](const Member& m) {
                       return Objects::meets(std::span(&d, 1), {p.x + m.dx, p.y + m.dy},
                                             m.radius + kActorRoom, 0);
                   });
        });
    }

    // Whether the route a look ahead of route point `from` runs into an actor at rest that the
    // flock about c is not yet beside.
    bool restsAhead(engine::Point c, size_t from) const {
        if (restsOn(c)) return false;
        for (size_t k = from; k < path_.size() && along_[k] <= along_[at_] + kLookAhead; ++k)
            if (restsOn(path_[k])) return true;
        return false;
    }

    static Game::FlightGamePtr current() { return Game::inPlay<Game::FlightGame>(rt()); }

    void frame() {
        auto g = current();
        if (g != game_.lock()) {
            lift();
            game_ = g;
            grid_.reset();
            path_.clear();
            reported_ = planned_ = false;
            playStart_ = -1;
            watch_ = {};
            dangers_.clear();
            fellAt_.clear();
            seenBox_.clear();
            rhythm_.clear();
            byBody_.clear();
            judged_.clear();
            lying_ = 0;
            homeBoxes_.clear();
            heldSince_ = backUntil_ = -1;
            trail_.clear();
        }
        if (!g) {
            // Asked for one level that is not a flight level, or not in the table: nothing to fly.
            auto scene = rt().scenes().currentName();
            if (quit_ && (scene == "scripts.menu" || scene == "scripts.playgame")) {
                out_ << "autopilot: level " << state().playLevel << " is no flight level" << std::endl;
                rt().requestQuit();
            }
            return;
        }
        if (reported_) return;
        if (g->isRun && playStart_ < 0) playStart_ = rt().now();
        look(*g);
        // A level it cannot finish (no door, no way through) counts as lost after a long while, so
        // that a run asked for one level always ends.
        bool stalled = playStart_ >= 0 && rt().now() - playStart_ > kGiveUpMs;
        bool won = g->isComplete, lost = (g->isGameover && g->lives <= 0) || stalled;
        if (won || lost) {
            lift();
            report(*g, won);
            return;
        }
        if (!g->playInput) {
            lift();
            planned_ = false; // a revival puts the flock back: plan again from there
            trail_.clear();
            return;
        }
        if (!grid_) buildGrid(*g);
        // A stone come to rest is rock from now on, and so is an actor's home once known: plan
        // around them.
        if (lyingStones() != lying_ || size_t(knownHomes()) != homeBoxes_.size()) {
            // Drawn again: where it hung is open now, and where it lies is rock.
            buildGrid(*g);
            planned_ = false;
        }
        // What the actors were seen to reach grows as they move: plan again now and then with it.
        if (rt().now() - plannedAt_ > kReplanMs) planned_ = false;
        if (!planned_) plan(*g);
        steer(*g);
    }

    void lift() {
        if (!down_) return;
        down_ = false;
        rt().input().touch("ended", lastFinger_.x, lastFinger_.y, 0);
    }
    engine::Point lastFinger_;

    void report(const Game::FlightGame& g, bool won) {
        reported_ = true;
        auto& st = game::global();
        char line[256];
        std::snprintf(line, sizeof line,
                      "autopilot: level %d %s score %ld stars %d lives %d hits %d predators %d hazards %d "
                      "time %.1f s",
                      g.level, won ? "won" : "lost", long(st.Score), st.Star, g.lives, g.hits.total(),
                      g.hits.predators, g.hits.hazards,
                      playStart_ < 0 ? 0.0 : (rt().now() - playStart_) / 1000);
        out_ << line << std::endl;
        if (quit_) rt().requestQuit();
    }

    // Rock: every solid body that is neither a sensor nor moved by the world (terrain, and hazards
    // where they stand now), in level units.
    void buildGrid(const Game::FlightGame& g) {
        grid_ = std::make_unique<route::ClearanceGrid>(g.W, g.H, kCell);
        ground_ = std::make_unique<route::ClearanceGrid>(g.W, g.H, kCell);
        const auto& into = *g.groupPhysics;
        auto shapes = rt().service<engine::physics::World>().debugShapes();
        std::vector<std::pair<engine::Point, double>> wheels; // pivot and reach
        // A wheel is rock out to the furthest point of its body from its pivot, however it turns. Its
        // body is the shapes within its picture's reach round the pivot: a blade or a spider passing
        // through the box of its turned picture would make it far bigger than it is.
        for (const auto& d : dangers_) {
            if (!d.turns) continue;
            double reach = 0;
            for (const auto& s : shapes) {
                if (!s.isSensor || s.type != engine::physics::BodyType::Kinematic) continue;
                std::vector<engine::Point> p;
                if (s.points.empty()) {
                    auto c = into.contentToLocal(s.centre.x, s.centre.y);
                    auto e = into.contentToLocal(s.centre.x + s.radius, s.centre.y);
                    double r = std::hypot(e.x - c.x, e.y - c.y);
                    p = {{c.x - r, c.y}, {c.x + r, c.y}, {c.x, c.y - r}, {c.x, c.y + r}};
                } else {
                    for (const auto& q : s.points)
                        p.push_back(into.contentToLocal(q.x, q.y));
                }
                if (!std::all_of(p.begin(), p.end(), [&](const engine::Point& q) {
                        return std::hypot(q.x - d.pivot.x, q.y - d.pivot.y) < d.turnReach + kShapeSlack;
                    }))
                    continue;
                for (const auto& q : p)
                    reach = std::max(reach, std::hypot(q.x - d.pivot.x, q.y - d.pivot.y));
            }
            if (reach <= 0) continue;
            grid_->fillDisc(d.pivot, reach);
            wheels.push_back({d.pivot, reach});
        }
        // A piece standing still is rock out to its picture: its body may reach past the shapes
        // the world shows, and a flock that kept its room to those shapes alone was hit by one.
        // Where its shapes reach its picture's edges on every side they are its whole body, and
        // the room between them (between a row of spikes' tips) stays open.
        auto fillBox = [this](const engine::Bounds& b) {
            grid_->fillConvex({{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}});
        };
        auto shownWhole = [&](const engine::Bounds& box) {
            std::optional<engine::Bounds> reach;
            for (const auto& s : shapes) {
                if (s.isSensor || s.type == engine::physics::BodyType::Dynamic || s.points.empty()) continue;
                engine::Bounds b{1e18, 1e18, -1e18, -1e18};
                bool inside = true;
                for (const auto& q : s.points) {
                    auto p = into.contentToLocal(q.x, q.y);
                    inside = inside && within(box, p, kShapeSlack);
                    b = unite(b, {p.x, p.y, p.x, p.y});
                }
                if (inside) reach = reach ? unite(*reach, b) : b;
            }
            return reach && reach->xMin < box.xMin + kShapeSlack && reach->yMin < box.yMin + kShapeSlack &&
                   reach->xMax > box.xMax - kShapeSlack && reach->yMax > box.yMax - kShapeSlack;
        };
        homeBoxes_.clear();
        for (const auto& d : dangers_)
            if (d.stands) {
                if (!shownWhole(d.box)) fillBox(d.box);
            } else if (auto home = d.hangs || d.fell ? std::nullopt : homeOf(d)) {
                fillBox(*home);
                homeBoxes_.push_back(*home);
            }
        for (const auto& s : shapes) {
            if (s.isSensor) continue;
            bool moves = s.type == engine::physics::BodyType::Dynamic;
            if (s.points.empty()) {
                if (moves) continue;
                auto c = into.contentToLocal(s.centre.x, s.centre.y);
                auto e = into.contentToLocal(s.centre.x + s.radius, s.centre.y);
                grid_->fillDisc(c, std::hypot(e.x - c.x, e.y - c.y));
                continue;
            }
            std::vector<engine::Point> p;
            for (const auto& q : s.points)
                p.push_back(into.contentToLocal(q.x, q.y));
            if (!moves || ofLyingStone(p)) grid_->fillConvex(p);
            if (!moves && !ofActor(p)) ground_->fillConvex(p);
        }
        grid_->measure();
        standing_ = std::make_unique<route::ClearanceGrid>(*ground_);
        judged_.clear();
        for (const auto& [pivot, reach] : wheels)
            standing_->fillDisc(pivot, reach);
        shape_ = flockShape(g);
        flockRoom_.assign(size_t(grid_->size()), 0);
        for (int c = 0; c < grid_->size(); ++c) {
            auto p = grid_->centreOf(c);
            float least = 1e9f;
            for (const auto& m : shape_)
                least = std::min(least, grid_->roomAt(p.x + m.dx, p.y + m.dy) - float(m.radius));
            flockRoom_[size_t(c)] = least;
        }
    }

    // Whether a shape (level units) is part of an actor: all of it in or about the actor's box (its
    // body may reach a little past its picture).
    bool ofActor(const std::vector<engine::Point>& p) const {
        return std::any_of(dangers_.begin(), dangers_.end(), [&](const Objects::Danger& d) {
            return std::all_of(p.begin(), p.end(),
                               [&](const engine::Point& q) { return within(d.box, q, kOwnReach); });
        });
    }

    // Whether a shape (level units) is part of a stone lying where it fell: all of it in its box.
    // Such a stone is rock by its own shapes; its box would close a passage a stone lying aslant
    // leaves open.
    bool ofLyingStone(const std::vector<engine::Point>& p) const {
        return std::any_of(dangers_.begin(), dangers_.end(), [&](const Objects::Danger& d) {
            return lying(d) && std::all_of(p.begin(), p.end(),
                                           [&](const engine::Point& q) { return within(d.box, q, 4); });
        });
    }

    // Cells with less room than `least` are shunned, but near `start` they may be crossed at a high
    // cost, so that a flock that starts or revives in a tight spot can still get out, through places
    // no tighter than a squeeze or than where it is: never on into the rock, which at that one cost
    // would be no dearer than an actor's reach beside it.
    route::ClearanceGrid::CellCost costFor(double least, engine::Point start) const {
        double floor = std::min(kTight, double(flockRoom_[size_t(grid_->cellOf(start.x, start.y))]));
        return [this, least, start, floor](int c) -> std::optional<double> {
            double r = flockRoom_[size_t(c)];
            uint8_t reach = reach_.empty() ? 0 : reach_[size_t(c)];
            if (r >= least && reach < 2)
                return (1 + kMiddle / (std::max(r, 0.0) + 10)) * (reach ? kReachCost : 1);
            auto p = grid_->centreOf(c);
            if (r >= floor && std::hypot(p.x - start.x, p.y - start.y) < kEscape) return kEscapeCost;
            // A squeeze, taken only where the cave has no roomier way on, and through its middle.
            if (r >= kTight && reach < 2)
                return nearHome(p) ? kTightCost * (1 + kMiddle / (r + 10)) : kTightCost;
            return std::nullopt;
        };
    }

    // Where the centroid must be for one of the birds to sit on p: the place with the most room.
    int stopFor(engine::Point p) const {
        int best = -1;
        for (const auto& m : shape_) {
            if (!grid_->contains(p.x - m.dx, p.y - m.dy)) continue;
            int c = grid_->cellOf(p.x - m.dx, p.y - m.dy);
            if (best < 0 || flockRoom_[size_t(c)] > flockRoom_[size_t(best)]) best = c;
        }
        return best < 0 ? grid_->cellOf(p.x, p.y) : best;
    }

    // The nearest place the way reaches where a bird is well inside the door's circle (-1: none).
    int doorStop(const Game::FlightGame& g, const std::vector<double>& dist) const {
        engine::Point d{g.endPoint->x, g.endPoint->y};
        double r = 0;
        if (auto body = engine::physics::World::bodyOf(*g.endPoint))
            for (const auto& s : rt().service<engine::physics::World>().debugShapes())
                if (s.points.empty() && s.isSensor) {
                    auto c = g.groupPhysics->contentToLocal(s.centre.x, s.centre.y);
                    auto e = g.groupPhysics->contentToLocal(s.centre.x + s.radius, s.centre.y);
                    if (std::hypot(c.x - d.x, c.y - d.y) < 1) r = std::hypot(e.x - c.x, e.y - c.y);
                }
        int best = -1;
        double reach = r + 200;
        for (double dy = -reach; dy <= reach; dy += kCell)
            for (double dx = -reach; dx <= reach; dx += kCell) {
                if (!grid_->contains(d.x + dx, d.y + dy)) continue;
                int c = grid_->cellOf(d.x + dx, d.y + dy);
                if (dist[size_t(c)] == std::numeric_limits<double>::infinity()) continue;
                auto p = grid_->centreOf(c);
                bool in = std::any_of(shape_.begin(), shape_.end(), [&](const Member& m) {
                    return std::hypot(p.x + m.dx - d.x, p.y + m.dy - d.y) < r * 0.7;
                });
                if (in && (best < 0 || dist[size_t(c)] < dist[size_t(best)])) best = c;
            }
        return best;
    }

    void plan(const Game::FlightGame& g) {
        planned_ = true;
        path_.clear();
        along_.clear();
        stops_.clear();
        at_ = next_ = 0;
        endSince_ = -1;
        if (!g.endPoint) return; // no door: nothing to fly to
        auto c = g.centroid();
        int start = grid_->cellOf(c.x, c.y);
        lying_ = lyingStones();
        plannedAt_ = rt().now();
        readByBody();
        markReach();
        // Every search of this plan reads the same costs: worked out once.
        auto cost = grid_->tabulate(costFor(kRoom, c));
        auto dist = grid_->distances(start, cost);
        int door = doorStop(g, dist);
        double doorDist = door < 0 ? std::numeric_limits<double>::infinity() : dist[size_t(door)];
        // The goal items still to eat, then the coins the flock can reach with room to spare and
        // before the door, in the order the way from here reaches them.
        struct Stop {
            double dist;
            int cell;
            Objects::ItemPtr item;
        };
        std::vector<Stop> stops;
        for (const auto& item : g.items) {
            if (!item || !item->isLive() || !item->isCollide) continue;
            bool goal = g.typeItemEat && item->nameObj == *g.typeItemEat && !g.goalMet;
            bool coin = item->nameObj == "coin";
            if (!goal && !coin) continue;
            int cell = stopFor({item->x, item->y});
            double d = dist[size_t(cell)];
            if (d == std::numeric_limits<double>::infinity()) continue;
            if (coin && (flockRoom_[size_t(cell)] < kCoinRoom || d > doorDist)) continue;
            stops.push_back({d, cell, item});
        }
        std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.dist < b.dist; });
        if (door >= 0) stops.push_back({doorDist, door, nullptr});
        std::vector<int> cells;
        for (const auto& s : stops)
            cells.push_back(s.cell);
        auto legs = grid_->legs(start, cells, cost);
        for (size_t k = 0; k < stops.size(); ++k) {
            if (legs[k].empty()) continue;
            for (int cell : legs[k])
                path_.push_back(grid_->centreOf(cell));
            stops_.push_back({path_.size() - 1, stops[k].item});
        }
        along_.resize(path_.size(), 0);
        for (size_t i = 1; i < path_.size(); ++i)
            along_[i] = along_[i - 1] + std::hypot(path_[i].x - path_[i - 1].x, path_[i].y - path_[i - 1].y);
    }

    // The point to fly to on the way to route point i: no further than the last place ahead that
    // stays clear until the flock is through, where the flock is now if nothing ahead is clear,
    // and back along the route if the actors come to where it is.
    engine::Point opening(engine::Point c, size_t i) {
        double now = rt().now(), v = std::max(speed_, kSlowest);
        backing_ = false;
        auto backFrom = [&](double by) {
            size_t k = at_;
            while (k > 0 && along_[k] > along_[at_] - by)
                --k;
            // A route planned from about here has no way behind: out of a boulder's way, back the
            // way the flock came.
            if (boulderMoves_ && along_[at_] - along_[k] < by / 2) {
                backing_ = true;
                return trailBack(c, by);
            }
            return path_[k];
        };
        if (now < backUntil_) return backFrom(kBackOff);
        Clear here = clearAt(c, kStayMs);
        if (here == Clear::Rolling) {
            // Back out of where it may roll, the nearest way that meets no actor: straight back, or
            // above or below the way back, out of every actor's reach where there is such a place.
            for (bool outOfReach : {true, false})
                for (double by : {kBackOff, 2 * kBackOff, 3 * kBackOff}) {
                    auto base = backFrom(by);
                    for (double dy : {0.0, -kDodge, -2 * kDodge, -3 * kDodge, kDodge}) {
                        engine::Point p{base.x, base.y + dy};
                        if (outOfReach && inReach(p)) continue;
                        if (roomAlong(c, p) && clearAt(p, kStayMs) == Clear::Yes) return p;
                    }
                }
            return backFrom(kBackOff);
        }
        size_t safe = at_;
        Clear blocked = here;
        for (size_t k = at_; here == Clear::Yes && k < path_.size() && along_[k] <= along_[at_] + kLookAhead;
             ++k) {
            blocked = clearAt(path_[k], (along_[k] - along_[at_]) / v + kThroughMs);
            if (blocked != Clear::Yes) break;
            safe = k;
        }
        if (blocked == Clear::Yes) {
            heldSince_ = -1;
            return path_[i];
        }
        if (heldSince_ < 0) heldSince_ = now;
        if (blocked == Clear::Stone && now - heldSince_ > kStoneWaitMs) {
            // The stone has not come down: back off and fly in again, so the flock enters its area anew.
            heldSince_ = -1;
            backUntil_ = now + kBackMs;
            return backFrom(kBackOff);
        }
        if (blocked == Clear::Stone && now - heldSince_ > kPokeAfterMs) {
            // A stone wider than the way in to its area: reach in under its edge until it lets go;
            // once it falls, it moves, and the flock backs away from it.
            size_t k = safe;
            while (k + 1 < path_.size() && along_[k] < along_[safe] + kPoke)
                ++k;
            return path_[k];
        }
        // Inside an actor's reach with nothing coming yet: better through than waiting there, but
        // not on into one at rest on the way, which the flock is not yet beside.
        if (here == Clear::Yes && blocked == Clear::Actor && inReach(c) &&
            !(nearHome(c) && restsAhead(c, safe)))
            return path_[i];
        if (here == Clear::Actor) {
            if (clearAt(path_[i], kStayMs) == Clear::Yes) return path_[i];
            auto back = backFrom(kBackOff);
            if (clearAt(back, kStayMs) == Clear::Yes) return back;
            // Neither way along the route: out of its path, up or down, where there is room.
            for (double dy : {-kDodge, kDodge, -2 * kDodge, 2 * kDodge}) {
                engine::Point p{c.x, c.y + dy};
                if (roomAlong(c, p) && clearAt(p, kStayMs) == Clear::Yes) return p;
            }
            return back;
        }
        // Stop short of the first place that is not clear, and out of every actor's reach if the
        // way there has such a place, behind the flock if need be.
        size_t k = safe;
        while (k > at_ && along_[k] > along_[safe] - 40)
            --k;
        for (size_t j = k;; --j) {
            if (!inReach(path_[j])) return j <= at_ && k <= at_ ? c : path_[std::min(j, i)];
            if (j == 0 || along_[j] < along_[at_] - kOutOfReach) break;
        }
        // By an actor's home the flock holds on its route, where it keeps clear of the actor's
        // way back, rather than sagging wherever it is.
        if (k <= at_) return nearHome(c) ? path_[at_] : c;
        return path_[std::min(k, i)];
    }

    // The place `by` px back along the way the flock came from the trail point nearest c (c itself
    // with no trail).
    engine::Point trailBack(engine::Point c, double by) const {
        if (trail_.empty()) return c;
        size_t k = trail_.size() - 1;
        double best = 1e18;
        for (size_t j = 0; j < trail_.size(); ++j)
            if (double d = std::hypot(trail_[j].x - c.x, trail_[j].y - c.y); d < best) best = d, k = j;
        for (double back = 0; k > 0 && back < by; --k)
            back += std::hypot(trail_[k].x - trail_[k - 1].x, trail_[k].y - trail_[k - 1].y);
        return trail_[k];
    }

    // Whether the flock has room all the way from a to b.
    bool roomAlong(engine::Point a, engine::Point b) const {
        double len = std::max(1.0, std::hypot(b.x - a.x, b.y - a.y));
        for (double t = 0; t <= len; t += kCell) {
            double x = a.x + (b.x - a.x) * t / len, y = a.y + (b.y - a.y) * t / len;
            if (!grid_->contains(x, y) || flockRoom_[size_t(grid_->cellOf(x, y))] < kRoom) return false;
        }
        return true;
    }

    bool nearActor(engine::Point c) const {
        return std::any_of(moving_.begin(), moving_.end(), [&](const Objects::Danger& d) {
            return std::max({d.box.xMin - c.x, c.x - d.box.xMax, d.box.yMin - c.y, c.y - d.box.yMax}) < kNear;
        });
    }

    void steer(const Game::FlightGame& g) {
        if (path_.empty()) return;
        auto c = g.centroid();
        // The nearest point of the route a little ahead of where the flock last was, not past the
        // next stop.
        size_t last = next_ < stops_.size() ? stops_[next_].index : path_.size() - 1;
        size_t best = at_;
        double bestD = 1e18;
        for (size_t i = at_; i <= last && along_[i] <= along_[at_] + 400; ++i) {
            double d = std::hypot(path_[i].x - c.x, path_[i].y - c.y);
            if (d < bestD) bestD = d, best = i;
        }
        at_ = best;
        if (bestD > 200) {
            planned_ = false; // far off the route: plan afresh next frame
            return;
        }
        // A stop is passed once its item is eaten or the flock is on it.
        if (next_ < stops_.size()) {
            const auto& s = stops_[next_];
            const auto& p = path_[s.index];
            bool eaten = s.item && (!s.item->isLive() || !s.item->isCollide);
            if (eaten || (s.item && std::hypot(p.x - c.x, p.y - c.y) < 8)) ++next_;
        }
        // At the door and not let in (the goal was not met): plan again for what is left.
        if (at_ + 1 >= path_.size()) {
            if (endSince_ < 0) endSince_ = rt().now();
            if (rt().now() - endSince_ > 3000) planned_ = false;
        }
        last = next_ < stops_.size() ? stops_[next_].index : path_.size() - 1;
        double room = grid_->contains(c.x, c.y) ? flockRoom_[size_t(grid_->cellOf(c.x, c.y))] : 0;
        // By an actor's home, in its reach, the flock does not crawl however tight the way: it
        // heads far along the route (kept to below, near the actor) and is soon through.
        double ahead = inReach(c) && nearHome(c) ? 220.0 : std::clamp(room * 2.5, 40.0, 220.0);
        size_t i = at_;
        while (i < last && along_[i] < along_[at_] + ahead)
            ++i;
        auto to = opening(c, i);
        // Near an actor the flock keeps to the route it checked rather than cutting a corner
        // towards the point ahead: it heads for a point just ahead, as fast as before.
        if (to.x == path_[i].x && to.y == path_[i].y && nearActor(c)) {
            size_t j = at_;
            while (j < i && along_[j] < along_[at_] + kKeepTo)
                ++j;
            double far = std::hypot(to.x - c.x, to.y - c.y),
                   near = std::hypot(path_[j].x - c.x, path_[j].y - c.y);
            if (near > 1) to = {c.x + (path_[j].x - c.x) * far / near, c.y + (path_[j].y - c.y) * far / near};
        }
        auto finger = g.groupGameView->localToContent(to.x, to.y);
        auto& sc = game::screen();
        // Keep the finger off the pause button.
        if (finger.x > sc.W - 80 * sc.dxScale && finger.y < 80 * sc.dyScale) finger.y = 80 * sc.dyScale;
        lastFinger_ = finger;
        rt().input().touch(down_ ? "moved" : "began", finger.x, finger.y, 0);
        down_ = true;
    }
};

} // namespace

namespace {
// The pilot lives as long as the run: its frame hook goes with its scope, in the runtime's end.
struct PilotHolder : engine::Service {
    explicit PilotHolder(engine::Runtime&) {}
    std::unique_ptr<Pilot> pilot;
};
} // namespace

void startAutopilot(std::ostream& out, bool quitAfterLevel) {
    rt().service<PilotHolder>().pilot = std::make_unique<Pilot>(out, quitAfterLevel);
}

double autopilotFrameMs() {
    auto& h = rt().service<PilotHolder>();
    return h.pilot ? h.pilot->thinkMs : 0;
}

} // namespace game
