// Reading the catalogue's text into its records. Every field is checked for its form; a field the
// record kind does not know is an error too, so that a misspelt key in the data file is found at
// once instead of silently taking a default.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/files/files.h"
#include "scripts/class/DataObjects.h"

namespace DataObjects {
namespace {

using nlohmann::json;

// What went wrong, and where: the first error wins.
struct Reader {
    // Empty means no error so far, so each message passed to fail() must hold some text; its where
    // part sees to that.
    std::string error;
    bool ok() const { return error.empty(); }
    // Later errors are dropped, which lets the readers below carry on after a failure: what they
    // add cannot hide the first cause.
    void fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
    }

    std::optional<double> number(const json& v, const std::string& where) {
        // The comma expression records the error and then yields the empty result; the other
        // readers use the same form.
        if (!v.is_number()) return fail(where, "not a number"), std::nullopt;
        double d = v.get<double>();
        if (!std::isfinite(d)) return fail(where, "not a finite number"), std::nullopt;
        return d;
    }
    // Goes by the value and not by how it is written: with a least of 1, both 3 and 3.0 give 3,
    // while 3.5 and 0 are errors.
    std::optional<int> whole(const json& v, const std::string& where, int least) {
        auto d = number(v, where);
        if (!d) return std::nullopt;
        // The range is tested while the value is still a double, because casting a double that
        // does not fit in an int is undefined behaviour.
        if (*d != std::floor(*d) || *d < least || *d > std::numeric_limits<int>::max())
            return fail(where, "not a whole number of at least " + std::to_string(least)), std::nullopt;
        return static_cast<int>(*d);
    }
    std::optional<std::string> text(const json& v, const std::string& where) {
        if (!v.is_string()) return fail(where, "not a text"), std::nullopt;
        return v.get<std::string>();
    }
    std::optional<bool> flag(const json& v, const std::string& where) {
        if (!v.is_boolean()) return fail(where, "not true or false"), std::nullopt;
        return v.get<bool>();
    }
    std::optional<std::pair<double, double>> pair(const json& v, const std::string& where) {
        if (!v.is_array() || v.size() != 2) return fail(where, "not a pair of numbers"), std::nullopt;
        // Both numbers are read before either is tested; if both are bad, the message of the first
        // one stays.
        auto a = number(v[0], where), b = number(v[1], where);
        if (!a || !b) return std::nullopt;
        return std::pair{*a, *b};
    }
    std::optional<Size> size(const json& v, const std::string& where) {
        auto p = pair(v, where);
        if (!p) return std::nullopt;
        // Zero is refused as well as negative values, since sheetOf() multiplies this size by the
        // grid to get the sheet's content size.
        if (p->first <= 0 || p->second <= 0)
            return fail(where, "a size needs a width and height above 0"), std::nullopt;
        return Size{p->first, p->second};
    }
    // The half sizes are required, while x and y may be left out and then stay 0, which puts the
    // box on the centre.
    std::optional<Box> box(const json& v, const std::string& where) {
        if (!v.is_object()) return fail(where, "not a box"), std::nullopt;
        Box b;
        for (const auto& [key, value] : v.items()) {
            std::string at = where + "." + key;
            // Picks the member that the key names, so that one number() call serves all four; null
            // marks a key that a box does not have.
            double* field = key == "halfWidth"    ? &b.halfWidth
                            : key == "halfHeight" ? &b.halfHeight
                            : key == "x"          ? &b.x
                            : key == "y"          ? &b.y
                                                  : nullptr;
            if (!field) return fail(at, "unknown key"), std::nullopt;
            if (auto d = number(value, at)) *field = *d;
        }
        if (!v.contains("halfWidth") || !v.contains("halfHeight"))
            return fail(where, "a box needs halfWidth and halfHeight"), std::nullopt;
        return b;
    }
    std::vector<std::string> texts(const json& v, const std::string& where) {
        std::vector<std::string> out;
        if (!v.is_array()) return fail(where, "not a list of texts"), out;
        // A bad entry is left out of the list but has already been recorded as an error, so a
        // shortened list never reaches the catalogue.
        for (const auto& e : v)
            if (auto t = text(e, where)) out.push_back(*t);
        return out;
    }
    // Hands back whatever could be read, even after an error. The caller stores it unchecked and
    // relies on record() to throw the whole record away once ok() is false.
    Sequence sequence(const json& v, const std::string& where) {
        Sequence s;
        if (!v.is_object()) return fail(where, "not a sequence"), s;
        for (const auto& [key, value] : v.items()) {
            std::string at = where + "." + key;
            if (key == "name") {
                s.name = text(value, at).value_or("");
            } else if (key == "frames") {
                if (!value.is_array() || value.empty()) fail(at, "not a list of frame numbers");
                for (const auto& f : value)
                    if (auto n = whole(f, at, 1)) s.frames.push_back(*n);
            } else if (key == "start") {
                // The least value of 1 keeps 0 free to mean that start was not given or not
                // readable; count follows the same rule, and the check after the loop depends on
                // it.
                s.start = whole(value, at, 1).value_or(0);
            } else if (key == "count") {
                s.count = whole(value, at, 1).value_or(0);
            } else if (key == "loopCount") {
                // 0 is allowed here, unlike for start and count, because it means endless
                // repetition.
                s.loopCount = whole(value, at, 0).value_or(0);
            } else if (key == "time") {
                s.time = number(value, at).value_or(0);
            } else {
                fail(at, "unknown key");
            }
        }
        if (s.name.empty()) fail(where, "a sequence needs a name");
        // Start 5 without a count is refused, as frameList() would give no frames for it. A
        // sequence may hold both forms, and frameList() then uses the listed frames.
        if (s.frames.empty() && (s.start == 0 || s.count == 0))
            fail(where + " \"" + s.name + "\"", "a sequence needs frames, or start and count");
        return s;
    }
    PhysicsData physicsData(const json& v, const std::string& where) {
        // A text is taken as an outline name without looking the outline up, so a misspelt name
        // passes this reader. The empty variant is left only when the record has no physicsData
        // key.
        if (v.is_string()) return v.get<std::string>();
        BodyTable t;
        if (!v.is_object()) return fail(where, "neither an outline name nor a body table"), t;
        for (const auto& [key, value] : v.items()) {
            std::string at = where + "." + key;
            if (key == "box")
                t.box = box(value, at);
            else if (key == "radius")
                t.radius = number(value, at);
            else
                fail(at, "unknown key");
        }
        // A table with both a box and a radius is accepted and keeps both; choosing between them
        // is left to the user of the record.
        if (!t.box && !t.radius) fail(where, "a body table needs a box or a radius");
        return t;
    }

