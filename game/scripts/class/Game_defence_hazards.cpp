// Where the arena meets its hazards: the rocks and trees of the layout, which the earthquake of the
// win brings down. The hazards come with their own constructor; until then the arena holds none,
// nothing can fall, and a win goes straight to its last step.
#include "scripts/class/Game_defence.h"

namespace Game {

std::shared_ptr<Objects::GameObject> buildHazard(const engine::GroupPtr&, const nlohmann::json&, int) {
    return nullptr;
}

bool canFall(Objects::GameObject&) {
    return false;
}

void dropHazard(Objects::GameObject&, double) {}

void touchStoneTrigger(engine::DisplayObject&) {}

} // namespace Game
