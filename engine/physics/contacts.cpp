// Contacts as the library reports them, turned into the game's "collision" and "preCollision".
#include "engine/physics/internal.h"

namespace engine::physics {

// Turns the library's contact callbacks into game events. Begin and end both go through touch,
// which counts touching fixtures per pair of elements and adds to events only when a count leaves
// or returns to zero. PreSolve queues nothing: it calls the listeners inside the step, with
// currentContact_ set only for that time.
void World::Contacts::BeginContact(b2Contact* contact) {
    touch(contact, +1);
}

void World::Contacts::EndContact(b2Contact* contact) {
    touch(contact, -1);
}

void World::Contacts::touch(b2Contact* contact, int delta) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Body* ba = bodyOfB2(fa->GetBody());
    Body* bb = bodyOfB2(fb->GetBody());
    if (!ba || !bb) return; // the touch joints' ground has no object
    // The lower serial always goes first, so begin and end build the same key; fixtures swap too,
    // keeping elements and sensor flags with their body.
    if (ba->serial_ > bb->serial_) {
        std::swap(fa, fb);
        std::swap(ba, bb);
    }
    PairKey key{ba->serial_, bb->serial_, elementOf(fa), elementOf(fb)};
    if (delta > 0) {
        // With two pieces touching, the count goes 0, 1, 2 and back; only 0 to 1 and 1 to 0 queue
        // an event.
        if (touching_[key]++ > 0) return;
    } else {
        auto it = touching_.find(key);
        if (it == touching_.end() || --it->second > 0) return;
        touching_.erase(it);
    }
    events.push_back({delta > 0, ba->object_, bb->object_, key.ea, key.eb, fa->IsSensor(), fb->IsSensor()});
}

void World::Contacts::PreSolve(b2Contact* contact, const b2Manifold*) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Body* ba = bodyOfB2(fa->GetBody());
    Body* bb = bodyOfB2(fb->GetBody());
    if (!ba || !bb) return;
    auto a = ba->object_.lock(), b = bb->object_.lock();
    bool wantA = a && a->hasEventListener("preCollision"), wantB = b && b->hasEventListener("preCollision");
    if (!wantA && !wantB) return;
    Event e;
    e.name = "preCollision";
    e.phase = "pre";
    e.time = world_.rt_.now();
    world_.currentContact_ = contact;
    if (wantA && a->isLive()) {
        aimAt(e, a, b, fa->IsSensor(), fb->IsSensor(), elementOf(fa), elementOf(fb));
        a->dispatchEvent(e);
    }
    // Checked again here because a's listener may have removed b.
    if (wantB && b->isLive()) {
        aimAt(e, b, a, fb->IsSensor(), fa->IsSensor(), elementOf(fb), elementOf(fa));
        b->dispatchEvent(e);
    }
    world_.currentContact_ = nullptr;
}

} // namespace engine::physics
