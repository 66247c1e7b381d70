/*
 * Reads the story texts from JSON into one table per language and answers lookups in it. data()
 * loads the file on first use through parseStory, which puts the two bird names into each line,
 * and keeps the result in a runtime service. entry() picks one block out of that table, and line()
 * picks one text from a block's list.
 */
#include "scripts/class/chapter_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace chapter_data {
namespace {

using nlohmann::json;

// The search resumes after the inserted text, so a name that contains the marker itself is not
// expanded again. from must not be empty: an empty marker matches at every position and the loop
// would not end.
void replaceAll(std::string& s, std::string_view from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::vector<std::string> readLines(const json& entry, const char* key, const std::string& male,
                                   const std::string& female) {
    std::vector<std::string> out;
    if (!entry.is_object()) return out;
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_array()) return out;
    for (const auto& l : *it) {
        std::string s = l.is_string() ? l.get<std::string>() : std::string();
        replaceAll(s, "{birdmale}", male);
        replaceAll(s, "{birdfemale}", female);
        out.push_back(std::move(s));
    }
    return out;
}

StoryLines readEntry(const json& lang, const std::string& key, const std::string& male,
                     const std::string& female) {
    StoryLines lines;
    auto it = lang.find(key);
    if (it == lang.end()) return lines;
    lines.intro = readLines(*it, "intro", male, female);
    lines.outro = readLines(*it, "outro", male, female);
    return lines;
}

// An unset table means not read yet; an empty one means read, with nothing found.
struct StoryService : engine::Service {
    explicit StoryService(engine::Runtime&) {}
    std::optional<StoryTable> table;
};

} // namespace

std::optional<StoryTable> parseStory(std::string_view text, const std::string& birdmale,
                                     const std::string& birdfemale, std::string* error) {
    auto doc = engine::decodeJson(text, error);
    if (!doc) return std::nullopt;
    if (!doc->is_object()) {
        if (error) *error = "the story table is one JSON object";
        return std::nullopt;
    }
    StoryTable table;
    for (const auto& [code, lang] : doc->items()) {
        if (!lang.is_object()) continue;
        StoryLanguage& l = table[code];
        l.preamble = readEntry(lang, "preamble", birdmale, birdfemale);
        l.theend = readEntry(lang, "theend", birdmale, birdfemale);
        // The array has 11 slots so that chapter n sits at index n; slot 0 stays empty.
        for (int n = 1; n <= 10; ++n)
            l.chapter[size_t(n)] = readEntry(lang, std::to_string(n), birdmale, birdfemale);
    }
    return table;
}

const StoryTable& data() {
    auto& svc = rt().service<StoryService>();
    if (svc.table) return *svc.table;
    const auto& names = game::global().nameCharacters;
    auto text =
        rt().service<engine::Files>().readText("scripts/chapter_data/data.json", engine::Folder::Resource);
    // This reason stands when no text came back, because parseStory is then not called.
    std::string error = "the file is missing";
    if (text) svc.table = parseStory(*text, names.birdmale, names.birdfemale, &error);
    if (!svc.table) {
        engine::log("story table scripts.chapter_data.data cannot be read: " + error.substr(0, 200));
        // Storing an empty table makes the failure final for the run: later calls return at the
        // top without reading or logging again.
        svc.table.emplace();
    }
    return *svc.table;
}

StoryLines entry(const std::string& language, const std::string& key) {
    const auto& table = data();
    auto it = table.find(language);
    if (it == table.end()) return {};
    if (key == "preamble") return it->second.preamble;
    if (key == "theend") return it->second.theend;
    // Keys are compared as exact text, so "3" finds chapter 3 but "03" finds nothing.
    for (int n = 1; n <= 10; ++n)
        if (key == std::to_string(n)) return it->second.chapter[size_t(n)];
    return {};
}

std::optional<std::string> line(const std::vector<std::string>& lines, int i) {
    // The test for i < 1 comes first, so a negative i is never cast to a huge size_t. With three
    // lines, i = 3 gives lines[2], while 0 and 4 give nothing.
    if (i < 1 || size_t(i) > lines.size()) return std::nullopt;
    return lines[size_t(i) - 1];
}

} // namespace chapter_data
