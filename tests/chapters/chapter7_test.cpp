// Chapter 7 on the engine clock: the length of each part (also silent), the speed lines of the
// fight, the sounds at their moments, what goes on moving after the exit, and SKIP.
#include <algorithm>
#include <cmath>

#include "chapter_fixture.h"
#include "engine/audio/audio.h"
#include "scripts/chapter7.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/levelData.h"

namespace {
using testing_support::ChapterRun;

constexpr double kFrame = 1000.0 / 60;

struct Chapter7 : ChapterRun {
    size_t started(const std::string& name) {
        auto& playing = UI_Chapter::trailerState().playing;
        auto it = playing.find(name);
        return it == playing.end() ? 0 : it->second.size();
    }
    engine::GroupPtr farthestLayer(int shotIndex) {
        auto s = chapter()->groupScene[size_t(shotIndex - 1)];
        return s->parallax->groupParallax.at(4);
    }
};

TEST_F(Chapter7, EachPartLeavesOnTimeWithAndWithoutSound) {
    struct Case {
        int part;
        bool sound;
        double ms, steps;
    } cases[] = {{1, true, 8700, 6}, {1, false, 8700, 6}, {2, true, 5200, 3}, {2, false, 5200, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("part " + std::to_string(c.part) + (c.sound ? " with sound" : " silent"));
        game::global().setting.isSound = game::global().setting.isMusic = c.sound;
        double shown = enter(7, c.part, c.part == 2 ? "scripts.complete" : "");
        ASSERT_TRUE(chapter());
        ASSERT_TRUE(chapter()->partUsable());
        double took = untilExit(shown, 12000);
        EXPECT_GE(took, c.ms - kFrame);
        EXPECT_LE(took, c.ms + c.steps * kFrame);
        if (c.part == 1)
            ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
        else
            ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName() == "scripts.complete"; }, 500));
        rt.scenes().hideOverlay();
        rt.scenes().gotoScene("scripts.menu");
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000));
    }
}

TEST_F(Chapter7, EveryLevelNamesARegisteredChapterScene) {
    ASSERT_EQ(levelData::count(), 10u);
    for (const auto& level : levelData::rows())
        EXPECT_TRUE(rt.scenes().isRegistered("scripts." + level.chapter)) << level.chapter;
}

// The lines alone, on a clock of the test's own.
TEST(SpeedLines, CoverTheSameDistancePerSecondAtThirtyAndSixtyFrames) {
    std::mt19937 r30(4), r60(4);
    game::SpeedLines at30(nullptr, 360, r30, 0), at60(nullptr, 360, r60, 0);
    for (int f = 1; f <= 30; ++f)
        at30.step(f * 1000.0 / 30);
    for (int f = 1; f <= 60; ++f)
        at60.step(f * 1000.0 / 60);
    ASSERT_EQ(at30.lineLight().size(), 108u);
    for (size_t i = 0; i < 108; ++i)
        EXPECT_NEAR(at30.lineLight()[i].picture->x, at60.lineLight()[i].picture->x, 1e-6) << i;
    // 1600 px to the left in the second, brought back by whole periods.
    std::mt19937 r(4);
    game::SpeedLines start(nullptr, 360, r, 0);
    for (size_t i = 0; i < 108; ++i) {
        const auto& l = at60.lineLight()[i];
        double moved = start.lineLight()[i].picture->x - l.picture->x;
        double periods = (moved - 1600) / l.dx1;
        EXPECT_NEAR(periods, std::round(periods), 1e-9) << i;
    }
}

TEST(SpeedLines, AfterALongGapEachLineJumpsOncePerFrameUntilTheRowsAreEven) {
    std::mt19937 r(9);
    game::SpeedLines lines(nullptr, 360, r, 0);
    const auto& all = lines.lineLight();
    std::vector<double> before;
    for (const auto& l : all)
        before.push_back(l.picture->x);
    lines.step(3000); // 4800 px in one frame
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_NEAR(all[i].picture->x, before[i] - 4800 + (before[i] - 4800 < all[i].dx2 ? all[i].dx1 : 0),
                    1e-9);
    double now = 3000;
    for (int f = 0; f < 12; ++f) {
        std::vector<double> x;
        for (const auto& l : all)
            x.push_back(l.picture->x);
        lines.step(now += 1000.0 / 60);
        for (size_t i = 0; i < all.size(); ++i) {
            double jump = all[i].picture->x - (x[i] - 1.6 * 1000.0 / 60);
            EXPECT_TRUE(std::abs(jump) < 1e-6 || std::abs(jump - all[i].dx1) < 1e-6) << i;
        }
    }
    // Every row is six lines one spacing apart again, all at or right of the threshold.
    for (size_t row = 0; row < 18; ++row) {
        std::vector<double> x;
        for (size_t k = 0; k < 6; ++k) {
            const auto& l = all[row * 6 + k];
            EXPECT_GE(l.picture->x, l.dx2);
            x.push_back(l.picture->x);
        }
        std::sort(x.begin(), x.end());
        for (size_t k = 1; k < 6; ++k)
            EXPECT_NEAR(x[k] - x[k - 1], all[row * 6].dx1 / 6, 1e-6) << "row " << row;
    }
}

