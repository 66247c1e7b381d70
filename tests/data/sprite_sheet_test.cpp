// The twelve characters' sheets: the fixed facts of every descriptor, checked against a table
// written out here (not taken from the tool that made them), and the packing rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"
#include "libraries/sheetDescriptor/sheetDescriptor.h"
#include "resource_lists.h"
#include "support/temp_folder.h"

namespace {

// The expected facts for one sheet. Numbers in `shared` count frames from 1, as the names' indices
// do, so {12, 10} says that frames[11] equals frames[9].
struct Expected {
    const char* module;
    int frames;
    const char* prefix;
    int cellW, cellH, sheetW, sheetH;
    // True where the furthest frame edges plus a margin of 2 give the sheet size exactly. The two
    // sheets marked false, 1024x1024 and 1024x2048, may have room left over.
    bool exactExtent;
    std::vector<std::pair<int, int>> shared; // {later, earlier}
    // x, y, width and height of the last frame where that frame is an empty one. Without a value,
    // the last frame is checked like the others.
    std::optional<std::array<long, 4>> empty;
};

const std::vector<Expected>& expected() {
    static const std::vector<Expected> all = {
        {"images/sheetcharacter/birdmale_color_sheet",
         20,
         "Armature-fly_",
         644,
         601,
         1732,
         1725,
         true,
         {},
         {}},
        {"images/sheetcharacter/birdfemale_color_sheet",
         20,
         "Armature-fly_",
         628,
         588,
         1946,
         1474,
         true,
         {},
         {}},
        {"images/sheetcharacter/birdbaby_color_sheet",
         20,
         "Armature-fly_",
         282,
         278,
         1024,
         1024,
         false,
         {{12, 10}, {13, 9}, {14, 8}, {15, 7}, {16, 6}},
         {}},
        {"images/boots/bat_color_sheet",
         21,
         "Armature_fly_",
         635,
         501,
         1767,
         1935,
         true,
         {{12, 10}, {13, 9}},
         std::array<long, 4>{6357110, 6357110, -12714217, -12714217}},
        {"images/boots/cat_color_sheet", 21, "Armature_walk_", 598, 271, 1786, 1797, true, {}, {}},
        {"images/boots/dino_color_sheet", 21, "Armature_fly_", 539, 538, 1941, 2002, true, {}, {}},
        {"images/boots/gecko_color_sheet", 15, "Armature_walk_", 600, 218, 1796, 948, true, {}, {}},
        {"images/boots/hawk_color_sheet",
         21,
         "Armature_fly_",
         436,
         457,
         970,
         1943,
         true,
         {{12, 10}, {13, 9}, {14, 8}, {15, 7}, {16, 6}, {17, 5}},
         std::array<long, 4>{2, 2, -1, -1}},
        {"images/boots/mouse_color_sheet",
         21,
         "Armature_walk_",
         661,
         358,
         1902,
         1922,
         true,
         {},
         std::array<long, 4>{7864434, 7864434, -15728865, -15728865}},
        {"images/boots/scorpion_color_sheet", 31, "Armature_walk_", 352, 352, 2034, 1978, true, {}, {}},
        {"images/boots/snake_color_sheet", 10, "Armature_creep_", 514, 338, 1916, 996, true, {}, {}},
        {"images/boots/spider_color_sheet", 14, "Armature-walk_", 620, 484, 1024, 2048, false, {}, {}},
    };
    return all;
}

// Parses without exceptions: a file that is absent or malformed gives a discarded value, so the
// caller must test is_discarded() before reading any key.
nlohmann::json load(const std::string& module) {
    std::ifstream f(resourcePath(module + ".json"));
    return nlohmann::json::parse(f, nullptr, false);
}

class SheetTest : public ::testing::TestWithParam<Expected> {};

// Checks one descriptor in order: counts and names, the empty last frame, the shared frames, then
// the geometry of each remaining frame against its cell, the sheet and the frames before it.
TEST_P(SheetTest, DescriptorHoldsTheFixedFactsAndPacksCleanly) {
    const Expected& e = GetParam();
    nlohmann::json d = load(e.module);
    ASSERT_FALSE(d.is_discarded()) << e.module;
    const auto& frames = d["sheet"]["frames"];
    // Must stop the test on a mismatch, since the loops below index up to e.frames. An absent
    // "frames" key reads as null, whose size is 0, and ends here too.
    ASSERT_EQ(frames.size(), static_cast<size_t>(e.frames));
    EXPECT_EQ(d["sheet"]["sheetContentWidth"], e.sheetW);
    EXPECT_EQ(d["sheet"]["sheetContentHeight"], e.sheetH);
    // One name per frame, prefix and two digits from "00".
    ASSERT_EQ(d["frameIndex"].size(), static_cast<size_t>(e.frames));
    for (int k = 1; k <= e.frames; ++k) {
        char name[64];
        // The name counts from 0 while its value counts from 1: with 20 frames, k = 1 gives
        // "Armature-fly_00" and k = 20 gives "Armature-fly_19". As the sizes already match,
        // finding every name also proves there are no extra ones.
        std::snprintf(name, sizeof name, "%s%02d", e.prefix, k - 1);
        EXPECT_EQ(d["frameIndex"][name], k) << name;
    }
    // Last frame whose geometry is checked. An empty frame has a negative size and no source
    // rectangle, so it is left out: for the bat, 21 becomes 20.
    int last = e.frames;
    if (e.empty) {
        const auto& f = frames[e.frames - 1];
        EXPECT_EQ(f["x"], (*e.empty)[0]);
        EXPECT_EQ(f["y"], (*e.empty)[1]);
        EXPECT_EQ(f["width"], (*e.empty)[2]);
        EXPECT_EQ(f["height"], (*e.empty)[3]);
        EXPECT_FALSE(f.contains("sourceX"));
        --last;
    }
    for (auto [later, earlier] : e.shared)
        EXPECT_EQ(frames[later - 1], frames[earlier - 1]) << later;
    int maxX = 0, maxY = 0;
    // Frames already placed, one entry for each different record. The pointers lead into d, so d
    // must not change while the loop runs.
    std::vector<const nlohmann::json*> distinct;
    for (int k = 1; k <= last; ++k) {
        const auto& f = frames[k - 1];
        int x = f["x"], y = f["y"], w = f["width"], h = f["height"];
        EXPECT_EQ(f["sourceWidth"], e.cellW);
        EXPECT_EQ(f["sourceHeight"], e.cellH);
        // A frame is trimmed out of its cell, and the trimmed part must lie within it. The bat's
        // first frame reaches the edge exactly: 22 + 613 = 635.
        EXPECT_LE(int(f["sourceX"]) + w, e.cellW) << k;
        EXPECT_LE(int(f["sourceY"]) + h, e.cellH) << k;
        // Every frame keeps 2 pixels clear of all four sheet edges. On a sheet 1732 wide, x + w
        // may be 1730 at most.
        EXPECT_GE(x, 2);
        EXPECT_GE(y, 2);
        EXPECT_LE(x + w, e.sheetW - 2);
        EXPECT_LE(y + h, e.sheetH - 2);
        maxX = std::max(maxX, x + w);
        maxY = std::max(maxY, y + h);
        bool repeat = false;
        for (auto* o : distinct) {
            // A shared frame covers the same pixels as its twin on purpose, so that pair skips the
            // overlap check. It is still compared with the other rectangles, and is not stored a
            // second time.
            if (*o == f) {
                repeat = true;
                continue;
            }
            int ox = (*o)["x"], oy = (*o)["y"], ow = (*o)["width"], oh = (*o)["height"];
            // Two rectangles overlap only if they do so on both axes. The comparisons are strict,
            // so frames may touch: one with x 2 and width 613 ends at 615, where another may
            // begin.
            EXPECT_FALSE(x < ox + ow && ox < x + w && y < oy + oh && oy < y + h)
                << "frame " << k << " overlaps";
        }
        if (!repeat) distinct.push_back(&f);
    }
    // A tight sheet ends 2 pixels after its furthest frame, so a sheet size larger than the
    // packing needs fails here as well.
    if (e.exactExtent) {
        EXPECT_EQ(maxX + 2, e.sheetW);
        EXPECT_EQ(maxY + 2, e.sheetH);
    }
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so the module
// path with its slashes can't be used as it is.
INSTANTIATE_TEST_SUITE_P(Characters, SheetTest, ::testing::ValuesIn(expected()),
                         [](const auto& info) { return testName(info.param.module); });

TEST(SheetReader, EmptyFramesAreKeptButNeverPlayedAndEachLoadIsFresh) {
    engine::RuntimeConfig cfg;
    cfg.resourceDir = resourcePath("");
    engine::Runtime rt(gameConfig(cfg));
    auto bat = game::loadSheetDescriptor("images/boots/bat_color_sheet");
    ASSERT_TRUE(bat);
    EXPECT_EQ(bat->sheet->frames.size(), 21u);
    // Index 20 is frame 21. It stays in the list so that the numbers in the frame index still fit,
    // but the playable count leaves it out.
    EXPECT_TRUE(bat->sheet->frames[20].empty());
    EXPECT_EQ(bat->playableFrames(), 20);
    EXPECT_EQ(bat->getFrameIndex("Armature_fly_00"), 1);
    // Names match exactly: this sheet writes "Armature_fly_" with an underscore, so the hyphen
    // spelling used by the bird sheets finds nothing.
    EXPECT_EQ(bat->getFrameIndex("Armature-fly_00"), std::nullopt);
    EXPECT_EQ(bat->getFrameIndex("Armature_fly_20"), 21);
    // The first frame is the record the unit gives it, and shows at its cell's size.
    const auto& first = bat->sheet->frames[0];
    EXPECT_EQ(std::vector<double>({first.x, first.y, first.width, first.height, first.sourceX, first.sourceY,
                                   first.sourceWidth, first.sourceHeight}),
              std::vector<double>({2, 2, 613, 313, 22, 0, 635, 501}));
    // The width of the whole cell, not the trimmed 613, so frames trimmed differently still show
    // at one size.
    EXPECT_EQ(first.fullWidth(), 635);
    EXPECT_EQ(bat->sheet->path, "images/boots/bat_color_sheet.png"); // no .jpg is made: the .png is taken
    // Spoils the loaded copy. The next load must still give 21 frames, which it would not if both
    // results shared one list.
    bat->sheet->frames.clear();
    auto again = game::loadSheetDescriptor("images/boots/bat_color_sheet");
    EXPECT_EQ(again->sheet->frames.size(), 21u);
    EXPECT_FALSE(game::loadSheetDescriptor("images/boots/unicorn_color_sheet"));
}

TEST(SheetReader, EveryEntryIsCheckedBeforeItIsRead) {
    testing_support::TempFolder tmp;
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    engine::Runtime rt(cfg);
    // Each call overwrites the same two files and loads them again. The streams are temporaries,
    // closed at the end of their statements, so the text is on disk before the load. The picture
    // is an empty file.
    auto write = [&](const std::string& text) {
        std::filesystem::create_directories(tmp.file("res/images"));
        std::ofstream(tmp.file("res/images/x_sheet.json")) << text;
        std::ofstream(tmp.file("res/images/x_sheet.png")) << "";
        return game::loadSheetDescriptor("images/x_sheet");
    };
    // Wrong shapes at each level: no frames, frames as an object, the sheet as an array, the root
    // as an array. Each must give an empty result rather than throw.
    for (const char* bad : {R"({"sheet":{}})", R"({"sheet":{"frames":{}}})", R"({"sheet":[]})", R"([])"})
        EXPECT_FALSE(write(bad)) << bad;
    // Frame numbers count from 1: one that is no such whole number names no frame.
    auto d = write(R"({"sheet":{"frames":[{"x":0,"y":0,"width":4,"height":4}],"sheetContentWidth":8,
        "sheetContentHeight":8},"frameIndex":{"a":1,"b":-2147483648,"c":1e10,"d":99999999999,"e":0}})");
    ASSERT_TRUE(d);
    // The bad entries are dropped one by one without failing the load: b is negative, c is written
    // as a floating-point number, d is beyond a 32-bit int, and e is 0.
    EXPECT_EQ(d->frameIndex, (std::map<std::string, int>{{"a", 1}}));
}

TEST(DoorEmitter, ParametersHoldTheFiftyFourKeys) {
    std::ifstream f(resourcePath("particle/door.json"));
    auto d = nlohmann::json::parse(f, nullptr, false);
    ASSERT_TRUE(d.is_object());
    // Counted before any key is read, because operator[] on a non-const object adds an absent key
    // as null and would change the size.
    EXPECT_EQ(d.size(), 54u);
    EXPECT_EQ(d["gravityy"].get<double>(), 0);
    EXPECT_EQ(d["absolutePosition"], false);
    EXPECT_EQ(d["textureImageData"], "");
    EXPECT_EQ(d["textureFileName"], "particle/door.png");
    EXPECT_EQ(d["maxParticles"], 2000);
    EXPECT_EQ(d["blendFuncSource"], 770);
    EXPECT_EQ(d["blendFuncDestination"], 1);
}

} // namespace
