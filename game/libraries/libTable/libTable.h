#pragma once
// Operations on lists and records, for the JSON values the game reads from its data (layouts,
// catalogues, fixture lists). A list is a JSON array, a record a JSON object or array; positions
// count from 1 as they do in the game's data. Every operation gives a new value and leaves its
// arguments as they were; a wrong kind of argument gives the empty result, never an error.
//
// Two equalities are used, as each operation says: plain equality (equal numbers, texts, truth
// values; a record never equals another value, since each is its own) and JSON equality (the two
// values are the same JSON).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

// Declarations only: the JSON library in full costs seconds in every file that includes it. A
// caller that builds or reads values includes <nlohmann/json.hpp> itself.
#include <nlohmann/json_fwd.hpp>

namespace libTable {

using json = nlohmann::json;

// An object or an array.
bool isRecord(const json& value);
// Plain equality (see above).
bool plainEqual(const json& a, const json& b);

// A deep copy of a record; null for anything else.
json copy(const json& value);
// True when some entry is plainly equal to the value.
bool checkExistElement(const json& record, const json& value);
// The same on a typed container (a std::vector of names, of numbers, ...).
template <class Range, class T>
requires(!std::is_same_v<Range, json>) bool checkExistElement(const Range& range, const T& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}
// The number of entries under any keys; 0 for anything that is not a record.
std::size_t countElement(const json& record);
std::size_t len(const json& record);

// The elements of a list in a random order drawn from the game's generator.
json random(const json& list, std::mt19937& generator);
// A record mapping each value to its key (a position for a list). Values that cannot be keys
// (records, null) are left out; where a value occurs twice the key visited last wins.
json invert(const json& record);
// The values, in visiting order, as a list.
json toNumeric(const json& record);
// The position (from 1) of the value in toNumeric of the record, plain equality.
std::optional<std::size_t> getIndex(const json& record, const json& value);
// The first key (a text, or a position for a list) whose value is plainly equal to the value.
std::optional<json> getKey(const json& record, const json& value);
// The entries of all records; a key present in several takes the last value. Anything that is not
// a record is skipped. All lists give a list (merged by position); otherwise a list's positions
// become the keys "1", "2", ...
json merge(const std::vector<json>& records);

namespace detail {
// A JSON value kept out of line, so that the records below need only the JSON declarations. Copies
// are deep, as a JSON value's own are.
class HeldJson {
  public:
    explicit HeldJson(json value);
    HeldJson(const HeldJson& other);
    HeldJson(HeldJson&& other) noexcept;
    HeldJson& operator=(const HeldJson& other);
    HeldJson& operator=(HeldJson&& other) noexcept;
    ~HeldJson();
    json& operator*() { return *value_; }
    const json& operator*() const { return *value_; }

  private:
    std::unique_ptr<json> value_;
};
} // namespace detail

// A record that keeps its set of keys: existing keys take new values, new keys are refused.
class ReadOnlyRecord {
  public:
    explicit ReadOnlyRecord(json record);
    const json& get() const { return *record_; }
    // The error text when the key is new, nothing when the value was stored.
    std::optional<std::string> set(const std::string& key, json value);

  private:
    detail::HeldJson record_;
};
ReadOnlyRecord readOnly(json record);

// A record in which every key that was never set reads as the default value.
class DefaultRecord {
  public:
    explicit DefaultRecord(json defaultValue);
    const json& get(const std::string& key) const;
    void set(const std::string& key, json value);
    const json& entries() const { return *entries_; }

  private:
    detail::HeldJson default_, entries_;
};
DefaultRecord setDefault(json value);

// Prints the record to the console, one entry a line, nested records indented.
void print(const json& record);

// The elements from position i to j (from 1), clamped to the list.
json sub(const json& list, std::optional<long> i = std::nullopt, std::optional<long> j = std::nullopt);
// Groups of as many elements as there are names, each group a record under those names; a short
// last group is dropped.
json listToNamed(const json& list, const std::vector<std::string>& names);
// Each record's values under the names, in order, in one list; missing values add nothing.
json namedToList(const json& list, const std::vector<std::string>& names);
// The number of entries JSON-equal to the value.
std::size_t countItem(const json& record, const json& value);
// The first key whose value has a field "id" plainly equal to id.
std::optional<json> getPosElementTableById(const json& record, const json& id);
// The elements in order, each kept only when no element kept before is JSON-equal to it.
json unique(const json& list);
// Every combination of k elements, in the order of their positions; k <= 0 gives one empty
// combination, k beyond the length none.
json combo(const json& list, long k);
// The record written as text, records deeper than `depth` on one line.
std::string convertTableToString(const json& record, std::optional<int> depth = std::nullopt);
// Values of a that are plainly equal to some value of b, in order, each once.
json intersect(const json& a, const json& b);
// Values of a that equal no value of b (plain equality); repeats stay.
json difference(const json& a, const json& b);
// toNumeric of a, then each value of b not JSON-equal to one already taken.
json union_(const json& a, const json& b);

} // namespace libTable