TEST_F(Chapter7, TheFightRunsItsLinesItsSoundsAndItsLineAndTheHideStopsThem) {
    enter(7, 1);
    auto* c = chapter();
    ASSERT_TRUE(c);
    auto layer = farthestLayer(2);
    ASSERT_EQ(layer->numChildren(), 108u);
    auto line = std::dynamic_pointer_cast<engine::Image>(layer->at(0));
    ASSERT_TRUE(line);
    // The sounds of the first shot.
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 1000));
    double page1 = rt.now();
    run(100);
    EXPECT_EQ(started("sfx_gruu"), 1u);
    std::string first = c->groupTextTrailer->text->text();
    EXPECT_FALSE(first.empty());
    run(page1 + 3100 - rt.now());
    EXPECT_EQ(started("sfx_gruu"), 2u);
    // The second shot: the same line, the blows at their moments.
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 3000));
    double page2 = rt.now();
    EXPECT_TRUE(c->groupScene[1]->isVisible);
    EXPECT_FALSE(c->groupScene[0]->isVisible);
    run(900);
    EXPECT_EQ(started("sfx_hit3"), 0u);
    run(page2 + 1200 - rt.now());
    EXPECT_EQ(started("sfx_hit3"), 1u);
    run(page2 + 1500 - rt.now());
    EXPECT_EQ(started("sfx_hit3"), 2u);
    EXPECT_EQ(c->groupTextTrailer->text->text(), first);
    // The two object groups shake; the lines never change in number.
    auto s2 = c->groupScene[1];
    EXPECT_TRUE(s2->groupOtherObj1->y > 0 || s2->groupOtherObj2->x > 0);
    EXPECT_EQ(layer->numChildren(), 108u);
    // The lines run through the exit's fade and stop at the hide.
    ASSERT_GE(untilExit(page2, 4000), 0);
    double x = line->x;
    rt.step();
    EXPECT_NE(line->x, x);
    ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
    x = line->x;
    run(200);
    EXPECT_EQ(line->x, x);
}

TEST_F(Chapter7, TheOutroHasNoLinesAndItsSpiderStillSinksUnderTheOverlay) {
    double shown = enter(7, 2, "scripts.complete");
    auto* c = chapter();
    ASSERT_TRUE(c);
    EXPECT_EQ(farthestLayer(1)->numChildren(), 0u);
    auto spider = c->groupScene[0]->object(2, "spider5");
    ASSERT_TRUE(spider);
    ASSERT_GE(untilExit(shown, 7000), 0);
    run(kFrame);
    EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
    double y = spider->y;
    run(500);
    EXPECT_GT(spider->y, y);
    EXPECT_LT(spider->y, spider->dy + 250);
}

TEST_F(Chapter7, SkipByTapOrBackKeyLeavesOnceWithOneClickInEachPart) {
    for (int part : {1, 2})
        for (bool backKey : {false, true}) {
            SCOPED_TRACE("part " + std::to_string(part) + (backKey ? " back key" : " tap"));
            enter(7, part, part == 2 ? "scripts.complete" : "");
            run(1500);
            auto* c = chapter();
            ASSERT_TRUE(c);
            press(backKey);
            EXPECT_TRUE(c->isGotoScene);
            EXPECT_TRUE(audio().isActive(2)); // the click
            run(400);
            EXPECT_FALSE(audio().isActive(2));
            if (chapter() == c) press(backKey);
            EXPECT_FALSE(audio().isActive(2));
            if (part == 1)
                ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
            else
                EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
            rt.scenes().hideOverlay();
            rt.scenes().gotoScene("scripts.menu");
            ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000));
        }
}

} // namespace
