// The chapters after the first on the engine clock: each part's length with sounds on and off, SKIP
// by a tap and by the back key, and each chapter's own moments.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "chapter_fixture.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "scripts/class/Control.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/UI_Game.h"
#include "support/frame.h"

namespace {
using testing_support::ChapterRun;

constexpr double kFrame = 1000.0 / 60;

struct Chapters : ChapterRun {
    engine::Audio& audio() { return rt.service<engine::Audio>(); }
    // Runs until the exit has begun; the time from `from`, or -1.
    double untilExit(double from, double limit) {
        if (!runUntil([&] { return chapter() && chapter()->isGotoScene; }, limit)) return -1;
        return rt.now() - from;
    }
    void toMenu() {
        rt.scenes().gotoScene("scripts.menu");
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000);
    }
    void tapSkip() {
        auto b = chapter()->btnSkip->contentBounds();
        double x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
        rt.input().touch("began", x, y, 0);
        rt.step();
        rt.input().touch("ended", x, y, 0);
        rt.step();
    }
    void backKey() {
        rt.input().key("back", "down");
        rt.step();
    }
    // Trailer sounds started so far, by name.
    size_t starts(const std::string& name) {
        auto& playing = UI_Chapter::trailerState().playing;
        auto it = playing.find(name);
        return it == playing.end() ? 0 : it->second.size();
    }
};

// The exit of each part after show "did", and how many steps its chain has (each may start a frame
// late).
struct Length {
    int chapter, part;
    double ms;
    int steps;
};
const Length kLengths[] = {
    {2, 1, 8000, 10}, {2, 2, 7400, 8}, {3, 1, 10000, 6}, {3, 2, 6900, 3}, {4, 1, 8100, 4},
    {4, 2, 9800, 7},  {5, 1, 8200, 5}, {5, 2, 9700, 7},  {6, 1, 8100, 9}, {6, 2, 5700, 3},
};

TEST_F(Chapters, EachPartTakesItsExitOnTimeWithSoundsOnAndOff) {
    for (bool sounds : {true, false})
        for (const auto& l : kLengths) {
            SCOPED_TRACE("chapter " + std::to_string(l.chapter) + " part " + std::to_string(l.part) +
                         (sounds ? " with sounds" : " silent"));
            game::global().setting.isSound = game::global().setting.isMusic = sounds;
            double shown = enter(l.chapter, l.part, l.part == 2 ? "scripts.complete" : "");
            ASSERT_TRUE(chapter());
            EXPECT_TRUE(chapter()->partUsable());
            double took = untilExit(shown, l.ms + 3000);
            EXPECT_GE(took, l.ms - kFrame);
            EXPECT_LE(took, l.ms + l.steps * kFrame);
            if (l.part == 1) {
                EXPECT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
            } else {
                run(kFrame);
                EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
            }
            toMenu();
        }
}

TEST_F(Chapters, SkipByATapOrTheBackKeyLeavesOnceWithOneClick) {
    for (int number : {2, 3, 4, 5, 6})
        for (int part : {1, 2})
            for (bool tap : {true, false}) {
                SCOPED_TRACE("chapter " + std::to_string(number) + " part " + std::to_string(part) +
                             (tap ? " tap" : " back key"));
                enter(number, part, part == 2 ? "scripts.complete" : "");
                run(1500);
                audio().stop(2);
                tap ? tapSkip() : backKey();
                EXPECT_TRUE(chapter()->isGotoScene);
                EXPECT_TRUE(audio().isPlaying(2)); // the click
                if (part == 2) {
                    // The overlay comes at once and takes the next touches and keys itself.
                    EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
                } else {
                    audio().stop(2);
                    tap ? tapSkip() : backKey();
                    EXPECT_FALSE(audio().isPlaying(2));
                    EXPECT_TRUE(
                        runUntil([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
                }
                toMenu();
            }
}

// Chapter 2: the first page counts 1500 ms from the end of its zoom; its sounds come at 300 and
// 1500 ms.
TEST_F(Chapters, ChapterTwoCountsItsFirstPageFromTheZoomsEnd) {
    double shown = enter(2, 1);
    auto* c = chapter();
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 400));
    double first = rt.now();
    auto egg = c->groupScene[0]->object(1, "egg1");
    ASSERT_TRUE(egg);
    run(1000 + kFrame);
    EXPECT_DOUBLE_EQ(c->groupScene[0]->xScale, 1);
    EXPECT_EQ(starts("sfx_birds_sound2"), 1u);
    EXPECT_EQ(starts("sfx_haaa"), 0u);
    EXPECT_LT(egg->alpha, 1);
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 3000));
    // 1000 ms of zoom, then 1500 ms: not after the 200 ms fades.
    EXPECT_NEAR(rt.now() - first, 2500, 3 * kFrame);
    EXPECT_NEAR(rt.now() - shown, 2700, 4 * kFrame);
}

