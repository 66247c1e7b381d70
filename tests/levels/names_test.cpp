// Every name a layout uses resolves: terrain pieces, ornaments, background and ground pictures to a
// picture file, terrain pieces to an outline, and the other records to names the catalogue knows.
#include "layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using nlohmann::json;

namespace {

bool picture(const std::string& path) {
    return std::filesystem::is_regular_file(std::string(TZ_TEST_RES_DIR) + "/" + path);
}

const std::set<std::string> kHazards = {
    "stone_1", "stone_3", "stone_4", "stone_5", "stone_6", "stone_9", "tree1", "tree2",  "obs_1",  "obs_2",
    "obs_4a",  "obs_4b",  "obs_5",   "obs_6",   "obs_7",   "obs_8",   "obs_9", "obs_10", "obs_12", "obs_13"};
const std::set<std::string> kPredators = {"bat", "cat", "spider_1", "spider_3"};
const std::set<std::string> kItems = {"diamond", "straw", "worm", "coin"};

TEST(LayoutNames, ResolveToPicturesOutlinesAndCatalogueNames) {
    json shared = leveltest::readResource("physics_shape.json");
    for (int level = 0; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        json l = leveltest::layout(level);
        ASSERT_TRUE(l.is_object());
        bool cave = l.contains("bird");
        std::string folder = "images/maps/" + std::to_string(cave ? level : 3) + "/";
        json set = leveltest::readResource(level == 3 || level == 4 || cave
                                               ? "data/physics_shape_map" + std::to_string(level) + ".json"
                                               : "physics_shape.json");
        for (const auto& m : l["maps"]) {
            std::string name = m["name"];
            EXPECT_TRUE(picture(folder + name + ".png")) << name;
            EXPECT_TRUE(set.contains(name)) << name << " has no outline";
        }
        for (const auto& o : l.value("ornaments", json::array()))
            if (o["name"] != "rect") {
                EXPECT_TRUE(picture(folder + o["name"].get<std::string>() + ".png")) << o;
            }
        for (const auto& [key, layer] : l["background"].items())
            for (const auto& r : layer.is_object() ? layer["objects"] : layer) {
                std::string name = r["name"];
                if (name == "rect") continue;
                std::string path = cave ? folder + name + ".png" : "images/background/" + name + ".png";
                EXPECT_TRUE(picture(path)) << path;
            }
        json ground = l.value("ground", json());
        json views = ground.is_array() ? ground : ground.is_object() ? ground["view"] : json::array();
        for (const auto& g : views)
            EXPECT_TRUE(picture("images/background/" + g["name"].get<std::string>() + ".png")) << g;
        for (const auto& o : l["obstructions"])
            EXPECT_TRUE(kHazards.count(o["name"])) << o;
        for (const auto& b : l.value("boots", json::array()))
            EXPECT_TRUE(kPredators.count(b["name"])) << b;
        for (const auto& i : l.value("items", json::array()))
            EXPECT_TRUE(kItems.count(i["name"])) << i;
    }
    for (const char* name : {"spider_1", "spider_3", "obs_5", "obs_6"})
        EXPECT_TRUE(shared.contains(name)) << name;
}

} // namespace
