#include "engine/core/json.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Whether arrays and objects nest deeper than limit, counted over the text before any parsing, so a
// hostile text costs one pass and no memory. Brackets inside strings do not count; a text whose
// brackets do not match is left for the parser to refuse.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// "line L, column C" of the byte (counted from 1, as the parser counts it) in the text.
std::string textPosition(std::string_view text, std::size_t byte) {
    std::size_t end = std::min(text.size(), byte > 0 ? byte - 1 : 0);
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < end; ++i)
        if (text[i] == '\n') ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

} // namespace

std::optional<nlohmann::json> decodeJson(std::string_view text, std::string* error) {
    if (nestsDeeperThan(text, kJsonMaxDepth)) {
        if (error) *error = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
        return std::nullopt;
    }
    auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        if (error) {
            // Ask again with exceptions on, only to learn where it broke; caught right here. The
            // parser's own message quotes the text around the fault, which may be a secret (a key in
            // the settings file): only the place is kept.
            *error = "not JSON";
            try {
                auto again = nlohmann::json::parse(text.begin(), text.end());
                (void)again;
            } catch (const nlohmann::json::parse_error& e) {
                *error = "not JSON at " + textPosition(text, e.byte);
            } catch (const nlohmann::json::exception&) {
            }
        }
        return std::nullopt;
    }
    return value;
}

std::string encodeJson(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace engine
