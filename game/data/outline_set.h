#pragma once
// Outline sets: named physics shapes, each a list of fixtures, as the shape files under data/ hold
// them ("physics_shape.json" shared by predators and hazards, "data/physics_shape_mapN.json" per level).
#include "engine/physics/physics.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace outlines {

struct OutlineSet {
    std::map<std::string, std::vector<engine::physics::Fixture>, std::less<>>
        data; // shape name -> fixtures, in order
    std::map<std::string, std::vector<std::string>, std::less<>> fixtureIds;

    // The fixtures of a shape; nullptr for a name the set lacks.
    const std::vector<engine::physics::Fixture>* get(std::string_view name) const;
    // The exporter's id of one fixture (index from 1); nothing for a name or index the set lacks.
    std::optional<std::string> getFixtureId(std::string_view name, int index) const;
};

// Builds a new set from a shape file's text, every coordinate (or a circle's radius) multiplied by
// `scale`. Nothing for a text that is not an outline set.
std::optional<OutlineSet> physicsData(std::string_view text, double scale = 1);

} // namespace outlines
