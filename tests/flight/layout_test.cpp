// A flight level built from a layout of the test's own: what it does with missing or odd parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "libraries/runtime/runtime.h"
#include "scripts/class/DataObjects.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/Objects.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

namespace {

// Level 1 from a layout of the test's own, in a resource folder that is the shipped one otherwise.
struct OddLayout : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the runtime's configuration needs
    // tmp and res, and the folder outlives the runtime that uses it.
    testing_support::TempFolder tmp;
    std::string res = tmp.file("res");
    engine::Runtime rt{[this] {
        namespace fs = std::filesystem;
        // Here data is a real folder, filled with links file by file, so that a layout can be
        // written into it; the other shipped entries are linked whole.
        fs::create_directories(res + "/data");
        for (const auto& e : fs::directory_iterator(TZ_TEST_RES_DIR))
            if (e.path().filename() != "data")
                fs::create_directory_symlink(e.path(), res / e.path().filename());
        // level1.json gets no link: build() opens that path for writing, and a link would send the
        // test's layout into the shipped file.
        for (const auto& e : fs::directory_iterator(fs::path(TZ_TEST_RES_DIR) / "data"))
            if (e.path().filename() != "level1.json")
                fs::create_symlink(e.path(), fs::path(res) / "data" / e.path().filename());
        auto cfg = testing_support::testConfig(tmp);
        cfg.resourceDir = res;
        return gameConfig(cfg);
    }()};
    OddLayout() {
        game::buildGlobal();
        language::load();
        levelData::load();
        DataObjects::load();
        Objects::load();
    }
    Game::FlightGamePtr build(const std::string& layoutText) {
        // The temporary stream closes at the end of this statement, so the layout is on disk
        // before the level is made. Opening truncates, so each case replaces the one before.
        std::ofstream(res + "/data/level1.json") << layoutText;
        game::global().Level = 1;
        auto g = std::static_pointer_cast<Game::FlightGame>(Game::new_());
        rt.stage()->insert(g);
        return g;
    }
};

TEST_F(OddLayout, MissingListsBuildNothingAndNoEndpointMeansNoDoor) {
    struct Case {
        const char* what;
        const char* layout;
        size_t items, maps;
    } cases[] = {
        {"no layout at all", "", 0, 0},
        {"not an object", "[1, 2]", 0, 0},
        {"lists missing or of the wrong type", R"({"width": 3000, "height": 900, "items": {"a": 1}})", 0, 0},
        {"an unknown item leaves a gap",
         R"({"width": 3000, "height": 900, "bird": {"x": 200, "y": 400},
             "items": [{"name": "pebble", "x": 500, "y": 400}, {"name": "coin", "x": 600, "y": 400}],
             "maps": [{"name": "nothing", "x": 900, "y": 400, "width": 100, "height": 100}]})",
         2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = build(c.layout);
        EXPECT_EQ(g->items.size(), c.items);
        // Only the last case has items: the unknown pebble keeps slot 0 as null and the coin stays
        // at index 1, giving size 2. The other cases have nothing to index.
        if (c.items) {
            EXPECT_EQ(g->items[0], nullptr);
            EXPECT_TRUE(g->items[1]);
        }
        EXPECT_EQ(g->maps.size(), c.maps);
        EXPECT_TRUE(g->checkpoints.empty());
        EXPECT_FALSE(g->endPoint); // no door: the level plays and cannot be won
        // One bird is expected even where the layout names none, as in the first three cases.
        ASSERT_EQ(g->birds.size(), 1u);
        EXPECT_EQ(g->music, "ingame1_1");
        g->show();
        rt.advance(100);
        // The cases share one runtime and stage, so each level is taken down before the next is
        // built.
        g->stop();
        g->destroy();
        g->removeSelf();
    }
}

} // namespace
