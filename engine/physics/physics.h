#pragma once
// Rigid-body physics for display objects.
//
// One World per run (rt.service<engine::physics::World>()). Units are level pixels: a body's
// position is its object's x/y in the object's parent's units, its angle the object's rotation
// in degrees (clockwise on the screen), velocities are pixels and degrees per second. Inside, the
// simulation runs at 30 pixels per metre with gravity 9.8 m/s² downwards (294 px/s²), one step of
// 1/60 s per frame.
//
// Each frame, at the physics stage: bodies whose objects were moved by code or tweens since the
// last frame are moved there; the world steps (when running); display objects follow their
// bodies; then the "collision" events gathered during the step are delivered. "preCollision" is
// delivered inside the step, and a listener may only call disableContact() there.
//
// What may be called when: everything may be called at any time. Body creation and removal,
// type, sensor and fixed-rotation changes and joint changes asked for inside the step (from a
// "preCollision" listener) are queued and applied right after the step; handles answer at once
// with the values asked for.
//
// Events, delivered to the object's own listeners:
//   "collision"    phase "began" / "ended"; other = the other object; selfSensor, otherSensor =
//                  whether the touching fixtures are sensors; selfElement, otherElement = the
//                  1-based index of the fixture in the list the body was made from. Sensor contacts
//                  are reported, sensor against sensor included. A contact is reported once per
//                  pair of elements, however many convex pieces an element was split into.
//   "preCollision" phase "pre", same fields, before each step's solve of a touching solid contact.
// Removing a display object removes its body; an object removed inside a listener gets nothing
// more, and the bodies that touched it get their "ended".
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/runtime/runtime.h"

class b2Body;
class b2Contact;
class b2Joint;
class b2World;

namespace engine::physics {

inline constexpr double kPixelsPerMetre = 30;
inline constexpr double kGravity = 9.8; // m/s², downwards on the screen
// The touch joint pulls with at most this many newtons per kilogram of its body: strong enough to
// hold a body on its finger against gravity many times over, without flinging it.
inline constexpr double kTouchMaxForcePerKg = 1000;

enum class BodyType { Static, Kinematic, Dynamic };
// "static", "kinematic", "dynamic"; anything else is nothing.
std::optional<BodyType> bodyTypeFromName(std::string_view name);
const char* bodyTypeName(BodyType type);

struct Filter {
    std::uint16_t categoryBits = 1;  // what this fixture is
    std::uint16_t maskBits = 0xFFFF; // what it touches: both sides' category must meet the other's mask
    std::int16_t groupIndex = 0;     // same positive group: always touch; same negative: never
};

struct BoxShape {
    double halfWidth = 0, halfHeight = 0; // px; a negative one (a mirrored box) counts by its size
    double x = 0, y = 0;                  // centre, px from the object's origin
    double angle = 0;                     // degrees
};

// One element of a body. The first shape given is used: shape, box, radius, outline; with none,
// a box fitted to the object's own size (its scale included).
struct Fixture {
    double density = 1;    // kg/m²
    double friction = 0.3; // 0..1
    double bounce = 0;     // restitution, 0..1
    bool isSensor = false; // reports contacts, stops nothing
    Filter filter;

    std::vector<double> shape; // polygon x1, y1, x2, y2, ... px about the origin; split when needed
    std::optional<BoxShape> box;
    std::optional<double> radius; // circle, px
    Point offset;                 // the circle's centre, px from the origin
    std::vector<double> outline;  // a traced outline, any simple polygon; split into convex pieces
};

class World;

// The body of one display object. Held by the object (its physicsBody) and by the world; a body
// that was removed, or whose world stopped, ignores every call and answers with defaults.
class Body : public std::enable_shared_from_this<Body> {
  public:
    ~Body();
    bool isValid() const;
    std::shared_ptr<DisplayObject> object() const { return object_.lock(); }
    std::size_t numElements() const { return elements_; }

    BodyType type() const { return settings_.type; }
    void setType(BodyType type);
    bool isFixedRotation() const { return settings_.fixedRotation; }
    void setFixedRotation(bool on);
    double gravityScale() const { return settings_.gravityScale; }
    void setGravityScale(double scale);
    // A kinematic body whose object code or a tween moves: with this on, while the world runs, the
    // body travels to where its object went at the speed that takes it there over the step (and
    // halts when the object stays put), instead of jumping there. What hangs from it by a joint
    // then follows smoothly, and its contacts come where it really passes. Off by default.
    bool isMovedBySpeed() const { return settings_.movedBySpeed; }
    void setMovedBySpeed(bool on) { settings_.movedBySpeed = on; }
    // The whole body: true when every fixture is a sensor; setting changes every fixture.
    bool isSensor() const;
    void setSensor(bool on);
    bool isAwake() const;
    void setAwake(bool on);

    Point linearVelocity() const; // px/s
    void setLinearVelocity(double vx, double vy);
    double angularVelocity() const; // degrees/s, clockwise on the screen
    void setAngularVelocity(double degPerSecond);
    double mass() const; // kg

    // Removes the body from the world and from its object (queued inside the step).
    void remove();

