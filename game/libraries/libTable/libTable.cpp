/*
 * Searches, combines and reshapes JSON lists and records, mostly by walking a source with
 * forEachEntry and filling a fresh result. The callback's return value steers the walk: searches
 * stop at the first hit, while the collecting operations run to the end. checkExistElement rests
 * on getKey, and intersect and difference rest on checkExistElement, so plainEqual decides what
 * they match; unique, countItem and union_ use JSON equality instead. The free functions share no
 * state, though random advances the caller's generator. ReadOnlyRecord and DefaultRecord do keep
 * state, each owning its JSON through HeldJson.
 */
#include "libraries/libTable/libTable.h"

#include <nlohmann/json.hpp>

#include "libraries/libString/libString.h"
#include "libraries/libTable/entries.h"

namespace libTable {

using detail::forEachEntry;

namespace {

json emptyList() {
    return json::array();
}

} // namespace

std::string detail::valueText(const json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Integers pass through double as well, so a whole number beyond 2^53 may lose its last digits
    // here.
    if (value.is_number()) return libString::numberText(value.get<double>());
    return value.dump();
}

bool isRecord(const json& value) {
    return value.is_object() || value.is_array();
}

bool plainEqual(const json& a, const json& b) {
    // The record tests are needed because JSON's own == compares contents. With them [1] is not
    // plainly equal even to itself, while 1 and 1.0 are equal.
    return !isRecord(a) && !isRecord(b) && a == b;
}

json copy(const json& value) {
    return isRecord(value) ? value : json();
}

bool checkExistElement(const json& record, const json& value) {
    return getKey(record, value).has_value();
}

std::size_t countElement(const json& record) {
    return isRecord(record) ? record.size() : 0;
}

std::size_t len(const json& record) {
    return countElement(record);
}

json random(const json& list, std::mt19937& generator) {
    if (!list.is_array()) return emptyList();
    json pool = list, out = emptyList();
    // Each round picks one of the elements still in the pool, moves it out and erases the emptied
    // slot, so nothing is drawn twice. The last element needs no pick: a list of four takes three
    // picks.
    while (pool.size() > 1) {
        std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
        std::size_t at = pick(generator);
        out.push_back(std::move(pool[at]));
        pool.erase(at);
    }
    if (!pool.empty()) out.push_back(std::move(pool[0]));
    return out;
}

json invert(const json& record) {
    json out = json::object();
    forEachEntry(record, [&](const json& key, const json& value) {
        // Keys are texts, so the number 1 and the text "1" land on the same entry. ["a","b","a"]
        // gives "a" the position 3 and "b" the position 2.
        if (!isRecord(value) && !value.is_null()) out[detail::valueText(value)] = key;
        return true;
    });
    return out;
}

json toNumeric(const json& record) {
    json out = emptyList();
    forEachEntry(record, [&](const json&, const json& value) {
        out.push_back(value);
        return true;
    });
    return out;
}

std::optional<std::size_t> getIndex(const json& record, const json& value) {
    std::optional<std::size_t> found;
    std::size_t position = 0;
    forEachEntry(record, [&](const json&, const json& entry) {
        // Counted by hand because an object's keys are texts; the number is the place in visiting
        // order, where getKey gives the key itself.
        ++position;
        if (plainEqual(entry, value)) found = position;
        return !found;
    });
    return found;
}

std::optional<json> getKey(const json& record, const json& value) {
    std::optional<json> found;
    forEachEntry(record, [&](const json& key, const json& entry) {
        if (plainEqual(entry, value)) found = key;
        return !found;
    });
    return found;
}

json merge(const std::vector<json>& records) {
    bool allLists = true;
    // A value that is no record leaves the flag alone, so a stray null among lists does not turn
    // the result into an object.
    for (const json& r : records)
        allLists = allLists && (r.is_array() || !isRecord(r));
    json out = allLists ? emptyList() : json::object();
    for (const json& r : records) {
        forEachEntry(r, [&](const json& key, const json& value) {
            if (allLists) {
                // Positions count from 1, array indexes from 0. Since each list is visited in
                // order, an index not yet in the result is exactly its size, and push_back puts
                // the value in the right place: [1,2,3] merged with [9] gives [9,2,3].
                std::size_t at = key.get<std::size_t>() - 1;
                if (at < out.size())
                    out[at] = value;
                else
                    out.push_back(value);
            } else {
                out[detail::valueText(key)] = value;
            }
            return true;
        });
    }
    return out;
}

detail::HeldJson::HeldJson(json value) : value_(std::make_unique<json>(std::move(value))) {}
// The source must still hold a value: moving from a holder leaves its pointer null, after which it
// can only be destroyed or move-assigned.
detail::HeldJson::HeldJson(const HeldJson& other) : value_(std::make_unique<json>(*other.value_)) {}
detail::HeldJson::HeldJson(HeldJson&& other) noexcept = default;
// Writes into the JSON value already allocated, so both sides must hold one.
detail::HeldJson& detail::HeldJson::operator=(const HeldJson& other) {
    *value_ = *other.value_;
    return *this;
}
detail::HeldJson& detail::HeldJson::operator=(HeldJson&& other) noexcept = default;
// Defined here because destroying the unique_ptr needs the complete JSON type, which the header
// only declares.
detail::HeldJson::~HeldJson() = default;

ReadOnlyRecord::ReadOnlyRecord(json record) : record_(std::move(record)) {}

std::optional<std::string> ReadOnlyRecord::set(const std::string& key, json value) {
    json& record = *record_;
    // The key is tested before operator[], which would insert a new key in an object. A list
    // refuses every key, since it has no text keys.
    if (!record.is_object() || !record.contains(key)) return "Attempt to modify read-only table";
    record[key] = std::move(value);
    return std::nullopt;
}

ReadOnlyRecord readOnly(json record) {
    return ReadOnlyRecord(std::move(record));
}

DefaultRecord::DefaultRecord(json defaultValue)
    : default_(std::move(defaultValue)), entries_(json::object()) {}

const json& DefaultRecord::get(const std::string& key) const {
    const json& entries = *entries_;
    auto it = entries.find(key);
    // Looking up with find leaves an unknown key out of the entries. The returned reference points
    // into this object and must not outlive it.
    return it == entries.end() ? *default_ : *it;
}

// A null stored here counts as set: get then returns null and not the default.
void DefaultRecord::set(const std::string& key, json value) {
    (*entries_)[key] = std::move(value);
}

DefaultRecord setDefault(json value) {
    return DefaultRecord(std::move(value));
}

json sub(const json& list, std::optional<long> i, std::optional<long> j) {
    json out = emptyList();
    if (!list.is_array()) return out;
    long length = static_cast<long>(list.size());
    // With five elements, i = 2 and j = 9 give positions 2 to 5. An i of zero or less starts at 1,
    // and a j below the start leaves the loop without a round.
    long start = i && *i > 0 ? *i : 1;
    long end = j && *j < length ? *j : length;
    for (long k = start; k <= end; ++k)
        out.push_back(list[k - 1]);
    return out;
}

json listToNamed(const json& list, const std::vector<std::string>& names) {
    json out = emptyList();
    // Without names the step below would be zero and the loop would never end.
    if (!list.is_array() || names.empty()) return out;
    // A group is taken only when it fits whole: five elements under two names give groups at 0 and
    // 2, and 4 + 2 > 5 ends the loop.
    for (std::size_t at = 0; at + names.size() <= list.size(); at += names.size()) {
        json group = json::object();
        for (std::size_t k = 0; k < names.size(); ++k)
            group[names[k]] = list[at + k];
        out.push_back(std::move(group));
    }
    return out;
}

json namedToList(const json& list, const std::vector<std::string>& names) {
    json out = emptyList();
    if (!list.is_array()) return out;
    for (const json& record : list) {
        if (!record.is_object()) continue;
        // A missing name leaves no gap, so listToNamed can undo this only when every record holds
        // every name.
        for (const auto& name : names)
            if (auto it = record.find(name); it != record.end()) out.push_back(*it);
    }
    return out;
}

std::size_t countItem(const json& record, const json& value) {
    std::size_t n = 0;
    forEachEntry(record, [&](const json&, const json& entry) {
        n += entry == value;
        return true;
    });
    return n;
}

std::optional<json> getPosElementTableById(const json& record, const json& id) {
    std::optional<json> found;
    forEachEntry(record, [&](const json& key, const json& entry) {
        // contains comes first because reading a missing key from a constant object is not
        // allowed.
        if (entry.is_object() && entry.contains("id") && plainEqual(entry["id"], id)) found = key;
        return !found;
    });
    return found;
}

json unique(const json& list) {
    json out = emptyList();
    if (!list.is_array()) return out;
    // The search runs over the elements already kept, which preserves the order of first
    // occurrence but makes the cost grow with the square of the length.
    for (const json& element : list)
        if (std::find(out.begin(), out.end(), element) == out.end()) out.push_back(element);
    return out;
}

json combo(const json& list, long k) {
    json out = emptyList();
    if (!list.is_array()) return out;
    long n = static_cast<long>(list.size());
    if (k <= 0) {
        out.push_back(emptyList());
        return out;
    }
    // This check keeps the starting positions 0 to k - 1 inside the list.
    if (k > n) return out;
    std::vector<long> positions(k);
    for (long p = 0; p < k; ++p)
        positions[p] = p;
    while (true) {
        json combination = emptyList();
        for (long p : positions)
            combination.push_back(list[p]);
        out.push_back(std::move(combination));
        long p = k - 1;
        // Finds the rightmost position that can still move; position p may go no higher than n - k
        // + p. For n = 4 and k = 2, [0,3] has its last position at the limit 3, so the first moves
        // to 1 and the one after it restarts at 2, giving [1,2]. At [2,3] both are at their
        // limits, p falls to -1 and the work is done.
        while (p >= 0 && positions[p] == n - k + p)
            --p;
        if (p < 0) return out;
        ++positions[p];
        for (long q = p + 1; q < k; ++q)
            positions[q] = positions[q - 1] + 1;
    }
}

json intersect(const json& a, const json& b) {
    json out = emptyList();
    if (!isRecord(a) || !isRecord(b)) return out;
    forEachEntry(a, [&](const json&, const json& value) {
        // The second test drops repeats. Records never pass the first one, as they are plainly
        // equal to nothing.
        if (checkExistElement(b, value) && !checkExistElement(out, value)) out.push_back(value);
        return true;
    });
    return out;
}

json difference(const json& a, const json& b) {
    json out = emptyList();
    if (!isRecord(a) || !isRecord(b)) return out;
    forEachEntry(a, [&](const json&, const json& value) {
        // For the same reason every record in a is kept, even when b holds one with the same
        // contents.
        if (!checkExistElement(b, value)) out.push_back(value);
        return true;
    });
    return out;
}

json union_(const json& a, const json& b) {
    if (!isRecord(a) || !isRecord(b)) return emptyList();
    json out = toNumeric(a);
    forEachEntry(b, [&](const json&, const json& value) {
        // The search covers a's values and those added from b, so only b's repeats are dropped:
        // [1,1] with [2,2,1] gives [1,1,2].
        if (std::find(out.begin(), out.end(), value) == out.end()) out.push_back(value);
        return true;
    });
    return out;
}

} // namespace libTable
