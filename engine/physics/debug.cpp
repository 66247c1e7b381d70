// Fixture outlines for the renderer's debug drawing, in content units.
#include "engine/physics/internal.h"

namespace engine::physics {

// Builds one outline per circle or polygon fixture, so an element split into pieces shows each
// piece. Points go from the body's metres to its object's parent's units, then through the
// parent's transform to content units. Nothing is changed in the world.
std::vector<DebugShape> World::debugShapes() const {
    std::vector<DebugShape> out;
    for (const auto& b : bodies_) {
        // A body whose making is still queued has no b2Body to read.
        if (!b->body_) continue;
        auto obj = b->object_.lock();
        if (!obj || !obj->isLive()) continue;
        // Bodies live in their objects' parent units; the parent may be moved by a camera.
        Transform toContent = obj->parent() ? obj->parent()->contentTransform() : Transform{};
        // Length of the parent's x axis in content units: a = 0, b = 2 (a quarter turn at double
        // size) gives 2, so a 1 m circle gets radius 60.
        double scale = std::hypot(toContent.a, toContent.b);
        const b2Transform& xf = b->body_->GetTransform();
        auto place = [&](const b2Vec2& local) {
            Point p = toPixels(b2Mul(xf, local));
            return toContent.apply(p.x, p.y);
        };
        for (const b2Fixture* f = b->body_->GetFixtureList(); f; f = f->GetNext()) {
            DebugShape s;
            s.type = b->settings_.type;
            s.isSensor = f->IsSensor();
            s.isAwake = b->body_->IsAwake();
            if (f->GetType() == b2Shape::e_circle) {
                const auto* c = static_cast<const b2CircleShape*>(f->GetShape());
                s.centre = place(c->m_p);
                s.radius = c->m_radius * kPixelsPerMetre * scale;
            } else if (f->GetType() == b2Shape::e_polygon) {
                const auto* p = static_cast<const b2PolygonShape*>(f->GetShape());
                for (int i = 0; i < p->m_count; ++i)
                    s.points.push_back(place(p->m_vertices[i]));
            } else {
                continue;
            }
            out.push_back(std::move(s));
        }
    }
    return out;
}

} // namespace engine::physics
