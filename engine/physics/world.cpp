// The world's life and its frame: moving bodies after their objects, the step, objects after
// their bodies, the changes queued during the step, and the delivery of collision events.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine::physics {

std::optional<BodyType> bodyTypeFromName(std::string_view name) {
    if (name == "static") return BodyType::Static;
    if (name == "kinematic") return BodyType::Kinematic;
    if (name == "dynamic") return BodyType::Dynamic;
    return std::nullopt;
}

const char* bodyTypeName(BodyType type) {
    switch (type) {
    case BodyType::Static:
        return "static";
    case BodyType::Kinematic:
        return "kinematic";
    case BodyType::Dynamic:
        return "dynamic";
    }
    return "dynamic";
}

World::World(Runtime& rt) : rt_(rt), contacts_(std::make_unique<Contacts>(*this)) {
    rt_.addFrameHook(scope_, FrameStage::Physics, [this] { frame(); });
    rt_.addRemovalHook(scope_, [this](DisplayObject* object) { objectGone(object); });
}

World::~World() {
    scope_.end();
    forgetEverything();
}

void World::start() {
    if (!world_) {
        world_ = std::make_unique<b2World>(b2Vec2(0.0f, static_cast<float>(kGravity)));
        world_->SetContactListener(contacts_.get());
        b2BodyDef def;
        ground_ = world_->CreateBody(&def);
    }
    running_ = true;
}

void World::pause() {
    running_ = false;
}

void World::stop() {
    running_ = false;
    whenUnlocked([this] { forgetEverything(); });
}

bool World::isStarted() const {
    return world_ != nullptr;
}

bool World::locked() const {
    return world_ && world_->IsLocked();
}

void World::whenUnlocked(std::function<void()> fn) {
    if (locked())
        queued_.push_back(std::move(fn));
    else
        fn();
}

void World::applyQueued() {
    // Work queued by this work runs too: the step is over, so nothing is queued any more.
    auto work = std::move(queued_);
    queued_.clear();
    for (auto& fn : work)
        fn();
}

// Every handle goes invalid and every object loses its body; the library's world goes last.
void World::forgetEverything() {
    for (auto& j : joints_) {
        j->joint_ = nullptr;
        j->removed_ = true;
        j->world_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (auto obj = b->object(); obj && obj->physicsBody.get() == b.get()) obj->physicsBody.reset();
        b->body_ = nullptr;
        b->removed_ = true;
        b->world_ = nullptr;
    }
    joints_.clear();
    bodies_.clear();
    queued_.clear();
    contacts_->clear();
    currentContact_ = nullptr;
    ground_ = nullptr;
    world_.reset();
    running_ = false;
}

void World::objectGone(DisplayObject* object) {
    if (!object->physicsBody) return;
    auto body = std::static_pointer_cast<Body>(object->physicsBody);
    if (body->world_ == this) body->remove();
}

void World::frame() {
    if (!world_) return;
    deliverEvents(); // endings caused by removals since the last frame
    followObjects();
    if (running_) {
        world_->Step(kStepSeconds, kVelocityIterations, kPositionIterations);
        if (!world_) return;
    }
    applyQueued();
    if (!world_) return;
    followBodies();
    deliverEvents();
}

// Objects moved by code or tweens since the last frame take their bodies with them.
void World::followObjects() {
    std::vector<BodyPtr> orphans;
    for (auto& b : bodies_) {
        if (!b->body_) continue;
        auto obj = b->object_.lock();
        if (!obj || !obj->isLive()) {
            orphans.push_back(b);
            continue;
        }
        bool bySpeed = running_ && b->settings_.movedBySpeed && b->body_->GetType() == b2_kinematicBody;
        if (obj->x == b->syncX_ && obj->y == b->syncY_ && obj->rotation == b->syncRotation_) {
            // A body driven by speed stops where its object stopped.
            if (bySpeed &&
                (b->body_->GetLinearVelocity() != b2Vec2_zero || b->body_->GetAngularVelocity() != 0)) {
                b->body_->SetLinearVelocity(b2Vec2_zero);
                b->body_->SetAngularVelocity(0);
            }
            continue;
        }
        if (!std::isfinite(obj->x) || !std::isfinite(obj->y) || !std::isfinite(obj->rotation)) continue;
        b2Vec2 p = toMetres(obj->x, obj->y);
        float angle = static_cast<float>(obj->rotation * kRadPerDeg);
        if (bySpeed) {
            const b2Vec2& at = b->body_->GetPosition();
            b->body_->SetLinearVelocity((1.0f / kStepSeconds) * (p - at));
            // The short way round: a turn that starts over (360 degrees back to 0) is the same
            // pose, not a whole turn backwards in one step.
            double turn = angle - b->body_->GetAngle();
            turn -= 2 * M_PI * std::round(turn / (2 * M_PI));
            b->body_->SetAngularVelocity(static_cast<float>(turn / kStepSeconds));
            b->body_->SetAwake(true);
            b->syncX_ = obj->x, b->syncY_ = obj->y, b->syncRotation_ = obj->rotation;
            continue;
        }
        b->body_->SetTransform(p, angle);
        b->body_->SetAwake(true);
        b->syncX_ = obj->x, b->syncY_ = obj->y, b->syncRotation_ = obj->rotation;
        b->bodyX_ = p.x, b->bodyY_ = p.y, b->bodyAngle_ = angle;
    }
    for (auto& b : orphans)
        b->remove();
}

// Objects follow their moving bodies; an object whose body did not move keeps its exact values.
void World::followBodies() {
    for (auto& b : bodies_) {
        b2Body* body = b->body_;
        if (!body || body->GetType() == b2_staticBody || !body->IsAwake()) continue;
        auto obj = b->object_.lock();
        if (!obj || !obj->isLive()) continue;
        const b2Vec2& p = body->GetPosition();
        float angle = body->GetAngle();
        if (p.x != b->bodyX_) obj->x = p.x * kPixelsPerMetre;
        if (p.y != b->bodyY_) obj->y = p.y * kPixelsPerMetre;
        if (angle != b->bodyAngle_) obj->rotation = angle / kRadPerDeg;
        b->syncX_ = obj->x, b->syncY_ = obj->y, b->syncRotation_ = obj->rotation;
        b->bodyX_ = p.x, b->bodyY_ = p.y, b->bodyAngle_ = angle;
    }
}

void World::deliverEvents() {
    // Listeners may remove bodies, which ends their contacts and adds events: those are delivered
    // in this same pass. stop() empties the list, which ends the pass.
    auto& events = contacts_->events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        PendingEvent ev = events[i];
        auto a = ev.a.lock(), b = ev.b.lock();
        bool liveA = a && a->isLive(), liveB = b && b->isLive();
        // Nothing begins with an object that is already gone; endings still reach the survivor.
        if (ev.began && !(liveA && liveB)) continue;
        Event e;
        e.name = "collision";
        e.phase = ev.began ? "began" : "ended";
        e.time = rt_.now();
        if (liveA && a->hasEventListener("collision")) {
            aimAt(e, a, ev.b, ev.sensorA, ev.sensorB, ev.elementA, ev.elementB);
            a->dispatchEvent(e);
        }
        if (b && b->isLive() && b->hasEventListener("collision")) {
            aimAt(e, b, ev.a, ev.sensorB, ev.sensorA, ev.elementB, ev.elementA);
            b->dispatchEvent(e);
        }
    }
    events.clear();
}

void World::disableContact() {
    if (currentContact_) currentContact_->SetEnabled(false);
}

} // namespace engine::physics
