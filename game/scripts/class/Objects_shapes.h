#pragma once
// Small helpers the predators and hazards share: a layout's numbers, and a record's body as a list
// of fixtures that the caller may still move before the body is made (a body sits on its picture
// whatever the object's anchor).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "scripts/class/DataObjects.h"

namespace Objects {

// The layout's number under the key; nothing when it is absent or not a number.
std::optional<double> numberOf(const nlohmann::json& layout, const char* key);

// The layout's text under the key; "" when it is absent or not a text.
std::string textOf(const nlohmann::json& layout, const char* key);
// The layout's flag under the key; the fallback when it is absent or not a flag.
bool flagOf(const nlohmann::json& layout, const char* key, bool fallback);

// The record's physicsData as fixtures scaled by sx, sy: an outline of the shared set (none for a
// name the set lacks), or the box or circle of a body table; none without physicsData.
std::vector<engine::physics::Fixture> recordFixtures(const DataObjects::PhysicsData& data, double sx,
                                                     double sy);

// Moves every fixture's shape by (ox, oy) px.
void shiftFixtures(std::vector<engine::physics::Fixture>& fixtures, double ox, double oy);

// Points about the origin whose hull holds every fixture's shape (a circle by its square's corners):
// turned with the body, their box is where the body can touch.
std::vector<engine::Point> fixtureCorners(const std::vector<engine::physics::Fixture>& fixtures);

} // namespace Objects