    // A field every record kind shares; false when the key is none of them.
    bool shared(Record& r, const std::string& key, const json& value, const std::string& at) {
        // The result tells whether the key was recognised, not whether its value was good. A bad
        // value still ends in true, and only the recorded error shows the failure.
        if (key == "nameObj")
            r.nameObj = text(value, at).value_or("");
        else if (key == "size_default")
            r.size_default = size(value, at);
        else if (key == "size")
            r.size = size(value, at);
        else if (key == "img")
            r.img = text(value, at);
        else if (key == "imgSheet")
            r.imgSheet = text(value, at);
        else if (key == "numFrames")
            r.numFrames = whole(value, at, 1).value_or(0);
        else if (key == "rowSheet")
            r.rowSheet = whole(value, at, 1).value_or(0);
        else if (key == "colSheet")
            r.colSheet = whole(value, at, 1).value_or(0);
        else if (key == "physicsData")
            r.physicsData = physicsData(value, at);
        else if (key == "audioName")
            r.audioName = texts(value, at);
        else if (key == "sequenceData") {
            // Messages count sequences from 1, so a fault in the first one is reported at
            // sequenceData[1].
            if (!value.is_array())
                fail(at, "not a list of sequences");
            else
                for (size_t i = 0; i < value.size(); ++i)
                    r.sequenceData.push_back(sequence(value[i], at + "[" + std::to_string(i + 1) + "]"));
        } else
            return false;
        return true;
    }
    // What a sheet record must hold to be cut: a frame size, a grid and frames that lie in it.
    void checkSheet(const Record& r, const std::string& where) {
        // Without imgSheet nothing here is tested, so the grid fields and frame numbers of such a
        // record may have any value that their own readers accept.
        if (!r.imgSheet) return;
        if (!r.size_default) fail(where, "a sheet needs size_default (the frame size)");
        // 0 stands for a missing number, because the reader takes no value below 1. The grid may
        // have spare cells: 7 frames fit in 2 rows of 4 columns, 9 do not.
        if (r.numFrames == 0 || r.rowSheet == 0 || r.colSheet == 0)
            fail(where, "a sheet needs numFrames, rowSheet and colSheet");
        else if (r.numFrames > r.rowSheet * r.colSheet)
            fail(where, "numFrames does not fit in rowSheet x colSheet");
        // Frame numbers count from 1, so the last valid one equals numFrames: with 8 frames, start
        // 5 and count 4 end at 8 and pass, while count 5 reaches 9 and fails. The lower bound was
        // already checked when the sequence was read.
        for (const auto& s : r.sequenceData)
            for (int f : s.frameList())
                if (f > r.numFrames)
                    fail(where + " \"" + s.name + "\"", "frame " + std::to_string(f) + " is past numFrames");
    }

