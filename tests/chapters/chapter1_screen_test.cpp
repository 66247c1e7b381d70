// What chapter 1 shows: each of its eight pages mid-way, in both languages, as one small contact
// sheet per language against a reference (the full frames are written to test-output/chapters/).
#include <filesystem>

#include "chapter_fixture.h"
#include "contact_sheet.h"
#include "engine/render/render.h"
#include "support/frame.h"

namespace {
using namespace testing_support;

struct Chapter1Screens : ChapterRun {};

TEST_F(Chapter1Screens, EveryPageMidWayInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    std::filesystem::create_directories("test-output/chapters");
    for (const std::string lang : {"vi", "en"}) {
        SCOPED_TRACE(lang);
        game::global().setting.language = lang;
        Frame sheet = newSheet(4, 2);
        // Mid-way through pages 1 to 7 of the intro (ms after the scene is shown), then the outro.
        const double intro[] = {2200, 5300, 7800, 10300, 12350, 14100, 17300};
        double shown = enter(1, 1);
        for (int i = 0; i < 7; ++i) {
            run(shown + intro[i] - rt.now());
            Frame f = captureFrame(rt);
            ASSERT_FALSE(f.empty());
            savePng(f, "test-output/chapters/" + lang + "_intro" + std::to_string(i + 1) + ".png");
            paste(sheet, shrink(f), i % 4, i / 4);
        }
        rt.scenes().gotoScene("scripts.menu");
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 2000);
        shown = enter(1, 2, "scripts.complete");
        run(3800);
        Frame f = captureFrame(rt);
        savePng(f, "test-output/chapters/" + lang + "_outro1.png");
        paste(sheet, shrink(f), 3, 1);
        // What the part's pictures hold while it shows, and nothing once it has gone.
        size_t bytes = engine::pictureBytesApart(rt);
        EXPECT_GT(bytes, 0u);
        EXPECT_LE(bytes, 64u << 20);
        EXPECT_TRUE(matchesReference(sheet, "chapters/contact_" + lang, 48, 0.02));
        // Back to the menu for the next language.
        rt.scenes().gotoScene("scripts.menu");
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 2000);
        run(100);
        EXPECT_EQ(engine::pictureBytesApart(rt), 0u);
    }
}

} // namespace
