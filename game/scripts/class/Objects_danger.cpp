#include "scripts/class/Objects_danger.h"

#include <algorithm>
#include <cmath>

#include "scripts/class/Objects_hazard.h"
#include "scripts/class/Objects_predator.h"

namespace Objects {
namespace {

// The object's box in its parent's units (the level's, for an actor of the physics group).
engine::Bounds boxInParent(const engine::DisplayObject& o) {
    auto c = o.contentBounds();
    const auto* parent = o.parent();
    if (!parent) return c;
    auto a = parent->contentToLocal(c.xMin, c.yMin), b = parent->contentToLocal(c.xMax, c.yMax);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A wheel: it turns about its own point and is laid out with no path to travel.
bool turnsInPlace(const Obstruction& o) {
    return o.record.feature && o.record.feature->name == "rotate" && !o.layout.contains("move");
}

} // namespace

std::vector<Danger> DangerWatch::look(const std::vector<std::shared_ptr<GameObject>>& actors, double nowMs) {
    std::vector<Danger> out;
    look(actors, nowMs, out);
    return out;
}

void DangerWatch::look(const std::vector<std::shared_ptr<GameObject>>& actors, double nowMs,
                       std::vector<Danger>& out) {
    out.clear();
    ++looks_;
    for (const auto& a : actors) {
        if (!a || a->isGone() || !a->isCollide) continue;
        Danger d;
        d.actor = a.get();
        d.box = boxInParent(a->view());
        if (auto* b = dynamic_cast<const Boot*>(a.get()); b && b->sprite) {
            // Its outline keeps the art's size about the picture's centre: where the picture is shown
            // smaller, the box grows by half the difference each way, so that it holds the body.
            double gx = std::max(0.0, (1 - std::abs(b->sx)) * b->sprite->width() / 2),
                   gy = std::max(0.0, (1 - std::abs(b->sy)) * b->sprite->height() / 2);
            d.box = {d.box.xMin - gx, d.box.yMin - gy, d.box.xMax + gx, d.box.yMax + gy};
        }
        if (auto* b = dynamic_cast<const Boot*>(a.get()); b && !b->isMoveUpDown()) {
            // Turned as the predator is turned.
            double r = b->rotation * M_PI / 180, c = std::cos(r), s = std::sin(r);
            for (const auto& q : b->bodyCorners)
                d.body.add(b->x + q.x * c - q.y * s, b->y + q.x * s + q.y * c);
        }
        if (auto* o = dynamic_cast<const Obstruction*>(a.get()); o && o->hasDrop()) {
            auto body = engine::physics::World::bodyOf(*o);
            d.fell = body && body->type() == engine::physics::BodyType::Dynamic;
            d.hangs = !d.fell;
            d.fallsTo = o->collider ? boxInParent(*o->collider).yMax : d.box.yMax;
        }
        if (auto* o = dynamic_cast<const Obstruction*>(a.get()); o && !o->record.feature && !o->hasDrop())
            d.stands = true;
        if (auto* o = dynamic_cast<const Obstruction*>(a.get()); o && turnsInPlace(*o)) {
            d.turns = true;
            d.pivot = {o->x, o->y}; // its turning point, in the same units as its box
            d.turnReach = std::max(std::max(o->anchorX, 1 - o->anchorX) * o->width() * std::abs(o->xScale),
                                   std::max(o->anchorY, 1 - o->anchorY) * o->height() * std::abs(o->yScale));
        }
        engine::Point centre{(d.box.xMin + d.box.xMax) / 2, (d.box.yMin + d.box.yMax) / 2};
        auto [it, first] = seen_.try_emplace(a.get());
        if (!first && it->second.look == looks_ - 1 && nowMs > it->second.at) {
            double dt = nowMs - it->second.at;
            d.velocity = {(centre.x - it->second.centre.x) / dt, (centre.y - it->second.centre.y) / dt};
        }
        it->second = {centre, nowMs, looks_};
        out.push_back(d);
    }
    // Those not seen this time are forgotten, as if never seen.
    std::erase_if(seen_, [this](const auto& s) { return s.second.look != looks_; });
}

bool meets(std::span<const Danger> dangers, engine::Point at, double halfSize, double ms) {
    for (const auto& d : dangers) {
        // The box swept over the time: where it is now and where it will be.
        double ox = d.velocity.x * ms, oy = d.velocity.y * ms;
        double xMin = std::min(d.box.xMin, d.box.xMin + ox), xMax = std::max(d.box.xMax, d.box.xMax + ox);
        double yMin = std::min(d.box.yMin, d.box.yMin + oy), yMax = std::max(d.box.yMax, d.box.yMax + oy);
        if (at.x + halfSize > xMin && at.x - halfSize < xMax && at.y + halfSize > yMin &&
            at.y - halfSize < yMax)
            return true;
    }
    return false;
}

} // namespace Objects
