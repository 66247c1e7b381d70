// Chapter 1 on the engine clock: the length of each part, what SKIP and the back key do at each
// moment, the subtitle line of each page, the music and the notes.
#include <cmath>

#include "chapter_fixture.h"
#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "scripts/class/UI_Chapter.h"

namespace {
using testing_support::ChapterRun;

constexpr double kFrame = 1000.0 / 60;

struct Chapter1 : ChapterRun {
    // Runs until the exit has begun; the time from `from`, or -1.
    double untilExit(double from, double limit) {
        if (!runUntil([&] { return chapter() && chapter()->isGotoScene; }, limit)) return -1;
        return rt.now() - from;
    }
    std::string subtitle() {
        auto* c = chapter();
        return c && c->groupTextTrailer && c->groupTextTrailer->text ? c->groupTextTrailer->text->text() : "";
    }
    std::string line(int i, bool outro = false) {
        const auto& l = outro ? chapter()->lines.outro : chapter()->lines.intro;
        return size_t(i) <= l.size() ? l[size_t(i) - 1] : "";
    }
    bool trailerPlaying() {
        for (const auto& [name, channels] : UI_Chapter::trailerState().playing)
            for (int ch : channels)
                if (audio().isActive(ch)) return true;
        return false;
    }
};

TEST_F(Chapter1, TheIntroEndsAfterItsPagesAndLeadsToTheLevel) {
    double shown = enter(1, 1);
    auto* c = chapter();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->partUsable());
    auto bird = c->groupScene[0]->bird(1);
    ASSERT_TRUE(bird);
    double entry = (1280 + bird->width() * std::abs(bird->xScale) / 2 - bird->dx) / 0.6;
    std::vector<double> starts;
    runUntil(
        [&] {
            if (int(starts.size()) < c->pagesPlayed()) starts.push_back(rt.now() - shown);
            return c->isGotoScene;
        },
        30000);
    double took = rt.now() - shown;
    // Each tween and timer of the chain may start a frame late: 23 of them, from the 200 ms start
    // to the last page's 500 ms.
    EXPECT_GE(took, 18139 + entry - kFrame);
    EXPECT_LE(took, 18139 + entry + 23 * kFrame);
    // Page by page: bird 1's entry and 2300 ms, 800 ms of zooms and 2000, 2000, 2700, 1600, 1400 and
    // the fade through black.
    const double lengths[] = {200, entry + 2300, 2800, 2000, 2700, 1600, 1400 + 500};
    ASSERT_EQ(starts.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        double length = starts[i] - (i ? starts[i - 1] : 0);
        EXPECT_GE(length, lengths[i] - kFrame) << "before page " << i + 1;
        EXPECT_LE(length, lengths[i] + 7 * kFrame) << "before page " << i + 1;
    }
    EXPECT_EQ(c->pagesPlayed(), 7);
    ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
}

TEST_F(Chapter1, TheOutroShowsItsLineAndTheOverlayAfterItsPage) {
    double shown = enter(1, 2, "scripts.complete");
    auto* c = chapter();
    ASSERT_TRUE(c);
    run(300);
    EXPECT_EQ(subtitle(), line(1, true));
    EXPECT_FALSE(subtitle().empty());
    double took = untilExit(shown, 12000);
    EXPECT_GE(took, 7600 - kFrame);
    EXPECT_LE(took, 7600 + 5 * kFrame);
    run(kFrame);
    EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
    EXPECT_EQ(rt.scenes().currentName(), "scripts.chapter1");
}

TEST_F(Chapter1, SkipOrTheBackKeyLeadsToTheLevelFromAnyMomentOfTheIntro) {
    enum When { First200ms, DuringPage1, ThroughBlack };
    struct Case {
        When when;
        bool backKey;
    } cases[] = {{First200ms, false}, {First200ms, true}, {DuringPage1, false}, {ThroughBlack, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.when) + (c.backKey ? " back key" : " skip"));
        enter(1, 1);
        auto* ch = chapter();
        ASSERT_TRUE(ch);
        if (c.when == First200ms) run(50);
        if (c.when == DuringPage1) run(1000);
        if (c.when == ThroughBlack) {
            ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 6 && ch->bgModal->alpha > 0.3; }, 20000));
        }
        press(c.backKey);
        EXPECT_TRUE(ch->isGotoScene);
        EXPECT_FALSE(ch->btnSkip->isEnabled);
        if (c.when == ThroughBlack) {
            // The chain goes on under the exit's fade: shot 3 comes and its page starts, silent.
            ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 7; }, 500));
            EXPECT_TRUE(ch->groupScene[2]->isVisible);
            run(100);
            EXPECT_FALSE(trailerPlaying());
        }
        rt.step();
        EXPECT_TRUE(engine::screenEffects(rt).isCovering()); // the fade to black has begun
        // The music faded out with the exit, before the level brings its own.
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() != "scripts.chapter1"; }, 3000));
        EXPECT_FALSE(audio().isActive(1));
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
        rt.scenes().gotoScene("scripts.menu");
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000));
    }
}

TEST_F(Chapter1, TheBackKeyTwiceExitsOnceAndClicksOnce) {
    enter(1, 1);
    run(1000);
    auto* ch = chapter();
    press(true);
    EXPECT_TRUE(audio().isActive(2)); // the click
    run(500);
    ASSERT_FALSE(audio().isActive(2));
    if (chapter() == ch) {
        press(true);
        EXPECT_FALSE(audio().isActive(2));
    }
    ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
}

