// Chapter 9 on the engine clock: the length of each part (also silent), the music that changes as the
// black fades, SKIP in the first page, and the predators still moving at the exit.
#include "chapter_fixture.h"
#include "scripts/class/UI_Chapter.h"

namespace {
using testing_support::ChapterRun;

using Chapter9 = ChapterRun;

TEST_F(Chapter9, EachPartLeavesOnTimeWithAndWithoutSound) {
    expectEachPartLeavesOnTime(
        9, {{1, true, 7200, 6}, {1, false, 7200, 6}, {2, true, 3200, 3}, {2, false, 3200, 3}});
}

TEST_F(Chapter9, TheSecondMusicRisesAsTheBlackFadesAndThePredatorsMoveOnAtTheExit) {
    double shown = enter(9, 1);
    auto* c = chapter();
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 1000));
    run(1000);
    EXPECT_GT(audio().volume(1), 0.9); // the first tune, risen
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 4000));
    EXPECT_TRUE(c->groupScene[1]->isVisible);
    EXPECT_FALSE(c->groupScene[0]->isVisible);
    run(200);
    // The new tune starts from silence while the cover clears, together.
    EXPECT_TRUE(audio().isActive(1));
    EXPECT_GT(audio().volume(1), 0.1);
    EXPECT_LT(audio().volume(1), 0.7);
    EXPECT_GT(c->bgModal->alpha, 0.2);
    EXPECT_LT(c->bgModal->alpha, 0.8);
    ASSERT_GE(untilExit(shown, 4000), 0);
    auto s = c->groupScene[1];
    auto hawk = s->object(2, "hawk5"), mouse = s->object(2, "mouse2");
    ASSERT_TRUE(hawk && mouse);
    double hawkScale = hawk->xScale, mouseX = mouse->x;
    EXPECT_LT(hawkScale, 1);
    rt.step();
    EXPECT_GT(hawk->xScale, hawkScale);
    EXPECT_NE(mouse->x, mouseX);
}

TEST_F(Chapter9, SkipInTheFirstPageMeansTheSecondTuneIsNeverHeard) {
    for (double at : {200.0, 3300.0}) {
        SCOPED_TRACE(at);
        double shown = enter(9, 1);
        auto* c = chapter();
        run(shown + at - rt.now());
        press(false);
        ASSERT_TRUE(c->isGotoScene);
        run(450);
        EXPECT_FALSE(audio().isActive(1)); // the first tune faded out in 0.4 s
        while (chapter() == c) {
            EXPECT_FALSE(audio().isActive(1));
            EXPECT_LE(c->pagesPlayed(), 1);
            rt.step();
        }
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
        backToMenu();
    }
}

} // namespace
