// Where the arena meets its hazards: the rocks and trees of the layout, built by the hazards' own
// constructor. What can still come down (a stone with a trigger area, a piece that sinks) is brought
// down by the win's earthquake, forced, one after another; a bird in a trigger area counts towards
// its stone's fall as it does in a cave.
#include "scripts/class/Game_defence.h"
#include "scripts/class/Objects_hazard.h"

namespace Game {

std::shared_ptr<Objects::GameObject> buildHazard(const engine::GroupPtr& physics,
                                                 const nlohmann::json& layout, int) {
    return Objects::newObstruction(physics, layout);
}

bool canFall(Objects::GameObject& hazard) {
    auto* o = dynamic_cast<Objects::Obstruction*>(&hazard);
    return o && o->hasDrop() && !o->isDrop;
}

void dropHazard(Objects::GameObject& hazard, double delay) {
    if (auto* o = dynamic_cast<Objects::Obstruction*>(&hazard)) o->drop(true, delay);
}

void touchStoneTrigger(engine::DisplayObject& trigger) {
    Objects::triggerStone(trigger);
}

} // namespace Game
