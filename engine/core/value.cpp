/*
 * Reads a Record's fields by exact type, with no conversion between types. Each read goes through
 * find, which gives null for a missing key; the number and string reads with a fallback build on
 * the optional ones.
 */
#include "engine/core/value.h"

namespace engine {

bool Record::getBool(const std::string& key, bool fallback) const {
    const Value* v = find(key);
    // A stored number 1 is not true here: it gives the fallback.
    if (v && std::holds_alternative<bool>(*v)) return std::get<bool>(*v);
    return fallback;
}

double Record::getNumber(const std::string& key, double fallback) const {
    return optNumber(key).value_or(fallback);
}

std::string Record::getString(const std::string& key, const std::string& fallback) const {
    return optString(key).value_or(fallback);
}

std::optional<std::string> Record::optString(const std::string& key) const {
    const Value* v = find(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::nullopt;
}

std::optional<double> Record::optNumber(const std::string& key) const {
    const Value* v = find(key);
    if (v && std::holds_alternative<double>(*v)) return std::get<double>(*v);
    return std::nullopt;
}

} // namespace engine
