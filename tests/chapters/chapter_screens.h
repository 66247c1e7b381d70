#pragma once
// Screens of a chapter's pages: each moment of its parts shot in both languages, the full frames
// written to test-output/chapters/ and one small contact sheet per chapter and language checked
// against a reference, with the decoded pictures held within their budget at every moment.
#include <filesystem>
#include <string>
#include <vector>

#include "chapter_fixture.h"
#include "contact_sheet.h"
#include "engine/render/render.h"

namespace testing_support {

struct Moment {
    int part;
    double at; // ms after the part's show "did"
    const char* name;
};

struct ChapterScreens : ChapterRun {
    // Shoots each moment into one row of the sheet; the part is entered afresh when it changes.
    void shoot(int chapter, const std::vector<Moment>& moments) {
        ASSERT_TRUE(startOffscreenVideo(rt));
        std::filesystem::create_directories("test-output/chapters");
        for (const std::string lang : {"vi", "en"}) {
            SCOPED_TRACE(lang);
            game::global().setting.language = lang;
            Frame sheet = newSheet(int(moments.size()), 1);
            double shown = 0;
            for (size_t i = 0; i < moments.size(); ++i) {
                const auto& m = moments[i];
                if (i == 0 || m.part != moments[i - 1].part) {
                    rt.scenes().hideOverlay();
                    rt.scenes().gotoScene("scripts.menu");
                    runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 2000);
                    shown = enter(chapter, m.part, m.part == 2 ? "scripts.complete" : "");
                }
                run(shown + m.at - rt.now());
                Frame f = captureFrame(rt);
                ASSERT_FALSE(f.empty());
                std::string stem = "ch" + std::to_string(chapter) + "_" + lang + "_" + m.name;
                savePng(f, "test-output/chapters/" + stem + ".png");
                paste(sheet, shrink(f), int(i), 0);
                size_t bytes = engine::pictureBytesApart(rt);
                EXPECT_GT(bytes, 0u);
                EXPECT_LE(bytes, 64u << 20);
            }
            EXPECT_TRUE(
                matchesReference(sheet, "chapters/chapter" + std::to_string(chapter) + "_" + lang, 48, 0.02));
        }
    }
};

} // namespace testing_support
