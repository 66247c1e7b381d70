// Emoticons: a text code such as ":)" becomes a placeholder character (U+0E01 .. U+0E1B) that a font
// with the emoticon flag draws as a picture.
#include <array>

#include "libraries/libBmf/symbols.h"
#include "libraries/utf8/utf8.h"

namespace libBmf {

namespace {

constexpr int kRows = 27;

// The code a player types, by row (row 1 first).
constexpr std::array<const char*, kRows> kRowValues = {
    ":)", ":(",  ";)",  ":D",   ";;)", ">:D<", ":-/", ":X", ":\">", ":P",  ":-*",  "=((", ":-O", "X(",
    ":>", "B-)", ":-S", "#:-S", ">:)", ":((",  ":))", ":|", "/:)",  "=))", "O:-)", ":-B", "=;"};

// The replacement order: longer codes before the shorter ones they contain; a second spelling
// (lower case) is replaced right after the first.
struct Step {
    const char* code;
    int row;
};
constexpr Step kOrder[] = {
    {">:D<", 6}, {">:d<", 6}, {"#:-S", 18}, {"#:-s", 18}, {"O:-)", 25}, {"o:-)", 25}, {":))", 21},
    {"/:)", 23}, {":((", 20}, {";;)", 5},   {":-/", 7},   {":\">", 9},  {":-*", 11},  {"=((", 12},
    {":-O", 13}, {":-o", 13}, {"B-)", 16},  {"b-)", 16},  {":-S", 17},  {":-s", 17},  {">:)", 19},
    {"=))", 24}, {":-B", 26}, {":-b", 26},  {":)", 1},    {":(", 2},    {";)", 3},    {":D", 4},
    {":d", 4},   {":X", 8},   {":x", 8},    {":P", 10},   {":p", 10},   {"X(", 14},   {"x(", 14},
    {":>", 15},  {":|", 22},  {"=;", 27},
};

std::string placeholder(int row) {
    return utf8::encode(static_cast<char32_t>(0x0E00 + row));
}

void replaceAll(std::string& text, std::string_view code, const std::string& with) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, from)) {
        out.append(text, from, at - from);
        out += with;
        from = at + code.size();
    }
    if (from == 0) return;
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

} // namespace

std::vector<SymbolChat> getArraySymbolChat() {
    std::vector<SymbolChat> rows;
    rows.reserve(kRows);
    for (int row = 1; row <= kRows; ++row)
        rows.push_back({placeholder(row), kRowValues[row - 1], "224184" + std::to_string(128 + row)});
    return rows;
}

std::string convertSymbolChat(std::string_view text) {
    std::string out(text);
    for (const Step& s : kOrder)
        replaceAll(out, s.code, placeholder(s.row));
    return out;
}

bool isSymbolChatKey(std::string_view key) {
    if (key.size() != 9 || key.substr(0, 6) != "224184") return false;
    int last = 0;
    for (char c : key.substr(6)) {
        if (c < '0' || c > '9') return false;
        last = last * 10 + (c - '0');
    }
    return last >= 129 && last < 129 + kRows;
}

} // namespace libBmf
