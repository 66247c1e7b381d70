// What chapter 1 shows: each of its eight pages mid-way, in both languages, as one small contact
// sheet per language against a reference (the full frames are written to test-output/chapters/).
#include <filesystem>

#include "chapter_fixture.h"
#include "engine/render/render.h"
#include "support/frame.h"

namespace {
using namespace testing_support;

// An eighth of a frame each way, each pixel the mean of its block: 160 x 90 from 1280 x 720.
constexpr int kShrink = 8;
Frame shrink(const Frame& f) {
    Frame q;
    q.w = f.w / kShrink, q.h = f.h / kShrink;
    q.rgba.assign(size_t(q.w * q.h * 4), 0);
    for (int y = 0; y < q.h; ++y)
        for (int x = 0; x < q.w; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum += f.rgba[size_t(((y * kShrink + dy) * f.w + x * kShrink + dx) * 4 + ch)];
                q.rgba[size_t((y * q.w + x) * 4 + ch)] = uint8_t(sum / (kShrink * kShrink));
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

struct Chapter1Screens : ChapterRun {};

TEST_F(Chapter1Screens, EveryPageMidWayInBothLanguages) {
    ASSERT_TRUE(startOffscreenVideo(rt));
    std::filesystem::create_directories("test-output/chapters");
    for (const std::string lang : {"vi", "en"}) {
        SCOPED_TRACE(lang);
        game::global().setting.language = lang;
        Frame sheet;
        sheet.w = 4 * 1280 / kShrink, sheet.h = 2 * 720 / kShrink;
        sheet.rgba.assign(size_t(sheet.w * sheet.h * 4), 255);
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
