// What the chapters show: each page mid-way, in both languages, as one small contact sheet per
// chapter and language against a reference (the full frames are written to test-output/chapters/).
#include <filesystem>
#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "engine/render/render.h"
#include "support/frame.h"

namespace {
using namespace testing_support;

// Half of each frame's pixels in each direction, twice: 320 x 180 from 1280 x 720.
Frame quarter(const Frame& f) {
    Frame q;
    q.w = f.w / 4, q.h = f.h / 4;
    q.rgba.assign(size_t(q.w * q.h * 4), 0);
    for (int y = 0; y < q.h; ++y)
        for (int x = 0; x < q.w; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx)
                        sum += f.rgba[size_t(((y * 4 + dy) * f.w + x * 4 + dx) * 4 + ch)];
                q.rgba[size_t((y * q.w + x) * 4 + ch)] = uint8_t(sum / 16);
            }
    return q;
}

void paste(Frame& sheet, const Frame& q, int col, int row) {
    for (int y = 0; y < q.h; ++y)
        for (int x = 0; x < q.w; ++x)
            for (int ch = 0; ch < 4; ++ch)
                sheet.rgba[size_t(((row * q.h + y) * sheet.w + col * q.w + x) * 4 + ch)] =
                    q.rgba[size_t((y * q.w + x) * 4 + ch)];
}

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
            Frame sheet;
            sheet.w = 1280, sheet.h = 360;
            sheet.rgba.assign(size_t(sheet.w * sheet.h * 4), 255);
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
                    paste(sheet, quarter(f), cell % 4, cell / 4);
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