    // Reads one record of kind R. Each key is offered to shared() first and to extra, the reader
    // of that kind's own fields, only if shared() does not know it; a key that neither knows is an
    // error.
    template <class R, class Extra>
    std::optional<R> record(const json& v, const std::string& where, Extra extra) {
        if (!v.is_object()) return fail(where, "not a record"), std::nullopt;
        R r;
        for (const auto& [key, value] : v.items()) {
            std::string at = where + "." + key;
            if (key == "name")
                fail(at, "records name themselves in nameObj; the builder gives the collision kind");
            else if (!shared(r, key, value, at) && !extra(r, key, value, at))
                fail(at, "unknown key");
        }
        if (!r.size_default) fail(where, "a record needs size_default");
        // Runs after the loop because it compares fields with one another, and they may come in
        // any order in the file.
        checkSheet(r, where);
        // ok() covers the whole reader, so an error recorded before this record, such as an
        // unknown section, also makes the result empty.
        return ok() ? std::optional<R>(std::move(r)) : std::nullopt;
    }

    // Like boot() and obstruction(), answers only for the fields that its kind adds and returns
    // false for others, which record() then reports as unknown.
    bool item(ItemRecord& r, const std::string& key, const json& value, const std::string& at) {
        if (key == "colorEmitter")
            r.colorEmitter = text(value, at);
        else if (key == "score")
            r.score = number(value, at);
        else
            return false;
        return true;
    }
    bool boot(BootRecord& r, const std::string& key, const json& value, const std::string& at) {
        if (key == "isLoopAudioMove")
            r.isLoopAudioMove = flag(value, at).value_or(false);
        else if (key == "isMoveUpDown")
            r.isMoveUpDown = flag(value, at).value_or(false);
        else if (key == "mask")
            r.mask = text(value, at);
        else if (key == "type")
            r.type = whole(value, at, 0);
        else if (key == "shape")
            r.shape = box(value, at);
        else if (key == "signDirectionDefault") {
            // The least value of -1 still lets 0 and 2 through, so the next test narrows the range
            // to the two directions.
            r.signDirectionDefault = whole(value, at, -1);
            if (r.signDirectionDefault && std::abs(*r.signDirectionDefault) != 1) fail(at, "not 1 or -1");
        } else if (key == "speed")
            r.speed = number(value, at);
        else if (key == "rotationObj")
            r.rotationObj = number(value, at);
        else if (key == "score_hit")
            r.score_hit = number(value, at);
        else if (key == "score_die")
            r.score_die = number(value, at);
        else if (key == "effectBlood")
            r.effectBlood = text(value, at);
        else if (key == "isDeath")
            r.isDeath = flag(value, at).value_or(false);
        else if (key == "effectDeath")
            r.effectDeath = text(value, at);
        else if (key == "point_dif_egg")
            r.point_dif_egg = pair(value, at);
        else if (key == "point_dif_drag")
            r.point_dif_drag = pair(value, at);
        else
            return false;
        return true;
    }
    bool obstruction(ObstructionRecord& r, const std::string& key, const json& value, const std::string& at) {
        if (key == "isPlayOnce") {
            r.isPlayOnce = flag(value, at).value_or(false);
            return true;
        }
        if (key != "feature") return false;
        Feature f;
        // Returns true although the value is bad: the key itself is known, and the error is
        // already recorded.
        if (!value.is_object()) return fail(at, "not a feature"), true;
        for (const auto& [k, v] : value.items()) {
            std::string in = at + "." + k;
            // The name is the one text among the number fields, so it is handled before the table
            // of number members below.
            if (k == "name") {
                f.name = text(v, in).value_or("");
                continue;
            }
            // Each of these stays empty when its key is absent, so a given 0 can be told apart
            // from a missing value.
            std::optional<double>* field = k == "distance"  ? &f.distance
                                           : k == "sign"    ? &f.sign
                                           : k == "delay"   ? &f.delay
                                           : k == "speed"   ? &f.speed
                                           : k == "degrees" ? &f.degrees
                                           : k == "anchorX" ? &f.anchorX
                                           : k == "anchorY" ? &f.anchorY
                                           : k == "length"  ? &f.length
                                                            : nullptr;
            if (!field)
                fail(in, "unknown key");
            else
                *field = number(v, in);
        }
        if (f.name.empty()) fail(at, "a feature needs a name");
        r.feature = std::move(f);
        return true;
    }
    // For kinds that add no fields to the shared ones, such as terrain pieces and fan records.
    static bool none(Record&, const std::string&, const json&, const std::string&) { return false; }

