// The last chapters over a copy of the resources with one file taken away or spoiled: a shot layout
// that is gone or does not parse sends the part on its road at once, without the click; a picture
// that is gone draws as a plain box and the pages keep their time.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "chapter_fixture.h"
#include "engine/render/render.h"
#include "support/frame.h"
#include "support/log_capture.h"

namespace {
namespace fs = std::filesystem;
using namespace testing_support;

constexpr double kFrame = 1000.0 / 60;

// The shipped resources seen through links; the folders a test changes are real ones holding links.
struct LinkedResources {
    TempFolder folder;
    std::string dir = folder.file("res");
    LinkedResources() {
        const fs::path from = TZ_TEST_RES_DIR;
        link(from, dir, {"scripts", "scripts/chapter_data", "images", "images/chapter"});
    }
    static void link(const fs::path& from, const fs::path& to, const std::vector<std::string>& real,
                     const fs::path& rel = {}) {
        fs::create_directories(to / rel);
        for (const auto& e : fs::directory_iterator(from / rel)) {
            fs::path r = rel / e.path().filename();
            if (std::find(real.begin(), real.end(), r.string()) != real.end())
                link(from, to, real, r);
            else
                fs::create_symlink(e.path(), to / r);
        }
    }
};

struct BadResources : LinkedResources, ChapterRun {
    BadResources() : ChapterRun(dir) {}
    void remove(const std::string& rel) { fs::remove(fs::path(dir) / rel); }
    void spoil(const std::string& rel) {
        remove(rel);
        std::ofstream(fs::path(dir) / rel) << "{\"background\": [ {\"name\": ";
    }
};

TEST_F(BadResources, AMissingOrBrokenLayoutSendsThePartOnItsRoadAtOnceWithoutTheClick) {
    struct Case {
        int chapter, part;
        const char* layout;
        bool broken;
        const char* next; // the scene the road leads to ("" the level-complete overlay)
    } cases[] = {{9, 1, "chapter6b", false, "scripts.playgame"},
                 {9, 2, "chapter6c", true, ""},
                 {10, 1, "chapter7a", true, "scripts.playgame"},
                 {10, 2, "chapter7b", false, "scripts.chapter_theend"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        std::string file = std::string("scripts/chapter_data/") + c.layout + ".json";
        c.broken ? spoil(file) : remove(file);
        LogCapture log;
        enter(c.chapter, c.part, c.part == 2 ? "scripts.complete" : "");
        rt.step();
        auto* ch = chapter();
        ASSERT_TRUE(ch);
        EXPECT_FALSE(ch->partUsable());
        EXPECT_TRUE(ch->isGotoScene);
        EXPECT_FALSE(audio().isActive(2)); // no click
        bool named = false;
        for (const auto& l : log.lines)
            named = named || l.find(c.layout) != std::string::npos;
        EXPECT_TRUE(named);
        if (*c.next)
            EXPECT_TRUE(runUntil([&] { return rt.scenes().currentName() == c.next; }, 3000));
        else
            EXPECT_EQ(rt.scenes().overlayName(), "scripts.complete");
        backToMenu();
    }
}

TEST_F(BadResources, AMissingPictureDrawsAsABoxAndThePagesKeepTheirTime) {
    remove("images/chapter/hawk7.png");
    ASSERT_TRUE(startOffscreenVideo(rt));
    LogCapture log;
    double shown = enter(9, 1);
    auto* c = chapter();
    ASSERT_TRUE(c);
    ASSERT_TRUE(runUntil([&] { return c->pagesPlayed() == 2; }, 5000));
    run(3000);
    Frame f = captureFrame(rt);
    ASSERT_FALSE(f.empty());
    // The hawk's place is a plain grey box.
    auto px = f.at(1040, 160);
    for (size_t ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(px[ch], 153, 12) << ch;
    size_t lines = 0;
    for (const auto& l : log.lines)
        lines += l.find("hawk7") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    double took = untilExit(shown, 2000);
    EXPECT_GE(took, 7200 - kFrame);
    EXPECT_LE(took, 7200 + 6 * kFrame);
}

} // namespace