TEST_F(Chapter1, SkipInTheOutroShowsTheOverlayAtOnceOverTheMovingSilentChapter) {
    enter(1, 2, "scripts.complete");
    run(700); // the page runs: its looping sounds would start at 1000 ms
    auto* ch = chapter();
    press(false);
    rt.step();
    EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
    EXPECT_FALSE(engine::screenEffects(rt).isCovering());
    auto s = ch->groupScene[0];
    double x = s->bird(2)->x;
    run(1500);
    EXPECT_EQ(rt.scenes().currentName(), "scripts.chapter1");
    EXPECT_NE(s->bird(2)->x, x); // the birds still come in
    ASSERT_TRUE(s->particle);
    EXPECT_GT(s->particle->particleCount(), 0u); // the hearts still rise
    EXPECT_FALSE(audio().isActive(1));           // the music faded out
    EXPECT_FALSE(trailerPlaying());              // and the balloons never started
    EXPECT_EQ(UI_Chapter::trailerState().playing.count("sfx_balloon"), 0u);
}

TEST_F(Chapter1, EachPageShowsItsLineAndPagesTwoAndSixKeepTheOneBefore) {
    double shown = enter(1, 1);
    auto* ch = chapter();
    // The line seen in the middle of each page of the intro.
    const int expected[] = {1, 1, 2, 3, 4, 4, 5};
    std::vector<double> starts;
    std::vector<std::string> seen;
    runUntil(
        [&] {
            if (int(starts.size()) < ch->pagesPlayed()) starts.push_back(rt.now());
            if (!starts.empty() && seen.size() < starts.size() && rt.now() - starts.back() > 300)
                seen.push_back(subtitle());
            return ch->isGotoScene;
        },
        30000);
    ASSERT_EQ(seen.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(seen[size_t(i)], line(expected[i])) << "page " << i + 1;
    (void)shown;
}

TEST_F(Chapter1, TheForestTuneFallsSilentAfterTheZoomsAndStartsAgainWithPageThree) {
    enter(1, 1);
    auto* ch = chapter();
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 1; }, 1000));
    run(800);
    EXPECT_TRUE(audio().isActive(1));
    EXPECT_GT(audio().volume(1), 0.9);
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 2; }, 5000));
    run(800 + 1700); // the zooms, and most of the wait after them
    EXPECT_GT(audio().volume(1), 0.9);
    // Then it fades to nothing in 0.1 s, before page 3 starts.
    ASSERT_TRUE(runUntil([&] { return audio().volume(1) < 0.01 || ch->pagesPlayed() == 3; }, 1000));
    EXPECT_EQ(ch->pagesPlayed(), 2);
    EXPECT_TRUE(audio().isActive(1)); // still playing, without sound
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 3; }, 1000));
    run(100);
    EXPECT_GT(audio().volume(1), 0.05);
    EXPECT_LT(audio().volume(1), 0.5); // rising from silence again
}

TEST_F(Chapter1, TheNotesGoWithTheHeroAndEndWithTheirFlight) {
    enter(1, 1);
    auto* ch = chapter();
    auto bird = ch->groupScene[0]->bird(1);
    size_t parts = bird->components.size();
    run(2500);
    EXPECT_GT(bird->numChildren(), parts); // notes on their way
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 2; }, 3000));
    EXPECT_FALSE(ch->groupScene[0]->isVisible); // they went with shot 1
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 3; }, 4000));
    EXPECT_EQ(bird->alpha, 0); // and with bird 1, when page 3 shows bird 2
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 5; }, 6000));
    EXPECT_EQ(bird->numChildren(), parts); // each removed at the end of its move
}

TEST_F(Chapter1, SkipEarlyInPageThreeStartsNoHeartbeat) {
    enter(1, 1);
    auto* ch = chapter();
    ASSERT_TRUE(runUntil([&] { return ch->pagesPlayed() == 3; }, 10000));
    run(50);
    press(false);
    run(400);
    EXPECT_EQ(UI_Chapter::trailerState().playing.count("sfx_conmat"), 0u);
    EXPECT_FALSE(trailerPlaying());
}

TEST_F(Chapter1, ALanguageChosenBeforeAVisitShowsInIt) {
    for (const std::string lang : {"en", "vi", "en"}) {
        game::global().setting.language = lang;
        enter(1, 1);
        run(400);
        EXPECT_EQ(subtitle(), chapter_data::data().at(lang).chapter[1].intro[0]);
        rt.scenes().gotoScene("scripts.menu");
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000));
    }
}

// A chapter whose layout is missing: the part leaves as soon as it is shown, without a click.
class BrokenChapter : public game::ChapterFrame {
  public:
    BrokenChapter() : ChapterFrame(1) {}
    int pagesSet = 0;

  protected:
    game::PartPlan plan(int) override {
        return {.shots = {{.layout = "chapter1a"}, {.layout = "no_such_layout"}}, .pages = {{1, 1}}};
    }
    void setUpPart(int) override { ++pagesSet; }
};

TEST_F(Chapter1, APartWhoseLayoutIsMissingLeavesAtOnce) {
    rt.scenes().registerScene("scripts.broken", [] { return std::make_unique<BrokenChapter>(); });
    rt.scenes().gotoScene("scripts.broken");
    ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.broken"; }, 1000));
    rt.step();
    auto* ch = dynamic_cast<BrokenChapter*>(rt.scenes().current());
    ASSERT_TRUE(ch);
    EXPECT_FALSE(ch->partUsable());
    EXPECT_EQ(ch->pagesSet, 0);
    EXPECT_TRUE(ch->isGotoScene);
    EXPECT_FALSE(audio().isActive(2)); // no click
    ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
}

} // namespace
