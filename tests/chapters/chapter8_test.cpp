// Chapter 8 on the engine clock: the length of each part (also silent), the bubble that waits until
// 3900 ms, the icon shown by list in the outro, and SKIP before the bubble.
#include "chapter_fixture.h"
#include "scripts/class/UI_Chapter.h"

namespace {
using testing_support::ChapterRun;

constexpr double kFrame = 1000.0 / 60;

using Chapter8 = ChapterRun;

TEST_F(Chapter8, EachPartLeavesOnTimeWithAndWithoutSound) {
    struct Case {
        int part;
        bool sound;
        double ms, steps;
    } cases[] = {{1, true, 5400, 5}, {1, false, 5400, 5}, {2, true, 5200, 3}, {2, false, 5200, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.part) + (c.sound ? " with sound" : " silent"));
        game::global().setting.isSound = game::global().setting.isMusic = c.sound;
        double shown = enter(8, c.part, c.part == 2 ? "scripts.complete" : "");
        ASSERT_TRUE(chapter());
        ASSERT_TRUE(chapter()->partUsable());
        double took = untilExit(shown, 9000);
        EXPECT_GE(took, c.ms - kFrame);
        EXPECT_LE(took, c.ms + c.steps * kFrame);
        backToMenu();
    }
}

TEST_F(Chapter8, NothingInFrontUntilTheBubbleAndTheIconWaitCountsFromItsFade) {
    double shown = enter(8, 1);
    auto* c = chapter();
    auto s = c->groupScene[0];
    auto bubble = s->object(1, "ellipse1"), text = s->object(1, "text1");
    ASSERT_TRUE(bubble && text);
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 1000));
    double page = rt.now();
    run(page + 3850 - rt.now());
    EXPECT_EQ(bubble->alpha, 0);
    EXPECT_EQ(text->alpha, 0);
    EXPECT_GT(s->bird(1)->alpha, 0.99);
    run(page + 4150 - rt.now());
    EXPECT_GT(bubble->alpha, 0.99);
    EXPECT_LT(text->alpha, 0.9);
    EXPECT_GT(untilExit(shown, 3000), 0);
    backToMenu();
    // The outro: the icon fades in at 3500 ms and the exit follows 1500 ms after that start.
    shown = enter(8, 2, "scripts.complete");
    c = chapter();
    auto icon = c->groupScene[0]->object(2, "ytuong_icon");
    ASSERT_TRUE(icon);
    run(200 + 3450); // the page starts 200 ms after show
    EXPECT_EQ(icon->alpha, 0);
    run(350);
    EXPECT_GT(icon->alpha, 0.99);
    double took = untilExit(shown, 3000);
    EXPECT_GE(took, 5200 - kFrame);
    EXPECT_LE(took, 5200 + 3 * kFrame);
}

TEST_F(Chapter8, SkipBeforeTheBubbleShowsNeitherItNorItsPicture) {
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "tap");
        enter(8, 1);
        run(3000);
        auto* c = chapter();
        auto s = c->groupScene[0];
        press(backKey);
        EXPECT_TRUE(c->isGotoScene);
        EXPECT_TRUE(audio().isActive(2)); // the click, once
        run(400);
        if (chapter() == c) press(backKey);
        EXPECT_FALSE(audio().isActive(2));
        auto bubble = s->object(1, "ellipse1"), text = s->object(1, "text1");
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
        EXPECT_EQ(bubble->alpha, 0);
        EXPECT_EQ(text->alpha, 0);
        backToMenu();
    }
}

} // namespace
