/*
 * Gives physics tests a running engine without each test wiring it up. A test builds a
 * WorldFixture, places objects with rect or ball, attaches a collision log with record, and then
 * calls frames so that the simulation moves and events arrive. Both builders insert into level,
 * which hangs from the stage. Afterwards count tallies the log by phase.
 */
#pragma once
// A headless run with a started world, and small builders for bodies in tests.
#include <memory>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"

namespace physics_test {

using engine::physics::BodyType;
using engine::physics::Fixture;

inline Fixture sensorFixture() {
    Fixture f;
    f.isSensor = true;
    return f;
}

struct Collision {
    std::string phase;
    // Held weakly, so a log entry does not keep a removed object alive; lock it before use.
    std::weak_ptr<engine::DisplayObject> other;
    bool selfSensor = false, otherSensor = false;
    int selfElement = 0, otherElement = 0;
};

struct WorldFixture {
    engine::Runtime rt;
    // Taken from rt, so rt must stay declared above it: members initialise in declaration order.
    engine::physics::World& world = rt.service<engine::physics::World>();
    engine::GroupPtr level = std::make_shared<engine::Group>();

    WorldFixture() {
        rt.stage()->insert(level);
        world.start();
    }

    // Makes the display object alone; a test that wants it simulated adds the body itself.
    std::shared_ptr<engine::Rect> rect(double x, double y, double w, double h) {
        auto r = std::make_shared<engine::Rect>(w, h);
        r->x = x, r->y = y;
        level->insert(r);
        return r;
    }

    // A circle object with a circle body.
    std::shared_ptr<engine::Circle> ball(double x, double y, double radius, BodyType type = BodyType::Dynamic,
                                         Fixture f = {}) {
        auto c = std::make_shared<engine::Circle>(radius);
        c->x = x, c->y = y;
        level->insert(c);
        // The object's radius replaces whatever radius the passed fixture carried.
        f.radius = radius;
        world.addBody(c, type, {f});
        return c;
    }

    // Records every "collision" the object gets.
    std::shared_ptr<std::vector<Collision>> record(const engine::ObjectPtr& obj) {
        // Shared between the caller and the listener, so the listener can still write after the
        // caller drops its copy.
        auto log = std::make_shared<std::vector<Collision>>();
        obj->addEventListener("collision", [log](engine::Event& e) {
            log->push_back({e.phase, e.other, e.selfSensor, e.otherSensor, e.selfElement, e.otherElement});
            return false;
        });
        return log;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.step();
    }
};

inline int count(const std::vector<Collision>& log, const std::string& phase) {
    int n = 0;
    for (const auto& c : log)
        n += c.phase == phase;
    return n;
}

} // namespace physics_test
