// Bodies: made from fixtures for a display object, changed at run time, removed. Changes asked for
// inside the step wait for its end; a body asked for then exists as a handle at once and is built
// right after the step with everything set on it meanwhile.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine::physics {
namespace {

b2BodyType toB2(BodyType t) {
    switch (t) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        return b2_dynamicBody;
    }
    // Reached only by a value outside the enumerators, which is treated as dynamic.
    return b2_dynamicBody;
}

bool finite(double v) {
    return std::isfinite(v);
}

} // namespace

// Defined here, where Body::Parts is a complete type, as destroying parts_ needs.
Body::~Body() = default;

// Checks the request and prepares the shapes at once, then registers the handle and leaves the
// b2Body to makeBody through whenUnlocked. Returns null, with the object left without a new body,
// when the object is gone, the world has not started, a body exists already or no fixture yields a
// shape.
BodyPtr World::addBody(const ObjectPtr& object, BodyType type, std::vector<Fixture> fixtures) {
    if (!object || !object->isLive()) return nullptr;
    if (!world_) {
        log("physics: a body for \"" + object->name + "\" was asked for before the world started");
        return nullptr;
    }
    if (object->physicsBody) {
        log("physics: \"" + object->name + "\" already has a body");
        return nullptr;
    }
    // Its removal must reach this world, even when it was never placed in the tree.
    object->adoptHost(rt_.host());
    // No fixtures at all means one default fixture, not a body without shape.
    if (fixtures.empty()) fixtures.emplace_back();
    auto parts = std::make_unique<Body::Parts>();
    parts->elements = prepareFixtures(fixtures, *object);
    bool any = std::any_of(parts->elements.begin(), parts->elements.end(),
                           [](const PreparedElement& e) { return !e.pieces.empty(); });
    if (!any) return nullptr;

    BodyPtr body(new Body());
    body->world_ = this;
    body->object_ = object;
    body->settings_.type = type;
    body->parts_ = std::move(parts);
    body->elements_ = fixtures.size();
    body->serial_ = nextSerial_++;
    // Linked before the b2Body exists, so a second request in the same step is refused and bodyOf
    // already finds this handle.
    object->physicsBody = body;
    bodies_.push_back(body);
    std::weak_ptr<Body> weak = body;
    whenUnlocked([this, weak] {
        if (auto b = weak.lock()) makeBody(b);
    });
    return body;
}

// May run well after addBody, so everything is checked again: the body may have been removed, the
// object may have died or the world may have ended. The test of body_ keeps a body from being
// built twice.
void World::makeBody(const BodyPtr& b) {
    auto obj = b->object_.lock();
    if (b->removed_ || b->body_ || !world_ || !obj || !obj->isLive()) return;
    b2BodyDef def;
    def.type = toB2(b->settings_.type);
    // Each coordinate falls back on its own: x NaN with y 40 places the body at (0, 40). A NaN
    // given to Box2D would spread through the simulation.
    double x = finite(obj->x) ? obj->x : 0, y = finite(obj->y) ? obj->y : 0;
    double rot = finite(obj->rotation) ? obj->rotation : 0;
    def.position = toMetres(x, y);
    def.angle = static_cast<float>(rot * kRadPerDeg);
    def.fixedRotation = b->settings_.fixedRotation;
    def.gravityScale = static_cast<float>(b->settings_.gravityScale);
    // A raw pointer is enough, as bodies_ owns the Body and destroyBody destroys the b2Body before
    // letting it go.
    def.userData.pointer = reinterpret_cast<uintptr_t>(b.get());
    b->body_ = world_->CreateBody(&def);
    for (std::size_t i = 0; i < b->parts_->elements.size(); ++i) {
        const PreparedElement& e = b->parts_->elements[i];
        b2FixtureDef fd;
        fd.density = static_cast<float>(e.material.density);
        fd.friction = static_cast<float>(e.material.friction);
        fd.restitution = static_cast<float>(e.material.bounce);
        // A sensor setting made on the body before the build overrides what each fixture's
        // material says.
        fd.isSensor = b->settings_.sensor.value_or(e.material.isSensor);
        fd.filter.categoryBits = e.material.filter.categoryBits;
        fd.filter.maskBits = e.material.filter.maskBits;
        fd.filter.groupIndex = e.material.filter.groupIndex;
        // Element numbers start at 1, which leaves 0 for no element. All pieces of one element
        // carry the same number.
        fd.userData.pointer = i + 1;
        for (const auto& piece : e.pieces) {
            // Box2D needs the address of the concrete shape, and CreateFixture clones it, so the
            // prepared pieces may be freed below.
            std::visit([&](const auto& shape) { fd.shape = &shape; }, piece);
            b->body_->CreateFixture(&fd);
        }
    }
    b->parts_.reset();
    b->settings_.sensor.reset();
    if (b->settings_.velocity)
        b->body_->SetLinearVelocity(toMetres(b->settings_.velocity->x, b->settings_.velocity->y));
    if (b->settings_.spin) b->body_->SetAngularVelocity(static_cast<float>(*b->settings_.spin * kRadPerDeg));
    // Cleared because the getters prefer a stored value: left in place, they would report the
    // starting speed forever.
    b->settings_.velocity.reset();
    b->settings_.spin.reset();
    // The same pose is kept on both sides, pixels and degrees for the object, metres and radians
    // for the body, using the cleaned values instead of the object's raw ones.
    b->syncX_ = x, b->syncY_ = y, b->syncRotation_ = rot;
    b->bodyX_ = def.position.x, b->bodyY_ = def.position.y, b->bodyAngle_ = def.angle;
}

