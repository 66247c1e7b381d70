#pragma once
// A small scene built only from the engine layer, shown until the game's own start-up exists.
namespace engine {
class Runtime;
}
namespace game::demo {
void start(engine::Runtime& rt);
}
