#pragma once
// Shared by the table utilities' files: visiting a record's entries with their keys.
#include <nlohmann/json.hpp>

#include "libraries/libTable/libTable.h"

namespace libTable::detail {

// Calls f(key, value) for every entry in visiting order: a list's keys are its positions (from 1),
// an object's keys its texts. Returning false from f stops the visit.
template <class F> void forEachEntry(const json& record, F&& f) {
    if (record.is_array()) {
        for (std::size_t i = 0; i < record.size(); ++i)
            if (!f(json(i + 1), record[i])) return;
    } else if (record.is_object()) {
        for (auto it = record.begin(); it != record.end(); ++it)
            if (!f(json(it.key()), it.value())) return;
    }
}

// A value's text as the game prints it: texts as they are, numbers as libString writes them.
std::string valueText(const json& value);

} // namespace libTable::detail
