#pragma once
// The story text table, the module "scripts.chapter_data.data" ("scripts/chapter_data/data.json"):
// every line the story scenes show, in Vietnamese ("vi") and English ("en").
//
// The file is one JSON object {"vi": language, "en": language}; a language is an object with
//   "preamble": {"intro": [line, ...]}          the story opening
//   "1" ... "10": {"intro": [...], "outro": [...]}  the chapters
//   "theend": {"intro": [...]}                  the end scene
// A line is a text; "{birdmale}" and "{birdfemale}" in it stand for the hero's and the mate's
// display names, joined in when the table is read. Other keys are ignored; a line that is not a text
// reads as an empty line (it keeps the place of the lines after it).
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chapter_data {

struct StoryLines {
    std::vector<std::string> intro, outro;
};

struct StoryLanguage {
    StoryLines preamble, theend;
    std::array<StoryLines, 11> chapter; // [1] .. [10]
};

using StoryTable = std::map<std::string, StoryLanguage>;

// Reads the table from its text, joining in the two names; nothing (and why) for a text that is
// not one JSON object.
std::optional<StoryTable> parseStory(std::string_view text, const std::string& birdmale,
                                     const std::string& birdfemale, std::string* error = nullptr);

// The table of this run: read the first time it is asked for, with the names of `nameCharacters`,
// then shared. Empty (said once) when the file is missing or does not parse.
const StoryTable& data();

// Entry N (1..10), "preamble" or "theend" of a language; empty lists when there is none.
StoryLines entry(const std::string& language, const std::string& key);

// Line i (from 1) of a list, or nothing.
std::optional<std::string> line(const std::vector<std::string>& lines, int i);

} // namespace chapter_data