TEST_F(Chapters, ChapterTwosOutroMusicCarriesThroughTheBlackAndSkipThereShowsTheOverlayAtOnce) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip in the fade" : "played through");
        enter(2, 2, "scripts.complete");
        auto* c = chapter();
        ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1 && c->bgModal->alpha == 0; }, 1000));
        ASSERT_TRUE(runUntil([&] { return c->bgModal->alpha > 0.5; }, 5000));
        EXPECT_EQ(c->pagesPlayed(), 1);
        EXPECT_TRUE(audio().isActive(1));
        if (!skip) {
            ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 1000));
            EXPECT_TRUE(audio().isActive(1)); // the same music: page 2 has none of its own
            run(500);
            EXPECT_TRUE(audio().isActive(1));
            EXPECT_EQ(starts("sfx_birds_sound2"), 1u);
        } else {
            backKey();
            run(kFrame);
            EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
            // Page 2 still plays under the overlay, without a sound of its own.
            ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 1000));
            run(500);
            EXPECT_EQ(starts("sfx_baydi"), 0u);
            EXPECT_EQ(starts("sfx_birds_sound2"), 0u);
        }
        toMenu();
    }
}

// Chapter 3's first page has no music: its tune is a sound played once at 700 ms, unheard with
// sounds off and never started by a SKIP before then; the attack's blow sounds at 0, 200 and 800 ms.
TEST_F(Chapters, ChapterThreesFirstTuneIsAOneShotAndTheBlowsComeAtTheirDelays) {
    struct Case {
        bool sounds;
        double skipAt; // -1: no skip
    };
    for (const Case k : {Case{true, -1}, Case{false, -1}, Case{true, 600}}) {
        SCOPED_TRACE(std::string(k.sounds ? "sounds" : "silent") + (k.skipAt > 0 ? " skip" : ""));
        game::global().setting.isSound = k.sounds;
        game::global().setting.isMusic = true;
        enter(3, 1);
        auto* c = chapter();
        ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 400));
        double first = rt.now();
        if (k.skipAt > 0) {
            run(k.skipAt);
            backKey();
            run(300);
            EXPECT_EQ(starts("bg_screen1"), 0u);
            toMenu();
            continue;
        }
        run(700 - 2 * kFrame);
        EXPECT_EQ(starts("bg_screen1"), 0u);
        run(4 * kFrame);
        EXPECT_EQ(starts("bg_screen1"), k.sounds ? 1u : 0u);
        if (k.sounds) { // a sound on a channel of its own, not the music's
            EXPECT_NE(UI_Chapter::trailerState().playing["bg_screen1"].front(), 1);
        }
        ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 8000));
        EXPECT_NEAR(rt.now() - first, 3600 + 2700 + 500, 6 * kFrame);
        EXPECT_EQ(starts("bg_screen1"), 0u); // stopped with the page
        EXPECT_TRUE(audio().isActive(1));
        const size_t blows = k.sounds ? 1 : 0;
        run(kFrame);
        EXPECT_EQ(starts("hawk_beattach"), blows);
        run(200);
        EXPECT_EQ(starts("hawk_beattach"), 2 * blows);
        run(400);
        EXPECT_EQ(starts("hawk_beattach"), 2 * blows);
        EXPECT_EQ(starts("hawk_move"), blows);
        run(200);
        EXPECT_EQ(starts("hawk_beattach"), 3 * blows);
        toMenu();
    }
    game::global().setting.isSound = true;
}

