// The end scene on the engine clock: its length, the back key at every moment, the lines giving way,
// the typing sound, and chapter 10's music playing on through it and the credits.
#include "chapter_fixture.h"
#include "engine/audio/audio.h"
#include "scripts/class/Function.h"
#include "scripts/class/UI_Chapter.h"

namespace {
using testing_support::ChapterRun;

constexpr double kFrame = 1000.0 / 60;

struct TheEnd : ChapterRun {
    engine::Audio& audio() { return rt.service<engine::Audio>(); }
    bool typingPlays() {
        for (const auto& [name, channels] : UI_Chapter::trailerState().playing)
            for (int ch : channels)
                if (audio().isActive(ch)) return true;
        return false;
    }
    // The first bitmap text of the scene's view that holds text, and the "THE END" label (the last).
    std::vector<libBmf::BmfText*> texts() {
        std::vector<libBmf::BmfText*> out;
        auto* s = rt.scenes().current();
        if (!s || !s->view()) return out;
        for (const auto& c : s->view()->children())
            if (auto* t = dynamic_cast<libBmf::BmfText*>(c.get())) out.push_back(t);
        return out;
    }
    static size_t visibleLetters(const libBmf::BmfText& t) {
        size_t n = 0;
        for (const auto& l : t.letter())
            n += l->isVisible;
        return t.alpha > 0 ? n : 0;
    }
};

TEST_F(TheEnd, ItLastsItsLinesAndPausesIgnoresTheBackKeyAndKeepsChapterTensMusicUntilTheCreditsClose) {
    // Chapter 10's music, as its outro leaves it playing on channel 1.
    UI_Chapter::loadAudiosTrailer({{{.name = "bg_endscreen", .isBackground = true}}}, 1);
    auto music = UI_Chapter::trailerState().loaded["bg_endscreen"];
    ASSERT_TRUE(music);
    Function::playMusic(music, 1);
    runUntil([&] { return !engine::screenEffects(rt).isCovering(); }, 2000);
    rt.scenes().gotoScene("scripts.chapter_theend");
    ASSERT_TRUE(runUntil(
        [&] { return rt.scenes().currentName() == "scripts.chapter_theend" && game::global().isShowScene; },
        1000));
    double shown = rt.now();
    auto t = texts();
    ASSERT_EQ(t.size(), 2u);
    auto* content = t[0];
    auto* theEnd = t[1];
    EXPECT_EQ(theEnd->text(), game::global().setting.language == "vi" ? "HẾT" : "THE END");
    size_t letters = 0;
    std::string last;
    int soundInPause = 0, backIgnored = 0;
    bool lineGoneAtOnce = true, line2GoneAtFade = false, endFaded = false;
    while (rt.now() - shown < 60000 && rt.scenes().currentName() == "scripts.chapter_theend") {
        if (content->text() != last) {
            // The line before is gone the moment the next starts.
            lineGoneAtOnce = lineGoneAtOnce && visibleLetters(*content) <= 1;
            last = content->text();
            letters += content->letter().size();
        }
        if (!endFaded && theEnd->alpha > 0) {
            endFaded = true;
            line2GoneAtFade = content->alpha == 0;
        }
        bool typing = content->alpha > 0 && visibleLetters(*content) < content->letter().size();
        soundInPause += typingPlays() && !typing;
        if (int(rt.now()) % 500 < 17) {
            engine::Event e;
            backIgnored += rt.scenes().current()->backPressed(e);
        }
        EXPECT_EQ(audio().soundOn(1), music);
        rt.step();
        if (rt.scenes().currentName() == "scripts.chapter_theend") t = texts();
    }
    EXPECT_GT(backIgnored, 10);
    EXPECT_EQ(rt.scenes().currentName(), "scripts.menu");
    EXPECT_NEAR(rt.now() - shown, 25.0 * double(letters) + 6900, 8 * kFrame);
    EXPECT_TRUE(lineGoneAtOnce);
    EXPECT_TRUE(line2GoneAtFade);
    EXPECT_LE(soundInPause, 4);
    // The menu opens the credits at once, and chapter 10's music plays on until they close.
    ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName() == "scripts.credit"; }, 2000));
    run(3000);
    EXPECT_EQ(audio().soundOn(1), music);
    rt.input().key("back", "down");
    ASSERT_TRUE(runUntil([&] { return rt.scenes().overlayName().empty(); }, 3000));
    run(1000);
    auto now = audio().soundOn(1);
    ASSERT_TRUE(now);
    EXPECT_NE(now->name().find("main"), std::string::npos) << now->name();
}

TEST_F(TheEnd, ChapterTensOutroLeadsToIt) {
    enter(10, 2, "scripts.complete");
    EXPECT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.chapter_theend"; }, 10000));
}

} // namespace
