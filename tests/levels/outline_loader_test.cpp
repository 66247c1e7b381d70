// The outline set factory: scale applied once to every coordinate, ids and lookups, bad files refused.
#include "data/outline_set.h"
#include "layouts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(OutlineLoader, ScalesEveryCoordinateAndKeepsTheRest) {
    const char* text =
        R"({"a": [{"pe_fixture_id": "", "density": 2, "friction": 0, "bounce": 0, "isSensor": true,
        "filter": {"categoryBits": 2, "maskBits": 65533, "groupIndex": 0}, "shape": [0, 0, 10, 0, 10, 4]},
        {"pe_fixture_id": "x", "density": 2, "friction": 1, "bounce": 0, "radius": 5}]})";
    // The factor 2 must reach both kinds of fixture: the corner 10, 4 becomes 20, 8 and the radius
    // 5 becomes 10, while friction and filter bits stay as written.
    auto set = outlines::physicsData(text, 2);
    ASSERT_TRUE(set);
    const auto* a = set->get("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 2u);
    EXPECT_EQ((*a)[0].shape, (std::vector<double>{0, 0, 20, 0, 20, 8}));
    EXPECT_TRUE((*a)[0].isSensor);
    EXPECT_EQ((*a)[0].filter.maskBits, 65533);
    EXPECT_EQ((*a)[0].friction, 0);
    EXPECT_EQ((*a)[1].radius, 10);
    // Fixture numbers count from 1 here: 2 names the second entry, and 3 is past the end and
    // yields nothing.
    EXPECT_EQ(set->getFixtureId("a", 2), "x");
    EXPECT_FALSE(set->getFixtureId("a", 3));
    EXPECT_FALSE(set->get("b"));
}

TEST(OutlineLoader, FilterBitsThatDoNotFitKeepTheirDefaults) {
    // Each field is judged alone. 1e10, -5 and 70000 fall outside 16 bits and give way to 1,
    // 0xFFFF and 0, whereas the 4 beside the fractional mask is kept, as is -32768, the lowest
    // signed 16-bit value.
    auto set = outlines::physicsData(
        R"({"a": [{"filter": {"categoryBits": 1e10, "maskBits": -5, "groupIndex": 70000}, "radius": 5},
                  {"filter": {"categoryBits": 4, "maskBits": 65535.5, "groupIndex": -32768}, "radius": 5}]})");
    ASSERT_TRUE(set);
    const auto& a = *set->get("a");
    EXPECT_EQ(a[0].filter.categoryBits, 1);
    EXPECT_EQ(a[0].filter.maskBits, 0xFFFF);
    EXPECT_EQ(a[0].filter.groupIndex, 0);
    EXPECT_EQ(a[1].filter.categoryBits, 4);
    EXPECT_EQ(a[1].filter.maskBits, 0xFFFF);
    EXPECT_EQ(a[1].filter.groupIndex, -32768);
}

TEST(OutlineLoader, RefusesWhatIsNotAnOutlineSet) {
    // Among the refused texts are an array at the top level, a name whose value is not a list, and
    // a string among the coordinates.
    for (const char* bad : {"", "[]", R"({"a": 3})", R"({"a": [{"shape": [1, "x", 2]}]})"})
        EXPECT_FALSE(outlines::physicsData(bad)) << bad;
}

TEST(OutlineLoader, ReadsEveryShippedSet) {
    for (const char* file : {"physics_shape.json", "data/physics_shape_map10.json"}) {
        std::ifstream in(std::string(TZ_TEST_RES_DIR) + "/" + file);
        std::stringstream ss;
        ss << in.rdbuf();
        auto set = outlines::physicsData(ss.str());
        // Has to be an ASSERT, since the next line dereferences the set.
        ASSERT_TRUE(set) << file;
        EXPECT_FALSE(set->data.empty());
    }
}

} // namespace
