/*
 * Turns outline sets, fixture lists and traced outlines into bodies in the physics world, and
 * builds the category and mask bits that decide what meets what. addBody() picks the source by
 * what its shape holds, scales copies through scaleBody() and passes them to giveBody(), the one
 * place here that touches the world. Shape names fall back on a run-wide service that holds the
 * shared set. In a filter map, category bits must be added before the masks that name them.
 */
#include "libraries/libPhysics/libPhysics.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/files/files.h"
#include "libraries/runtime/runtime.h"

namespace libPhysics {
namespace {

constexpr const char* kSharedSetFile = "physics_shape.json";

// The shared outline set of one run, read when the service is first asked for.
struct SharedOutlines : engine::Service {
    // A missing file and one that does not parse both leave the set empty and the run going; the
    // log line tells the two apart.
    explicit SharedOutlines(engine::Runtime& rt) {
        auto text = rt.service<engine::Files>().readText(kSharedSetFile, engine::Folder::Resource);
        auto read = text ? outlines::physicsData(*text) : std::nullopt;
        if (read)
            set = std::move(*read);
        else
            engine::log(std::string("libPhysics: ") + kSharedSetFile +
                        (text ? " is not an outline set" : " is missing") + "; outline names give no bodies");
    }
    outlines::OutlineSet set;
};

void scaleFlat(std::vector<double>& flat, double sx, double sy) {
    // Even indexes are x and odd ones y: {10, 20, 30, 40} by 2 and -1 becomes {20, -20, 60, -40}.
    for (std::size_t i = 0; i < flat.size(); ++i)
        flat[i] *= i % 2 == 0 ? sx : sy;
}

void giveBody(const engine::ObjectPtr& object, BodyType type, std::vector<Fixture> fixtures) {
    // An empty list adds no body at all, rather than a body without fixtures.
    if (fixtures.empty()) return;
    rt().service<engine::physics::World>().addBody(object, type, std::move(fixtures));
}

} // namespace

engine::physics::Filter FilterRecord::filter() const {
    engine::physics::Filter f;
    if (categoryBits) f.categoryBits = *categoryBits;
    if (maskBits) f.maskBits = *maskBits;
    f.groupIndex = groupIndex;
    return f;
}

void addCategoryBits(FilterMap& map, std::string_view name, std::uint16_t bits) {
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), FilterRecord{}).first;
    it->second.categoryBits = bits;
}

void addCategoryBits(FilterMap& map, const std::vector<std::string>& names, std::uint16_t bits) {
    for (const auto& n : names)
        addCategoryBits(map, n, bits);
}

void addMaskBits(FilterMap& map, std::string_view name, const std::vector<std::string>& names) {
    auto it = map.find(name);
    if (it == map.end()) it = map.emplace(std::string(name), FilterRecord{}).first;
    // Adding would count a category twice when a name is listed again (or was already masked) and
    // carry into a bit of another category; OR keeps every mask a set of categories.
    std::uint16_t mask = it->second.maskBits.value_or(1);
    for (const auto& other : names) {
        // Names with no record or no category bits are passed over, and bits given to them later
        // do not reach this mask. With categories 2 and 4 listed, a fresh mask is 1 | 2 | 4 = 7.
        auto o = map.find(other);
        if (o != map.end() && o->second.categoryBits) mask |= *o->second.categoryBits;
    }
    it->second.maskBits = mask;
}

Fixture scaleBody(const Fixture& fixture, double sx, double sy) {
    Fixture f = fixture;
    // One kind of shape is scaled, the first found in the order polygon, box, circle, outline.
    if (!f.shape.empty()) {
        scaleFlat(f.shape, sx, sy);
    } else if (f.box) {
        f.box->halfWidth *= sx, f.box->x *= sx;
        f.box->halfHeight *= sy, f.box->y *= sy;
    } else if (f.radius) {
        // A mirrored circle is the same circle: a plain mean of a negative and a positive factor
        // would shrink it to nothing.
        *f.radius *= (std::fabs(sx) + std::fabs(sy)) / 2;
        f.offset.x *= sx, f.offset.y *= sy;
    } else if (!f.outline.empty()) {
        scaleFlat(f.outline, sx, sy);
    }
    return f;
}

std::vector<Fixture> scaleBodys(const std::vector<Fixture>& fixtures, double sx, double sy) {
    std::vector<Fixture> out;
    out.reserve(fixtures.size());
    for (const auto& f : fixtures)
        out.push_back(scaleBody(f, sx, sy));
    return out;
}

void addBody(const engine::ObjectPtr& object, BodyType type, const BodyShape& shape, double sx, double sy,
             const outlines::OutlineSet* set) {
    if (const auto* name = std::get_if<std::string>(&shape)) {
        // The shared set is asked for only when no set was given. Both sides are references, so
        // the set is not copied and the pointer does not hang on a temporary.
        const auto* fixtures = (set ? *set : sharedSet()).get(*name);
        if (fixtures) giveBody(object, type, scaleBodys(*fixtures, sx, sy));
    } else if (const auto* list = std::get_if<std::vector<Fixture>>(&shape)) {
        giveBody(object, type, scaleBodys(*list, sx, sy));
    } else if (const auto* flat = std::get_if<std::vector<double>>(&shape)) {
        // giveBody() would let this through, as the list made below holds one fixture even when
        // its outline is empty.
        if (flat->empty()) return;
        Fixture f;
        f.outline = *flat;
        giveBody(object, type, {scaleBody(f, sx, sy)});
    } else if (const auto* one = std::get_if<Fixture>(&shape)) {
        giveBody(object, type, {scaleBody(*one, sx, sy)});
    }
}

void load() {
    sharedSet();
}

const outlines::OutlineSet& sharedSet() {
    return rt().service<SharedOutlines>().set;
}

} // namespace libPhysics