    // Fills out from the section called name. A given prefix replaces that name in messages, which
    // the maps need because their sections are read from a wrapper object.
    template <class R, class Extra>
    void section(const json& doc, const char* name, Section<R>& out, Extra extra,
                 const std::string& prefix = "") {
        auto it = doc.find(name);
        std::string where = prefix.empty() ? name : prefix;
        if (it == doc.end()) return fail(where, "missing section");
        if (!it->is_object()) return fail(where, "not a section of records");
        for (const auto& [key, value] : it->items()) {
            auto r = record<R>(value, where + "." + key, extra);
            // Stops at the first record that fails; the records already placed in out are dropped
            // later, when parse() returns no catalogue.
            if (!r) return;
            out.emplace(key, std::move(*r));
        }
    }
};

// Accepts 1 to 9999 written plainly: "12" gives 12, while "0", "07", "-3" and "12a" are refused.
// Refusing a leading zero keeps two keys from meaning the same level, and the length limit keeps
// std::stoi within the range of an int.
std::optional<int> levelNumber(const std::string& key) {
    if (key.empty() || key.size() > 4 || key.find_first_not_of("0123456789") != std::string::npos ||
        key[0] == '0')
        return std::nullopt;
    return std::stoi(key);
}

void readTexture(Reader& rd, const json& doc) {
    auto it = doc.find("texture");
    // This section may be left out, unlike the others that hold records or kinds.
    if (it == doc.end()) return;
    if (!it->is_object()) return rd.fail("texture", "not a table");
    for (const auto& [key, value] : it->items()) {
        // The cache is filled while the game runs; the file may only name its empty entries.
        bool known = key == "boots" || key == "screen_shoot" || key == "background";
        if (!known)
            rd.fail("texture." + key, "unknown key");
        else if (!value.is_object() || !value.empty())
            rd.fail("texture." + key, "must start empty");
    }
}

} // namespace

// Gives either a full catalogue or an error, never both. All sections are read into a local
// catalogue that is handed over only if no error was recorded, so a caller cannot get a half-read
// one.
Parsed parse(std::string_view text) {
    Parsed out;
    std::string why;
    auto doc = engine::decodeJson(text, &why);
    if (!doc) return {std::nullopt, "not JSON: " + why};
    if (!doc->is_object()) return {std::nullopt, "not a table of sections"};
    Reader rd;
    Catalogue c;
    // Unknown sections are looked for first, so a misspelt section name is reported itself rather
    // than as the missing section it leads to. The comment key is accepted and its value is not
    // read.
    for (const auto& [key, value] : doc->items()) {
        static const char* kKeys[] = {"comment", "items", "boots",      "obstructions",
                                      "maps",    "fan",   "typeAnimal", "texture"};
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            rd.fail(key, "unknown section");
    }
    // The generic lambda binds this reader to its member function and passes on the key, value and
    // place that record() supplies.
    rd.section(*doc, "items", c.items, [&](ItemRecord& r, auto&... a) { return rd.item(r, a...); });
    rd.section(*doc, "boots", c.boots, [&](BootRecord& r, auto&... a) { return rd.boot(r, a...); });
    rd.section(*doc, "obstructions", c.obstructions,
               [&](ObstructionRecord& r, auto&... a) { return rd.obstruction(r, a...); });
    rd.section(*doc, "fan", c.fan, Reader::none);
    if (auto maps = doc->find("maps"); maps == doc->end() || !maps->is_object()) {
        rd.fail("maps", "missing section");
    } else {
        for (const auto& [key, level] : maps->items()) {
            auto n = levelNumber(key);
            if (!n) {
                rd.fail("maps." + key, "not a level number");
                break;
            }
            // section() looks a section up by name inside an object, so the level's table is
            // wrapped in one. With the prefix, a bad picture of a piece called rock in level 3 is
            // reported at maps.3.rock.img.
            json one = {{"pieces", level}};
            rd.section(one, "pieces", c.maps[*n], Reader::none, "maps." + key);
        }
    }
    if (auto kinds = doc->find("typeAnimal"); kinds == doc->end() || !kinds->is_object()) {
        rd.fail("typeAnimal", "missing section");
    } else {
        // Kinds start at 1, so the 0 that the lookup typeAnimal() gives for an unknown name can
        // never be a real kind.
        for (const auto& [key, value] : kinds->items())
            if (auto n = rd.whole(value, "typeAnimal." + key, 1)) c.typeAnimal.emplace(key, *n);
    }
    readTexture(rd, *doc);
    if (!rd.ok()) return {std::nullopt, rd.error};
    out.catalogue = std::move(c);
    return out;
}

} // namespace DataObjects
