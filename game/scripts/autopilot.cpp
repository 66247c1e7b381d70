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
#include "scripts/class/Objects_predator.h"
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
// A predator on patrol goes round and round, so where it will be is foretold, and a place ahead
// is looked at only over the while the flock may be there: from when it could come at its fastest
// until it would come at its cruising speed (px per ms), with kThroughMs either side. A patrol
// rests no longer than kPatrolRestMs at its ends. The flock reads a patrol so, by its body and its
// round, once patrols have held it up for kPatienceMs on end: read by its picture, and foretold to
// fly on straight, a patrol over a narrow way leaves no opening there at all.
constexpr double kFastest = 0.45, kCruise = 0.3, kPatrolRestMs = 150, kPatienceMs = 3000;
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
// How far above a blade's sweep a still piece may hang that the blade slides in under: the flock
// has no room to wait beside such a blade, and passes over its tip all at once.
constexpr double kUnderPiece = 200;
// By such a blade's home, a squeeze costs e times more each kRidge px of room less: the way keeps
// to the ridge of most room, all the way through.
constexpr double kRidge = 3;
// How far before a blade's sweep the flock may hold, where it has most room; how fast it then goes
// through (px per ms), and how long it may take over that.
constexpr double kSweepHold = 100, kDashSpeed = 0.3, kDashSlack = 300;
// How far out a blade at home may have slid by the time the flock dashing past it is over its tip.
constexpr double kSetOff = 15;
// Past the sweep, the way it dashes is checked on through an actor's reach as far as this, or as far
// as it leaves that reach.
constexpr double kPastSweep = 160;
// How near an actor's home the flock hurries through its reach.
constexpr double kNearHome = 150;
// Out of a rolling boulder's way, the flock heads kHavenLead along the shortest way to the nearest
// place within kHavenReach where its birds are kHavenMargin clear of where the boulder may roll and
// no actor comes while it flies there at kEscapeSpeed (px per ms) and waits. A place found stays its
// aim for kHavenKeepMs while no new one is found; a search that finds none is made again after
// kHavenRetryMs. Where a boulder may roll is kept kRollMargin clear.
constexpr double kHavenReach = 700, kHavenMargin = 60, kHavenLead = 150, kHavenKeepMs = 1000,
                 kHavenRetryMs = 100;
constexpr double kEscapeSpeed = 0.3, kRollMargin = 50;

// How finely a patrol's way is followed in time (ms).
constexpr double kTripStep = 25;
// How far round a shape measured exactly the flock's room to it is measured: past the flock's reach.
constexpr double kFar = 200;

// The distance from a point to a convex polygon (0 inside).
double distanceTo(const std::vector<engine::Point>& p, engine::Point q) {
    double best = 1e18, turn = 0;
    bool inside = p.size() >= 3;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto &a = p[i], &b = p[(i + 1) % p.size()];
        double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
        double t = len > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy));
        double side = dx * (q.y - a.y) - dy * (q.x - a.x);
        if (turn == 0) turn = side;
        if (side * turn < 0) inside = false;
    }
    return inside ? 0 : best;
}

// What a span [lo, hi] moving at v covers inside [from, to] between the times t0 and t1, turning
// back wherever it meets an end.
std::pair<double, double> roundTrip(double lo, double hi, double v, double t0, double t1, double from,
                                    double to) {
    double w = hi - lo, room = std::max(0.0, to - from - w), at = std::clamp(lo - from, 0.0, room);
    auto where = [&](double t) {
        if (room <= 0) return 0.0;
        double u = std::fmod(at + v * t, 2 * room);
        if (u < 0) u += 2 * room;
        return u > room ? 2 * room - u : u;
    };
    double a = where(t0), b = a;
    for (double t = t0; t < t1 + kTripStep; t += kTripStep) {
        double u = where(std::min(t, t1));
        a = std::min(a, u), b = std::max(b, u);
    }
    return {from + a, from + b + w};
}

// The box that holds both.
engine::Bounds unite(const engine::Bounds& a, const engine::Bounds& b) {
    return {std::min(a.xMin, b.xMin), std::min(a.yMin, b.yMin), std::max(a.xMax, b.xMax),
            std::max(a.yMax, b.yMax)};
}

