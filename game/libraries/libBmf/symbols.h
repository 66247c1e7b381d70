#pragma once
// Emoticons: text codes such as ":)" that a text in a font with the emoticon flag shows as pictures.
#include <string>
#include <string_view>
#include <vector>

namespace libBmf {

struct SymbolChat {
    std::string symbol; // the placeholder character U+0E00 + row
    std::string value;  // the code a player types
    std::string code;   // the glyph key of the placeholder
};
// The 27 rows, in row order.
std::vector<SymbolChat> getArraySymbolChat();
// Replaces every emoticon code by its placeholder, longer codes first.
std::string convertSymbolChat(std::string_view text);
// Whether a glyph key is the key of an emoticon placeholder.
bool isSymbolChatKey(std::string_view key);

} // namespace libBmf
