/*
 * Checks the keyboard's page tables and the pure functions that read them: labels, typed text,
 * cell geometry and controller movement. Pages are looked up by name, and layoutPage turns one
 * into rows of cells whose centres then steer the highlight. Most tests reach a key by its row and
 * place in the row, so reordering a page's keys breaks them even when the functions are unchanged.
 */
#include "libraries/libKeyboard/pages.h"

#include <gtest/gtest.h>

namespace {

using namespace libKeyboard;

TEST(KeyboardPages, EveryPageFillsItsRowsAndLeadsToTheOthers) {
    const std::vector<std::string> names = {"alpha1",  "alpha2", "alpha3", "symbol1",
                                            "symbol2", "icons",  "number", "currency"};
    // Together with the lookups below, this makes the list complete: a page added to the table but
    // not to the names fails here.
    EXPECT_EQ(keyboards().size(), names.size());
    for (const auto& name : names) {
        const Page* page = keyboardPage(name);
        ASSERT_NE(page, nullptr) << name;
        // The two numeric pages start out as passed, because they need no key that leads to
        // letters or symbols.
        bool hasBackspace = false, hasPageKey = name == "number" || name == "currency";
        for (const auto& row : *page) {
            // The key widths are percentages of the screen's width; a row may be narrower than 100
            // but not wider, and the small allowance absorbs the rounding of the sum.
            double wp = 0;
            for (const auto& key : row) {
                wp += key.wp;
                hasBackspace = hasBackspace || key.action == keyaction.BACKSPACE;
                hasPageKey = hasPageKey || key.action == keyaction.ALPHAS || key.action == keyaction.SYMBOLS;
                EXPECT_FALSE(labelOf(key, "vi_te").empty()) << name;
            }
            EXPECT_LE(wp, 100.0 + 1e-9) << name;
        }
        EXPECT_TRUE(hasBackspace) << name;
        EXPECT_TRUE(hasPageKey) << name;
    }
    EXPECT_EQ(keyboardPage("nope"), nullptr);
    EXPECT_EQ(keyboardPage("icons")->at(0).size(), 9u);
}

TEST(KeyboardPages, TheDirectVietnamesePageHasTheMarkedLettersAndTheToneKeys) {
    const Page& page = *keyboardPage("alpha3");
    std::string marked;
    std::vector<int> signs;
    for (const auto& key : page[0]) {
        // A tone key carries a sign number and no letter, so the row splits into two lists that
        // are compared separately, each in order.
        if (key.sign)
            signs.push_back(*key.sign);
        else
            marked += key.label;
    }
    EXPECT_EQ(marked, "ăâđêôơư");
    EXPECT_EQ(signs, (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST(KeyboardPages, LanguagesCycleThroughTheirAlphabetPages) {
    std::string language = "vi_te";
    std::vector<std::string> pages;
    for (int i = 0; i < 3; ++i) {
        // The language moves on before its page is recorded, so the first entry belongs to the one
        // that follows "vi_te".
        language = nextLanguage(language);
        pages.push_back(alphabetPage(language));
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"alpha3", "alpha1", "alpha2"}));
    const Key& languageKey = keyboardPage("symbol1")->at(3).at(1);
    EXPECT_EQ(labelOf(languageKey, "vi_te"), "VIE\nTE");
    EXPECT_EQ(labelOf(languageKey, "vi"), "VIE");
    EXPECT_EQ(labelOf(languageKey, "en"), "ENG");
}

TEST(KeyboardPages, LabelsAndTypedTextFollowTheShift) {
    const Key& q = keyboardPage("alpha1")->at(0).at(0);
    // The label drawn in capitals is the smaller one, as with the "ENG" key below, which is in
    // capitals even without shift.
    EXPECT_EQ(drawnLabel(q, "en", true).text, "Q");
    EXPECT_TRUE(drawnLabel(q, "en", true).smaller);
    EXPECT_EQ(drawnLabel(q, "en", false).text, "q");
    EXPECT_EQ(typedText(q, "en", true), "Q");
    EXPECT_EQ(typedText(q, "en", false), "q");
    const Key& eng = keyboardPage("alpha1")->at(3).at(1);
    EXPECT_EQ(drawnLabel(eng, "en", false).text, "ENG");
    EXPECT_TRUE(drawnLabel(eng, "en", false).smaller);
    const Key& comma = keyboardPage("alpha1")->at(3).at(4);
    EXPECT_EQ(typedText(comma, "en", true), ",");
    EXPECT_FALSE(drawnLabel(comma, "en", true).smaller);
    const Key& space = keyboardPage("alpha1")->at(3).at(3);
    EXPECT_EQ(typedText(space, "en", true), " ");
    const Key& marked = keyboardPage("alpha3")->at(0).at(0);
    EXPECT_EQ(typedText(marked, "vi", true), "Ă");
    const Key& smile = keyboardPage("icons")->at(0).at(0);
    EXPECT_EQ(typedText(smile, "en", true), smile.label); // codes keep their case
}

TEST(KeyboardPages, CellsForBothOrientations) {
    // The height left after 4 pixels is shared by the four rows: (334 - 4) / 4 = 82.5 in landscape
    // and (588 - 4) / 4 = 146 in portrait.
    EXPECT_EQ(boardHeight(720), 334);
    EXPECT_EQ(boardHeight(1280), 588);

    auto landscape = layoutPage(*keyboardPage("alpha1"), 1280, 720);
    ASSERT_EQ(landscape.size(), 4u);
    // x and y are the centre of a cell, and the face drawn in it is 4 pixels smaller each way. Ten
    // percent of 1280 gives the width of 128.
    const KeyCell& q = landscape[0][0];
    EXPECT_DOUBLE_EQ(q.height, 82.5);
    EXPECT_DOUBLE_EQ(q.width, 128);
    EXPECT_DOUBLE_EQ(q.faceWidth, 124);
    EXPECT_DOUBLE_EQ(q.faceHeight, 78.5);
    EXPECT_DOUBLE_EQ(q.x, 64);
    EXPECT_DOUBLE_EQ(q.y, 720 - 334 + 2 + 82.5 / 2);
    // Nine keys take 1152 of 1280 pixels, which leaves 64 on each side; the other 64 is half a
    // key, to reach its centre.
    EXPECT_DOUBLE_EQ(landscape[1][0].x, 64 + 64); // the nine-key row is centred
    EXPECT_DOUBLE_EQ(landscape[3][6].x + landscape[3][6].width / 2, 1280);

    auto portrait = layoutPage(*keyboardPage("alpha1"), 720, 1280);
    EXPECT_DOUBLE_EQ(portrait[0][0].height, 146);
    EXPECT_DOUBLE_EQ(portrait[0][0].faceWidth, 68);
    EXPECT_DOUBLE_EQ(portrait[0][0].faceHeight, 142);
}

TEST(KeyboardPages, ControllerHighlightMoves) {
    auto cells = layoutPage(*keyboardPage("alpha1"), 1280, 720);
    struct Case {
        Highlight from;
        char step; // 'l', 'r', 'u', 'd'
        Highlight want;
    };
    // Highlight rows and keys count from one, unlike the cell indexes. With no key chosen yet, the
    // first step only lands on the first key of the current row, whichever way it goes.
    const Case cases[] = {
        {{1, std::nullopt}, 'r', {1, 1}},
        {{2, std::nullopt}, 'd', {2, 1}},
        {{1, 2}, 'd', {2, 2}},  // keys 1 and 2 of row 2 are equally near: the rightmost wins
        {{1, 10}, 'r', {2, 1}}, // past the right end: the next row's first key
        {{4, 7}, 'r', {4, 7}},  // the last key of the last row stays
        {{2, 1}, 'l', {1, 10}}, // past the left end: the previous row's last key
        {{1, 1}, 'l', {1, 1}},
        {{1, 3}, 'u', {1, 3}}, // nothing above the first row
        {{4, 4}, 'u', {3, 5}}, // the space key's centre (640) is nearest to "v"
        {{3, 1}, 'd', {4, 1}},
    };
    for (const auto& c : cases) {
        // Both step functions change the highlight in place, so each case works on a copy and
        // keeps its start for the failure message.
        Highlight h = c.from;
        if (c.step == 'l' || c.step == 'r')
            stepSideways(cells, h, c.step == 'r' ? 1 : -1);
        else
            stepRow(cells, h, c.step == 'd' ? 1 : -1);
        EXPECT_EQ(h.row, c.want.row) << c.from.row << "/" << c.from.key.value_or(0) << " " << c.step;
        EXPECT_EQ(h.key, c.want.key) << c.from.row << "/" << c.from.key.value_or(0) << " " << c.step;
    }
}

} // namespace

namespace {

TEST(KeyboardPages, PageTurnKeysFollowTheShiftLikeLetters) {
    const libKeyboard::Key& turn = libKeyboard::keyboardPage("symbol1")->at(2).at(0);
    EXPECT_EQ(turn.action, libKeyboard::keyaction.SYMBOL_PAGE_2);
    // This key leaves its lower-case setting empty, and its label still changes size with shift.
    EXPECT_EQ(turn.drawLowerCase, std::nullopt);
    EXPECT_TRUE(libKeyboard::drawnLabel(turn, "en", true).smaller);
    EXPECT_FALSE(libKeyboard::drawnLabel(turn, "en", false).smaller);
}

} // namespace
