// The shipped chapter data: every layout of each chapter reads whole, and every picture its layouts
// and its code name exists at the largest size a record shows it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/display/image_size.h"
#include "scripts/class/UI_Chapter_layout.h"

namespace {
using namespace UI_Chapter;

std::string res(const std::string& relative) {
    return std::string(TZ_TEST_RES_DIR) + "/" + relative;
}

// Gives nullopt only when the file cannot be opened; an empty file gives an empty string, so a
// caller's truth test asks whether the file opens, not whether it has content.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Sizes = std::map<std::string, std::pair<double, double>>; // path -> width, height

// Every picture the layouts name, and those in `largest` already, exists at least that large.
void expectPictures(std::initializer_list<const char*> layouts, Sizes largest) {
    // The first mention of a path inserts it at 0 x 0, then width and height grow independently:
    // records of 100 x 40 and 60 x 80 together ask for a picture of at least 100 x 80.
    auto want = [&](const LayoutRecord& r, const std::string& ext) {
        auto& [w, h] = largest["images/chapter/" + r.picture() + ext];
        w = std::max(w, r.width), h = std::max(h, r.height);
    };
    auto wantList = [&](const std::vector<LayoutRecord>& list, const std::string& ext) {
        for (const auto& r : list) {
            EXPECT_TRUE(r.usable) << r.name;
            // A record made of components asks for the pictures of its components instead of one
            // of its own.
            if (!r.hasComponents) want(r, ext);
            for (const auto& c : r.components)
                want(c, ext);
        }
    };
    for (const char* name : layouts) {
        SCOPED_TRACE(name);
        auto text = readFile(res(std::string("scripts/chapter_data/") + name + ".json"));
        // A failed ASSERT returns from this helper, so the remaining layouts and the size check
        // below are skipped, while the calling test goes on to its next call.
        ASSERT_TRUE(text);
        std::vector<std::string> problems;
        auto layout = parseLayout(*text, nullptr, &problems);
        ASSERT_TRUE(layout);
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        wantList(layout->background, ".jpg");
        // A layer may be null, so it is tested before its items are read.
        for (const auto& layer : layout->parallax)
            if (layer) wantList(layer->items, ".png");
        wantList(layout->object2, ".png");
        wantList(layout->birds, ".png");
        wantList(layout->object1, ".png");
    }
    // Runs after all layouts are read, so each picture is measured once against the largest size
    // asked of it. The map goes in path order and the first unreadable picture ends the loop.
    for (const auto& [path, size] : largest) {
        auto px = engine::readImageFileSize(res(path));
        ASSERT_TRUE(px) << path << " is missing";
        // Half a pixel of slack for fractional record sizes: a width of 100.4 accepts a picture
        // 100 wide, but 100.6 needs 101.
        EXPECT_GE(px->width + 0.5, size.first) << path;
        EXPECT_GE(px->height + 0.5, size.second) << path;
    }
}

TEST(ChapterData, EveryPictureOfChapterOneExistsAtTheLargestSizeShown) {
    // The listed pictures seed the map with sizes in pixels; a layout that shows one of them
    // larger raises its size.
    expectPictures({"chapter1a", "chapter1b", "chapter1c", "chapter1d"},
                   {{"images/chapter/note_music.png", {88, 112}}, {"particle/heart04.png", {32, 32}}});
}

TEST(ChapterData, EveryPictureOfChapterEightExists) {
    expectPictures({"chapter5g", "chapter5h"}, {});
}

TEST(ChapterData, EveryPictureOfChapterSevenAndItsSpeedLinesExist) {
    Sizes lines;
    // Seeds line_light1 to line_light4, each at 700 x 10, before the layouts add theirs.
    for (int n = 1; n <= 4; ++n)
        lines["images/chapter/line_light" + std::to_string(n) + ".png"] = {700, 10};
    expectPictures({"chapter5d", "chapter5e", "chapter5f"}, lines);
}

TEST(ChapterData, EveryPictureOfChaptersTwoToSixExistsAtTheLargestSizeShown) {
    // Each chapter's layouts and the pictures its code adds, with their sizes.
    expectPictures({"chapter2a", "chapter2b", "chapter2c"},
                   {{"images/chapter/wing1_bird_male9.png", {153, 259}},
                    {"images/chapter/wing2_bird_male9.png", {197, 159}},
                    {"images/chapter/wing1_bird_male10.png", {148, 253}},
                    {"images/chapter/wing2_bird_male10.png", {207, 150}},
                    {"images/chapter/wood3.png", {357, 81}}});
    // Each call starts its own map, so a picture shared with another group of layouts is checked
    // against each group's largest size separately.
    expectPictures({"chapter2d", "chapter2e", "chapter2f"},
                   {{"images/chapter/head_bird_female8.png", {192, 258}},
                    {"images/chapter/head_bird_male13.png", {256, 210}}});
    expectPictures({"chapter3a", "chapter3b", "chapter3c"},
                   {{"images/chapter/wing1_bird_male17.png", {231, 317}},
                    {"images/chapter/wing2_bird_male17.png", {225, 251}},
                    {"images/chapter/head_bird_female13.png", {199, 219}},
                    {"images/chapter/wing1_bird_female13.png", {165, 186}},
                    {"images/chapter/wing2_bird_female13.png", {187, 178}}});
    expectPictures({"chapter4a", "chapter4b", "chapter4c", "chapter4d"}, {});
    expectPictures({"chapter5a", "chapter5b", "chapter5c"}, {});
}

TEST(ChapterData, EverySoundOfChapterSevenExists) {
    // Checks only that each file opens, not that it decodes; EXPECT lets one run report every
    // missing sound by name.
    for (const char* name :
         {"bg_screen1", "sfx_gruu", "snake_die", "bg_screen2", "sfx_hay_ya2", "sfx_hay_ya1", "sfx_hit1",
          "sfx_hit2", "sfx_hit3", "sfx_hit4", "bg_endgame1", "sfx_chimcon1"})
        EXPECT_TRUE(readFile(res(std::string("audio/mp3/trailer/7/") + name + ".mp3"))) << name;
}

} // namespace

namespace {

TEST(ChapterData, EveryPictureOfChaptersNineAndTenAndTheFamilyStillExists) {
    expectPictures({"chapter6a", "chapter6b", "chapter6c", "chapter7a", "chapter7b", "chapter7c"}, {});
}

} // namespace
