// What the story opening and the end scene show, in both languages, as one small contact sheet per
// scene and language against a reference (the full frames are written to test-output/story/): the
// first line half typed and whole, each character of the gallery with its description typed, the
// second and third lines, both closing lines and "THE END" / "HẾT".
#include <algorithm>
#include <filesystem>
#include <vector>

#include "chapter_fixture.h"
#include "contact_sheet.h"
#include "engine/render/render.h"
#include "scripts/preamble.h"

namespace {
using namespace testing_support;

// Counts the letters now visible, each flag adding 0 or 1. A null text, or one faded to alpha 0,
// counts as 0 even if its letters are still flagged visible.
size_t shown(const libBmf::TextPtr& t) {
    size_t n = 0;
    if (!t || t->alpha <= 0) return 0;
    for (const auto& l : t->letter())
        n += l->isVisible;
    return n;
}
// An empty text is not whole: without that test, 0 visible of 0 letters would pass before anything
// was typed.
bool whole(const libBmf::TextPtr& t) {
    return t && !t->letter().empty() && shown(t) == t->letter().size();
}

// Each shoot() adds a shrunk frame to frames, in the order the moments come, and sheet() lays them
// out and compares them. That order decides the cell a moment gets, so a missed or extra shot
// shifts all the cells after it.
struct StoryScreens : ChapterRun {
    std::vector<Frame> frames;
    void shoot(const std::string& stem) {
        Frame f = captureFrame(rt);
        ASSERT_FALSE(f.empty()) << stem;
        std::filesystem::create_directories("test-output/story");
        savePng(f, "test-output/story/" + stem + ".png");
        frames.push_back(shrink(f));
    }
    ::testing::AssertionResult sheet(const std::string& name, int cols) {
        // The row count is rounded up so that a part-filled last row still gets its space: 16
        // frames in 4 columns give (16 + 3) / 4 = 4 rows.
        Frame s = newSheet(cols, int((frames.size() + size_t(cols) - 1) / size_t(cols)));
        for (size_t i = 0; i < frames.size(); ++i)
            paste(s, frames[i], int(i) % cols, int(i) / cols);
        // Emptied before the comparison, so the next language starts its sheet at the first cell.
        frames.clear();
        return matchesReference(s, "story/" + name, 48, 0.02);
    }
    void enter(const std::string& scene) {
        // Waits for a running screen effect to uncover the screen before asking for the scene,
        // then until the scene is both current and marked as shown.
        runUntil([&] { return !engine::screenEffects(rt).isCovering(); }, 2000);
        rt.scenes().gotoScene(scene);
        ASSERT_TRUE(
            runUntil([&] { return rt.scenes().currentName() == scene && game::global().isShowScene; }, 1000));
    }
};

TEST_F(StoryScreens, TheOpeningsLinesAndEveryCharacterInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    for (const std::string lang : {"vi", "en"}) {
        SCOPED_TRACE(lang);
        game::global().setting.language = lang;
        enter("scripts.chapter_preamble");
        auto* sc = dynamic_cast<game::PreambleScene*>(rt.scenes().current());
        ASSERT_TRUE(sc);
        // Each moment once, in the frame it first holds.
        std::vector<bool> record(12);
        bool half = false;
        int line = 0;
        // Watches frame by frame instead of at fixed times, so the shots follow the typing
        // whatever its pace. The loop ends once the scene starts to leave.
        while (rt.scenes().currentName() == "scripts.chapter_preamble" && !sc->isExiting()) {
            rt.step();
            const auto& text = sc->content->text();
            // Doubling the count avoids halving an odd length: of 21 letters, the 11th is the
            // first to pass (22 >= 21). The test for more than 0 keeps an empty text out, where 0
            // >= 0 would hold.
            if (!half && line == 0 && shown(sc->content) * 2 >= sc->content->letter().size() &&
                shown(sc->content) > 0)
                half = true, shoot("opening_" + lang + "_line1_half");
            if (whole(sc->content))
                for (int i = line + 1; i <= 3; ++i)
                    if (size_t(i) <= sc->lines.size() && text == sc->lines[size_t(i) - 1]) {
                        line = i;
                        shoot("opening_" + lang + "_line" + std::to_string(i));
                    }
            for (size_t i = 0; i < 12; ++i)
                if (!record[i] && whole(sc->groupObjects[i]->content)) {
                    record[i] = true;
                    // The sprites settle a moment after the last letter.
                    run(200);
                    // Typed whole, the description stays on the screen.
                    EXPECT_LE(sc->groupObjects[i]->content->contentBounds().yMax, game::screen().H)
                        << game::galleryRecords()[i].key;
                    shoot("opening_" + lang + "_" + game::galleryRecords()[i].key);
                }
        }
        // Three lines and twelve characters, with the half-typed shot, make the 16 cells of the 4
        // by 4 sheet.
        EXPECT_EQ(line, 3);
        EXPECT_EQ(std::count(record.begin(), record.end(), true), 12);
        EXPECT_TRUE(sheet("opening_" + lang, 4));
        rt.scenes().gotoScene("scripts.menu");
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000);
    }
}

TEST_F(StoryScreens, TheClosingLinesAndTheEndInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    for (const std::string lang : {"vi", "en"}) {
        SCOPED_TRACE(lang);
        game::global().setting.language = lang;
        enter("scripts.chapter_theend");
        std::vector<libBmf::BmfText*> texts;
        // The view's children are searched in order, and the two texts are told apart by position
        // alone: the typed lines first, the closing label second.
        for (const auto& c : rt.scenes().current()->view()->children())
            if (auto* t = dynamic_cast<libBmf::BmfText*>(c.get())) texts.push_back(t);
        ASSERT_EQ(texts.size(), 2u);
        auto* content = texts[0];
        auto* theEnd = texts[1];
        std::string last;
        int lines = 0;
        bool end = false;
        while (rt.scenes().currentName() == "scripts.chapter_theend" && !end) {
            rt.step();
            bool all = content->alpha > 0 && !content->letter().empty();
            for (const auto& l : content->letter())
                all = all && l->isVisible;
            // A finished line stays on screen for many frames, so it is shot only when its text
            // differs from the last one taken.
            if (all && content->text() != last) {
                last = content->text();
                shoot("theend_" + lang + "_line" + std::to_string(++lines));
            }
            // Waits for full opacity, so the shot does not depend on how far the label has faded
            // in.
            if (theEnd->alpha >= 1) {
                end = true;
                shoot("theend_" + lang + "_theend");
            }
        }
        EXPECT_EQ(lines, 2);
        EXPECT_TRUE(end);
        EXPECT_TRUE(sheet("theend_" + lang, 3));
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 5000);
        // After the end scene the menu opens the credits over itself. They are closed here so that
        // they do not lie over the second language's run.
        rt.scenes().hideOverlay();
    }
}

} // namespace
