// Every name a layout uses resolves: terrain pieces, ornaments, background and ground pictures to a
// picture file, terrain pieces to an outline, and the other records to records of the catalogue.
#include "layouts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using nlohmann::json;

namespace {

bool picture(const std::string& path) {
    return std::filesystem::is_regular_file(std::string(TZ_TEST_RES_DIR) + "/" + path);
}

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
        const auto& c = leveltest::catalogue();
        for (const auto& o : l["obstructions"]) {
            // A hazard without a record would still show its picture; every one placed has a record.
            std::string name = o["name"];
            ASSERT_TRUE(c.obstructions.count(name)) << o;
            EXPECT_TRUE(picture(c.obstructions.at(name).img.value_or(""))) << name;
        }
        for (const auto& b : l.value("boots", json::array()))
            EXPECT_TRUE(c.boots.count(b["name"])) << b;
        for (const auto& i : l.value("items", json::array()))
            EXPECT_TRUE(c.items.count(i["name"])) << i;
    }
    for (const char* name : {"spider_1", "spider_3", "obs_5", "obs_6"})
        EXPECT_TRUE(shared.contains(name)) << name;
    // The menu draws four predators of the catalogue by their "move".
    for (const char* name : {"hawk", "bat", "cat", "snake"}) {
        const auto& b = leveltest::catalogue().boots.at(name);
        EXPECT_TRUE(b.sequence("move") && b.type && b.size) << name;
    }
}

} // namespace
