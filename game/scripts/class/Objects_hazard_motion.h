#pragma once
// The moving hazards' motions, one behaviour per catalogue feature (thrusts, strikes, turns,
// swings, the chain and the path), set up when a hazard is built and run by its start.
#include "scripts/class/Objects_hazard.h"

namespace Objects {

// For a turning or swinging piece whose catalogue moves its turning point: moves the picture's
// anchor there and the piece by as much, so that the unturned picture stays where the layout put
// it. Returns how far the body's fixtures must move to stay on the picture.
engine::Point applyAnchors(Obstruction& o, const Placement& p, DataObjects::Size shown);

// Gives the hazard the action of its feature (none for stones and still pieces); a swinging piece
// with a chain gets its links in the parent group.
void setAction(Obstruction& o, const Placement& p, DataObjects::Size shown, const engine::GroupPtr& parent);

} // namespace Objects