  private:
    friend class World;
    struct Parts; // the shapes, made when the body is asked for, used when it is built
    Body() = default;
    void settingsChanged();
    struct Settings {
        BodyType type = BodyType::Dynamic;
        bool fixedRotation = false;
        double gravityScale = 1;
        bool movedBySpeed = false;
        std::optional<bool> sensor;    // a whole-body switch asked for before the body exists
        std::optional<Point> velocity; // px/s, likewise
        std::optional<double> spin;    // deg/s, likewise
    };
    World* world_ = nullptr;
    b2Body* body_ = nullptr; // null until made (queued) and after removal
    std::weak_ptr<DisplayObject> object_;
    Settings settings_;
    std::unique_ptr<Parts> parts_;
    std::size_t elements_ = 0;
    bool removed_ = false;
    std::uint64_t serial_ = 0;
    // Where the object stood when it last followed the body (a difference means code moved it),
    // and where the body was then (no difference: the object is left exactly as it is).
    double syncX_ = 0, syncY_ = 0, syncRotation_ = 0;
    float bodyX_ = 0, bodyY_ = 0, bodyAngle_ = 0;
};
using BodyPtr = std::shared_ptr<Body>;

struct TouchJointDef {
    double frequency = 5;      // Hz, how fast the body catches up with the target
    double dampingRatio = 0.7; // 0 springy .. 1 no overshoot
};

enum class JointKind { Touch, Pivot };

// A touch joint drags its body towards a target point; a pivot joint pins two bodies together at
// a point, free to turn. Removed with remove(), or when either body goes.
class Joint : public std::enable_shared_from_this<Joint> {
  public:
    JointKind kind() const { return kind_; }
    bool isValid() const;
    // Touch joints: the point (level px) the body is pulled to.
    void setTarget(double x, double y);
    Point target() const { return target_; }
    void remove();

  private:
    friend class World;
    World* world_ = nullptr;
    b2Joint* joint_ = nullptr;
    JointKind kind_ = JointKind::Touch;
    std::weak_ptr<Body> a_, b_;
    Point target_, anchor_;
    TouchJointDef touch_;
    bool removed_ = false;
};
using JointPtr = std::shared_ptr<Joint>;

// A fixture outline for debug drawing, in content (screen) units.
struct DebugShape {
    std::vector<Point> points; // polygon corners, or empty for a circle
    Point centre;              // circles
    double radius = 0;         // circles, content units (along x)
    BodyType type = BodyType::Static;
    bool isSensor = false;
    bool isAwake = true;
};

class World : public Service {
  public:
    explicit World(Runtime& rt);
    ~World() override;

    // start makes the world (or lets a paused one run again); pause keeps every body where it is;
    // stop takes every body and joint away and ends the world.
    void start();
    void pause();
    void stop();
    bool isStarted() const;
    bool isRunning() const { return running_; }

    // Gives the object a body made of the fixtures, in order (none: one default box). Nothing
    // (and a console line) when the world has not started, the object is dead or already has a
    // body, or no fixture has a usable shape.
    BodyPtr addBody(const ObjectPtr& object, BodyType type, std::vector<Fixture> fixtures = {});
    // The object's body, or nothing.
    static BodyPtr bodyOf(const DisplayObject& object);
    bool removeBody(DisplayObject& object);
    std::size_t bodyCount() const { return bodies_.size(); }

    // A touch joint on the object's body, anchored at (x, y) level px, which is also its first target.
    JointPtr newTouchJoint(const ObjectPtr& object, double x, double y, TouchJointDef def = {});
    // A pivot joint between two bodies at (x, y) level px.
    JointPtr newPivotJoint(const ObjectPtr& a, const ObjectPtr& b, double x, double y);

    // Only inside a "preCollision" listener: this step ignores the contact being delivered.
    void disableContact();

    // Debug drawing: the renderer looks for the world with rt.findService<World>() (so that drawing
    // never makes one), and while the switch is on draws debugShapes() over the frame.
    void setDebugDraw(bool on) { debugDraw_ = on; }
    bool debugDraw() const { return debugDraw_; }
    std::vector<DebugShape> debugShapes() const;

    // Runs one frame's physics: the frame hook calls it; benchmarks call it directly.
    void frame();

  private:
    friend class Body;
    friend class Joint;
    class Contacts;
    struct PendingEvent;

    bool locked() const;
    void whenUnlocked(std::function<void()> fn);
    void applyQueued();
    void makeBody(const BodyPtr& body);
    void destroyBody(Body& body);
    void applySettings(Body& body);
    JointPtr addJoint(JointKind kind, const BodyPtr& a, const BodyPtr& b, Point at, TouchJointDef def);
    void makeJoint(const JointPtr& joint);
    void destroyJoint(Joint& joint);
    void followObjects();
    void followBodies();
    void deliverEvents();
    void forgetEverything();
    void objectGone(DisplayObject* object);

    Runtime& rt_;
    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr; // the fixed end of touch joints
    std::unique_ptr<Contacts> contacts_;
    std::vector<BodyPtr> bodies_;
    std::vector<JointPtr> joints_;
    std::vector<std::function<void()>> queued_;
    bool running_ = false;
    bool debugDraw_ = false;
    b2Contact* currentContact_ = nullptr;
    std::uint64_t nextSerial_ = 1;
    Scope scope_;
};

} // namespace engine::physics
