#pragma once
// JSON as it comes from outside the program: save files, data files, the config file, server
// replies. Every such text is read through decodeJson, which takes nesting deeper than
// kJsonMaxDepth for a malformed text. Printing, comparing and walking a decoded value all recurse,
// so the bound is what keeps a file or a reply from taking the game down; the deepest file we write
// ourselves nests four levels. nlohmann::json is only forward-declared here: include
// <nlohmann/json.hpp> in the .cpp that uses the values.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

inline constexpr int kJsonMaxDepth = 64;

// JSON text -> value; nullopt (and, when asked, the reason) for anything that is not one JSON value
// or nests arrays and objects deeper than kJsonMaxDepth. Never throws.
std::optional<nlohmann::json> decodeJson(std::string_view text, std::string* error = nullptr);
// Value -> compact JSON text (indent >= 0 pretty-prints). Invalid UTF-8 in strings is replaced, never thrown.
std::string encodeJson(const nlohmann::json& value, int indent = -1);

} // namespace engine
