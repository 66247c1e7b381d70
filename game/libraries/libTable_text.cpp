// The table utilities that write records as text: the console print and the text form.
#include <cstdio>

#include "engine/core/log.h"
#include "libraries/libTable.h"
#include "libraries/libTable_internal.h"

namespace libTable {

using detail::forEachEntry;
using detail::valueText;

namespace {

// A record's own text: which record it is, so that the same record printed twice reads the same.
std::string identityText(const json& record) {
    char buffer[48];
    // Takes the address of the referenced value itself, so the parameter has to stay a reference;
    // a by-value copy would print a different address on each call.
    std::snprintf(buffer, sizeof buffer, "table: %p", static_cast<const void*>(&record));
    return buffer;
}

void printEntries(const json& record, int level) {
    std::string indent(3 * level, ' ');
    forEachEntry(record, [&](const json& key, const json& value) {
        // The indent and the bracketed key are common to the three branches, which differ only in
        // what follows them.
        std::string head = indent + "[" + valueText(key) + "]";
        if (!isRecord(value)) {
            engine::log(head + " = " + valueText(value));
        } else if (key == "parent") {
            engine::log(head + " = " + identityText(value));
        } else {
            engine::log(head + " -> " + identityText(value));
            printEntries(value, level + 1);
        }
        return true;
    });
}

std::string scalarText(const json& value) {
    if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
    if (value.is_null()) return "null";
    return valueText(value);
}

std::string tabs(int n) {
    // A negative n converted to the string's unsigned length would ask for an impossible size,
    // hence the floor at zero.
    return std::string(n > 0 ? n : 0, '\t');
}

std::string writeRecord(const json& record, int level, std::optional<int> depth) {
    if (record.empty()) return "{}";
    // Levels count from 1 at the outside and grow by one per nesting, so with depth 1 the second
    // level is the first to be inline.
    bool inline_ = depth && level > *depth;
    std::string out = "{";
    bool first = true;
    if (record.is_array()) {
        for (const json& element : record) {
            if (!isRecord(element)) {
                if (!first) out += ", ";
                out += scalarText(element);
            } else {
                if (!first) out += ",";
                // The nested call returns its finished text, which is copied into this one, so
                // deep text is copied again at every level above it.
                out += "\n" + tabs(level) + writeRecord(element, level + 1, depth);
            }
            first = false;
        }
        // Tells whether the last element was a record: scalar texts end in a quote, a digit or a
        // letter. Only then does the closing brace need a line of its own.
        if (out.back() == '}')
            out += "\n" + tabs(level - 1) + "}";
        else
            out += "}";
        return out;
    }
    for (auto it = record.begin(); it != record.end(); ++it, first = false) {
        if (!first) out += ",";
        const json& value = it.value();
        if (inline_) {
            if (!first) out += " ";
            // At depth 1, {"a":{"b":1,"c":2}} has its inner record written here as "{b = 1, c =
            // 2}", while "a" itself goes through the next branch onto its own line.
            out += it.key() + " = " +
                   (isRecord(value) ? writeRecord(value, level + 1, depth) : scalarText(value));
        } else if (isRecord(value)) {
            out += "\n" + tabs(level) + "[\"" + it.key() + "\"] = " + writeRecord(value, level + 1, depth);
        } else {
            out += "\n" + tabs(level) + it.key() + " = " + scalarText(value);
        }
    }
    // The conditional binds more loosely than +, so the line break and tabs belong to the second
    // choice alone and an inline record closes directly with "}".
    out += inline_ ? "}" : "\n" + tabs(level - 1) + "}";
    return out;
}

} // namespace

void print(const json& record) {
    if (!isRecord(record)) return;
    engine::log("");
    engine::log(identityText(record));
    printEntries(record, 1);
    engine::log("");
}

std::string convertTableToString(const json& record, std::optional<int> depth) {
    // A value that is no record gives an empty text, which differs from the "{}" of an empty
    // record.
    return isRecord(record) ? writeRecord(record, 1, depth) : "";
}

} // namespace libTable
