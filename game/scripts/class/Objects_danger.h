#pragma once
// What a player reads on the screen of a cave's predators and hazards: where each one that can
// kill a bird is now, as a box on the level, and which way and how fast it moves. Whatever plays
// the level by itself (the autopilot) looks through this and, like a player, waits for an opening.
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/display/geometry.h"
#include "scripts/class/Objects.h"

namespace Objects {

struct Danger {
    const GameObject* actor = nullptr; // whose danger it is, to tell looks apart
    engine::Bounds box;                // level px: the actor's picture as placed now (a chain's links apart)
    engine::Point velocity;            // px per ms, from the last two looks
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
    // A piece with no motion of its own: it stands where it is, solid like the rock round it.
    bool stands = false;
    // A predator: one on patrol keeps an even pace.
    bool predator = false;
    // The box round a patrolling predator's body (level px), well inside its picture: what can
    // really hit a bird.
    std::optional<engine::Bounds> body;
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
    struct Outline {
        bool worked = false;
        std::optional<engine::Bounds> box;
    };
    std::map<std::pair<const GameObject*, bool>, Outline> outlines_; // by actor and facing right
    struct Seen {
        engine::Point centre;
        double at = 0;
        long look = 0; // the look that saw it last
    };
    std::map<const GameObject*, Seen> seen_;
    long looks_ = 0;
};

class Boot;
// The box round a predator's body about its position (px, its parent's units), as it faces now;
// none without a body.
std::optional<engine::Bounds> bodyOutline(const Boot& b);

// Whether a box of that half size about a point would meet a danger during the next ms, each
// danger moving on as it moves now.
bool meets(std::span<const Danger> dangers, engine::Point at, double halfSize, double ms);

// A predator going to and fro along one axis at an even pace, turning back at once at each end of
// where its box was seen: its round.
struct Patrol {
    engine::Bounds seen; // everywhere its box was seen (level px)
    bool alongX = true;  // the axis it travels
    double pace = 0;     // px per ms
    int heading = 0;     // +1 going up the axis, -1 going down it
};

// Whether a box of that half size about a point would meet the danger going on its round at some
// time from fromMs to toMs from now (looked at every few ms, with room for the steps between).
bool meetsOnPatrol(const Danger& d, const Patrol& round, engine::Point at, double halfSize, double fromMs,
                   double toMs);

} // namespace Objects
