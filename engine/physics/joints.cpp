// Touch joints (a body dragged towards a point) and pivot joints (two bodies pinned together).
#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/internal.h"

namespace engine::physics {

// Makes, steers and removes joints. Both public makers check their input and pass to addJoint,
// which records the joint at once and hands the library's part to whenUnlocked, since the library
// cannot create or destroy joints during a step. A Joint can therefore be valid while joint_ is
// still null, and the code here allows for that.
JointPtr World::newTouchJoint(const ObjectPtr& object, double x, double y, TouchJointDef def) {
    BodyPtr body = object ? bodyOf(*object) : nullptr;
    if (!body || !world_ || !std::isfinite(x) || !std::isfinite(y)) {
        log("physics: a touch joint needs an object with a body and a point");
        return nullptr;
    }
    return addJoint(JointKind::Touch, body, nullptr, {x, y}, def);
}

JointPtr World::newPivotJoint(const ObjectPtr& a, const ObjectPtr& b, double x, double y) {
    BodyPtr ba = a ? bodyOf(*a) : nullptr, bb = b ? bodyOf(*b) : nullptr;
    // The same object twice is refused, as a body cannot be pinned to itself.
    if (!ba || !bb || ba == bb || !world_ || !std::isfinite(x) || !std::isfinite(y)) {
        log("physics: a pivot joint needs two objects with bodies and a point");
        return nullptr;
    }
    return addJoint(JointKind::Pivot, ba, bb, {x, y}, {});
}

JointPtr World::addJoint(JointKind kind, const BodyPtr& a, const BodyPtr& b, Point at, TouchJointDef def) {
    JointPtr j(new Joint());
    j->world_ = this;
    j->kind_ = kind;
    j->a_ = a;
    j->b_ = b;
    j->anchor_ = j->target_ = at;
    j->touch_ = def;
    joints_.push_back(j);
    // Held weakly, so a waiting call does not keep alive a joint that has since been dropped.
    std::weak_ptr<Joint> weak = j;
    whenUnlocked([this, weak] {
        if (auto jj = weak.lock()) makeJoint(jj);
    });
    return j;
}

void World::makeJoint(const JointPtr& j) {
    // The joint may have been removed while its making waited.
    if (j->removed_ || j->joint_ || !world_) return;
    auto a = j->a_.lock(), b = j->b_.lock();
    bool ready = a && a->body_ && (j->kind_ == JointKind::Touch || (b && b->body_));
    if (!ready) {
        destroyJoint(*j); // a body went before the joint could be made
        return;
    }
    if (j->kind_ == JointKind::Touch) {
        b2MouseJointDef md;
        md.bodyA = ground_;
        md.bodyB = a->body_;
        // The library fixes the grabbed spot on the body from this first target, so it must be the
        // anchor; SetTarget below then applies any target set while the joint waited.
        md.target = toMetres(j->anchor_.x, j->anchor_.y);
        float mass = a->body_->GetMass();
        // The limit grows with mass: 2 kg gives 2000 N. Bodies without mass count as 1 kg.
        md.maxForce = static_cast<float>(kTouchMaxForcePerKg) * (mass > 0 ? mass : 1.0f);
        b2LinearStiffness(md.stiffness, md.damping, static_cast<float>(j->touch_.frequency),
                          static_cast<float>(j->touch_.dampingRatio), ground_, a->body_);
        auto* mj = static_cast<b2MouseJoint*>(world_->CreateJoint(&md));
        mj->SetTarget(toMetres(j->target_.x, j->target_.y));
        j->joint_ = mj;
    } else {
        b2RevoluteJointDef rd;
        rd.Initialize(a->body_, b->body_, toMetres(j->anchor_.x, j->anchor_.y));
        j->joint_ = world_->CreateJoint(&rd);
    }
}

void World::destroyJoint(Joint& j) {
    // Erasing from joints_ may drop the last other reference, so this one keeps j alive to the
    // end.
    JointPtr keep = j.shared_from_this();
    if (j.joint_ && world_) world_->DestroyJoint(j.joint_);
    j.joint_ = nullptr;
    j.removed_ = true;
    j.world_ = nullptr;
    joints_.erase(std::remove(joints_.begin(), joints_.end(), keep), joints_.end());
}

bool Joint::isValid() const {
    return world_ && !removed_;
}

void Joint::setTarget(double x, double y) {
    if (!isValid() || kind_ != JointKind::Touch || !std::isfinite(x) || !std::isfinite(y)) return;
    // Stored even before the library's joint exists; makeJoint reads it later.
    target_ = {x, y};
    if (joint_) static_cast<b2MouseJoint*>(joint_)->SetTarget(toMetres(x, y));
}

void Joint::remove() {
    if (!isValid()) return;
    // Set now so that isValid turns false and a waiting makeJoint does nothing, even if the
    // destruction itself is put off.
    removed_ = true;
    World* w = world_;
    std::weak_ptr<Joint> weak = weak_from_this();
    w->whenUnlocked([w, weak] {
        // destroyJoint clears world_, so a joint already destroyed in the meantime is skipped.
        if (auto j = weak.lock(); j && j->world_ == w) w->destroyJoint(*j);
    });
}

} // namespace engine::physics
