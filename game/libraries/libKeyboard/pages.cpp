/*
 * Builds the fixed set of key pages and answers questions about them without keeping any changing
 * state. Small builders make keys, rows are joined from keys and pages from rows, and the result
 * is stored once in a map by page name. A caller picks a page by name, asks what a key shows or
 * types for a language and shift state, and has the page laid out into cells. The cells keep the
 * page's row and key order, so one pair of indices serves both. The highlight steps work on those
 * cells alone and need them to come from the page being shown.
 */
#include "libraries/libKeyboard/pages.h"

#include <cmath>

#include "libraries/libBmf/libBmf.h"
#include "libraries/libKeyboard/text.h"
#include "libraries/utf8/utf8.h"

namespace libKeyboard {

namespace {

Key letter(std::string label, double wp = 10) {
    Key k;
    k.label = std::move(label);
    k.wp = wp;
    return k;
}

// Drawn and typed exactly as written, whatever the shift.
Key asWritten(std::string label, double wp = 10) {
    Key k = letter(std::move(label), wp);
    k.drawLowerCase = true;
    return k;
}

Key control(std::string label, int intent, int action, double wp, std::optional<bool> drawLowerCase,
            std::optional<std::string> size = "medium") {
    Key k = letter(std::move(label), wp);
    k.intent = intent;
    k.action = action;
    k.drawLowerCase = drawLowerCase;
    k.size = std::move(size);
    return k;
}

// The three private-use labels are drawn by whatever glyphs the key font gives them.
Key backspaceKey(double wp) {
    return control("\uF0D5", keytype.SPECIAL, keyaction.BACKSPACE, wp, true);
}

// The label is a glyph, so the key needs its own input; without it typedText would type the glyph
// instead of a blank.
Key spaceKey(double wp) {
    Key k = asWritten("\uF056", wp);
    k.input = " ";
    k.size = "medium";
    return k;
}

Key enterKey(double wp) {
    Key k = control("\uF038", keytype.SPECIAL, keyaction.ENTER, wp, true);
    k.input = "\n";
    return k;
}

// With `labels` filled, labelOf ignores the empty label and picks by language, so one key serves
// several pages. drawLowerCase is false, which keeps the name in capitals whatever the shift.
Key languageKey() {
    Key k = control("", keytype.CONTROL, keyaction.LANGUAGE, 10, false);
    k.labels = {{"en", "ENG"}, {"vi_te", "VIE\nTE"}, {"vi", "VIE"}};
    return k;
}

// A tone key shows its tone on an a, which every font of the game draws.
Key toneKey(std::string label, int sign, double wp) {
    Key k = asWritten(std::move(label), wp);
    k.intent = keytype.SPECIAL;
    k.sign = sign;
    return k;
}

// Makes one key per UTF-8 character, not per byte, so "ăâ" gives two keys. All keys of the call
// share the width wp.
KeyRow letters(std::string_view text, double wp = 10) {
    KeyRow row;
    utf8::forEach(text, [&](const utf8::Char& c) { row.push_back(letter(std::string(c.in(text)), wp)); });
    return row;
}

KeyRow concat(std::initializer_list<KeyRow> parts) {
    KeyRow row;
    for (const auto& part : parts)
        row.insert(row.end(), part.begin(), part.end());
    return row;
}

// The widths add up to 100 percent: 15 + 10 + 10 + 30 + 10 + 10 + 15. The language key must stay
// second, because telexPage replaces it by position.
KeyRow alphaBottomRow(Key language) {
    return {control(".?123", keytype.CONTROL, keyaction.SYMBOLS, 15, true),
            std::move(language),
            control(":)", keytype.CONTROL, keyaction.ICONS, 10, true),
            spaceKey(30),
            asWritten(","),
            asWritten("."),
            enterKey(15)};
}

KeyRow symbolBottomRow() {
    return {control("ABC", keytype.CONTROL, keyaction.ALPHAS, 15, false),
            languageKey(),
            control(":)", keytype.CONTROL, keyaction.ICONS, 10, true),
            spaceKey(30),
            asWritten(","),
            asWritten("."),
            enterKey(15)};
}

// Fills the width exactly: 15 for shift, seven letters of 10, and 15 for backspace.
KeyRow shiftRow() {
    return concat({{control("↑", keytype.MODIFIER, keyaction.SHIFT, 15, true, std::nullopt)},
                   letters("zxcvbnm"),
                   {backspaceKey(15)}});
}

// The second row has nine keys and so takes 90 percent; layoutPage centres it, leaving 5 percent
// free on each side.
Page englishPage() {
    return {letters("qwertyuiop"), letters("asdfghjkl"), shiftRow(),
            alphaBottomRow(control("ENG", keytype.CONTROL, keyaction.LANGUAGE, 10, false))};
}

// Telex composes every Vietnamese letter and tone from the plain keys, so its page is the English one
// with the language key naming the language.
Page telexPage() {
    Page page = englishPage();
    // Row 3, key 1, counted from 0, is the language key of alphaBottomRow. Adding a row or moving
    // that key means changing these indices.
    page[3][1] = languageKey();
    return page;
}

// Without composition the marked letters and the tones need keys of their own: a first row of the
// seven marked letters and the five tone keys over the plain letters.
Page vietnamesePage() {
    Page page = telexPage();
    KeyRow marked = letters("ăâđêôơư", 8);
    const std::pair<const char*, int> tones[] = {
        {"á", keySign.UP}, {"à", keySign.DOWN}, {"ả", keySign.HOOK}, {"ã", keySign.WAVE}, {"ạ", keySign.DOT}};
    for (auto [label, tone] : tones)
        marked.push_back(toneKey(label, tone, 8));
    // The new row goes in last, since it shifts the others down by one and telexPage's fixed
    // indices would no longer fit. Twelve keys of 8 percent take 96 of the width.
    page.insert(page.begin(), std::move(marked));
    return page;
}

// The emoticon codes, nine to a row, typed as written (their case matters).
Page iconsPage() {
    // Starts with one empty row so that page.back() is valid from the first code on.
    Page page(1);
    for (const auto& row : libBmf::getArraySymbolChat()) {
        // A new row is opened when a tenth code arrives, not when the ninth is placed, so the last
        // row keeps at least 10 percent for backspace.
        if (page.back().size() == 9) page.emplace_back();
        page.back().push_back(asWritten(row.value));
    }
    // Backspace takes what the last row leaves free: after four codes it is 60 percent wide, after
    // nine it is 10.
    page.back().push_back(backspaceKey(100 - 10.0 * page.back().size()));
    page.push_back(symbolBottomRow());
    return page;
}

// `third` should hold seven characters, which with the two side keys of 15 fill the row; `second`
// should hold ten.
Page symbolPage(std::string_view second, Key turn, std::string_view third) {
    return {letters("1234567890"), letters(second),
            concat({{std::move(turn)}, letters(third), {backspaceKey(15)}}), symbolBottomRow()};
}

Page numberPage() {
    return {concat({letters("123", 25), {backspaceKey(25)}}), concat({letters("456", 25), {spaceKey(25)}}),
            letters("789-", 25), concat({letters("*0#", 25), {enterKey(25)}})};
}

// "000" is a single key with a three-character label, so it is made by letter; letters would split
// it into three keys.
Page currencyPage() {
    return {concat({letters("123", 25), {control("C", keytype.SPECIAL, keyaction.CLEAR, 25, true)}}),
            concat({letters("456", 25), {backspaceKey(25)}}), letters("789-", 25),
            concat({{letter("000", 25)}, letters("0.", 25), {enterKey(25)}})};
}

std::map<std::string, Page> buildKeyboards() {
    return {
        {"alpha1", englishPage()},
        {"alpha2", telexPage()},
        {"alpha3", vietnamesePage()},
        {"symbol1",
         symbolPage("@#$%&*()-\\",
                    control("→", keytype.MODIFIER, keyaction.SYMBOL_PAGE_2, 15, std::nullopt, std::nullopt),
                    "!;:'\"?/")},
        {"symbol2",
         symbolPage("^[]{}<>€£¥",
                    control("←", keytype.MODIFIER, keyaction.SYMBOLS, 15, std::nullopt, std::nullopt),
                    "`+=_~|¿")},
        {"icons", iconsPage()},
        {"number", numberPage()},
        {"currency", currencyPage()},
    };
}

} // namespace

// Built on the first call and kept until the program ends, so the pointers keyboardPage hands out
// stay valid.
const std::map<std::string, Page>& keyboards() {
    static const std::map<std::string, Page> pages = buildKeyboards();
    return pages;
}

const Page* keyboardPage(std::string_view name) {
    auto it = keyboards().find(std::string(name));
    return it == keyboards().end() ? nullptr : &it->second;
}

// A code other than "en" and "vi" gets the Telex page, while nextLanguage sends an unknown code to
// "en".
std::string alphabetPage(std::string_view language) {
    if (language == "en") return "alpha1";
    if (language == "vi") return "alpha3";
    return "alpha2";
}

std::string nextLanguage(std::string_view language) {
    if (language == "en") return "vi_te";
    if (language == "vi_te") return "vi";
    return "en";
}

// A language missing from a filled `labels` gives an empty text; there is no fallback to `label`.
std::string labelOf(const Key& key, std::string_view language) {
    if (key.labels.empty()) return key.label;
    auto it = key.labels.find(std::string(language));
    return it == key.labels.end() ? "" : it->second;
}

// Capitals that come from the shift or from drawLowerCase false are marked smaller: "q" shows as
// "Q", smaller, with the shift and as "q" at normal size without it.
DrawnLabel drawnLabel(const Key& key, std::string_view language, bool shifted) {
    std::string label = labelOf(key, language);
    if (key.drawLowerCase == true) return {label, false};
    if (key.drawLowerCase == false || shifted) return {utf8::upperVi(label), true};
    return {utf8::lowerVi(label), false};
}

// `input` wins over the label. Unlike in drawnLabel, drawLowerCase false does not force capitals
// here: such a key's text follows the shift.
std::string typedText(const Key& key, std::string_view language, bool shifted) {
    std::string text = key.input ? *key.input : labelOf(key, language);
    if (key.drawLowerCase == true) return text;
    return shifted ? utf8::upperVi(text) : utf8::lowerVi(text);
}

// For a height of 320 and padding 2: floor(320 / 5.5) is 58, so the result is 320 - (174 - 4) =
// 150.
double boardHeight(double contentHeight, double padding) {
    return contentHeight - (3 * std::floor(contentHeight / 5.5) - 2 * padding);
}

// With a 480 by 320 area and four rows, top is 320 - 150 + 2 = 172 and each row is (150 - 4) / 4 =
// 36.5 high, so the first row's centres lie at y = 190.25. A key of 10 percent has a cell 48 wide
// and a face 44 wide.
PageCells layoutPage(const Page& page, double contentWidth, double contentHeight, double padding) {
    PageCells cells;
    if (page.empty()) return cells;
    double h = boardHeight(contentHeight, padding);
    double top = contentHeight - h + padding;
    double rowHeight = (h - 2 * padding) / page.size();
    for (std::size_t r = 0; r < page.size(); ++r) {
        double rowWidth = 0;
        for (const Key& key : page[r])
            rowWidth += contentWidth * key.wp / 100;
        double x = (contentWidth - rowWidth) / 2;
        auto& row = cells.emplace_back();
        for (const Key& key : page[r]) {
            double width = contentWidth * key.wp / 100;
            row.push_back({x + width / 2, top + rowHeight * (r + 0.5), width, rowHeight, width - 2 * padding,
                           rowHeight - 2 * padding});
            x += width;
        }
    }
    return cells;
}

// The first step merely highlights key 1 of the current row, whatever the direction. After that,
// row and key must lie within the cells, as they are used as indices unchecked; reset them when
// the page changes to a smaller one.
void stepSideways(const PageCells& cells, Highlight& highlight, int direction) {
    if (cells.empty()) return;
    if (!highlight.key) {
        highlight.key = 1;
        return;
    }
    int rows = static_cast<int>(cells.size());
    int inRow = static_cast<int>(cells[highlight.row - 1].size());
    int key = *highlight.key + direction;
    if (key > inRow) {
        if (highlight.row < rows) {
            ++highlight.row;
            key = 1;
        } else {
            key = inRow;
        }
    } else if (key < 1) {
        if (highlight.row > 1) {
            --highlight.row;
            key = static_cast<int>(cells[highlight.row - 1].size());
        } else {
            key = 1;
        }
    }
    highlight.key = key;
}

// Shares stepSideways' first step. A target row outside the page leaves the highlight as it is.
void stepRow(const PageCells& cells, Highlight& highlight, int direction) {
    if (cells.empty()) return;
    if (!highlight.key) {
        highlight.key = 1;
        return;
    }
    int target = highlight.row + direction;
    if (target < 1 || target > static_cast<int>(cells.size())) return;
    double from = cells[highlight.row - 1][*highlight.key - 1].x;
    const auto& row = cells[target - 1];
    int best = 1;
    // The <= lets a later key win a tie. On a 480 wide English page "w" is centred at 72, with "a"
    // at 48 and "s" at 96 below it, both 24 away, so stepping down lands on "s".
    for (int k = 1; k <= static_cast<int>(row.size()); ++k)
        if (std::fabs(row[k - 1].x - from) <= std::fabs(row[best - 1].x - from)) best = k;
    highlight.row = target;
    highlight.key = best;
}

} // namespace libKeyboard
