#pragma once
// The two text tables (English "en", Vietnamese "vi") and the lookup by key in the language of the
// setting `language`. Built once when the module loads, after `global` (one text is made from a
// character's name).
#include <map>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace language {

using Table = std::map<std::string, std::string>;

// Builds both tables; the start-up runs it first among the game modules.
void load();
bool loaded();
// The table of a language code, or null.
const Table* table(const std::string& code);

// The text of the key in the current language with "{1}", "{2}", ... filled from the values (an
// absent or false value leaves its placeholder), or "" for a key the table lacks or an unknown
// language. Dotted keys walk nested entries; once a text is reached the rest of the key is ignored.
std::string get(const std::string& key, const std::vector<engine::Value>& values = {});

} // namespace language
