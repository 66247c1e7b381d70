#include "boot.h"

#include "demo/demo_scene.h"

namespace game {

engine::AppHooks appHooks() {
    engine::AppHooks hooks;
    hooks.boot = [](engine::Runtime& rt, const engine::AppOptions&) { demo::start(rt); };
    return hooks;
}

} // namespace game
