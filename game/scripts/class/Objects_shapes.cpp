#include "scripts/class/Objects_shapes.h"

#include "libraries/libPhysics/libPhysics.h"
#include "scripts/class/Objects.h"

namespace Objects {

std::optional<double> numberOf(const nlohmann::json& layout, const char* key) {
    if (!layout.is_object()) return std::nullopt;
    auto it = layout.find(key);
    return it != layout.end() && it->is_number() ? std::optional<double>(it->get<double>()) : std::nullopt;
}

std::string textOf(const nlohmann::json& layout, const char* key) {
    if (!layout.is_object()) return {};
    auto it = layout.find(key);
    return it != layout.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flagOf(const nlohmann::json& layout, const char* key, bool fallback) {
    if (!layout.is_object()) return fallback;
    auto it = layout.find(key);
    return it != layout.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::vector<engine::physics::Fixture> recordFixtures(const DataObjects::PhysicsData& data, double sx,
                                                     double sy) {
    auto shape = bodyShape(data);
    if (const auto* name = std::get_if<std::string>(&shape)) {
        const auto* fixtures = libPhysics::sharedSet().get(*name);
        return fixtures ? libPhysics::scaleBodys(*fixtures, sx, sy) : std::vector<engine::physics::Fixture>{};
    }
    if (const auto* one = std::get_if<engine::physics::Fixture>(&shape))
        return {libPhysics::scaleBody(*one, sx, sy)};
    return {};
}

void shiftFixtures(std::vector<engine::physics::Fixture>& fixtures, double ox, double oy) {
    if (ox == 0 && oy == 0) return;
    auto shiftFlat = [&](std::vector<double>& flat) {
        for (size_t i = 0; i + 1 < flat.size(); i += 2)
            flat[i] += ox, flat[i + 1] += oy;
    };
    for (auto& f : fixtures) {
        shiftFlat(f.shape);
        shiftFlat(f.outline);
        if (f.box) f.box->x += ox, f.box->y += oy;
        f.offset.x += ox, f.offset.y += oy;
    }
}

} // namespace Objects
