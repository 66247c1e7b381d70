/*
 * Builds bitmap-font texts with libBmf::newText and compares their lines, letters and positions
 * with numbers worked out from a small font of known glyph widths. The fixture starts a runtime on
 * a temporary folder and registers that font as "Mini", the name the tests then put in their
 * options. A text shows the same letters in two ways: as children of its lines() and as letter(),
 * one flat list across the lines. setText takes one of two routes, and several tests turn on
 * which: a text that extends or shortens the current one edits the letters in place, while
 * anything else is laid out from the start.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "support/game/bmf_fixture.h"
#include "support/temp_folder.h"

using libBmf::BmfText;
using libBmf::TextPtr;

namespace {

// Glyph widths of the mini font: ? 12, a 10, b 20, c 10, W 30, ă 10; base 2, space 6, lineHeight 15.
struct BmfTextTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the runtime's configuration needs
    // the folder, and the font is loaded while the runtime is up. Moving one of them breaks the
    // set-up.
    testing_support::TempFolder tmp;
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};
    libBmf::FontPtr mini = testing_support::loadMiniFont();

    // Names the font instead of passing it, so each text made here also goes through the registry
    // entry that loading the font created. Without a width the text has no limit and only "\n"
    // starts a line.
    TextPtr make(const std::string& text, std::optional<double> width = std::nullopt,
                 const std::string& align = "center") {
        return libBmf::newText({.text = text, .font = "Mini", .align = align, .width = width});
    }
};

// The characters of a line's letters, in order.
std::string lineText(const BmfText& t, size_t line) {
    // letter() runs across the whole text, so a letter belongs to the line whose object is its
    // parent. Missing glyphs come out as "?", since the shown character is read and not the source
    // text.
    std::string s;
    for (const auto& l : t.letter())
        if (l->parent() == t.lines()[line].get()) s += l.character;
    return s;
}

// Positions are the children's own x within the line, in font units. They begin at 0 for each line
// and take no account of the font size or the alignment, which act on the line as a whole.
std::vector<double> lineXs(const BmfText& t, size_t line) {
    std::vector<double> xs;
    for (const auto& c : t.lines()[line]->children())
        xs.push_back(c->x);
    return xs;
}

// A line's box in the text's own units.
engine::Bounds lineBox(const BmfText& t, size_t line) {
    // Mapping through the line's transform brings in its position, anchor and scale, so the box
    // changes with alignment, line step and font size where lineXs does not.
    const auto& l = *t.lines()[line];
    return l.localTransform().map(l.localBounds());
}

// A letter starts at the previous one's x plus its width plus base: in "abc" that is 0, then
// 0+10+2 = 12, then 12+20+2 = 34. The limit is tested before the next glyph is placed, so the
// glyph that crosses it stays until another one arrives.
TEST_F(BmfTextTest, LaysOutByTheRules) {
    // Take "aa bb" at width 40: the space ends at 30 and the first b runs from 32 to 52, over the
    // limit. The second b finds the line over, so the b after the space moves down with it. In
    // "aaa aa" at 30 the third a ends at 34 and the space itself finds the line over, so it is
    // dropped.
    struct Case {
        const char* name;
        std::string text;
        std::optional<double> width;
        std::vector<std::string> lines;
        std::vector<std::vector<double>> xs;
    } cases[] = {
        {"empty text: one empty line", "", {}, {""}, {{}}},
        {"letters after letters, base apart", "abc", {}, {"abc"}, {{0, 12, 34}}},
        {"two-byte letter", "\xC4\x83W", {}, {"\xC4\x83W"}, {{0, 12}}},
        {"missing glyph shows ?", "az", {}, {"a?"}, {{0, 12}}},
        {"word moved to the next line", "aa bb", 40, {"aa ", "bb"}, {{0, 12, 24}, {0, 22}}},
        {"space dropped at a wrap", "aaa aa", 30, {"aaa", "aa"}, {{0, 12, 24}, {0, 12}}},
        {"long word broken, glyph over the limit kept", "bbbb", 30, {"bb", "bb"}, {{0, 22}, {0, 22}}},
        {"nothing after the wrap point to move", "a b c", 10, {"a ", "b", "c"}, {{0, 12}, {0}, {0}}},
        {"line break", "a\nb", {}, {"a", "b"}, {{0}, {0}}},
        {"line break alone", "\n", {}, {"", ""}, {{}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextPtr t = make(c.text, c.width);
        // An assertion and not an expectation, because the loop below indexes the lines by the
        // expected count.
        ASSERT_EQ(t->lines().size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lineText(*t, i), c.lines[i]) << "line " << i + 1;
            EXPECT_EQ(lineXs(*t, i), c.xs[i]) << "line " << i + 1;
            EXPECT_EQ(t->lines()[i]->index, static_cast<int>(i + 1));
        }
        // Letter numbers start at 1 and run on across lines, while first_char is true only for the
        // first child of each line.
        for (size_t k = 0; k < t->letter().size(); ++k) {
            const auto& l = t->letter()[k];
            EXPECT_EQ(l.index, static_cast<int>(k + 1));
            EXPECT_EQ(l.first_char, l->parent()->indexOf(l.object.get()) == 0) << "letter " << k + 1;
        }
    }
}

// The row mixes a tall W, shorter letters and a space, because a space has no glyph height of its
// own to show: it borrows the height of the letter before it. Its alpha is close to zero, yet it
// is still a letter with a width and an index.
TEST_F(BmfTextTest, LettersAreCentredOnTheLineAndSpacesBarelyShow) {
    TextPtr t = make("Wa a");
    const auto& L = t->letter();
    ASSERT_EQ(L.size(), 4u);
    EXPECT_TRUE(L[2].isSpace);
    EXPECT_EQ(L[2].character, " ");
    EXPECT_EQ(L[2]->width(), 6);
    EXPECT_EQ(L[2]->height(), 20); // as tall as the letter before it
    EXPECT_LT(L[2]->alpha, 0.01);
    EXPECT_EQ(lineBox(*t, 0).height(), 30); // the W, centred on the axis with the shorter letters
    EXPECT_EQ(L[0]->anchorY, 0.5);
    EXPECT_EQ(L[1]->y, 0);
    EXPECT_EQ(make(" a")->letter()[0]->height(), 2); // a space opening a line
}

// The step between lines is twice lineHeight, here 2 x 15 = 30, and the stack is centred on y = 0.
// Adding or removing a line therefore moves the others too.
TEST_F(BmfTextTest, LineBreaksMarkLinesAndStackTwoLineHeightsApart) {
    TextPtr t = make("a\nb\nc");
    ASSERT_EQ(t->lines().size(), 3u);
    EXPECT_FALSE(t->lines()[0]->isLineDown);
    EXPECT_TRUE(t->lines()[1]->isLineDown);
    // Three lines sit at -30, 0 and 30. With two lines left the same step gives -15 and 15, and a
    // lineHeight of 40 makes the step 80, so the second line goes to 40.
    double ys[] = {-30, 0, 30};
    for (size_t i = 0; i < 3; ++i) {
        engine::Bounds b = lineBox(*t, i);
        EXPECT_DOUBLE_EQ((b.yMin + b.yMax) / 2, ys[i]);
    }
    t->setText("a\nb");
    EXPECT_DOUBLE_EQ(t->lines()[0]->y, -15);
    EXPECT_DOUBLE_EQ(t->lines()[1]->y, 15);
    t->setLineHeight(40);
    EXPECT_DOUBLE_EQ(t->lines()[1]->y, 40);
    // A wrap starts a line that no line break began.
    EXPECT_FALSE(make("aa bb", 40)->lines()[1]->isLineDown);
}

// The two lines differ in width (10+2+20 = 32 for "ab", 30 for "W"), so each has to be placed by
// its own edge or centre. "justify" is accepted but is stored and read back as "left".
TEST_F(BmfTextTest, AlignmentPutsEachLinesEdgeOrCentreOnTheAxis) {
    for (const char* align : {"left", "center", "right", "justify"}) {
        SCOPED_TRACE(align);
        TextPtr t = make("ab\nW", std::nullopt, align);
        std::string a = align;
        EXPECT_EQ(t->align(), a == "justify" ? "left" : a);
        for (size_t i = 0; i < 2; ++i) {
            engine::Bounds b = lineBox(*t, i);
            double onAxis = a == "center" ? (b.xMin + b.xMax) / 2 : a == "right" ? b.xMax : b.xMin;
            EXPECT_NEAR(onAxis, 0, 1e-9);
        }
    }
    TextPtr t = make("ab\nW");
    // Changing the alignment of a finished text has to move the lines it already has, not only
    // those made later.
    t->setAlign("right");
    EXPECT_NEAR(lineBox(*t, 0).xMax, 0, 1e-9);
    EXPECT_NEAR(lineBox(*t, 1).xMax, 0, 1e-9);
}

// The font size becomes a scale on each line, size / 100. The paragraph width is converted to font
// units before wrapping, and the step between lines stays at two line heights whatever the size.
TEST_F(BmfTextTest, SizeScalesLinesButNotTheLimitOrTheLineStep) {
    TextPtr t = libBmf::newText({.text = "aa bb", .font = "Mini", .fontSize = 50, .width = 20});
    // The limit is 20 x 100 / 50 = 40 font units: the same wrap as "aa bb" at width 40 and size 100.
    ASSERT_EQ(t->lines().size(), 2u);
    EXPECT_EQ(lineText(*t, 1), "bb");
    EXPECT_EQ(t->lines()[0]->xScale, 0.5);
    EXPECT_EQ(t->lines()[0]->yScale, 0.5);
    EXPECT_DOUBLE_EQ(lineBox(*t, 0).width(), 15); // 30 font units at half size
    EXPECT_DOUBLE_EQ(t->lines()[1]->y - t->lines()[0]->y, 30);
    t->setSize(100); // no wrapping again
    EXPECT_EQ(t->lines().size(), 2u);
    EXPECT_EQ(t->lines()[0]->xScale, 1);
}

// The same string can end up with different lines depending on how it arrived. Appending never
// moves letters already placed, so a word can be split, while a full layout can take the whole
// word down.
TEST_F(BmfTextTest, TypingBreaksBeforeTheGlyphWhileAssigningMovesTheWord) {
    TextPtr typed = make("", 40);
    std::string s = "aa bb";
    // Each call adds one character to the current text and so takes the append route. At "aa b"
    // the line has grown to 52, over 40, but it breaks only when the last b comes.
    for (size_t n = 1; n <= s.size(); ++n)
        typed->setText(s.substr(0, n));
    ASSERT_EQ(typed->lines().size(), 2u);
    EXPECT_EQ(lineText(*typed, 0), "aa b");
    EXPECT_EQ(lineText(*typed, 1), "b");
    EXPECT_EQ(lineXs(*typed, 0), (std::vector<double>{0, 12, 24, 32}));

    TextPtr atOnce = make(s, 40);
    EXPECT_EQ(lineText(*atOnce, 0), "aa ");
    EXPECT_EQ(lineText(*atOnce, 1), "bb");
    // Cutting back to just before the glyph that found the line over keeps the moved "b" on line 2.
    atOnce->setText("aa b");
    ASSERT_EQ(atOnce->lines().size(), 2u);
    EXPECT_EQ(lineText(*atOnce, 1), "b");
    EXPECT_EQ(atOnce->text(), "aa b");
    // Laid out afresh, the same four characters fit on one line, as no further glyph comes to find
    // it over the limit. The lines after a cut thus depend on the text before it.
    EXPECT_EQ(make("aa b", 40)->lines().size(), 1u);
}

// Compares letter objects by identity to tell an edit in place from a full layout. Holding the
// first letter in a shared pointer also keeps its address from being reused, so an inequality
// really means a new object.
TEST_F(BmfTextTest, AppendAndCutKeepTheLettersAlreadyLaidOut) {
    TextPtr t = make("");
    t->setText("a");
    auto first = t->letter()[0].object;
    t->setText("ab");
    t->setText("abc");
    EXPECT_EQ(t->letter()[0].object, first);
    EXPECT_EQ(lineXs(*t, 0), (std::vector<double>{0, 12, 34}));
    t->setText("ab");
    EXPECT_EQ(t->letter().size(), 2u);
    EXPECT_EQ(t->letter()[0].object, first);
    EXPECT_TRUE(first->isLive());
    t->setText("ab"); // the same text only restacks
    EXPECT_EQ(t->letter()[0].object, first);
    t->setFont("Mini"); // the same font lays out in full
    EXPECT_NE(t->letter()[0].object, first);
    first = t->letter()[0].object;
    t->setParagraphWidth(100); // and so does the width
    EXPECT_NE(t->letter()[0].object, first);
    EXPECT_FALSE(first->isLive());
    // All three characters lack a glyph. text() still returns what was assigned, and only the
    // letters show "?".
    t->setText("xyz"); // anything else: full layout
    EXPECT_EQ(t->text(), "xyz");
    EXPECT_EQ(lineText(*t, 0), "???");
}

// A cut removes a line only when the "\n" that began it is cut too. From "ab\n\ncd" to "ab\n" the
// third line goes, and the second stays although it is empty.
TEST_F(BmfTextTest, CuttingLineBreaksRemovesOnlyTheLinesTheyBegan) {
    TextPtr t = make("ab\n");
    ASSERT_EQ(t->lines().size(), 2u);
    t->setText("ab");
    EXPECT_EQ(t->lines().size(), 1u);

    t = make("ab\n\ncd");
    ASSERT_EQ(t->lines().size(), 3u);
    t->setText("ab\n");
    ASSERT_EQ(t->lines().size(), 2u);
    EXPECT_EQ(lineText(*t, 1), "");
    EXPECT_EQ(t->letter().size(), 2u);

    t->setText(""); // cutting to nothing leaves no line; the next text is laid out in full
    EXPECT_TRUE(t->lines().empty());
    t->setText("c");
    ASSERT_EQ(t->lines().size(), 1u);
    EXPECT_EQ(lineText(*t, 0), "c");
}

// The argument is the first line to remove, counted from 1. Zero or a number past the last line
// returns false and changes nothing. The remaining text is put together again from the letters
// shown, so it can differ from what was assigned.
TEST_F(BmfTextTest, ClearLinesKeepsTheFirstLinesAndRebuildsTheText) {
    TextPtr t = make("ab\ncz\nW");
    EXPECT_FALSE(t->clearLines(0));
    EXPECT_FALSE(t->clearLines(4));
    EXPECT_EQ(t->lines().size(), 3u);

    EXPECT_TRUE(t->clearLines(3));
    EXPECT_EQ(t->text(), "ab\nc?"); // the missing glyph comes back as "?"
    ASSERT_EQ(t->lines().size(), 2u);
    EXPECT_EQ(lineText(*t, 1), "c?");

    // A space dropped at a wrap is not in the rebuilt text.
    TextPtr w = make("aaa aa aa", 30);
    // At width 30 the lines are "aaa", "aa " and "aa": the first space is dropped at the wrap, the
    // second ends exactly at 30 and stays. Joining the first two gives "aaaaa ", with no "\n",
    // because a wrap is not a line break.
    ASSERT_EQ(w->lines().size(), 3u);
    EXPECT_TRUE(w->clearLines(3));
    EXPECT_EQ(w->text(), "aaaaa ");

    EXPECT_TRUE(t->clearLines(1));
    EXPECT_EQ(t->text(), "");
    EXPECT_TRUE(t->lines().empty());
    EXPECT_TRUE(t->letter().empty());
    t->setText("a");
    EXPECT_EQ(t->lines().size(), 1u);
}

// Positions in letter() and in text() drift apart after a dropped space: letter()[3] is the fifth
// character of the text.
TEST_F(BmfTextTest, DroppedSpaceMakesNoLetter) {
    TextPtr t = make("aaa aa", 30);
    EXPECT_EQ(t->letter().size(), 5u); // six characters, the space dropped
    EXPECT_EQ(t->letter()[3].character, "a");
    EXPECT_TRUE(t->letter()[3].first_char);
}

// With both anchors at 0 the top left corner of the content has to stay at (100, 50) while the
// text grows, wraps onto more lines and shrinks.
TEST_F(BmfTextTest, KeepsItsPositionWhileItsBoundsChange) {
    TextPtr t = make("a");
    t->anchorX = 0;
    t->anchorY = 0;
    t->x = 100;
    t->y = 50;
    for (const char* s : {"a", "abcabc", "W\nab\nc", "b"}) {
        t->setText(s);
        engine::Bounds b = t->contentBounds();
        EXPECT_NEAR(b.xMin, 100, 1e-9) << s;
        EXPECT_NEAR(b.yMin, 50, 1e-9) << s;
    }
}

TEST_F(BmfTextTest, PropertiesAndOptions) {
    TextPtr t = make("a");
    EXPECT_EQ(t->size(), 100);
    EXPECT_EQ(t->lineHeight(), 15);
    EXPECT_EQ(t->info().base, 2);
    EXPECT_EQ(t->info().space, 6);
    EXPECT_EQ(t->font(), mini);
    EXPECT_FALSE(t->paragraphWidth());

    t->setText(42);
    EXPECT_EQ(t->text(), "42");
    t->setText(2.5);
    EXPECT_EQ(t->text(), "2.5");

    // The stored width is the argument times yScale, 10 x 2 = 20, so the getter does not return
    // the number passed in.
    t->yScale = 2; // stretched vertically: the wrap width widens
    t->setParagraphWidth(10);
    EXPECT_EQ(t->paragraphWidth(), 20);

    auto parent = std::make_shared<engine::Group>();
    TextPtr p = libBmf::newText({.text = "b", .font = mini, .base = -3, .space = 9, .parent = parent});
    EXPECT_EQ(p->parent(), parent.get());
    EXPECT_EQ(p->info().base, -3);
    // A negative base pulls letters together: the second b starts at 20 - 3 = 17. The append also
    // shows that the base given in the options applies to later letters.
    p->setText("bb");
    EXPECT_EQ(lineXs(*p, 0), (std::vector<double>{0, 17})); // letters may overlap

    p->setScale(2, 3);
    p->setPosition(5);
    EXPECT_EQ(p->dxScale, 2);
    EXPECT_EQ(p->yScale, 3);
    EXPECT_EQ(p->dx, 5);
    EXPECT_EQ(p->y, 0);
}

// A missing font and an unknown name both leave a text with no lines at all. It does not fall back
// on "Mini", although that is registered, and later calls to setText stay without effect.
TEST_F(BmfTextTest, WithoutAFontShowsNothing) {
    TextPtr t = libBmf::newText({.text = "ab"});
    EXPECT_TRUE(t->lines().empty());
    t->setText("cd");
    EXPECT_TRUE(t->letter().empty());
    TextPtr u = libBmf::newText({.text = "ab", .font = "Nobody"});
    EXPECT_FALSE(u->font());
    EXPECT_TRUE(u->lines().empty());
}

// The fill colour is remembered and given to new letters. A fill effect is applied only to the
// letters present at the time of the call, so the c appended later has none.
TEST_F(BmfTextTest, FillColourReachesLettersMadeLater) {
    TextPtr t = make("a");
    t->setFillColor(1, 0, 0);
    EXPECT_EQ(t->letter()[0]->fill, (engine::Color{1, 0, 0, 1}));
    t->setText("ab");
    EXPECT_EQ(t->letter()[1]->fill, (engine::Color{1, 0, 0, 1}));
    t->fillEffect(engine::FillFilter::Grayscale);
    EXPECT_EQ(t->letter()[1]->filter, engine::FillFilter::Grayscale);
    t->setText("abc");
    EXPECT_EQ(t->letter()[2]->filter, engine::FillFilter::None);
}

// Timers stored in the text's timer table belong to it: removing the text cancels them and empties
// the table. The 500 ms that follow would have been enough for both to fire.
TEST_F(BmfTextTest, RemovalCancelsItsTimersAndCallsItsFinaliser) {
    auto stage = rt.stage();
    TextPtr t = libBmf::newText({.text = "ab", .font = "Mini", .parent = stage});
    int fired = 0, finalised = 0;
    t->timer["a"] = rt.timers().performWithDelay(100, [&] { ++fired; });
    t->timer["b"] = rt.timers().performWithDelay(
        200, [&] { ++fired; }, 0);
    // Keeps a handle outside the table, which is empty after the removal, so the timer's final
    // state can still be read.
    auto a = t->timer["a"];
    t->_finalize = [&] { ++finalised; };
    t->removeSelf();
    rt.advance(500);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(finalised, 1);
    EXPECT_EQ(a->state(), engine::TimerState::Cancelled);
    EXPECT_TRUE(t->timer.empty());
    EXPECT_FALSE(t->lines()[0]->isLive());
    t->setText("cd"); // harmless on a removed text
}

// Fonts are registered under the name given to loadFont, while the font's own name is its path.
// Frame numbers count from 1 in the descriptor and from 0 in frameFor, with -1 for a character
// that has no frame.
TEST_F(BmfTextTest, FontRegistryReadsDescriptors) {
    EXPECT_EQ(libBmf::font().at("Mini"), mini);
    EXPECT_EQ(mini->name, "bitfont/mini");
    EXPECT_EQ(mini->sheet->path, "bitfont/mini.png");
    EXPECT_EQ(mini->frames.size(), 7u);
    EXPECT_EQ(mini->frameFor("97"), 1);
    EXPECT_EQ(mini->frameFor("120"), -1);
    EXPECT_FALSE(mini->isSymbolChat);
    // The key is the decimal value of each byte, joined: 0xC4 is 196 and 0x83 is 131.
    EXPECT_EQ(libBmf::glyphKey("\xC4\x83"), "196131");

    // Loading under a name already in use makes a new font and replaces the entry. The fixture
    // still holds the old one, so the two can be compared.
    auto again = libBmf::loadFont("Mini", "bitfont/mini");
    EXPECT_NE(again, mini);
    EXPECT_EQ(libBmf::font().at("Mini"), again);

    testing_support::writeMiniFont(rt.config().resourceDir, "bitfont/bare", false);
    auto bare = libBmf::loadFont("Bare", "bitfont/bare", false);
    ASSERT_TRUE(bare);
    // These values differ from the mini font's 15, 2 and 6, so nothing is carried over from the
    // font loaded before.
    EXPECT_EQ(bare->info.lineHeight, 40);
    EXPECT_EQ(bare->info.base, 1);
    EXPECT_EQ(bare->info.space, 14);
    EXPECT_EQ(bare->info.size, 100);
    EXPECT_EQ(bare->isSymbolChat, false);

    // A frame number that is no frame (the lowest int once overflowed here) names no glyph.
    std::ofstream(rt.config().resourceDir + "/bitfont/odd.json")
        << R"({"sheet":{"frames":[{"x":0,"y":0,"width":4,"height":4}]},
              "frameIndex":{"65":-2147483648,"66":4294967297,"67":1}})";
    // 4294967297 is 2^32 + 1: cut down to 32 bits it would become 1 and pass for the first frame,
    // so the range has to be checked on the full value.
    auto odd = libBmf::loadFont("Odd", "bitfont/odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->frameFor("65"), -1);
    EXPECT_EQ(odd->frameFor("66"), -1);
    EXPECT_EQ(odd->frameFor("67"), 0);

    // A failed load returns null and adds no entry, whether the file is absent or the path climbs
    // out of the resource folder.
    EXPECT_FALSE(libBmf::loadFont("Gone", "bitfont/none"));
    EXPECT_FALSE(libBmf::loadFont("Out", "../bitfont/mini"));
    EXPECT_EQ(libBmf::font().count("Gone"), 0u);
}

} // namespace
