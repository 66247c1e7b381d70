#pragma once
// What a player reads on the screen of a cave's predators and hazards: where each one that can
// kill a bird is now, as a box on the level, and which way and how fast it moves. Whatever plays
// the level by itself (the autopilot) looks through this and, like a player, waits for an opening.
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/display/geometry.h"
#include "scripts/class/Objects.h"

namespace Objects {

struct Danger {
    const GameObject* actor = nullptr; // whose danger it is, to tell looks apart
    engine::Bounds box;                // level px: the actor's picture as placed now (a chain's links apart)
    // A patrolling predator's body (level px; empty for the others): what can touch a bird, which
    // for a bat is much smaller than its picture, its wings spread.
    engine::Bounds body;
    engine::Point velocity; // px per ms, from the last two looks
    // A stone or tree that still hangs and can come down: what lies under it is not safe until it
    // has fallen, however still it is now.
    bool hangs = false;
    double fallsTo = 0; // level px: how far down a hanging one comes (the foot of its trigger area)
    // One that has come down (falling, or lying where it stopped).
    bool fell = false;
    // A wheel that turns where it stands: whatever way it has turned, it fills the same disc about
    // its pivot (level px), so it is rock to fly round rather than something to wait for.
    bool turns = false;
    engine::Point pivot;
    // How far its picture, unturned, reaches from the pivot to its furthest edge: its own body lies
    // within that round it, and other bodies passing through its box (a blade thrust in, a spider
    // on its thread) do not.
    double turnReach = 0;
    // A piece with no motion of its own: it stands where it is, solid like the rock round it.
    bool stands = false;
};

class DangerWatch {
  public:
    // The actors that collide now (paused ones and gone ones are no danger), seen at engine time
    // nowMs; velocities compare with the previous look (none the first time).
    std::vector<Danger> look(const std::vector<std::shared_ptr<GameObject>>& actors, double nowMs);
    // The same into `out`, whose room is reused: a look every frame allocates nothing once the
    // actors are known.
    void look(const std::vector<std::shared_ptr<GameObject>>& actors, double nowMs, std::vector<Danger>& out);

  private:
    struct Seen {
        engine::Point centre;
        double at = 0;
        long look = 0; // the look that saw it last
    };
    std::map<const GameObject*, Seen> seen_;
    long looks_ = 0;
};

// Whether a box of that half size about a point would meet a danger during the next ms, each
// danger moving on as it moves now.
bool meets(std::span<const Danger> dangers, engine::Point at, double halfSize, double ms);

} // namespace Objects
