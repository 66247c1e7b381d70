// What the chapters show: each page mid-way, in both languages, as one small contact sheet per
// chapter and language against a reference (the full frames are written to test-output/chapters/).
#include <filesystem>
#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "contact_sheet.h"
#include "engine/render/render.h"
#include "support/frame.h"

namespace {
using namespace testing_support;

// Each chapter's pages mid-way (ms after the scene is shown), intro and outro, and the reference its
// sheet is held against (chapter 1's sheets keep their first names).
struct Moments {
    int chapter;
    std::vector<double> intro, outro;
    std::string reference;
};
const Moments kChapters[] = {
    {1, {2200, 5300, 7800, 10300, 12350, 14100, 17300}, {3800}, "contact"},
    {2, {1700, 4000, 6700}, {1900, 5600}, "chapter2"},
    {3, {2200, 5400, 8600}, {3500}, "chapter3"},
    {4, {2500, 6500}, {2000, 7000}, "chapter4"},
    {5, {2000, 6200}, {1800, 6500}, "chapter5"},
    {6, {2500, 6600}, {3000}, "chapter6"},
};

struct ChapterScreens : ChapterRun {
    void toMenu() {
        rt.scenes().gotoScene("scripts.menu");
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 2000);
    }
};

TEST_F(ChapterScreens, EveryPageMidWayInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    std::filesystem::create_directories("test-output/chapters");
    for (const auto& c : kChapters)
        for (const std::string lang : {"vi", "en"}) {
            SCOPED_TRACE("chapter " + std::to_string(c.chapter) + " " + lang);
            game::global().setting.language = lang;
            Frame sheet = newSheet(4, 2);
            int cell = 0;
            for (int part : {1, 2}) {
                const auto& at = part == 1 ? c.intro : c.outro;
                double shown = enter(c.chapter, part, part == 2 ? "scripts.complete" : "");
                for (size_t i = 0; i < at.size(); ++i, ++cell) {
                    run(shown + at[i] - rt.now());
                    Frame f = captureFrame(rt);
                    ASSERT_FALSE(f.empty());
                    savePng(f, "test-output/chapters/" + std::to_string(c.chapter) + "_" + lang +
                                   (part == 1 ? "_intro" : "_outro") + std::to_string(i + 1) + ".png");
                    paste(sheet, shrink(f), cell % 4, cell / 4);
                }
                // What the part's pictures hold while it shows, and nothing once it has gone.
                size_t bytes = engine::pictureBytesApart(rt);
                EXPECT_GT(bytes, 0u);
                EXPECT_LE(bytes, 64u << 20);
                toMenu();
                run(100);
                EXPECT_EQ(engine::pictureBytesApart(rt), 0u);
            }
            EXPECT_TRUE(matchesReference(sheet, "chapters/" + c.reference + "_" + lang, 48, 0.02));
        }
}

} // namespace
