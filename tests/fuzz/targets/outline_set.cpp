// An outline set (physics_shape.json, data/physics_shape_mapN.json) as the physics helpers read it,
// and bodies made from its shapes in a running world.
#include "data/outline_set.h"
#include "engine/physics/shapes.h"
#include "harness.h"
#include "libraries/libPhysics/libPhysics.h"
#include "libraries/runtime/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    auto set = outlines::physicsData(fuzz::text(data, size), 1.5);
    if (!set) return 0;
    engine::Runtime rt(fuzz::gameRuntimeConfig());
    auto& world = rt.service<engine::physics::World>();
    world.start();
    std::vector<engine::ObjectPtr> objects;
    int shapes = 0;
    for (const auto& [name, fixtures] : set->data) {
        if (++shapes > 16) break; // a few shapes show what bodies make of the set; the rest is alike
        fuzz::require(set->get(name) == &fixtures, "a shape is found by its name");
        for (double flip : {1.0, -1.0}) {
            auto object = std::make_shared<engine::Rect>(40, 30);
            // Apart from one another: thousands of pieces of two bodies in one place make the
            // physics library pair each with each, which no level does.
            object->x = 3 * engine::physics::kMaxShapeCoordinate * double(objects.size());
            rt.stage()->insert(object);
            libPhysics::addBody(object, engine::physics::BodyType::Dynamic, name, flip * 0.8, 1.2, &*set);
            objects.push_back(object);
        }
    }
    rt.step();
    rt.step();
    for (auto& o : objects)
        o->removeSelf();
    rt.step();
    return 0;
}
