// What chapters 9 and 10 show: every page of both parts mid-way, in both languages; and the family
// still that no scene loads, built once as a shot.
#include "chapter_screens.h"
#include "scripts/class/UI_Chapter.h"

namespace {
using namespace testing_support;

using HomeScreens = ChapterScreens;

TEST_F(HomeScreens, ChapterNineMidWayInBothLanguages) {
    shoot(9, {{1, 1800, "intro1"}, {1, 5550, "intro2"}, {2, 1700, "outro1"}});
}

TEST_F(HomeScreens, ChapterTenMidWayInBothLanguages) {
    shoot(10, {{1, 3200, "intro1"}, {2, 4200, "outro1"}});
}

TEST_F(HomeScreens, TheFamilyStillBuildsAsAShot) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    // The menu's fade has cleared (it covers whatever the stage shows).
    ASSERT_TRUE(runUntil([&] { return !engine::screenEffects(rt).isCovering(); }, 3000));
    auto layout = UI_Chapter::loadLayout("chapter7c");
    ASSERT_TRUE(layout);
    auto shot = UI_Chapter::newGroupScene(rt.stage(), layout);
    ASSERT_EQ(shot->birds.size(), 5u);
    shot->isVisible = true;
    shot->showBirds();
    rt.step();
    Frame f = captureFrame(rt);
    ASSERT_FALSE(f.empty());
    std::filesystem::create_directories("test-output/chapters");
    savePng(f, "test-output/chapters/chapter7c.png");
    Frame sheet = newSheet(1, 1);
    paste(sheet, shrink(f), 0, 0);
    EXPECT_TRUE(matchesReference(sheet, "chapters/chapter7c", 48, 0.02));
    shot->removeSelf();
}

} // namespace
