#include "scripts/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

#include "engine/physics/physics.h"
#include "libraries/libRoute/clearance.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/global.h"

namespace game {
namespace {

constexpr double kCell = 10;
// Room the route keeps between every bird's body and the rock, first choice and last resort.
constexpr double kRoom = 22;
// How far from its start a flock may cross tighter places, and what each unit there costs.
constexpr double kEscape = 250, kEscapeCost = 30;
// How hard the route keeps to the middle of a passage.
constexpr double kMiddle = 80;
// Engine time after the start of play at which a level not yet finished counts as lost.
constexpr double kGiveUpMs = 300000;
// A coin is taken only where the flock has this much room around it.
constexpr double kCoinRoom = 30;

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
        rt().addFrameHook(scope_, engine::FrameStage::EnterFrame, [this] { frame(); });
    }

  private:
    std::ostream& out_;
    bool quit_;
    engine::Scope scope_;
    std::weak_ptr<Game::FlightGame> game_;
    std::unique_ptr<route::ClearanceGrid> grid_;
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

    static Game::FlightGamePtr current() {
        if (rt().scenes().currentName() != "scripts.playgame") return nullptr;
        auto* scene = rt().scenes().current();
        if (!scene) return nullptr;
        for (const auto& child : scene->view()->children())
            if (auto g = std::dynamic_pointer_cast<Game::FlightGame>(child)) return g;
        return nullptr;
    }

    void frame() {
        auto g = current();
        if (g != game_.lock()) {
            lift();
            game_ = g;
            grid_.reset();
            path_.clear();
            reported_ = planned_ = false;
            playStart_ = -1;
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
            return;
        }
        if (!grid_) buildGrid(*g);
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
        const auto& into = *g.groupPhysics;
        for (const auto& s : rt().service<engine::physics::World>().debugShapes()) {
            if (s.isSensor || s.type == engine::physics::BodyType::Dynamic) continue;
            if (s.points.empty()) {
                auto c = into.contentToLocal(s.centre.x, s.centre.y);
                auto e = into.contentToLocal(s.centre.x + s.radius, s.centre.y);
                grid_->fillDisc(c, std::hypot(e.x - c.x, e.y - c.y));
                continue;
            }
            std::vector<engine::Point> p;
            for (const auto& q : s.points)
                p.push_back(into.contentToLocal(q.x, q.y));
            grid_->fillConvex(p);
        }
        grid_->measure();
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

    // Cells with less room than `least` are shunned, but near `start` they may be crossed at a high
    // cost, so that a flock that starts or revives in a tight spot can still get out.
    route::ClearanceGrid::CellCost costFor(double least, engine::Point start) const {
        return [this, least, start](int c) -> std::optional<double> {
            double r = flockRoom_[size_t(c)];
            if (r >= least) return 1 + kMiddle / (std::max(r, 0.0) + 10);
            auto p = grid_->centreOf(c);
            if (std::hypot(p.x - start.x, p.y - start.y) < kEscape) return kEscapeCost;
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
        auto cost = costFor(kRoom, c);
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
        int from = start;
        for (const auto& s : stops) {
            auto leg = grid_->path(from, s.cell, cost);
            if (leg.empty()) continue;
            for (int cell : leg)
                path_.push_back(grid_->centreOf(cell));
            stops_.push_back({path_.size() - 1, s.item});
            from = s.cell;
        }
        along_.resize(path_.size(), 0);
        for (size_t i = 1; i < path_.size(); ++i)
            along_[i] = along_[i - 1] + std::hypot(path_[i].x - path_[i - 1].x, path_[i].y - path_[i - 1].y);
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
        double ahead = std::clamp(room * 2.5, 40.0, 220.0);
        size_t i = at_;
        while (i < last && along_[i] < along_[at_] + ahead)
            ++i;
        auto finger = g.groupGameView->localToContent(path_[i].x, path_[i].y);
        auto& sc = game::screen();
        // Keep the finger off the pause button.
        if (finger.x > sc.W - 80 * sc.dxScale && finger.y < 80 * sc.dyScale) finger.y = 80 * sc.dyScale;
        lastFinger_ = finger;
        rt().input().touch(down_ ? "moved" : "began", finger.x, finger.y, 0);
        down_ = true;
    }
};

} // namespace

void startAutopilot(std::ostream& out, bool quitAfterLevel) {
    // The pilot lives as long as the run: its frame hook goes with its scope, in the runtime's end.
    struct Holder : engine::Service {
        explicit Holder(engine::Runtime&) {}
        std::unique_ptr<Pilot> pilot;
    };
    rt().service<Holder>().pilot = std::make_unique<Pilot>(out, quitAfterLevel);
}

} // namespace game
