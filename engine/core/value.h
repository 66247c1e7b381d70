#pragma once
// A small dynamic value and record, for the loosely shaped data the game passes around
// (scene parameters, extra event fields, per-object fields) without pulling JSON into every header.
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using Value = std::variant<std::monostate, bool, double, std::string>;

class Record {
  public:
    Record() = default;
    Record(std::initializer_list<std::pair<const std::string, Value>> init) : fields_(init) {}

    bool has(const std::string& key) const { return fields_.count(key) != 0; }
    void set(const std::string& key, Value v) { fields_[key] = std::move(v); }
    void erase(const std::string& key) { fields_.erase(key); }
    const Value* find(const std::string& key) const {
        auto it = fields_.find(key);
        return it == fields_.end() ? nullptr : &it->second;
    }
    // Typed reads: a missing key or a value of another type gives the fallback.
    bool getBool(const std::string& key, bool fallback = false) const;
    double getNumber(const std::string& key, double fallback = 0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    std::optional<std::string> optString(const std::string& key) const;
    std::optional<double> optNumber(const std::string& key) const;

    const std::map<std::string, Value>& fields() const { return fields_; }
    bool empty() const { return fields_.empty(); }
    bool operator==(const Record&) const = default;

  private:
    std::map<std::string, Value> fields_;
};

} // namespace engine
