// The table utilities that write records as text: the console print and the text form.
#include "libraries/libTable/libTable.h"

#include <cstdio>

#include "engine/core/log.h"
#include "libraries/libTable/entries.h"

namespace libTable {

using detail::forEachEntry;
using detail::valueText;

namespace {

// A record's own text: which record it is, so that the same record printed twice reads the same.
std::string identityText(const json& record) {
    char buffer[48];
    // The text is the address of this very JSON value, so a copy with equal contents prints
    // differently. snprintf cuts the text to the buffer if it should not fit.
    std::snprintf(buffer, sizeof buffer, "table: %p", static_cast<const void*>(&record));
    return buffer;
}

void printEntries(const json& record, int level) {
    const std::string indent(3 * level, ' ');
    // Each entry is logged before its children, so the lines come out parent first; always
    // returning true keeps the walk going to the last entry.
    forEachEntry(record, [&](const json& key, const json& value) {
        std::string line = indent;
        line += '[';
        line += valueText(key);
        line += ']';
        if (!isRecord(value)) {
            line += " = ";
            line += valueText(value);
            engine::log(line);
        } else if (key == "parent") {
            line += " = ";
            line += identityText(value);
            engine::log(line);
        } else {
            line += " -> ";
            line += identityText(value);
            engine::log(line);
            printEntries(value, level + 1);
        }
        return true;
    });
}

void appendScalar(std::string& out, const json& value) {
    // The quotes keep the text "5" apart from the number 5.
    if (value.is_string()) {
        out += '"';
        out += value.get_ref<const std::string&>();
        out += '"';
    } else if (value.is_null()) {
        out += "null";
    } else {
        out += valueText(value);
    }
}

void newLine(std::string& out, int tabs) {
    out += '\n';
    // The count is clamped because append takes an unsigned size, and a negative int would turn
    // into a huge one.
    out.append(tabs > 0 ? tabs : 0, '\t');
}

// Declared ahead because writeValue and writeRecord call each other.
void writeRecord(std::string& out, const json& record, int level, std::optional<int> depth);

void writeValue(std::string& out, const json& value, int level, std::optional<int> depth) {
    if (isRecord(value))
        writeRecord(out, value, level, depth);
    else
        appendScalar(out, value);
}

void writeRecord(std::string& out, const json& record, int level, std::optional<int> depth) {
    // Handled first so that an empty object does not get a line break between its braces; an empty
    // list reads the same.
    if (record.empty()) {
        out += "{}";
        return;
    }
    // The outermost record has level 1, so depth 1 breaks only that one into lines and depth 0
    // puts nested objects on one line too. Without a depth nothing is inline.
    const bool inline_ = depth && level > *depth;
    out += '{';
    bool first = true;
    if (record.is_array()) {
        // Record elements of a list start on lines of their own, however deep the list is.
        for (const json& element : record) {
            if (!isRecord(element)) {
                if (!first) out += ", ";
                appendScalar(out, element);
            } else {
                if (!first) out += ',';
                newLine(out, level);
                writeRecord(out, element, level + 1, depth);
            }
            first = false;
        }
        // A last "}" means the last element was a record, since even the text "}" ends in its
        // closing quote. So [1,2] becomes "{1, 2}", while [[1]] puts "{1}" on a line of its own
        // and the closing brace on the next.
        if (out.back() == '}') newLine(out, level - 1);
        out += '}';
        return;
    }
    // The flag is cleared in the loop header, after the body has used it, so only the first entry
    // goes without a comma.
    for (auto it = record.begin(); it != record.end(); ++it, first = false) {
        if (!first) out += ',';
        // With depth 0, {"a":1,"b":{"c":2}} becomes "{a = 1, b = {c = 2}}". In the other two
        // branches each entry gets its own line, and only keys of records are put in brackets and
        // quotes.
        if (inline_) {
            if (!first) out += ' ';
            out += it.key();
            out += " = ";
        } else if (isRecord(it.value())) {
            newLine(out, level);
            out += "[\"";
            out += it.key();
            out += "\"] = ";
        } else {
            newLine(out, level);
            out += it.key();
            out += " = ";
        }
        writeValue(out, it.value(), level + 1, depth);
    }
    // One tab fewer than the entries, which lines the brace up with the line that opened the
    // record.
    if (!inline_) newLine(out, level - 1);
    out += '}';
}

} // namespace

void print(const json& record) {
    if (!isRecord(record)) return;
    engine::log("");
    engine::log(identityText(record));
    // Starting at level 1 indents the first entries by three spaces under the record's own line.
    printEntries(record, 1);
    engine::log("");
}

std::string convertTableToString(const json& record, std::optional<int> depth) {
    std::string out;
    if (isRecord(record)) writeRecord(out, record, 1, depth);
    return out;
}

} // namespace libTable
