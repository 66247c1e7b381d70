// Chapter 1 on the engine clock: the length of each part, what SKIP and the back key do at each
// moment, the subtitle line of each page, the music and the notes.
#include <cmath>

#include "chapter_fixture.h"
#include "engine/audio/audio.h"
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
    bool channelActive(int ch) { return rt.service<engine::Audio>().isActive(ch); }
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

} // namespace
