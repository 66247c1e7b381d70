#pragma once
// The on-screen keyboard's pages and the arithmetic of their keys: which key types what and shows
// which label, where each key's cell and face lie for a screen size, and how the controller's
// highlight moves between keys. The keyboard widget draws and drives these.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace libKeyboard {

struct KeyTypes {
    int INPUT = 0, CONTROL = 1, MODIFIER = 2, SPECIAL = 3;
};
inline constexpr KeyTypes keytype{};

struct KeyActions {
    int ALPHAS = 1, SYMBOLS = 2, SHIFT = 3, BACKSPACE = 4, ENTER = 5, SYMBOL_PAGE_2 = 6, LANGUAGE = 7,
        ICONS = 8, CLEAR = 9;
};
inline constexpr KeyActions keyaction{};

// One key of a page. A key with an action is an action key; else one with a sign is a tone key;
// else it is a character key, typing `input` or, without one, its label.
struct Key {
    std::string label;                         // used when `labels` is empty
    std::map<std::string, std::string> labels; // by language code ("en", "vi_te", "vi")
    int intent = keytype.INPUT;                // classifies the key; nothing depends on it
    double wp = 10;                            // width, percent of the keyboard's width
    std::optional<int> action;
    std::optional<int> sign; // a tone number, 2 to 6
    std::optional<std::string> input;
    // true: drawn and typed as written; false: always drawn in capitals; absent: follows the shift.
    std::optional<bool> drawLowerCase;
    std::optional<std::string> size; // "small", "medium", "large"
};
using KeyRow = std::vector<Key>;
using Page = std::vector<KeyRow>;

// The pages by name: "alpha1", "alpha2", "alpha3", "symbol1", "symbol2", "icons", "number", "currency".
const std::map<std::string, Page>& keyboards();
// The page of that name, or nothing.
const Page* keyboardPage(std::string_view name);

// The alphabet page of a language: "alpha1" for "en", "alpha2" for "vi_te", "alpha3" for "vi".
std::string alphabetPage(std::string_view language);
// The language after this one in the cycle "en", "vi_te", "vi".
std::string nextLanguage(std::string_view language);

// The label the page gives the key in that language.
std::string labelOf(const Key& key, std::string_view language);
// What the key shows for the shift state, and whether one size step smaller.
struct DrawnLabel {
    std::string text;
    bool smaller = false;
};
DrawnLabel drawnLabel(const Key& key, std::string_view language, bool shifted);
// The text a character key types for the shift state.
std::string typedText(const Key& key, std::string_view language, bool shifted);

// The keyboard's height on a content area H high: H - (3 * floor(H / 5.5) - 2 * padding).
double boardHeight(double contentHeight, double padding = 2);

// A key's cell (centre and size) and face, in content coordinates with the keyboard shown.
struct KeyCell {
    double x = 0, y = 0, width = 0, height = 0;
    double faceWidth = 0, faceHeight = 0;
};
using PageCells = std::vector<std::vector<KeyCell>>;
// Rows share the key area equally; each row is centred across the content width.
PageCells layoutPage(const Page& page, double contentWidth, double contentHeight, double padding = 2);

// The controller's highlight: the current row (from 1) and the highlighted key in it (from 1).
struct Highlight {
    int row = 1;
    std::optional<int> key;
};
// One key left (-1) or right (+1), running on into the neighbouring rows and stopping at the ends.
void stepSideways(const PageCells& cells, Highlight& highlight, int direction);
// One row up (-1) or down (+1), to the key whose centre is nearest across (the rightmost on a tie).
void stepRow(const PageCells& cells, Highlight& highlight, int direction);

} // namespace libKeyboard
