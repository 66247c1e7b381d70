// Chapter 10 on the engine clock: the length of each part (also silent), the intro's second line,
// the music that SKIP fades in the intro and keeps in the outro, and the outro's road to the end
// scene and the credits whatever follow-up the game asks for. Also SKIP in chapters 9 and 10.
#include <cmath>
#include <set>

#include "chapter_fixture.h"
#include "scripts/class/UI_Chapter.h"

namespace {
using testing_support::ChapterRun;

struct Chapter10 : ChapterRun {
    // Steps until `name` is the current scene, gathering the names of the scenes passed on the way.
    std::set<std::string> passUntil(const std::string& name, double limit) {
        std::set<std::string> seen;
        runUntil(
            [&] {
                seen.insert(rt.scenes().currentName());
                if (!rt.scenes().overlayName().empty()) seen.insert(rt.scenes().overlayName());
                return rt.scenes().currentName() == name;
            },
            limit);
        return seen;
    }
};

TEST_F(Chapter10, EachPartLeavesOnTimeWithAndWithoutSound) {
    expectEachPartLeavesOnTime(
        10, {{1, true, 6200, 3}, {1, false, 6200, 3}, {2, true, 8200, 3}, {2, false, 8200, 3}});
}

TEST_F(Chapter10, TheSecondLineComesAtTwoSecondsAndSkipInTheIntroFadesTheMusic) {
    enter(10, 1);
    auto* c = chapter();
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 1000));
    double page = rt.now();
    std::string first = c->groupTextTrailer->text->text();
    EXPECT_FALSE(first.empty());
    run(page + 1980 - rt.now());
    EXPECT_EQ(c->groupTextTrailer->text->text(), first);
    run(page + 2020 - rt.now());
    std::string second = c->groupTextTrailer->text->text();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_GT(audio().volume(1), 0.9);
    press(false);
    run(200);
    EXPECT_GT(audio().volume(1), 0.2);
    EXPECT_LT(audio().volume(1), 0.8);
    run(250);
    EXPECT_FALSE(audio().isActive(1));
    ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
}

TEST_F(Chapter10, TheOutroKeepsItsMusicIntoTheEndSceneAndTheCreditsWhateverTheFollowUp) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "SKIP" : "to the end");
        double shown = enter(10, 2, "scripts.complete");
        if (skip) {
            run(3000);
            press(true);
        }
        ASSERT_GE(untilExit(shown, 9000), 0);
        auto seen = passUntil("scripts.chapter_theend", 2000);
        EXPECT_EQ(rt.scenes().currentName(), "scripts.chapter_theend");
        EXPECT_FALSE(seen.count("scripts.reload"));
        EXPECT_FALSE(seen.count("scripts.complete")); // no box, so no ad chance either
        EXPECT_TRUE(audio().isActive(1));
        EXPECT_NEAR(audio().volume(1), game::global().setting.volumeMusic, 1e-6);
        // The end scene ignores the back key and leads to the menu with the credits open, the
        // homecoming song still playing.
        engine::Event key;
        key.name = "key";
        EXPECT_TRUE(rt.scenes().current()->backPressed(key));
        seen = passUntil("scripts.menu", 15000);
        EXPECT_FALSE(seen.count("scripts.reload"));
        ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName() == "scripts.credit"; }, 1000));
        EXPECT_TRUE(audio().isActive(1));
        EXPECT_NEAR(audio().volume(1), game::global().setting.volumeMusic, 1e-6);
        backToMenu();
    }
}

// SKIP by a tap and by the back key, in each part of the last two chapters: the exit once, one click.
TEST_F(Chapter10, SkipByTapOrBackKeyLeavesOnceWithOneClickInEachPartOfNineAndTen) {
    for (int number : {9, 10})
        for (int part : {1, 2})
            for (bool backKey : {false, true}) {
                SCOPED_TRACE("chapter " + std::to_string(number) + " part " + std::to_string(part) +
                             (backKey ? " back key" : " tap"));
                enter(number, part, part == 2 ? "scripts.complete" : "");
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
                const char* next = part == 1      ? "scripts.playgame"
                                   : number == 10 ? "scripts.chapter_theend"
                                                  : nullptr;
                if (next)
                    EXPECT_TRUE(runUntil([&] { return rt.scenes().currentName() == next; }, 3000));
                else
                    EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
                backToMenu();
            }
}

} // namespace

namespace {

// Each part of the night and homecoming chapters loads every sound its groups name from its own folder.
TEST_F(Chapter10, EveryPartOfTheLastChaptersFindsEachOfItsSounds) {
    for (int number : {7, 8, 9, 10})
        for (int part : {1, 2}) {
            SCOPED_TRACE("chapter " + std::to_string(number) + " part " + std::to_string(part));
            enter(number, part, part == 2 ? "scripts.complete" : "");
            const auto& loaded = UI_Chapter::trailerState().loaded;
            EXPECT_FALSE(loaded.empty());
            for (const auto& [name, sound] : loaded)
                EXPECT_TRUE(sound) << name;
            backToMenu();
        }
}

} // namespace
