// Outline sets written from the terrain table: the same polygons the pictures are drawn from.
#include "levels.h"

#include <cmath>

namespace levels {

namespace {

// Expects a list of [x, y] number pairs; a non-numeric coordinate throws.
Polygon polygonOf(const nlohmann::json& points) {
    Polygon p;
    for (const auto& q : points)
        p.push_back({q[0].get<double>(), q[1].get<double>()});
    return p;
}

// Rounds to two decimals, so 12.3456 is written as 12.35.
double tidy(double v) {
    return std::round(v * 100) / 100;
}

// Writes the points as one flat list x0, y0, x1, y1 and so on, simplified and clockwise before
// rounding. An empty shape gives an empty list, which sharedOutlineSet relies on for circles.
nlohmann::json fixtureJson(const Polygon& shape, double friction, bool sensor) {
    nlohmann::json flat = nlohmann::json::array();
    for (const Point& p : clockwise(simplify(shape))) {
        flat.push_back(tidy(p.x));
        flat.push_back(tidy(p.y));
    }
    nlohmann::json f = {{"pe_fixture_id", ""},
                        {"density", 2},
                        {"friction", friction},
                        {"bounce", 0},
                        {"filter", {{"categoryBits", 1}, {"maskBits", 65535}, {"groupIndex", 0}}},
                        {"shape", flat}};
    // The key is present only on sensors; solid fixtures leave it out.
    if (sensor) f["isSensor"] = true;
    return f;
}

// A value that isn't a list counts as containing nothing.
bool inList(const nlohmann::json& list, const std::string& v) {
    if (!list.is_array()) return false;
    for (const auto& e : list)
        if (e == v) return true;
    return false;
}

} // namespace

// Cuts both height fields to the piece's cell in level pixels and only then converts to art
// pixels, ceiling fixtures before floor ones.
std::vector<Polygon> caveFixtures(const Cave& cave, const Piece& piece) {
    std::vector<Polygon> out;
    for (const HeightField* f : {&cave.ceiling, &cave.floor})
        for (Polygon& p : decompose(*f, piece.cell)) {
            for (Point& q : p)
                q = toArt(piece, q);
            // Converting a mirrored piece reverses the winding, so the order is restored here.
            out.push_back(clockwise(p));
        }
    return out;
}

std::string caveOutlineSet(const Cave& cave) {
    nlohmann::json set = nlohmann::json::object();
    for (const Piece& piece : cave.pieces) {
        nlohmann::json list = nlohmann::json::array();
        for (const Polygon& p : caveFixtures(cave, piece))
            list.push_back(fixtureJson(p, 1, false));
        // Fixtures are keyed by piece name, so two pieces of one name in a cave would leave only
        // the later one's list.
        set[piece.name] = list;
    }
    return set.dump(1) + "\n";
}

// Builds the fixtures in a fixed order: sensors marked first, the solid rock, then the remaining
// sensors. Profile and sensor points are relative to the piece's centre, hence the box from minus
// half to plus half its size.
std::vector<ArenaFixture> arenaFixtures(const nlohmann::json& piece, const std::string& set) {
    double w = piece["size"][0], h = piece["size"][1];
    HeightField field{.solidBelow = piece["solidBelow"].get<bool>()};
    for (const auto& q : piece["profile"])
        field.chain.push_back({q[0].get<double>(), q[1].get<double>()});
    std::vector<ArenaFixture> first, solid, last;
    for (const auto& s : piece.value("sensors", nlohmann::json::array())) {
        // A sensor without a sets list belongs to every set.
        if (s.contains("sets") && !inList(s["sets"], set)) continue;
        // Sensors have friction 0 unless given, and go ahead of the rock unless their record says
        // otherwise.
        ArenaFixture f{polygonOf(s["shape"]), true, s.value("friction", 0.0)};
        (s.value("at", "first") == "first" ? first : last).push_back(f);
    }
    // A piece can opt out of merging for named sets, which then get one fixture per segment.
    bool merge = !inList(piece.value("unmerged", nlohmann::json::array()), set);
    for (Polygon& p : decompose(field, {-w / 2, -h / 2, w / 2, h / 2}, merge))
        solid.push_back({p, false, 1});
    first.insert(first.end(), solid.begin(), solid.end());
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

std::string arenaOutlineSet(const Sources& s, const std::string& set) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [name, piece] : s.arena["pieces"].items()) {
        nlohmann::json list = nlohmann::json::array();
        for (const ArenaFixture& f : arenaFixtures(piece, set))
            list.push_back(fixtureJson(f.shape, f.friction, f.sensor));
        out[name] = list;
    }
    return out.dump(1) + "\n";
}

// A predator's outline: its body box with the corners cut, so the body sits inside the figure drawn
// over that box and does not catch on edges with its corners.
Polygon predatorOutline(const nlohmann::json& box) {
    double hw = box.at("halfWidth"), hh = box.at("halfHeight"), x = box.value("x", 0.0),
           y = box.value("y", 0.0);
    // For half sizes 40 and 20 the cut is 7, so the top edge runs from -33 to 33 around the
    // centre. At 0.35 of the smaller half, two cuts can't meet on any side.
    double cut = std::min(hw, hh) * 0.35;
    // Clockwise from the top left, with eight corners, the most a fixture may have.
    return {{x - hw + cut, y - hh}, {x + hw - cut, y - hh}, {x + hw, y - hh + cut}, {x + hw, y + hh - cut},
            {x + hw - cut, y + hh}, {x - hw + cut, y + hh}, {x - hw, y + hh - cut}, {x - hw, y - hh + cut}};
}

// Layers three sources: the arena pieces' shared set, the table's own shapes, which replace an
// arena entry of the same name, and the predators, which only fill names still free.
std::string sharedOutlineSet(const Sources& s) {
    nlohmann::json out = nlohmann::json::parse(arenaOutlineSet(s, "shared"));
    for (const auto& [name, fixtures] : s.shared["shapes"].items()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& f : fixtures) {
            double friction = f.value("friction", 1.0);
            nlohmann::json j;
            if (f.contains("radius")) {
                // A circle borrows the common fields from an empty polygon, then swaps the shape
                // for a radius.
                j = fixtureJson({}, friction, f.value("isSensor", false));
                j.erase("shape");
                j["radius"] = f["radius"];
            } else {
                j = fixtureJson(polygonOf(f["shape"]), friction, f.value("isSensor", false));
            }
            // The mask 65533 is 65535 less 2, the fixture's own category bit, so bodies with this
            // filter don't collide with each other.
            if (name == "spider_1")
                j["filter"] = {{"categoryBits", 2}, {"maskBits", 65533}, {"groupIndex", 0}};
            list.push_back(j);
        }
        out[name] = list;
    }
    // The defence predators' bodies follow their catalogue records: category 1, meeting the birds and
    // the protected objects of the defence level's filters as well as every plain body.
    for (const auto& [name, record] : s.objects.at("boots").items()) {
        auto data = record.find("physicsData");
        // Records without a usable name or shape are passed over. When several share one physics
        // name, the first supplies the outline and the later ones find it taken.
        if (data == record.end() || !data->is_string() || out.contains(*data) || !record.contains("shape"))
            continue;
        // The single fixture is still wrapped in a list, the form the other entries have.
        out[data->get<std::string>()] =
            nlohmann::json::array({fixtureJson(predatorOutline(record["shape"]), 1, false)});
    }
    return out.dump(1) + "\n";
}

} // namespace levels