// Whether two boxes are the same.
bool sameBox(const engine::Bounds& a, const engine::Bounds& b) {
    return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

// How far a point lies outside a box along the axis it is furthest out on (below 0: inside).
double outside(const engine::Bounds& b, engine::Point p) {
    return std::max({b.xMin - p.x, p.x - b.xMax, b.yMin - p.y, p.y - b.yMax});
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

// Flies one level: everything it learns of the cave and its actors is for that level alone.
class Pilot {
  public:
    Pilot(std::ostream& out, bool quit, std::weak_ptr<Game::FlightGame> game)
        : out_(out), quit_(quit), game_(std::move(game)) {}

    // Whatever game is in play now (none: no flight level), still the one this pilot was made for.
    bool flies(const Game::FlightGamePtr& g) const { return g == game_.lock(); }

  private:
    std::ostream& out_;
    bool quit_;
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
        int end = -1;                      // the end it stands at now (-1: between, or not still)
        double restAt[2] = {0, 0};         // shortest rest at the low and the high end
        double leaveSpeed[2] = {0, 0};     // fastest speed going away from each end
        int heading = 0;                   // along its axis of travel: +1 up it, -1 down it, 0 not seen
        bool turnedAt[2] = {false, false}; // seen to turn back at the low and the high end
        double pace = 0, lastPace = 0;     // px per ms along its axis, now and at the last look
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
    // Which end of its travel an actor going to and fro is at home at: the end it leaves slowly
    // and comes back to fast, once it has been seen to leave both.
    std::optional<int> homeEnd(const Objects::Danger& d) const {
        auto r = rhythm_.find(d.actor);
        if (r == rhythm_.end()) return std::nullopt;
        double l0 = r->second.leaveSpeed[0], l1 = r->second.leaveSpeed[1];
        if (l0 <= kStill || l1 <= kStill) return std::nullopt;
        if (l0 * kHomeSlower < l1) return 0;
        if (l1 * kHomeSlower < l0) return 1;
        return std::nullopt;
    }
    // Whether an actor with a known home is there or on its way back: the way past it is open
    // for its rest there and the while its slow way out takes to close it again.
    bool comesHome(const Objects::Danger& d) const {
        auto home = d.hangs || d.fell ? std::nullopt : homeEnd(d);
        if (!home || !homeOf(d)) return false;
        return still(d) ? endOf(d) == *home : leaves(d) != *home;
    }
    // Whether an actor with a known home is on its way back there, or has rested there no more than
    // a quarter of its rest: a blade about to set off again slides out after a flock dashing past it
    // and catches the birds at its back as they go down beside it.
    bool freshHome(const Objects::Danger& d) const {
        if (!comesHome(d)) return false;
        if (!still(d)) return true;
        const auto& r = rhythm_.at(d.actor);
        return rt().now() - r.stillSince < r.restAt[*homeEnd(d)] / 4;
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
        auto home = homeEnd(d);
        if (!home) return std::nullopt;
        double l0 = r->second.leaveSpeed[0], l1 = r->second.leaveSpeed[1];
        // Its box at that end, less the side it leaves free soon after it sets off: the flock may
        // pass there while it goes.
        engine::Bounds b = s;
        double w = d.box.xMax - d.box.xMin, soon = std::min(l0, l1) * kThroughMs;
        if (*home == 0)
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
    // Of those, the homes of blades that slide in under a still piece, and those pieces.
    std::vector<engine::Bounds> tightHomes_, underPieces_;
    bool tightHome(const Objects::Danger& d) const {
        auto h = homeOf(d);
        return h && std::any_of(tightHomes_.begin(), tightHomes_.end(), [&](const engine::Bounds& b) {
                   return std::abs(b.xMin - h->xMin) < 1 && std::abs(b.yMin - h->yMin) < 1;
               });
    }
    bool nearTightHome(engine::Point c) const {
        return std::any_of(tightHomes_.begin(), tightHomes_.end(), [&](const engine::Bounds& b) {
            return std::max({b.xMin - c.x, c.x - b.xMax, b.yMin - c.y, c.y - b.yMax}) < kNearHome;
        });
    }
    bool nearHome(engine::Point c) const {
        return std::any_of(homeBoxes_.begin(), homeBoxes_.end(),
                           [&](const engine::Bounds& b) { return outside(b, c) < kNearHome; });
    }
    std::map<const Objects::GameObject*, Rhythm> rhythm_;
    // Patrolling predators whose body goes through a passage too narrow for the flock to pass their
    // picture above or below: the flock reads them by their body, as a player slipping past does.
    std::set<const Objects::GameObject*> byBody_;
    // Every other one with body and picture apart, and everywhere it had been seen when last judged:
    // judged again once that grows.
    std::map<const Objects::GameObject*, engine::Bounds> judged_;
    // Those read by their body beside a blade's home, where the flock cannot wait out the picture's
    // round: their round runs through a passage too narrow for the flock to pass their picture, but
    // wide enough to pass their body, as a player slipping by does.
    std::set<const Objects::GameObject*> byBodyNearBlade_;
    // A patrolling predator's body as wide as it is either way it faces, about its picture's centre:
    // beside a blade the flock cannot wait for the bat to turn, so it keeps clear of both facings.
    static engine::Bounds eitherFacing(const Objects::Danger& d) {
        double x = (d.box.xMin + d.box.xMax) / 2;
        double w = std::max(x - d.body.xMin, d.body.xMax - x);
        return {x - w, d.body.yMin, x + w, d.body.yMax};
    }

    // Finds the patrolling predators to read by their body: those whose round, as far as seen, runs
    // through a passage (the open run of cells up and down from the middle of the round) too narrow
    // for the flock, with room, to pass their picture, yet wide enough to pass their body so.
    // Everywhere such a one was seen shrinks to where its body went.
    void readByBodyNearBlades() {
        double top = 0, bottom = 0;
        for (const auto& m : shape_)
            top = std::min(top, m.dy - m.radius), bottom = std::max(bottom, m.dy + m.radius);
        double flock = bottom - top + kActorRoom;
        for (const auto& d : dangers_) {
            auto s = seenBox_.find(d.actor);
            if (d.body.empty || s == seenBox_.end() || byBodyNearBlade_.count(d.actor) ||
                byBody_.count(d.actor))
                continue;
            auto& seen = s->second;
            // Only beside a blade's home, where the flock cannot wait out the picture's round.
            if (std::none_of(tightHomes_.begin(), tightHomes_.end(), [&](const engine::Bounds& h) {
                    return std::max({h.xMin - seen.xMax, seen.xMin - h.xMax, h.yMin - seen.yMax,
                                     seen.yMin - h.yMax}) < kNearHome;
                }))
                continue;
            double y = (seen.yMin + seen.yMax) / 2, least = std::numeric_limits<double>::infinity();
            for (double x = seen.xMin; x <= seen.xMax; x += kCell) {
                if (!grid_->contains(x, y) || grid_->solid(grid_->cellOf(x, y))) continue;
                double up = y, down = y;
                while (grid_->contains(x, up - kCell) && !grid_->solid(grid_->cellOf(x, up - kCell)))
                    up -= kCell;
                while (grid_->contains(x, down + kCell) && !grid_->solid(grid_->cellOf(x, down + kCell)))
                    down += kCell;
                least = std::min(least, down - up);
            }
            auto b = eitherFacing(d);
            if (least >= d.box.yMax - d.box.yMin + 2 * flock || least < b.yMax - b.yMin + 2 * flock) continue;
            byBodyNearBlade_.insert(d.actor);
            seen = {seen.xMin + (b.xMin - d.box.xMin), seen.yMin + (b.yMin - d.box.yMin),
                    seen.xMax + (b.xMax - d.box.xMax), seen.yMax + (b.yMax - d.box.yMax)};
        }
    }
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
        for (auto& d : dangers_) {
            if (!d.body.empty) {
                auto& seen = seenBody_.try_emplace(d.actor, d.body).first->second;
                seen = unite(seen, d.body);
            }
            if (byBodyNearBlade_.count(d.actor) && !d.body.empty) {
                d.box = eitherFacing(d);
            } else if (!d.body.empty && (byBody_.count(d.actor) || studied_.count(d.actor))) {
                d.box = d.body;
            }
        }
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
                if (auto t = travelOf(d)) {
                    double along = t->alongX ? d.velocity.x : d.velocity.y;
                    int heading = along > 0 ? 1 : -1;
                    // Its pace: the lesser of two looks running, as a look across a turn may jump.
                    r.pace = r.lastPace > 0 ? std::min(r.lastPace, std::abs(along)) : std::abs(along);
                    r.lastPace = std::abs(along);
                    if (r.heading != 0 && heading != r.heading) r.turnedAt[r.heading > 0 ? 1 : 0] = true;
                    r.heading = heading;
                }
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
            if (d.body.empty || byBody_.count(d.actor) || byBodyNearBlade_.count(d.actor)) continue;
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
            // A patrol read closely goes nowhere but round where its body was seen.
            bool round = patrol(d) && seenBox_.count(d.actor);
            double ox = round ? 0 : std::abs(d.velocity.x) * kReachMs,
                   oy = round ? 0 : std::abs(d.velocity.y) * kReachMs;
            engine::Bounds b{d.box.xMin - ox, d.box.yMin - oy, d.box.xMax + ox, d.box.yMax + oy};
            if (auto it = seenBox_.find(d.actor); it != seenBox_.end()) b = unite(b, it->second);
            mark(b, 1);
        }
    }

    // Whether an actor would meet a bird at b within ms: one on the move as it moves now; one
    // standing still may set off at its top speed once it has stood as long as it ever did.
    // With `from` (0 or more) it looks only from then on, and one going to and fro is foretold turning.
    bool meetsSoon(const Objects::Danger& d, engine::Point b, double half, double ms,
                   double from = -1) const {
        auto r = rhythm_.find(d.actor);
        if (from >= 0 && !still(d) && r != rhythm_.end() && r->second.leaveSpeed[0] > kStill &&
            r->second.leaveSpeed[1] > kStill)
            if (auto s = seenBox_.find(d.actor); s != seenBox_.end()) {
                // One seen going to and fro turns back at the ends of where it was seen: it covers
                // the way on to an end and as far back again as the time left takes it.
                const auto& seen = s->second;
                auto [x0, x1] =
                    roundTrip(d.box.xMin, d.box.xMax, d.velocity.x, from, ms, seen.xMin, seen.xMax);
                auto [y0, y1] =
                    roundTrip(d.box.yMin, d.box.yMax, d.velocity.y, from, ms, seen.yMin, seen.yMax);
                return b.x + half > x0 && b.x - half < x1 && b.y + half > y0 && b.y - half < y1;
            }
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

    // Where an actor's box may be at some time in the next ms: on as it goes, turning back at each
    // end of where it was seen going to and fro; one standing still may set off either way at its
    // top speed. One not seen going to and fro goes on as it goes.
    engine::Bounds sweptBox(const Objects::Danger& d, double ms) const {
        auto t = travelOf(d);
        auto r = rhythm_.find(d.actor);
        if (!t || t->length < 2 * kCell || r == rhythm_.end()) {
            double ox = d.velocity.x * ms, oy = d.velocity.y * ms;
            return {std::min(d.box.xMin, d.box.xMin + ox), std::min(d.box.yMin, d.box.yMin + oy),
                    std::max(d.box.xMax, d.box.xMax + ox), std::max(d.box.yMax, d.box.yMax + oy)};
        }
        bool x = t->alongX;
        double lo = x ? t->seen->xMin : t->seen->yMin,
               len = x ? d.box.xMax - d.box.xMin : d.box.yMax - d.box.yMin;
        double span = t->length, u = std::clamp((x ? d.box.xMin : d.box.yMin) - lo, 0.0, span);
        double along = x ? d.velocity.x : d.velocity.y,
               across = std::abs(x ? d.velocity.y : d.velocity.x) * ms;
        // The least and the most its box's low side comes to, from its low end of travel.
        double from = u, to = u;
        double go = (still(d) ? r->second.fastest : std::abs(along)) * ms;
        if (still(d)) {
            from = u - go, to = u + go;
        } else if (along > 0) {
            if (go <= span - u)
                to = u + go;
            else
                from = std::min(u, span - (go - (span - u))), to = span;
        } else {
            if (go <= u)
                from = u - go;
            else
                from = 0, to = std::max(u, go - u);
        }
        from = std::max(0.0, from), to = std::min(span, to);
        double a0 = lo + from, a1 = lo + to + len;
        return x ? engine::Bounds{a0, d.box.yMin - across, a1, d.box.yMax + across}
                 : engine::Bounds{d.box.xMin - across, a0, d.box.xMax + across, a1};
    }

    // Where the actors near the flock may be, at any time until the end of each while of kForeMs
    // from now: worked out once for a search of a haven.
    static constexpr double kForeMs = 100;
    static constexpr int kFore = 60;
    std::vector<engine::Bounds> foretold_; // kFore boxes for each actor near
    std::vector<double> havenDist_;
    std::vector<int> havenFrom_;
    std::vector<int8_t> havenMet_; // whether an actor comes to the cell (-1: not looked at)
    std::vector<const Objects::Danger*> hangingNear_;
    std::vector<std::pair<double, int>> havenQueue_;
    engine::Point haven_;
    double havenAt_ = -1e18, noHavenAt_ = -1e18; // when a haven was last found, and last not found

    // Whether the flock about p meets a foretold actor at some time until ms from now.
    bool foretoldMeets(engine::Point p, double ms) const {
        size_t n = foretold_.size() / kFore,
               at = size_t(std::clamp(int(std::ceil(ms / kForeMs)) - 1, 0, kFore - 1));
        for (const auto& m : shape_) {
            double x = p.x + m.dx, y = p.y + m.dy, half = m.radius + kActorRoom;
            for (size_t a = 0; a < n; ++a) {
                const auto& box = foretold_[a * kFore + at];
                if (x + half > box.xMin && x - half < box.xMax && y + half > box.yMin && y - half < box.yMax)
                    return true;
            }
        }
        return false;
    }

    // Foretells the actors near the flock about c (see kForeMs).
    void foretell(engine::Point c) {
        foretold_.clear();
        for (const auto& d : moving_) {
            if (!within(d.box, c, kHavenReach + kNear)) continue;
            // A stone coming down comes on down to the ground under it, and one that has just let
            // go has no speed to read yet.
            auto f = fellAt_.find(d.actor);
            bool falls = d.fell && d.velocity.y > kStill,
                 justLet = f != fellAt_.end() && rt().now() - f->second < kSettleMs / 4;
            auto e = d;
            if (justLet) e.velocity = {0, 0};
            for (int k = 1; k <= kFore; ++k) {
                auto b = sweptBox(e, k * kForeMs);
                if (falls || justLet)
                    b.yMax = std::max(b.yMax, groundBelow((b.xMin + b.xMax) / 2, d.box.yMax));
                foretold_.push_back(b);
            }
        }
    }

    // The nearest place within kHavenReach of c, by a way with room that no actor comes to while
    // the flock flies it, where every bird is kHavenMargin clear of where boulders may roll and of
    // the ground under a stone that hangs, and no actor comes while the flock gets there and waits:
    // out of every actor's reach where there is such a place. The point kHavenLead along the way
    // there (none: no such place).
    std::optional<engine::Point> haven(engine::Point c) {
        foretell(c);
        int nx = grid_->nx(), ny = grid_->ny(), r = int(kHavenReach / kCell);
        int start = grid_->cellOf(c.x, c.y), sx = start % nx, sy = start / nx;
        int x0 = std::max(0, sx - r), x1 = std::min(nx - 1, sx + r), y0 = std::max(0, sy - r),
            y1 = std::min(ny - 1, sy + r), w = x1 - x0 + 1;
        auto local = [&](int cell) { return size_t((cell / nx - y0) * w + cell % nx - x0); };
        havenDist_.assign(size_t(w * (y1 - y0 + 1)), std::numeric_limits<double>::infinity());
        havenFrom_.assign(havenDist_.size(), -1);
        havenMet_.assign(havenDist_.size(), -1);
        havenQueue_.clear();
        auto push = [&](double d, int cell, int from) {
            havenDist_[local(cell)] = d, havenFrom_[local(cell)] = from;
            havenQueue_.push_back({-d, cell});
            std::push_heap(havenQueue_.begin(), havenQueue_.end());
        };
        push(0, start, -1);
        double floor = std::min(kTight, double(flockRoom_[size_t(start)]));
        hangingNear_.clear();
        for (const auto& d : hanging_)
            if (within(d.box, c, 2 * kHavenReach)) hangingNear_.push_back(&d);
        auto isHaven = [&](engine::Point p, double ms) {
            for (const auto& m : shape_) {
                engine::Point b{p.x + m.dx, p.y + m.dy};
                double half = m.radius + kActorRoom;
                for (const auto& z : rolling_)
                    if (within(z, b, half + kHavenMargin)) return false;
                for (const auto* d : hangingNear_)
                    if (b.x + half > d->box.xMin && b.x - half < d->box.xMax && b.y + half > d->box.yMin &&
                        b.y - half < d->fallsTo)
                        return false;
            }
            return !foretoldMeets(p, ms);
        };
        int found = -1, inReachToo = -1;
        while (!havenQueue_.empty()) {
            std::pop_heap(havenQueue_.begin(), havenQueue_.end());
            auto [negative, cell] = havenQueue_.back();
            havenQueue_.pop_back();
            double d = -negative;
            if (d > havenDist_[local(cell)]) continue;
            auto p = grid_->centreOf(cell);
            bool reach = inReach(p);
            if (cell != start && (!reach || inReachToo < 0) && isHaven(p, d / kEscapeSpeed + kStayMs)) {
                if (!reach) {
                    found = cell;
                    break;
                }
                if (inReachToo < 0) inReachToo = cell;
            }
            int cx = cell % nx, cy = cell / nx;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || cx + dx < x0 || cx + dx > x1 || cy + dy < y0 || cy + dy > y1)
                        continue;
                    int n = cell + dy * nx + dx;
                    double nd = d + (dx && dy ? M_SQRT2 : 1) * kCell;
                    if (nd >= havenDist_[local(n)]) continue;
                    auto q = grid_->centreOf(n);
                    double room = flockRoom_[size_t(n)];
                    if (room < kRoom && !(room >= floor && std::hypot(q.x - c.x, q.y - c.y) < kEscape))
                        continue;
                    // Looked at once, as first reached: a way found later is hardly shorter.
                    auto& met = havenMet_[local(n)];
                    if (met < 0) met = foretoldMeets(q, nd / kEscapeSpeed + kThroughMs);
                    if (met) continue;
                    push(nd, n, cell);
                }
        }
        int k = found >= 0 ? found : inReachToo;
        if (k < 0) return std::nullopt;
        while (havenFrom_[local(k)] != start && havenDist_[local(k)] > kHavenLead)
            k = havenFrom_[local(k)];
        return grid_->centreOf(k);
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
        // Turned any way as it comes to rest, its far side may lie half its diagonal beyond.
        double reach = foot + side * std::hypot(w, d.box.yMax - d.box.yMin) / 2;
        return engine::Bounds{std::min(d.box.xMin, reach), top, std::max(d.box.xMax, reach),
                              std::max({d.box.yMax, d.fallsTo, lowest})};
    }

    // A predator going to and fro without a rest, seen to turn back at both ends of its travel: a
    // patrol, whose coming and going can be foretold.
    const Rhythm* patrols(const Objects::Danger& d) const {
        auto r = rhythm_.find(d.actor);
        if (!d.predator || d.body.empty || r == rhythm_.end() || still(d)) return nullptr;
        const auto& rh = r->second;
        bool rests = rh.shortestStill > kPatrolRestMs;
        return rh.turnedAt[0] && rh.turnedAt[1] && !rests ? &rh : nullptr;
    }
    // The same, for a patrol the flock has learnt to read closely.
    const Rhythm* patrol(const Objects::Danger& d) const {
        return studied_.count(d.actor) ? patrols(d) : nullptr;
    }
    // Patrols read by their bodies and foretold going round, and everywhere their bodies were seen.
    std::set<const Objects::GameObject*> studied_;
    std::map<const Objects::GameObject*, engine::Bounds> seenBody_;
    // Since when patrols not yet read closely have held the flock up, one after another with no
    // opening between (none: they do not hold it now).
    double patrolHeldSince_ = -1;
    // Held up so for a while, the flock reads the patrol holding it closely from then on: by its
    // body, its round foretold. What it was seen to cover is now what its body covered.
    void studyWhatHolds(const Objects::Danger* by) {
        if (!by || studied_.count(by->actor) || !patrols(*by)) {
            patrolHeldSince_ = -1;
            return;
        }
        if (patrolHeldSince_ < 0) patrolHeldSince_ = rt().now();
        if (rt().now() - patrolHeldSince_ >= kPatienceMs) study(*by);
    }
    // Two patrols going round one over the other, both near the flock, leave it only the room
    // between them, far too little between their pictures: both are read closely.
    void studyStacked(engine::Point c) {
        auto near = [&](const engine::Bounds& b) { return outside(b, c) < kNear; };
        for (const auto& a : dangers_) {
            auto sa = seenBox_.find(a.actor);
            if (sa == seenBox_.end() || !patrols(a) || !near(sa->second)) continue;
            for (const auto& b : dangers_) {
                auto sb = seenBox_.find(b.actor);
                if (&a == &b || sb == seenBox_.end() || !patrols(b) || !near(sb->second)) continue;
                const auto &up = sa->second, &down = sb->second;
                bool stacked = up.yMax <= down.yMin && up.xMin < down.xMax && down.xMin < up.xMax;
                if (!stacked || (studied_.count(a.actor) && studied_.count(b.actor))) continue;
                if (!studied_.count(a.actor)) study(a);
                if (!studied_.count(b.actor)) study(b);
                return; // what they were seen to cover changed: look again next time
            }
        }
    }
    void study(const Objects::Danger& d) {
        studied_.insert(d.actor);
        planned_ = false; // its reach is now its round: plan again with it
        if (auto b = seenBody_.find(d.actor); b != seenBody_.end()) seenBox_[d.actor] = b->second;
        patrolHeldSince_ = -1;
    }

    // Whether a patrolling actor would meet a bird at b at some time from `from` to `to` ms from
    // now, going on as it goes and turning back at each end of where it was seen.
    bool patrolMeets(const Objects::Danger& d, const Rhythm& rh, engine::Point b, double half, double from,
                     double to) const {
        auto t = travelOf(d);
        if (!t) return Objects::meets(std::span(&d, 1), b, half, to);
        return Objects::meetsOnPatrol(d, {*t->seen, t->alongX, rh.pace, rh.heading}, b, half, from, to);
    }

    bool inReach(engine::Point p) const {
        return !reach_.empty() && grid_->contains(p.x, p.y) && reach_[size_t(grid_->cellOf(p.x, p.y))] == 1;
    }

    enum class Clear { Yes, Actor, Stone, Rolling };
    mutable const Objects::Danger* blocker_ = nullptr; // the actor the last clearAt found coming
    // Whether the flock about centroid p stays clear of every actor for the next ms: none would
    // meet a bird, and no bird is under a stone that still hangs. A patrol is looked at only from
    // `from` until `patrolTo` ms (none: ms), while the flock may be there.
    // With `pastHome`, actors at their home or on their way back there are left out; with `tripFrom`
    // (0 or more) one going to and fro is looked at only from then on, foretold turning.
    Clear clearAt(engine::Point p, double ms, double from = 0, double patrolTo = -1, bool pastHome = false,
                  double tripFrom = -1) const {
        if (patrolTo < 0) patrolTo = ms;
        for (const auto& m : shape_) {
            engine::Point b{p.x + m.dx, p.y + m.dy};
            double half = m.radius + kActorRoom;
            for (const auto& z : rolling_)
                if (within(z, b, half + kRollMargin)) return Clear::Rolling;
            for (const auto& d : moving_) {
                const Rhythm* round = patrol(d);
                bool met = round ? patrolMeets(d, *round, b, half, from, patrolTo)
                                 : meetsSoon(d, b, half, ms, tripFrom);
                if (met && !(pastHome && comesHome(d))) {
                    blocker_ = &d;
                    return Clear::Actor;
                }
            }
            for (const auto& d : hanging_)
                if (b.x + half > d.box.xMin && b.x - half < d.box.xMax && b.y + half > d.box.yMin &&
                    b.y - half < d.fallsTo)
                    return Clear::Stone;
        }
        return Clear::Yes;
    }

    // Whether an actor at rest, or going slower than the flock at its slowest, would stand where
    // the flock about centroid p meets it, in the while from `at` ms from now that the flock takes
    // to pass: one so slow cannot get out of the way of a flock coming on at it, but it may have
    // crept out of the way by the time the flock gets there.
    bool restsOn(engine::Point p, double at = 0) const {
        return std::any_of(moving_.begin(), moving_.end(), [&](const Objects::Danger& d) {
            // Only one at rest or that slow; a blade sliding in under a piece is passed all at
            // once, by the rule made for it.
            if (!still(d) && (std::hypot(d.velocity.x, d.velocity.y) >= kSlowest || tightHome(d)))
                return false;
            auto then = d;
            then.box = {d.box.xMin + d.velocity.x * at, d.box.yMin + d.velocity.y * at,
                        d.box.xMax + d.velocity.x * at, d.box.yMax + d.velocity.y * at};
            return std::any_of(shape_.begin(), shape_.end(), [&](const Member& m) {
                return Objects::meets(std::span(&then, 1), {p.x + m.dx, p.y + m.dy}, m.radius + kActorRoom,
                                      at > 0 ? kThroughMs : 0);
            });
        });
    }

    // Whether the route a look ahead of route point `from` runs into an actor at rest (or too slow
    // to be out of the way when the flock, going at its cruising speed, gets there) that the flock
    // about c is not yet beside.
    bool restsAhead(engine::Point c, size_t from) const {
        if (restsOn(c)) return false;
        for (size_t k = from; k < path_.size() && along_[k] <= along_[at_] + kLookAhead; ++k)
            if (restsOn(path_[k], (along_[k] - along_[at_]) / kCruise)) return true;
        return false;
    }

  public:
    // One frame's look, plan and touch.
    void frame() {
        auto g = game_.lock();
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
            dashing_ = false;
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
        // What the actors were seen to reach grows as they move: plan again now and then with it,
        // but not in the middle of a dash past a blade, whose way was checked clear as it is.
        if (rt().now() - plannedAt_ > kReplanMs && !dashing_) planned_ = false;
        if (!planned_) plan(*g);
        steer(*g);
    }

    void lift() {
        if (!down_) return;
        down_ = false;
        rt().input().touch("ended", lastFinger_.x, lastFinger_.y, 0);
    }

  private:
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
        std::vector<engine::Bounds> whole; // still pieces that are rock by their shapes alone
        for (const auto& d : dangers_)
            if (d.stands && !shownWhole(d.box))
                fillBox(d.box);
            else if (d.stands)
                whole.push_back(d.box);
        // A blade that slides in under such a piece leaves the flock no room to wait beside it:
        // the flock passes over its tip, through room measured exactly, all at once.
        homeBoxes_.clear();
        tightHomes_.clear();
        underPieces_.clear();
        exact_.clear();
        for (const auto& d : dangers_) {
            auto home = d.hangs || d.fell ? std::nullopt : homeOf(d);
            if (!home) continue;
            homeBoxes_.push_back(*home);
            const auto& sweep = seenBox_.at(d.actor);
            auto over = std::find_if(whole.begin(), whole.end(), [&](const engine::Bounds& w) {
                return w.xMax > sweep.xMin && w.xMin < sweep.xMax && w.yMax <= sweep.yMin &&
                       sweep.yMin - w.yMax < kUnderPiece;
            });
            if (over == whole.end() || !fillAtHome(d, shapes, into)) {
                fillBox(*home);
                continue;
            }
            tightHomes_.push_back(*home);
            underPieces_.push_back(*over);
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
            if (!moves && std::any_of(underPieces_.begin(), underPieces_.end(), [&](const engine::Bounds& b) {
                    return std::all_of(p.begin(), p.end(),
                                       [&](const engine::Point& q) { return within(b, q, kShapeSlack); });
                }))
                exact_.push_back(p);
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
        measureExactly();
    }

    // Marks as rock an actor's own shapes as they lie when it is at home (false: it shows none).
    // Its picture's box would close the room over a blade's narrow tip, where a flock can pass.
    bool fillAtHome(const Objects::Danger& d, const std::vector<engine::physics::DebugShape>& shapes,
                    const engine::DisplayObject& into) {
        auto t = travelOf(d);
        auto end = homeEnd(d);
        if (!t || !end) return false;
        double dx = *end == 0 ? t->seen->xMin - d.box.xMin : t->seen->xMax - d.box.xMax;
        bool any = false;
        for (const auto& s : shapes) {
            if (s.points.empty() || s.type != engine::physics::BodyType::Kinematic) continue;
            std::vector<engine::Point> p;
            for (const auto& q : s.points)
                p.push_back(into.contentToLocal(q.x, q.y));
            if (!std::all_of(p.begin(), p.end(),
                             [&](const engine::Point& q) { return within(d.box, q, kShapeSlack); }))
                continue;
            for (auto& q : p)
                q.x += dx;
            grid_->fillConvex(p);
            exact_.push_back(p);
            // And as it lies a little way out: by the time the flock is past its tip, it has set off.
            for (auto& q : p)
                q.x += *end == 0 ? kSetOff : -kSetOff;
            exact_.push_back(p);
            any = true;
        }
        return any;
    }

    // Whether a shape (level units) is part of an actor: all of it in or about the actor's box (its
    // body may reach a little past its picture).
    bool ofActor(const std::vector<engine::Point>& p) const {
        return std::any_of(dangers_.begin(), dangers_.end(), [&](const Objects::Danger& d) {
            return std::all_of(p.begin(), p.end(),
                               [&](const engine::Point& q) { return within(d.box, q, kOwnReach); });
        });
    }

    // Shapes whose room the grid measures too coarsely (a spike's tip is narrower than a cell, and
    // the cells whose centres lie inside it stop short of its point): each bird's room to them is
    // measured exactly.
    std::vector<std::vector<engine::Point>> exact_;
    void measureExactly() {
        for (const auto& p : exact_) {
            engine::Bounds box{1e18, 1e18, -1e18, -1e18};
            for (const auto& q : p)
                box = unite(box, {q.x, q.y, q.x, q.y});
            double far = kFar;
            int c0 = grid_->cellOf(box.xMin - far, box.yMin - far),
                c1 = grid_->cellOf(box.xMax + far, box.yMax + far);
            int nx = grid_->nx();
            for (int cy = c0 / nx; cy <= c1 / nx; ++cy)
                for (int cx = c0 % nx; cx <= c1 % nx; ++cx) {
                    int c = cy * nx + cx;
                    auto at = grid_->centreOf(c);
                    for (const auto& m : shape_) {
                        double room = distanceTo(p, {at.x + m.dx, at.y + m.dy}) - m.radius;
                        flockRoom_[size_t(c)] = std::min(flockRoom_[size_t(c)], float(room));
                    }
                }
        }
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
                return nearTightHome(p) ? kTightCost * std::exp((kRoom - r) / kRidge)
                       : nearHome(p)    ? kTightCost * (1 + kMiddle / (r + 10))
                                        : kTightCost;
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
        readByBodyNearBlades(); // first: a bat by a blade is read by the rule made for it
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
        const Objects::Danger* hereBy = here == Clear::Actor ? blocker_ : nullptr;
        // Where a boulder may roll, or in an actor's reach beside it, the flock makes for a haven.
        bool byRolling = std::any_of(rolling_.begin(), rolling_.end(),
                                     [&](const engine::Bounds& z) { return within(z, c, kHavenReach); });
        if (byRolling && (here == Clear::Rolling || inReach(c))) {
            // A search that found nothing looked at every place near: it is made again only later.
            if (now - noHavenAt_ >= kHavenRetryMs) {
                if (auto p = haven(c)) {
                    haven_ = *p, havenAt_ = now;
                    return *p;
                }
                noHavenAt_ = now;
            }
            if (now - havenAt_ < kHavenKeepMs) return haven_;
        }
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
        if (here != Clear::Stone)
            if (auto p = pastSweep(c, i)) return *p;
        size_t safe = at_;
        Clear blocked = here;
        for (size_t k = at_; here == Clear::Yes && k < path_.size() && along_[k] <= along_[at_] + kLookAhead;
             ++k) {
            double ahead = along_[k] - along_[at_];
            blocked = clearAt(path_[k], ahead / v + kThroughMs, std::max(0.0, ahead / kFastest - kThroughMs),
                              ahead / std::max(v, kCruise) + kThroughMs);
            if (blocked != Clear::Yes) break;
            safe = k;
        }
        studyWhatHolds(here == Clear::Actor ? hereBy : blocked == Clear::Actor ? blocker_ : nullptr);
        studyStacked(c);
        if (blocked == Clear::Yes) {
            heldSince_ = -1;
            holdX_ = -1;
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
            // A patrol coming over the flock: first away from it across its way, as a step on
            // along the route may rise into it while the birds behind are still under it.
            if (auto t = hereBy && patrol(*hereBy) ? travelOf(*hereBy) : std::nullopt) {
                const auto& b = hereBy->box;
                double side = t->alongX ? c.y - (b.yMin + b.yMax) / 2 : c.x - (b.xMin + b.xMax) / 2;
                double away = side < 0 ? -kDodge : kDodge;
                for (double k : {1, 2}) {
                    engine::Point p =
                        t->alongX ? engine::Point{c.x, c.y + k * away} : engine::Point{c.x + k * away, c.y};
                    if (roomAlong(c, p) && clearAt(p, kStayMs) == Clear::Yes) return p;
                }
            }
            if (clearAt(path_[i], kStayMs) == Clear::Yes) return path_[i];
            auto back = backFrom(kBackOff);
            if (clearAt(back, kStayMs) == Clear::Yes) return back;
            // By the home of a blade sliding in under a piece, the nearest place up out of its
            // sweep, however tight: over its tip, under the rock above. It holds where it first
            // went up: a flock that went up wherever it had drifted to would drift on along the
            // blade under it. Where the rock above leaves no room over that place, it goes up
            // where it is.
            if (nearTightHome(c) && (holdX_ < 0 || std::abs(holdX_ - c.x) > kDodge)) holdX_ = c.x;
            if (nearTightHome(c))
                for (double x : {holdX_, c.x})
                    for (double dy = -kCell; dy >= -kDodge; dy -= kCell) {
                        engine::Point p{x, c.y + dy};
                        if (grid_->contains(p.x, p.y) &&
                            flockRoom_[size_t(grid_->cellOf(p.x, p.y))] >= kActorRoom &&
                            clearAt(p, kStayMs) == Clear::Yes) {
                            holdX_ = x;
                            return p;
                        }
                    }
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

    double holdX_ = -1;    // where the flock holds up out of a blade's sweep (-1: it does not)
    bool dashing_ = false; // on its way past a blade's sweep, all at once
    size_t dashEnd_ = 0;   // as far as this route point
    // By a blade's home, where the route ahead runs into its sweep: the flock never goes in but all
    // at once, as the blade comes home (or rests there) and the way beyond stays clear of every
    // other actor; until then it holds on its route short of the sweep, where it has most room.
    // None: no sweep ahead.
    std::optional<engine::Point> pastSweep(engine::Point c, size_t i) {
        if (tightHomes_.empty()) return std::nullopt;
        bool in = inSweep(c);
        if (dashing_ && (in || (inReach(c) && at_ < dashEnd_))) return path_[i];
        dashing_ = false;
        if (in || !overSweep(c)) return std::nullopt;
        size_t k = at_;
        while (k < path_.size() && along_[k] <= along_[at_] + kLookAhead && !inSweep(path_[k]))
            ++k;
        if (k >= path_.size() || along_[k] > along_[at_] + kLookAhead) return std::nullopt;
        // Clear of the others until it is out of the sweep beyond, at the speed it dashes.
        // The way may rise over the blade and dip into its sweep again: it is out only where no
        // bird is in the sweep and the flock is no longer over it.
        size_t e = k;
        while (e + 1 < path_.size() && sweeps(path_[e]) != 0)
            ++e;
        // And on through an actor's reach beyond, as far as it is left or kPastSweep on.
        size_t f = e;
        while (f + 1 < path_.size() && along_[f] - along_[e] < kPastSweep && inReach(path_[f]))
            ++f;
        e = f;
        bool clear = true;
        for (size_t j = at_; clear && j <= e; ++j) {
            double t = (along_[j] - along_[at_]) / kDashSpeed;
            clear = clearAt(path_[j], t + kDashSlack, std::max(0.0, t - kDashSlack), -1, true,
                            std::max(0.0, t - kDashSlack)) == Clear::Yes;
        }
        if (clear &&
            std::any_of(moving_.begin(), moving_.end(), [this](const auto& d) { return freshHome(d); })) {
            dashing_ = true;
            dashEnd_ = e;
            return path_[i];
        }
        size_t best = at_;
        for (size_t j = at_; j < k; ++j)
            if (along_[k] - along_[j] <= kSweepHold &&
                flockRoom_[cellAt(path_[j])] > flockRoom_[cellAt(path_[best])])
                best = j;
        return path_[best];
    }
    size_t cellAt(engine::Point p) const { return size_t(grid_->cellOf(p.x, p.y)); }
    // Whether some bird of the flock about c is in the sweep of a blade sliding in under a piece.
    bool inSweep(engine::Point c) const { return sweeps(c) == 2; }
    // Whether no bird of the flock about c is in such a sweep, and the flock is over one.
    bool overSweep(engine::Point c) const { return sweeps(c) == 1; }
    // 2: some bird is in the sweep of a blade sliding in under a piece; 1: none is, and the flock is
    // over one (its centroid between the sweep's ends); 0: neither.
    int sweeps(engine::Point c) const {
        int out = 0;
        if (tightHomes_.empty()) return out;
        for (const auto& d : moving_) {
            auto s = seenBox_.find(d.actor);
            if (s == seenBox_.end() || !tightHome(d)) continue;
            const auto& w = s->second;
            if (c.x > w.xMin && c.x < w.xMax) out = 1;
            for (const auto& m : shape_) {
                double x = c.x + m.dx, y = c.y + m.dy, r = m.radius;
                if (x + r <= w.xMin || x - r >= w.xMax) continue;
                if (y + r + kActorRoom / 2 > w.yMin && y - r < w.yMax) return 2;
            }
        }
        return out;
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
        return std::any_of(moving_.begin(), moving_.end(),
                           [&](const Objects::Danger& d) { return outside(d.box, c) < kNear; });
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
// The holder lives as long as the run: its frame hook goes with its scope, in the runtime's end.
// Each level the run enters gets a pilot of its own, as a player starts a cave afresh: what one cave
// taught it (an actor's round, a blade's home, where it held up) is no guide to the next, and a
// pilot kept for the whole run had to forget each of those by hand.
struct PilotHolder : engine::Service {
    explicit PilotHolder(engine::Runtime&) {}
    void start(std::ostream& out, bool quit) {
        pilot.reset();
        scope = std::make_unique<engine::Scope>();
        rt().addFrameHook(*scope, engine::FrameStage::EnterFrame, [this, &out, quit] {
            auto t0 = std::chrono::steady_clock::now();
            auto g = Game::inPlay<Game::FlightGame>(rt());
            if (!pilot || !pilot->flies(g)) {
                if (pilot) pilot->lift();
                pilot = std::make_unique<Pilot>(out, quit, g);
            }
            pilot->frame();
            thinkMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        });
    }
    std::unique_ptr<engine::Scope> scope; // the frame hook's
    std::unique_ptr<Pilot> pilot;
    // How long the last frame's look, plan and touch took: a player's thinking, which costs the game
    // nothing.
    double thinkMs = 0;
};
} // namespace

void startAutopilot(std::ostream& out, bool quitAfterLevel) {
    rt().service<PilotHolder>().start(out, quitAfterLevel);
}

double autopilotFrameMs() {
    return rt().service<PilotHolder>().thinkMs;
}

} // namespace game