// Chapter 4's outro: the hero is at his point away from home on the first frame of the page; the
// first shot cuts to the second without black; the fanfare sounds once over the music, and the
// bell comes at 3000 ms, before the page ends.
TEST_F(Chapters, ChapterFoursOutroStartsTheBirdAwayCutsAndPlaysTheFanfareOverTheMusic) {
    enter(4, 2, "scripts.complete");
    auto* c = chapter();
    auto bird = c->groupScene[0]->bird(1);
    ASSERT_TRUE(bird);
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 400));
    EXPECT_NEAR(bird->x, bird->dx + 196.96, 2);
    EXPECT_NEAR(bird->y, bird->dy - 34.73, 1);
    double first = rt.now();
    run(3000 + kFrame);
    EXPECT_EQ(starts("sfx_bong"), 1u);
    EXPECT_EQ(starts("sfx_baydi"), 1u); // one start, one extra play
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 2000));
    EXPECT_NEAR(rt.now() - first, 4100, 4 * kFrame);
    EXPECT_FALSE(c->groupScene[0]->isVisible);
    EXPECT_TRUE(c->groupScene[1]->isVisible);
    EXPECT_EQ(c->bgModal->alpha, 0);
    run(kFrame);
    ASSERT_EQ(starts("bg_endgame1"), 1u);
    EXPECT_NE(UI_Chapter::trailerState().playing["bg_endgame1"].front(), 1);
    EXPECT_TRUE(audio().isActive(1));
    run(1600);
    EXPECT_EQ(starts("bg_endgame1"), 1u);
    EXPECT_TRUE(audio().isActive(1));
}

// Chapter 5's intro: one bird where two are asked for; the 400 ms cross-fade with both shots seen
// and the first left invisible at alpha 1; the sweat and the pulse going on until the hide.
TEST_F(Chapters, ChapterFivesCrossFadeShowsBothShotsAndTheSweatAndPulseLastUntilTheHide) {
    enter(5, 1);
    auto* c = chapter();
    auto s1 = c->groupScene[0], s2 = c->groupScene[1];
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 1; }, 400));
    EXPECT_EQ(s1->birds.size(), 1u);
    ASSERT_TRUE(s1->bird(1));
    EXPECT_EQ(s1->bird(1)->alpha, 1);
    run(1000);
    auto drop = s1->bird(1)->components[2];
    EXPECT_GT(drop->y, drop->dy + 20);
    EXPECT_LT(drop->alpha, 0.7);
    run(500 + 2 * kFrame); // past its 1500 ms fall: it starts again from its place, whole
    EXPECT_LT(drop->y, drop->dy + 10);
    EXPECT_GT(drop->alpha, 0.85);
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 4000));
    run(200);
    EXPECT_TRUE(s1->isVisible);
    EXPECT_TRUE(s2->isVisible);
    EXPECT_GT(s1->alpha, 0.2);
    EXPECT_LT(s1->alpha, 0.8);
    EXPECT_GT(s2->alpha, 0.2);
    EXPECT_LT(s2->alpha, 0.8);
    run(200 + 2 * kFrame);
    EXPECT_FALSE(s1->isVisible);
    EXPECT_EQ(s1->alpha, 1);
    EXPECT_EQ(s2->alpha, 1);
    // The pulse swings on to the end, through the exit's fade too.
    ASSERT_TRUE(runUntil([&] { return c->isGotoScene; }, 5000));
    double lo = 2, hi = 0;
    for (int i = 0; i < 20; ++i) {
        run(kFrame);
        lo = std::min(lo, s2->xScale), hi = std::max(hi, s2->xScale);
    }
    EXPECT_LT(lo, 1.005);
    EXPECT_GT(hi, 1.015);
}

// Chapter 6 leaves every channel silent as it starts to hide, whoever started what plays there: at
// the end of a part, by SKIP and by the back key; the outro's overlay holds the scene until a choice
// on its box leads away.
TEST_F(Chapters, ChapterSixSilencesEveryChannelByEveryRoad) {
    enum class Road { End, Skip, Back };
    for (Road road : {Road::End, Road::Skip, Road::Back})
        for (int part : {1, 2}) {
            SCOPED_TRACE("road " + std::to_string(int(road)) + " part " + std::to_string(part));
            enter(6, part, part == 2 ? "scripts.complete" : "");
            run(1200);
            // A sound of somebody else's, looping on a channel of its own.
            auto foreign = UI_Chapter::trailerState().loaded["sfx_baydi"];
            ASSERT_TRUE(foreign);
            int ch = audio().play(foreign, {.channel = 25, .loops = -1});
            ASSERT_EQ(ch, 25);
            if (road == Road::Skip) tapSkip();
            if (road == Road::Back) backKey();
            if (part == 2) {
                auto box = Control::boxComplete();
                ASSERT_TRUE(runUntil([&] { return box && box->isShow; }, 9000));
                UI_Game::choose("close");
            }
            bool silent = false;
            ASSERT_TRUE(runUntil(
                [&] {
                    if (rt.scenes().currentName() == "scripts.chapter6") return false;
                    silent = true;
                    for (int c = 1; c <= engine::Audio::kChannels; ++c)
                        if (c != 2 && audio().isActive(c)) silent = false; // 2: the click of a choice
                    return true;
                },
                12000));
            EXPECT_TRUE(silent);
            toMenu();
        }
}

