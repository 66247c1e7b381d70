/*
 * Turns JSON text of the form {name: [fixture, ...]} into two parallel maps, one of fixtures and
 * one of their ids, where the same name and place mean the same fixture. Absent or mistyped
 * physics values fall back to defaults, but a wrong structure rejects the whole text, so no
 * half-built set is returned.
 */
#include "data/outline_set.h"

#include "engine/core/numbers.h"
#include "engine/files/files.h"

#include <nlohmann/json.hpp>

namespace outlines {

namespace {

// A number of the fixture, or the fallback when it is absent or not a number (never throws).
double number(const nlohmann::json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

} // namespace

// The pointer leads into this set's own map, so it is good only while the set lives and that entry
// stays unchanged.
const std::vector<engine::physics::Fixture>* OutlineSet::get(std::string_view name) const {
    auto it = data.find(name);
    return it == data.end() ? nullptr : &it->second;
}

std::optional<std::string> OutlineSet::getFixtureId(std::string_view name, int index) const {
    auto it = fixtureIds.find(name);
    // With two ids, 1 and 2 are valid. The test for index < 1 matters for 0, which would pass the
    // size test and then read before the first id.
    if (it == fixtureIds.end() || index < 1 || size_t(index) > it->second.size()) return std::nullopt;
    return it->second[size_t(index - 1)];
}

std::optional<OutlineSet> physicsData(std::string_view text, double scale) {
    auto json = engine::decodeJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    OutlineSet set;
    for (const auto& [name, list] : json->items()) {
        if (!list.is_array()) return std::nullopt;
        // Both entries are made before the loop, so a name with an empty list is still found, with
        // no fixtures.
        auto& fixtures = set.data[name];
        auto& ids = set.fixtureIds[name];
        for (const auto& f : list) {
            if (!f.is_object()) return std::nullopt;
            engine::physics::Fixture fx;
            fx.density = number(f, "density", 1);
            fx.friction = number(f, "friction", 0.3);
            fx.bounce = number(f, "bounce", 0);
            // Only a JSON true makes a sensor; a 1 or "true" counts as false.
            fx.isSensor = f.contains("isSensor") && f["isSensor"].is_boolean() && f["isSensor"].get<bool>();
            if (auto flt = f.find("filter"); flt != f.end() && flt->is_object()) {
                // Bits that do not fit the 16-bit filter keep the default, as a missing entry does.
                fx.filter.categoryBits =
                    engine::wholeIn<std::uint16_t>(number(*flt, "categoryBits", 1)).value_or(1);
                fx.filter.maskBits =
                    engine::wholeIn<std::uint16_t>(number(*flt, "maskBits", 0xFFFF)).value_or(0xFFFF);
                fx.filter.groupIndex =
                    engine::wholeIn<std::int16_t>(number(*flt, "groupIndex", 0)).value_or(0);
            }
            // A shape array wins over a radius, even when it is empty; the radius is then ignored.
            if (auto s = f.find("shape"); s != f.end() && s->is_array()) {
                fx.shape.reserve(s->size());
                for (const auto& v : *s) {
                    if (!v.is_number()) return std::nullopt;
                    fx.shape.push_back(v.get<double>() * scale);
                }
            } else if (f.contains("radius") && f["radius"].is_number()) {
                fx.radius = f["radius"].get<double>() * scale;
            }
            // A fixture without an id still adds "", or the ids after it would move down one place
            // and belong to the wrong fixtures.
            ids.push_back(f.contains("pe_fixture_id") && f["pe_fixture_id"].is_string()
                              ? f["pe_fixture_id"].get<std::string>()
                              : "");
            fixtures.push_back(std::move(fx));
        }
    }
    return set;
}

} // namespace outlines
