#pragma once
// The physics helpers: collision filters built from named categories, and bodies for display
// objects made from outline sets, scaled (and, with a negative factor, mirrored) to the size the
// object is shown at.
//
// The shared outline set ("physics_shape.json", predators and hazards) is read once, the first time
// the helpers load on a run, and kept until the run ends. Level sets are handed in by the caller.
// Sets are never changed here: every body scales copies of its own fixtures.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/outline_set.h"
#include "engine/physics/physics.h"

namespace libPhysics {

using engine::physics::BodyType;
using engine::physics::Fixture;

// One named category of the game's filter map. Bits a name was never given stay unset; a fixture
// takes the physics defaults for them (category 1, mask every category).
struct FilterRecord {
    std::optional<std::uint16_t> categoryBits;
    std::optional<std::uint16_t> maskBits;
    std::int16_t groupIndex = 0;

    engine::physics::Filter filter() const;
};
using FilterMap = std::map<std::string, FilterRecord, std::less<>>;

// Sets the category bits of each named filter, creating the record when the name has none.
void addCategoryBits(FilterMap& map, std::string_view name, std::uint16_t bits);
void addCategoryBits(FilterMap& map, const std::vector<std::string>& names, std::uint16_t bits);

// Gives the named filter the mask 1 when it has none (so it still meets the plain bodies), then
// ORs in the category bits of every listed name that has them. A later call adds to that mask; a
// name listed twice changes nothing the second time.
void addMaskBits(FilterMap& map, std::string_view name, const std::vector<std::string>& names);

// A copy of the fixture scaled by sx, sy: polygon and outline x values by sx and y values by sy, a
// box's half sizes and centre per axis (its angle unchanged), a circle's centre per axis and its
// radius by the mean of the two factors' sizes. A negative factor mirrors the shape; the physics
// world puts mirrored polygons back into the winding it needs.
Fixture scaleBody(const Fixture& fixture, double sx, double sy);
std::vector<Fixture> scaleBodys(const std::vector<Fixture>& fixtures, double sx, double sy);

// What a body is made of: nothing, a shape name in an outline set, a list of fixtures, a flat
// outline x1, y1, x2, y2, ... (traced from a picture), or one fixture.
using BodyShape =
    std::variant<std::monostate, std::string, std::vector<Fixture>, std::vector<double>, Fixture>;

// Gives the object a body of the given type from the body shape scaled by sx, sy. A name is looked
// up in the set given, else in the shared set; a name the set lacks, or a shape with no fixture,
// gives no body and no message. A traced outline is scaled like any other shape, so that it
// matches the picture as shown and mirrors with it.
void addBody(const engine::ObjectPtr& object, BodyType type, const BodyShape& shape, double sx = 1,
             double sy = 1, const outlines::OutlineSet* set = nullptr);

// Reads the shared outline set when this run has not read it yet (the start-up calls it while it
// loads the common libraries). A missing or unreadable file leaves the shared set empty, with one
// console line.
void load();
// The shared outline set of this run (read on first use).
const outlines::OutlineSet& sharedSet();

} // namespace libPhysics