namespace fs = std::filesystem;

// Links the resources in `from` into `to`, all but `left` (a path below `from`): the folders on its
// way are made afresh with their other entries linked, everything else is linked whole.
void linkAllBut(const fs::path& from, const fs::path& to, const fs::path& left) {
    fs::create_directories(to);
    fs::path rest;
    for (auto it = std::next(left.begin()); it != left.end(); ++it)
        rest /= *it;
    for (const auto& e : fs::directory_iterator(from)) {
        if (e.path().filename() != *left.begin())
            fs::create_symlink(e.path(), to / e.path().filename());
        else if (!rest.empty())
            linkAllBut(e.path(), to / e.path().filename(), rest);
    }
}

// A copy of the resources that lacks one layout, holds it broken, or lacks one picture: without a
// usable layout the part leaves at once for where it leads; without a picture it plays on, the
// picture drawn as a box, and leaves on time.
TEST(ChapterResources, APartWithoutALayoutLeavesAtOnceAndWithoutAPicturePlaysOn) {
    struct Case {
        int chapter, part;
        const char* path; // below the resources
        bool broken;      // written back unreadable
        double exitMs;    // after show "did"; 0: at once
    };
    const Case cases[] = {{2, 1, "scripts/chapter_data/chapter2b.json", false, 0},
                          {2, 2, "scripts/chapter_data/chapter2c.json", true, 0},
                          {3, 1, "scripts/chapter_data/chapter2d.json", true, 0},
                          {4, 2, "scripts/chapter_data/chapter3c.json", false, 0},
                          {5, 1, "scripts/chapter_data/chapter4a.json", true, 0},
                          {6, 2, "scripts/chapter_data/chapter5c.json", false, 0},
                          {2, 2, "images/chapter/wood3.png", false, 7400},  // added by the code
                          {5, 1, "images/chapter/sweat1.png", false, 8200}, // the falling drops
                          {6, 2, "images/chapter/bg4.jpg", false, 5700}};   // a background
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        testing_support::TempFolder tmp;
        fs::path res = fs::path(tmp.path()) / "res";
        linkAllBut(TZ_TEST_RES_DIR, res, k.path);
        if (k.broken) std::ofstream(res / k.path) << "{\"birds\": [";
        engine::Runtime rt{[&] {
            testing_support::markPlayedBefore(tmp);
            auto cfg = gameConfig(testing_support::testConfig(tmp));
            cfg.resourceDir = res.string();
            return cfg;
        }()};
        // The pictures are read when first drawn: the parts that play are drawn now and then.
        const bool drawn = k.exitMs > 0;
        if (drawn) {
            ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
        }
        game::startGame();
        auto until = [&](const std::function<bool()>& done, double ms) {
            double end = rt.now() + ms;
            for (int step = 0; rt.now() < end && !done(); ++step) {
                rt.step();
                if (drawn && step % 30 == 0) engine::presentFrame(rt);
            }
            return done();
        };
        ASSERT_TRUE(until([&] { return rt.scenes().currentName() == "scripts.menu"; }, 9000));
        engine::Record params{{"indexChapter", double(k.part)}};
        if (k.part == 2) params.set("gotoScene", std::string("scripts.complete"));
        rt.scenes().gotoScene("scripts.chapter" + std::to_string(k.chapter), params);
        const std::string name = "scripts.chapter" + std::to_string(k.chapter);
        ASSERT_TRUE(
            until([&] { return rt.scenes().currentName() == name && game::global().isShowScene; }, 1000));
        auto* c = dynamic_cast<game::ChapterFrame*>(rt.scenes().current());
        ASSERT_TRUE(c);
        EXPECT_EQ(c->partUsable(), k.exitMs > 0);
        EXPECT_EQ(c->isGotoScene, k.exitMs == 0);
        if (k.exitMs > 0) {
            double shown = rt.now();
            ASSERT_TRUE(until([&] { return c->isGotoScene; }, k.exitMs + 1000));
            EXPECT_NEAR(rt.now() - shown, k.exitMs, 10 * kFrame);
        }
        if (k.part == 2) {
            rt.step();
            EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
        } else {
            EXPECT_TRUE(until([&] { return rt.scenes().currentName() == "scripts.playgame"; }, 3000));
        }
    }
}

} // namespace