void World::destroyBody(Body& body) {
    // Holds the body through the whole function, since the erase at the end may drop the last
    // other reference.
    BodyPtr keep = body.shared_from_this();
    // Joints go first, as Box2D destroys the joints attached to a body along with it, which would
    // leave their handles pointing at freed memory. The loop walks a copy so that it stays valid
    // if remove changes joints_.
    for (auto& j : std::vector<JointPtr>(joints_)) {
        auto a = j->a_.lock(), b = j->b_.lock();
        if (a.get() == &body || b.get() == &body) j->remove();
    }
    if (body.body_ && world_) world_->DestroyBody(body.body_); // its touching contacts end here
    // Handles still held elsewhere now turn invalid, and queued calls see that world_ no longer
    // matches.
    body.body_ = nullptr;
    body.world_ = nullptr;
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), keep), bodies_.end());
}

// Brings the library's body in line with what was asked for.
void World::applySettings(Body& b) {
    b2Body* body = b.body_;
    if (!body || locked()) return;
    b2BodyType type = toB2(b.settings_.type);
    if (body->GetType() != type) body->SetType(type);
    if (body->IsFixedRotation() != b.settings_.fixedRotation)
        body->SetFixedRotation(b.settings_.fixedRotation);
    body->SetGravityScale(static_cast<float>(b.settings_.gravityScale));
    if (b.settings_.sensor) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            f->SetSensor(*b.settings_.sensor);
        // Once applied, the fixtures hold the answer and isSensor reads it from them.
        b.settings_.sensor.reset();
    }
    // A sleeping body would not feel a new gravity scale or type until something else woke it.
    body->SetAwake(true);
}

BodyPtr World::bodyOf(const DisplayObject& object) {
    if (!object.physicsBody) return nullptr;
    auto body = std::static_pointer_cast<Body>(object.physicsBody);
    return body->isValid() ? body : nullptr;
}

bool World::removeBody(DisplayObject& object) {
    auto body = bodyOf(object);
    if (!body) return false;
    body->remove();
    return true;
}

// ---- the handle ----

bool Body::isValid() const {
    // False from the moment remove is called, even while the b2Body waits for the end of the step.
    return world_ && !removed_;
}

void Body::remove() {
    if (!isValid()) return;
    removed_ = true;
    // The object is freed at once, so it can take a new body in the same step while the old one
    // awaits its destruction. The comparison leaves a newer body alone.
    if (auto obj = object_.lock(); obj && obj->physicsBody.get() == this) obj->physicsBody.reset();
    World* w = world_;
    std::weak_ptr<Body> weak = weak_from_this();
    w->whenUnlocked([w, weak] {
        // The body may be gone or already destroyed by the time this runs; destroyBody clears
        // world_, so it is not done twice.
        if (auto b = weak.lock(); b && b->world_ == w) w->destroyBody(*b);
    });
}

// Asks the world to apply the settings now, or after the step when inside it. A body not built yet
// takes them when it is.
void Body::settingsChanged() {
    if (!body_) return;
    std::weak_ptr<Body> weak = weak_from_this();
    World* w = world_;
    w->whenUnlocked([w, weak] {
        if (auto b = weak.lock(); b && b->world_ == w) w->applySettings(*b);
    });
}

void Body::setType(BodyType type) {
    if (!isValid()) return;
    settings_.type = type;
    settingsChanged();
}

void Body::setFixedRotation(bool on) {
    if (!isValid()) return;
    settings_.fixedRotation = on;
    settingsChanged();
}

void Body::setGravityScale(double scale) {
    if (!isValid() || !finite(scale)) return;
    settings_.gravityScale = scale;
    settingsChanged();
}

void Body::setSensor(bool on) {
    if (!isValid()) return;
    settings_.sensor = on;
    settingsChanged();
}

// Asks the newest source first: a setting not yet applied, then the built fixtures, then the
// prepared elements. One solid fixture among several sensors makes the answer false.
bool Body::isSensor() const {
    if (settings_.sensor) return *settings_.sensor;
    if (body_) {
        for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
            if (!f->IsSensor()) return false;
        return body_->GetFixtureList() != nullptr;
    }
    if (parts_)
        return std::all_of(parts_->elements.begin(), parts_->elements.end(),
                           [](const PreparedElement& e) { return e.material.isSensor; });
    return false;
}

bool Body::isAwake() const {
    return body_ && body_->IsAwake();
}

void Body::setAwake(bool on) {
    // Acts only on a built body; a new b2Body starts awake anyway.
    if (isValid() && body_) body_->SetAwake(on);
}

Point Body::linearVelocity() const {
    // Holds a value only between a call made before the build and the build itself; after that the
    // speed comes from the b2Body.
    if (settings_.velocity) return *settings_.velocity;
    return body_ ? toPixels(body_->GetLinearVelocity()) : Point{};
}

void Body::setLinearVelocity(double vx, double vy) {
    if (!isValid() || !finite(vx) || !finite(vy)) return;
    if (body_)
        body_->SetLinearVelocity(toMetres(vx, vy));
    else
        settings_.velocity = Point{vx, vy};
}

double Body::angularVelocity() const {
    if (settings_.spin) return *settings_.spin;
    // Box2D turns in radians per second, so a spin of pi reads as 180 degrees.
    return body_ ? body_->GetAngularVelocity() / kRadPerDeg : 0;
}

void Body::setAngularVelocity(double degPerSecond) {
    if (!isValid() || !finite(degPerSecond)) return;
    if (body_)
        body_->SetAngularVelocity(static_cast<float>(degPerSecond * kRadPerDeg));
    else
        settings_.spin = degPerSecond;
}

double Body::mass() const {
    // Reads 0 until the body is built, and also for static bodies, to which Box2D gives no mass.
    return body_ ? body_->GetMass() : 0;
}

} // namespace engine::physics
