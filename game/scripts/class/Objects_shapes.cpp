/*
 * Reads optional values of one expected type out of a layout's JSON, and turns a record's physics
 * data into fixtures that are still plain numbers. A fixture list is meant to pass through here in
 * order: recordFixtures scales it, shiftFixtures moves it in place, and fixtureCorners reads the
 * coordinates as they then stand, so corners taken before a shift are out of date.
 */
#include "scripts/class/Objects_shapes.h"

#include <cmath>
#include <utility>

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
        // The name is looked up in the shared set; an unknown one ends as an empty list, the same
        // result as no physics data.
        const auto* fixtures = libPhysics::sharedSet().get(*name);
        return fixtures ? libPhysics::scaleBodys(*fixtures, sx, sy) : std::vector<engine::physics::Fixture>{};
    }
    if (const auto* one = std::get_if<engine::physics::Fixture>(&shape))
        return {libPhysics::scaleBody(*one, sx, sy)};
    return {};
}

void shiftFixtures(std::vector<engine::physics::Fixture>& fixtures, double ox, double oy) {
    if (ox == 0 && oy == 0) return;
    // Coordinates lie flat as x, y, x, y; the i + 1 bound leaves a trailing unpaired number alone.
    auto shiftFlat = [&](std::vector<double>& flat) {
        for (size_t i = 0; i + 1 < flat.size(); i += 2)
            flat[i] += ox, flat[i + 1] += oy;
    };
    for (auto& f : fixtures) {
        shiftFlat(f.shape);
        shiftFlat(f.outline);
        if (f.box) f.box->x += ox, f.box->y += oy;
        // A circle has no coordinates of its own besides this offset, which fixtureCorners takes
        // as its centre.
        f.offset.x += ox, f.offset.y += oy;
    }
}

std::vector<engine::Point> fixtureCorners(const std::vector<engine::physics::Fixture>& fixtures) {
    std::vector<engine::Point> out;
    auto flat = [&](const std::vector<double>& v) {
        for (size_t i = 0; i + 1 < v.size(); i += 2)
            out.push_back({v[i], v[i + 1]});
    };
    for (const auto& f : fixtures) {
        // The first form present wins: polygon, box, circle, then outline.
        if (!f.shape.empty()) {
            flat(f.shape);
        } else if (f.box) {
            const auto& b = *f.box;
            // Degrees become radians for a plain rotation. With angle 90, hw 10 and hh 5, the
            // corner (10, -5) lands at (b.x + 5, b.y + 10).
            double a = b.angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
            double hw = std::abs(b.halfWidth), hh = std::abs(b.halfHeight);
            for (auto [u, v] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}})
                out.push_back({b.x + u * c - v * s, b.y + u * s + v * c});
        } else if (f.radius) {
            double r = *f.radius;
            for (auto [u, v] : {std::pair{-r, -r}, {r, -r}, {r, r}, {-r, r}})
                out.push_back({f.offset.x + u, f.offset.y + v});
        } else {
            flat(f.outline);
        }
    }
    return out;
}

} // namespace Objects
