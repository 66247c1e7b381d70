/*
 * Checks bitmap texts built from layers, where a shadow or an outline is a group of offset copies
 * of the text (stroke_txt) lying under one mainText. The offset functions are tested on their own
 * first, then the texts built from them: colours, text changes, rebuilding with another offset
 * set, spaces, cleared lines, and pose. A change to the whole text has to reach the main text and
 * the copies alike, while fill and shadow colours stay apart. The last two tests cover the
 * emoticon codes, first as a plain string conversion and then as letters of a text in a font that
 * has their pictures.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "support/game/bmf_fixture.h"
#include "support/temp_folder.h"

using Offsets = std::vector<std::pair<int, int>>;

namespace {

// Members are built in this order and destroyed in reverse: the folder has to exist before the
// runtime configured with it and outlive it, and the font is loaded once the runtime is there.
struct LayeredTextTest : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    libBmf::FontPtr mini = testing_support::loadMiniFont();
};

// Keeps the order of the children, so comparing the result with an offset list checks the order of
// the copies as well as their places. The casts drop fractions, which suits whole offsets only.
Offsets copyOffsets(const libBmf::LayeredText& t) {
    Offsets out;
    for (const auto& c : t.stroke_txt->children())
        out.emplace_back(static_cast<int>(c->x), static_cast<int>(c->y));
    return out;
}

// The cast is unchecked: it relies on stroke_txt holding nothing but BmfText children.
libBmf::BmfText& copyAt(const libBmf::LayeredText& t, size_t i) {
    return static_cast<libBmf::BmfText&>(*t.stroke_txt->at(i));
}

// Each row gives the box the offsets must fill. Distance 2 to "bottomright" spans 0..2 both ways,
// so 3 x 3 = 9 offsets; "topcenter" keeps i at 0 and gives 3. An unknown direction behaves like
// "bottomright", a negative distance like its positive value, and distance 0 leaves one offset.
TEST(ShadowOffsets, ReachTowardsTheDirection) {
    struct Case {
        double distance;
        const char* direction;
        size_t count;
        int iMin, iMax, jMin, jMax;
    } cases[] = {
        {2, "bottomright", 9, 0, 2, 0, 2}, {2, "topcenter", 3, 0, 0, -2, 0},
        {2, "topleft", 9, -2, 0, -2, 0},   {1, "topright", 4, 0, 1, -1, 0},
        {3, "centerleft", 4, -3, 0, 0, 0}, {1, "centerright", 2, 0, 1, 0, 0},
        {2, "bottomleft", 9, -2, 0, 0, 2}, {2, "bottomcenter", 3, 0, 0, 0, 2},
        {2, "sideways", 9, 0, 2, 0, 2},    {0, "bottomright", 1, 0, 0, 0, 0},
        {-2, "topcenter", 3, 0, 0, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.direction) + " " + std::to_string(c.distance));
        Offsets o = libBmf::EmbossedText::shadowOffsets(c.distance, c.direction);
        EXPECT_EQ(o.size(), c.count);
        // As many distinct offsets as the box has cells, all inside the box, means that each cell
        // occurs exactly once.
        EXPECT_EQ(std::set(o.begin(), o.end()).size(), c.count);
        for (auto [i, j] : o) {
            EXPECT_TRUE(i >= c.iMin && i <= c.iMax && j >= c.jMin && j <= c.jMax) << i << "," << j;
        }
    }
    // A stroke reaches to both sides of the text, so width 1 gives (2 x 1 + 1) squared = 9 offsets
    // and width -2, its sign ignored, gives 25.
    EXPECT_EQ(libBmf::StrokeText::strokeOffsets(1).size(), 9u);
    EXPECT_EQ(libBmf::StrokeText::strokeOffsets(-2).size(), 25u);
}

TEST_F(LayeredTextTest, ShadowIsBlackCopiesUnderAWhiteText) {
    auto t = libBmf::newEmbossedText({.text = "ab", .font = "Mini"});
    ASSERT_EQ(t->numChildren(), 2u);
    EXPECT_EQ(t->at(0), t->stroke_txt);
    EXPECT_EQ(t->at(1), t->mainText);
    // No distance or direction was passed, so this also fixes the defaults: 2 and "bottomright".
    EXPECT_EQ(copyOffsets(*t), libBmf::EmbossedText::shadowOffsets(2, "bottomright"));
    for (size_t i = 0; i < t->stroke_txt->numChildren(); ++i) {
        EXPECT_EQ(copyAt(*t, i).letter()[0]->fill, (engine::Color{0, 0, 0, 1}));
        EXPECT_EQ(copyAt(*t, i).size(), 50);
    }
    EXPECT_EQ(t->mainText->letter()[0]->fill, (engine::Color{1, 1, 1, 1}));

    t->setEmbossedColor(0.2, 0.3, 0.4);
    EXPECT_EQ(copyAt(*t, 4).letter()[1]->fill, (engine::Color{0.2, 0.3, 0.4, 1}));
    t->setFillColor(1, 0, 0);
    EXPECT_EQ(t->mainText->letter()[0]->fill, (engine::Color{1, 0, 0, 1}));
}

TEST_F(LayeredTextTest, RebuildingUsesTheCurrentTextAndKeepsTheMainTextOnTop) {
    auto t = libBmf::newEmbossedText({.text = "ab", .font = "Mini", .distance = 1});
    t->setText("ccc");
    EXPECT_EQ(copyAt(*t, 0).text(), "ccc");
    t->setEmbossedColor(0, 0, 1);
    // Holding the old group keeps it in existence after the rebuild, so that isLive can still be
    // asked.
    auto oldCopies = t->stroke_txt;
    t->setEmbossed(2, "topcenter");
    EXPECT_FALSE(oldCopies->isLive());
    EXPECT_EQ(t->stroke_txt->numChildren(), 3u);
    // Index 2 is the last of the three new copies. They must take the current text and shadow
    // colour, not the values the text was created with.
    EXPECT_EQ(copyAt(*t, 2).text(), "ccc");
    EXPECT_EQ(copyAt(*t, 2).letter()[0]->fill, (engine::Color{0, 0, 1, 1}));
    // The last child is drawn on top, so a rebuilt shadow must go in below the main text.
    EXPECT_EQ(t->at(t->numChildren() - 1), t->mainText);

    auto s = libBmf::newStrokeText({.text = "a", .font = "Mini"});
    EXPECT_EQ(s->stroke_txt->numChildren(), 9u);
    s->setText("ab");
    s->setStroke(2);
    EXPECT_EQ(s->stroke_txt->numChildren(), 25u);
    EXPECT_EQ(copyAt(*s, 24).text(), "ab");
    EXPECT_EQ(s->at(s->numChildren() - 1), s->mainText);
}

TEST_F(LayeredTextTest, CopiesSpaceCellsDoNotAddUpOnScreen) {
    auto s = libBmf::newStrokeText({.text = "a b", .font = "Mini", .strokewidth = 3});
    // Letter 1 is the space. Its cell is hidden in the copies because many faint cells stacked
    // with small offsets would become visible.
    EXPECT_EQ(copyAt(*s, 0).letter()[1]->alpha, 0);
    s->setText("a b c");
    // The new text has spaces at letters 1 and 3, and setText has to hide them again in every
    // copy.
    for (size_t i = 0; i < s->stroke_txt->numChildren(); ++i) {
        EXPECT_EQ(copyAt(*s, i).letter()[1]->alpha, 0);
        EXPECT_EQ(copyAt(*s, i).letter()[3]->alpha, 0);
    }
    EXPECT_GT(s->mainText->letter()[1]->alpha, 0); // the main text's cells stay as every text's
}

TEST_F(LayeredTextTest, ClearLinesReachesEveryCopy) {
    auto s = libBmf::newStrokeText({.text = "a\nb", .font = "Mini"});
    EXPECT_TRUE(s->clearLines(2));
    EXPECT_EQ(s->mainText->text(), "a");
    EXPECT_EQ(copyAt(*s, 3).text(), "a");
    EXPECT_FALSE(s->clearLines(5));
}

TEST_F(LayeredTextTest, PoseAndAnchor) {
    auto s = libBmf::newStrokeText({.text = "ab", .font = "Mini"});
    s->setScale(2);
    EXPECT_EQ(s->xScale, 2);
    EXPECT_EQ(s->yScale, 1); // a missing value keeps the current one
    s->setPosition(std::nullopt, 7);
    EXPECT_EQ(s->dy, 7);
    EXPECT_EQ(s->x, 0);

    // The scale goes back to 1 so that the 16 expected below is the unscaled width.
    s->setScale(1, 1);
    double w = s->mainText->contentBounds().width(); // 32 font units at half size
    EXPECT_DOUBLE_EQ(w, 16);
    // Anchor (0, 1) moves the text by (0.5 - 0) x 16 = 8 across and (0.5 - 1) x 10 = -5 down. The
    // first copy adds its own offset of -1 and lands at x = 7, so the outline stays around the
    // text.
    s->setAnchor(0, 1);
    EXPECT_DOUBLE_EQ(s->mainText->x, 0.5 * w);
    EXPECT_DOUBLE_EQ(s->mainText->y, -0.5 * 10);
    EXPECT_DOUBLE_EQ(copyAt(*s, 0).x, -1 + 0.5 * w);
}

TEST(SymbolChat, ConvertsLongerCodesFirst) {
    auto row = [](int r) { return libBmf::getArraySymbolChat()[r - 1].symbol; };
    struct Case {
        // In ":)):(" the code ":))" has to win: taking ":)" first would leave a stray ")" before
        // ":(".
        std::string in, out;
    } cases[] = {
        {":)):(", row(21) + row(2)},
        {":-)", ":-)"},
        {":d", row(4)},
        {">:D<", row(6)},
        {"hi :) :P x(", "hi " + row(1) + " " + row(10) + " " + row(14)},
        {"#:-s", row(18)},
        {":\">", row(9)},
        {"=;=;", row(27) + row(27)},
        {"no codes", "no codes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(libBmf::convertSymbolChat(c.in), c.out) << c.in;

    auto rows = libBmf::getArraySymbolChat();
    ASSERT_EQ(rows.size(), 27u);
    EXPECT_EQ(rows[0].symbol, "\xE0\xB8\x81");
    // The code is the symbol's UTF-8 bytes written in decimal and joined: E0, B8, 81 give 224,
    // 184, 129. glyphKey must build the same string from the symbol, as checked below.
    EXPECT_EQ(rows[0].code, "224184129");
    EXPECT_EQ(rows[26].value, "=;");
    EXPECT_EQ(rows[26].code, "224184155");
    EXPECT_EQ(libBmf::glyphKey(rows[20].symbol), rows[20].code);
}

TEST_F(LayeredTextTest, EmoticonFontShowsPicturesInTheirOwnColours) {
    // Loads the font again under the same name with emoticons on, so the text made by that name
    // next converts its codes.
    testing_support::loadMiniFont(true);
    auto t = libBmf::newText({.text = "a:)", .font = "Mini"});
    EXPECT_EQ(t->text(), "a\xE0\xB8\x81");
    ASSERT_EQ(t->letter().size(), 2u);
    const auto& smile = t->letter()[1];
    EXPECT_TRUE(smile.isSymbolChat);
    EXPECT_EQ(smile->width(), 16); // the emoticon's frame, not "?"
    t->setFillColor(1, 0, 0);
    EXPECT_EQ(smile->fill, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(t->letter()[0]->fill, (engine::Color{1, 0, 0, 1}));
    // The letters are "a", the placeholder, ":" and ")", four in all, and the colon shows as "?".
    t->setText("a\xE0\xB8\x81:)"); // appended characters are not converted
    EXPECT_EQ(t->letter().size(), 4u);
    EXPECT_EQ(t->letter()[2].character, "?");

    // Without the flag a placeholder is just a character the font happens to have.
    testing_support::loadMiniFont(false);
    auto plain = libBmf::newText({.text = "a:)", .font = "Mini"});
    EXPECT_EQ(plain->text(), "a:)");
}

} // namespace
