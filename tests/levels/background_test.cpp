// The seven background layers of every level and of the menu: the sky, the colours that darken it
// towards the front, and the pictures each layer carries.
#include "layouts.h"

#include <gtest/gtest.h>

#include <map>

using leveltest::layout;
using nlohmann::json;

namespace {

using Counts = std::map<std::string, int>;

// Expected values of one scrolling layer. Colours are six hex digits without a hash sign, as the
// layout stores them, and pictures maps each picture's name to how often the layer holds it.
struct Layer {
    const char* color;
    const char* light; // nullptr: none
    Counts pictures;
};
struct BackgroundCase {
    int level;
    const char* sky;
    Layer l6, l4, l2;
};

// Shared by levels 3, 4, 5, 7 and 9, which differ in their colours only. These must stay above
// kCases: its rows copy them, and objects at namespace scope in one file are initialised from top
// to bottom.
const Counts kArena6 = {{"obj1", 2}, {"rect", 2}}, kArena4 = {{"obj3", 1}, {"obj4", 1}},
             kArena2 = {{"obj2", 2}, {"obj7", 1}};

const BackgroundCase kCases[] = {
    {1,
     "d47920",
     {"b96a1d", nullptr, {{"obj1", 9}}},
     {"a05b18", nullptr, {{"obj2", 5}}},
     {"693d10", nullptr, {{"obj2", 4}}}},
    {2,
     "00b4e8",
     {"009ecb", nullptr, {{"obj1", 4}, {"rect", 3}}},
     {"0087ad", nullptr, {{"obj3", 2}, {"obj4", 2}, {"obj5", 2}}},
     {"005a74", nullptr, {{"obj2", 3}, {"obj7", 4}}}},
    {3, "00aaa9", {"009494", nullptr, kArena6}, {"00807f", nullptr, kArena4}, {"015555", nullptr, kArena2}},
    {4, "e2ffaf", {"c6e099", nullptr, kArena6}, {"abc085", nullptr, kArena4}, {"718059", nullptr, kArena2}},
    {5, "f5c489", {"d7ac79", nullptr, kArena6}, {"b89367", nullptr, kArena4}, {"7b6244", nullptr, kArena2}},
    {6,
     "01ce61",
     {"01b554", nullptr, {{"obj3", 3}}},
     {"029b49", nullptr, {{"obj1", 8}}},
     {"006730", nullptr, {{"obj2", 6}}}},
    {7, "6c8764", {"5f7659", nullptr, kArena6}, {"52664b", nullptr, kArena4}, {"374432", nullptr, kArena2}},
    {8,
     "6155cd",
     {"564bb4", nullptr, {{"obj1", 3}}},
     {"49409b", "847bd6", {{"obj2", 6}}},
     {"312b67", "ea966f", {{"obj3", 5}, {"obj4", 5}, {"obj5", 2}}}},
    {9,
     "90c4ef",
     {"7facd3", "7facd3", kArena6},
     {"6c93b4", "6c93b4", kArena4},
     {"486378", "486378", kArena2}},
    {10,
     "d2a677",
     {"b89369", nullptr, {{"obj1", 2}}},
     {"9e7d5a", nullptr, {{"obj2", 4}, {"obj3", 1}, {"obj4", 1}}},
     {"7c634d", "7c634d", {{"obj5", 4}, {"obj6", 3}}}},
};

// Duplicates add up and a record without a name is counted under the empty string, so comparing
// two maps checks both which pictures there are and how many. A name that does not occur has no
// entry at all, never a zero.
Counts countsOf(const json& list) {
    Counts c;
    for (const auto& r : list)
        ++c[r.value("name", "")];
    return c;
}

// Sum of the three colour channels, from 0 to 765: "d47920" gives 212 + 121 + 32 = 365. The top
// channel is not masked, so the string must have no more than six digits.
int brightness(const std::string& hex) {
    int v = std::stoi(hex, nullptr, 16);
    return (v >> 16) + ((v >> 8) & 0xff) + (v & 0xff);
}

// GoogleTest finds this overload by the type of its argument and prints the level in failure
// messages instead of the bytes of the struct.
void PrintTo(const BackgroundCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class Background : public testing::TestWithParam<BackgroundCase> {};

TEST_P(Background, SevenLayersWithTheirColoursAndPictures) {
    const BackgroundCase& c = GetParam();
    json bg = layout(c.level)["background"];
    ASSERT_TRUE(bg.is_object());
    // Count the layers before looking any up by name: operator[] on this non-const object adds a
    // missing key as null and would change the size.
    EXPECT_EQ(bg.size(), 7u);
    ASSERT_EQ(bg["parallax7"].size(), 1u);
    EXPECT_EQ(bg["parallax7"][0]["name"], "rect");
    EXPECT_EQ(bg["parallax7"][0]["color"], c.sky);
    for (const char* empty : {"parallax5", "parallax3", "parallax1"})
        EXPECT_EQ(bg[empty], json::array()) << empty;
    // The sky starts the chain, so each of the three layers must be strictly darker than the one
    // behind it. Level 1 runs 365, 320, 275, 182.
    int previous = brightness(c.sky);
    // The order matters: from the farthest layer to the nearest, since each is compared with the
    // one before.
    for (auto [key, layer] : {std::pair{"parallax6", &c.l6}, {"parallax4", &c.l4}, {"parallax2", &c.l2}}) {
        SCOPED_TRACE(key);
        const json& l = bg[key];
        EXPECT_EQ(l["color"], layer->color);
        // When no light colour is expected the key itself must be absent; an empty or null value
        // would fail too.
        if (layer->light)
            EXPECT_EQ(l["colorLight"], layer->light);
        else
            EXPECT_FALSE(l.contains("colorLight"));
        EXPECT_EQ(countsOf(l["objects"]), layer->pictures);
        int b = brightness(layer->color);
        EXPECT_LT(b, previous) << "darkens towards the front";
        previous = b;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, Background, testing::ValuesIn(kCases),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// A "rect" of a scrolling layer lies just below one of the layer's "obj1" pictures and continues it down.
TEST(Background, RectsContinueTheFarPicturesDownwards) {
    // The levels whose sixth layer has "rect" pictures, and the menu (0), whose layer holds the
    // same pictures as level 3.
    for (int level : {2, 3, 4, 5, 7, 9, 0}) {
        json objects = layout(level)["background"]["parallax6"]["objects"];
        for (const auto& r : objects) {
            if (r["name"] != "rect") continue;
            bool below = false;
            for (const auto& o : objects) {
                if (o["name"] != "obj1") continue;
                // Positions are centres and y grows downwards. An "obj1" at y 300 with height 200
                // ends at 400, so a rect of height 100 must have its y between 446 and 454, with
                // exactly the same x and width.
                double bottom = o["y"].get<double>() + o["height"].get<double>() / 2;
                double top = r["y"].get<double>() - r["height"].get<double>() / 2;
                below |= o["x"] == r["x"] && o["width"] == r["width"] && std::abs(top - bottom) <= 4;
            }
            EXPECT_TRUE(below) << "level " << level << ": " << r;
        }
    }
}

TEST(Background, MenuKeepsThePicturesOwnColoursUnderThreeWashes) {
    json bg = layout(0)["background"];
    EXPECT_EQ(bg["parallax7"][0]["color"], "00b4e8");
    json level3 = layout(3)["background"];
    for (const char* key : {"parallax6", "parallax4", "parallax2"}) {
        // Without a layer colour the pictures are shown untinted, so the key must be missing
        // rather than white.
        EXPECT_FALSE(bg[key].contains("color")) << key;
        EXPECT_EQ(countsOf(bg[key]["objects"]), countsOf(level3[key]["objects"])) << key;
    }
    for (const auto& r : bg["parallax6"]["objects"])
        if (r["name"] == "rect") {
            EXPECT_EQ(r["color"], "000000");
        }
    // These layers are empty arrays in every level; in the menu each carries one half-transparent
    // rect in the colour of the sky.
    for (const char* key : {"parallax5", "parallax3", "parallax1"}) {
        ASSERT_EQ(bg[key].size(), 1u) << key;
        EXPECT_EQ(bg[key][0]["name"], "rect");
        EXPECT_EQ(bg[key][0]["color"], "00b4e8");
        EXPECT_EQ(bg[key][0]["alpha"], 0.5);
    }
}

} // namespace
