// What chapters 7 and 8 show: every page of both parts mid-way, in both languages.
#include "chapter_screens.h"

namespace {
using namespace testing_support;

using NightScreens = ChapterScreens;

TEST_F(NightScreens, ChapterSevenMidWayInBothLanguages) {
    shoot(7, {{1, 3000, "intro1"}, {1, 7200, "intro2"}, {2, 2700, "outro1"}});
}

TEST_F(NightScreens, ChapterEightMidWayInBothLanguages) {
    shoot(8, {{1, 2500, "intro1"}, {1, 4900, "intro1_bubble"}, {2, 4500, "outro1"}});
}

} // namespace
