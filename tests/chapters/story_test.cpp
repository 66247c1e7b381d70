// The shipped story table: the lines each scene reads, in both languages, with the same names in
// both, laid out in the fonts that show them within their room; and what the reader does with bad
// or partial input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/chapter_data.h"
#include "scripts/class/global.h"
#include "support/temp_folder.h"

namespace {
using namespace chapter_data;

// The runtime is built from a lambda called on the spot, because the resource folder has to be set
// before construction. tmp is declared first since the configuration uses it, and it outlives the
// runtime, members being destroyed in reverse order.
struct Story : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};
};

// The counts are minimums for the ten chapters, with chapter 1 and the opening also held to exact
// numbers. The languages are then compared line by line.
TEST_F(Story, EachLanguageHoldsTheLinesTheScenesReadWithTheSameNames) {
    // intro and outro lines per chapter 1..10
    const int intro[] = {5, 3, 2, 2, 2, 2, 1, 1, 2, 2}, outro[] = {1, 2, 1, 2, 2, 1, 1, 1, 1, 1};
    const auto& table = data();
    ASSERT_EQ(table.size(), 2u);
    const auto& names = game::global().nameCharacters;
    for (const char* lang : {"vi", "en"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(table.count(lang));
        const auto& l = table.at(lang);
        EXPECT_EQ(l.preamble.intro.size(), 3u);
        EXPECT_GE(l.theend.intro.size(), 2u);
        for (int n = 1; n <= 10; ++n) {
            // Chapters are indexed from 1 in the table, but the expected counts start at 0, hence
            // n - 1.
            EXPECT_GE(l.chapter[size_t(n)].intro.size(), size_t(intro[n - 1])) << n;
            EXPECT_GE(l.chapter[size_t(n)].outro.size(), size_t(outro[n - 1])) << n;
        }
        EXPECT_EQ(l.chapter[1].intro.size(), 5u);
        EXPECT_EQ(l.chapter[1].outro.size(), 1u);
    }
    // Line by line, the two languages name the same birds.
    auto named = [&](const std::string& s) {
        // Says which of the two names a line holds. A line with only the male's name gives {true,
        // false}, and its translation must give the same pair.
        return std::pair{s.find(names.birdmale) != std::string::npos,
                         s.find(names.birdfemale) != std::string::npos};
    };
    auto same = [&](const StoryLines& a, const StoryLines& b, const std::string& where) {
        // The sizes are asserted first because the loops index b by a's length. A mismatch leaves
        // only this lambda, so the other chapters are still compared.
        ASSERT_EQ(a.intro.size(), b.intro.size()) << where;
        ASSERT_EQ(a.outro.size(), b.outro.size()) << where;
        for (size_t i = 0; i < a.intro.size(); ++i) {
            EXPECT_EQ(named(a.intro[i]), named(b.intro[i])) << where << " intro " << i + 1;
            // A brace left in the text means a name was not filled in. The pairs alone would miss
            // that, since the same placeholder left in both languages gives {false, false} twice.
            EXPECT_EQ(a.intro[i].find('{'), std::string::npos) << where;
        }
        for (size_t i = 0; i < a.outro.size(); ++i)
            EXPECT_EQ(named(a.outro[i]), named(b.outro[i])) << where << " outro " << i + 1;
    };
    const auto &vi = table.at("vi"), &en = table.at("en");
    same(vi.preamble, en.preamble, "preamble");
    same(vi.theend, en.theend, "theend");
    for (int n = 1; n <= 10; ++n)
        same(vi.chapter[size_t(n)], en.chapter[size_t(n)], std::to_string(n));
    // Equal pairs would also come from a table that names nobody, so one line is required to hold
    // a name.
    EXPECT_NE(vi.chapter[1].intro[0].find(names.birdmale), std::string::npos);
}

TEST_F(Story, EveryLineFitsWhereItIsShownInItsFontWithEveryLetter) {
    libBmf::FontPtr dalat;
    for (const auto& f : libBmf::shippedFonts())
        if (std::string(f.name) == "UVN DaLat") dalat = libBmf::loadFont(f.name, f.path);
    ASSERT_TRUE(dalat);
    const auto& table = data();
    for (const auto& [lang, l] : table) {
        // lang is captured through an initialiser because C++17 does not let a lambda capture a
        // structured binding directly.
        auto check = [&, lang = lang](const std::string& line, double size, double lineHeight,
                                      size_t maxLines, double maxHeight) {
            // Every line is laid out with the same width, base and spacing. Only the font size and
            // line height differ between the subtitle bar and the full-screen lines, as do the
            // limits on the result.
            auto t = libBmf::newText({.text = line,
                                      .font = dalat,
                                      .fontSize = size,
                                      .width = 960.0,
                                      .lineHeight = lineHeight,
                                      .base = 2.0,
                                      .space = 12.0});
            ASSERT_TRUE(t);
            // A letter that reads "?" is taken as one the font could not show.
            for (const auto& letter : t->letter())
                EXPECT_NE(letter.character, "?") << lang << ": " << line;
            EXPECT_LE(t->lines().size(), maxLines) << lang << ": " << line;
            EXPECT_LE(t->height(), maxHeight) << lang << ": " << line;
            EXPECT_LE(t->width(), 1280) << lang << ": " << line;
        };
        // Chapter lines: two lines of the subtitle bar at most.
        for (int n = 1; n <= 10; ++n)
            for (const auto* list : {&l.chapter[size_t(n)].intro, &l.chapter[size_t(n)].outro})
                for (const auto& line : *list)
                    check(line, 75, 18, 2, 90);
        // The opening's and the end's lines, typed on the screen: they fit it.
        for (const auto* list : {&l.preamble.intro, &l.theend.intro})
            for (const auto& line : *list)
                check(line, 100, 30, 12, 720);
    }
}

// One input mixes good and bad entries, to show that a bad one spoils neither its neighbours nor
// the rest of the table.
TEST(StoryTable, NamesAreJoinedInAndBadInputReadsAsNothing) {
    auto t =
        parseStory(R"({"en": {"3": {"intro": ["{birdmale} and {birdfemale}, {birdmale}", 5], "outro": []},
                                   "preamble": {"intro": ["x"]}, "11": {"intro": ["never read"]}},
                            "vi": 4})",
                   "Ann", "Bo");
    ASSERT_TRUE(t);
    // The value for "vi" is a number, so that language gets no entry at all, while "en" is still
    // read.
    EXPECT_EQ(t->count("vi"), 0u);
    const auto& en = t->at("en");
    // The number 5 in the list reads as an empty line instead of being dropped, so the lines after
    // such an entry would keep their numbers. Both uses of {birdmale} in the first line are
    // replaced.
    ASSERT_EQ(en.chapter[3].intro.size(), 2u);
    EXPECT_EQ(en.chapter[3].intro[0], "Ann and Bo, Ann");
    EXPECT_EQ(en.chapter[3].intro[1], "");
    EXPECT_EQ(en.preamble.intro.size(), 1u);
    // line() counts from 1: number 1 gives intro[0], while 0 and a number past the end give
    // nothing.
    EXPECT_FALSE(line(en.chapter[3].outro, 1));
    EXPECT_FALSE(line(en.chapter[3].intro, 0));
    EXPECT_EQ(line(en.chapter[3].intro, 1), "Ann and Bo, Ann");
    // Text that is cut off, or whose outermost value is not an object, gives no table at all, not
    // an empty one.
    for (const char* bad : {"", "[]", "{\"en\": ", "\"text\""})
        EXPECT_FALSE(parseStory(bad, "a", "b")) << bad;
}

} // namespace
