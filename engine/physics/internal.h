#pragma once
// What the physics sources share among themselves: unit conversion, the prepared shapes of a body
// and the contact bookkeeping. Not for use outside engine/physics.
#include <box2d/box2d.h>

#include <cmath>
#include <memory_resource>
#include <unordered_map>
#include <variant>

#include "engine/physics/physics.h"

namespace engine::physics {

inline constexpr float kStepSeconds = 1.0f / 60.0f;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr double kRadPerDeg = M_PI / 180.0;

inline b2Vec2 toMetres(double x, double y) {
    return b2Vec2(static_cast<float>(x / kPixelsPerMetre), static_cast<float>(y / kPixelsPerMetre));
}
inline Point toPixels(const b2Vec2& v) {
    return {v.x * kPixelsPerMetre, v.y * kPixelsPerMetre};
}

inline Body* bodyOfB2(b2Body* b) {
    return reinterpret_cast<Body*>(b->GetUserData().pointer);
}
inline int elementOf(b2Fixture* f) {
    return static_cast<int>(f->GetUserData().pointer);
}

// One element of a body, ready to be built: its material and the convex pieces it became.
struct PreparedElement {
    Fixture material; // shapes cleared; density, friction, bounce, sensor, filter kept
    std::vector<std::variant<b2CircleShape, b2PolygonShape>> pieces;
};

struct Body::Parts {
    std::vector<PreparedElement> elements;
};

// Turns the fixtures as given into buildable pieces. Fixtures without any usable piece are
// reported on the console and left out; object gives the default box its size.
std::vector<PreparedElement> prepareFixtures(const std::vector<Fixture>& fixtures,
                                             const DisplayObject& object);

// Points a contact event at one side: self is the object it is delivered to.
inline void aimAt(Event& e, const ObjectPtr& self, std::weak_ptr<DisplayObject> other, bool selfSensor,
                  bool otherSensor, int selfElement, int otherElement) {
    e.target = self;
    e.other = std::move(other);
    e.selfSensor = selfSensor, e.otherSensor = otherSensor;
    e.selfElement = selfElement, e.otherElement = otherElement;
}

// A collision ready to be delivered to both objects.
struct World::PendingEvent {
    bool began = true;
    std::weak_ptr<DisplayObject> a, b;
    int elementA = 0, elementB = 0;
    bool sensorA = false, sensorB = false;
};

// Listens to the library's contacts: counts touching pieces per pair of elements (so a body split
// into pieces still begins and ends a contact once), queues "collision" events and delivers
// "preCollision" on the spot.
class World::Contacts : public b2ContactListener {
  public:
    explicit Contacts(World& world) : world_(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    std::vector<PendingEvent> events;
    void clear() {
        events.clear();
        touching_.clear();
    }

  private:
    struct PairKey {
        std::uint64_t a, b;
        int ea, eb;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const {
            std::size_t h = std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
            return h ^ (static_cast<std::size_t>(k.ea) << 20) ^ static_cast<std::size_t>(k.eb);
        }
    };
    void touch(b2Contact* contact, int delta);

    World& world_;
    // Pairs begin and end touching all through play: their nodes come from a pool that keeps what
    // ended for the next, so a frame of contacts allocates nothing once play has warmed up.
    std::pmr::unsynchronized_pool_resource pairRoom_;
    std::pmr::unordered_map<PairKey, int, PairHash> touching_{&pairRoom_};
};

} // namespace engine::physics
