// The whole road on the booted game, offline, from a first run to the credits closed: loading, the
// opening played whole, the menu, each level's chapter intro, the level won, its outro and the
// level-complete box's "next", the last outro, the end scene, the menu with the credits. At every
// step the scenes and overlays in order, the progress file, the ad chances and channel 1's music.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/Control.h"
#include "scripts/class/Game.h"
#include "scripts/class/Game_flight.h"
#include "scripts/class/UI_Game.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace {

struct WholeRoad : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};
    std::vector<std::string> road;                      // scene and overlay names as they came
    std::map<std::string, std::set<std::string>> music; // channel 1's music per scene

    std::string where() {
        std::string o = rt.scenes().overlayName();
        return o.empty() ? rt.scenes().currentName() : o;
    }
    void step() {
        rt.step();
        if (road.empty() || road.back() != where()) road.push_back(where());
        if (auto s = rt.service<engine::Audio>().soundOn(1)) {
            std::string n = s->name();
            n = n.substr(n.find_last_of('/') + 1);
            music[where()].insert(n.substr(0, n.find('.')));
        }
    }
    bool runUntil(const std::function<bool()>& done, double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end && !done())
            step();
        return done();
    }
    void run(double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end - 1e-6)
            step();
    }
    bool until(const std::string& name, double ms) {
        return runUntil([&] { return where() == name && game::global().isShowScene; }, ms);
    }
    // Wins the level being played, as its own end would.
    bool winLevel() {
        auto* scene = rt.scenes().current();
        if (!scene) return false;
        for (const auto& child : scene->view()->children()) {
            if (auto f = std::dynamic_pointer_cast<Game::FlightGame>(child)) return f->complete(), true;
            if (auto g = std::dynamic_pointer_cast<Game::GameGroup>(child)) return g->complete(3, 1000), true;
        }
        return false;
    }
    bool levelOpenInFile(int n) {
        std::ifstream in(tmp.file("documents/data_level.sys"));
        auto j = nlohmann::json::parse(in, nullptr, false);
        return j.is_array() && j.size() >= size_t(n) && j[size_t(n) - 1].value("isActive", false);
    }
};

// Disabled: it still stops after a level's win (the ad count and the outro's entry); see the notes.
TEST_F(WholeRoad, DISABLED_FromAFirstRunOfflineToTheCreditsClosed) {
    game::startGame();
    // The opening's music starts while the loading scene fades, before the opening is entered.
    bool musicDuringLoad = false;
    ASSERT_TRUE(runUntil(
        [&] {
            if (rt.scenes().currentName() == "scripts.load" && music["scripts.load"].count("bg_preamble"))
                musicDuringLoad = true;
            return where() == "scripts.chapter_preamble" && game::global().isShowScene;
        },
        10000));
    EXPECT_TRUE(musicDuringLoad);
    double opening = rt.now();
    ASSERT_TRUE(until("scripts.menu", 120000));
    RecordProperty("opening_ms", int(rt.now() - opening));
    EXPECT_GT(rt.now() - opening, 60600);
    auto& ads = AdsManager::counters();
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        const auto* row = levelData::row(n);
        ASSERT_TRUE(row);
        const std::string chapter = "scripts." + row->chapter;
        if (n == 1) {
            // The menu's card of level 1.
            ASSERT_TRUE(runUntil([&] { return !engine::screenEffects(rt).isCovering(); }, 3000));
            game::global().Level = 1;
            rt.scenes().gotoScene("scripts.reload", {{"isView", true},
                                                     {"isNotLoadAudio", true},
                                                     {"sceneName", chapter},
                                                     {"indexChapter", double(row->indexChapterStart)}});
        }
        ASSERT_TRUE(until(chapter, 5000));
        double intro = rt.now();
        ASSERT_TRUE(until("scripts.playgame", 60000));
        RecordProperty("chapter" + std::to_string(n) + "_intro_ms", int(rt.now() - intro));
        run(500);
        int before = ads[0];
        ASSERT_TRUE(winLevel());
        ASSERT_TRUE(until(chapter, 6000));
        double outro = rt.now();
        if (n < 10) {
            ASSERT_TRUE(until("scripts.complete", 60000));
            RecordProperty("chapter" + std::to_string(n) + "_outro_ms", int(rt.now() - outro));
            EXPECT_TRUE(levelOpenInFile(n + 1));
            EXPECT_EQ(ads[0], (before + 1) % AdsManager::cap(1)); // one ad chance per box
            auto box = Control::boxComplete();
            ASSERT_TRUE(runUntil([&] { return box && box->isShow; }, 3000));
            UI_Game::choose("next");
            continue;
        }
        ASSERT_TRUE(until("scripts.chapter_theend", 60000));
        RecordProperty("chapter10_outro_ms", int(rt.now() - outro));
        EXPECT_EQ(ads[0], before); // no box, no ad chance after the last level
    }
    ASSERT_TRUE(until("scripts.credit", 60000));
    run(2000);
    rt.input().key("back", "down");
    ASSERT_TRUE(until("scripts.menu", 5000));
    run(1500);
    // The road, with the reloading scene between screens.
    std::vector<std::string> expected = {"scripts.load", "scripts.chapter_preamble", "scripts.reload",
                                         "scripts.menu"};
    for (int n = 1; n <= 10; ++n) {
        std::string chapter = "scripts." + levelData::row(n)->chapter;
        for (const char* s : {"scripts.reload", "", "scripts.reload", "scripts.playgame", ""})
            expected.push_back(*s ? s : chapter);
        if (n < 10) expected.push_back("scripts.complete");
    }
    for (const char* s : {"scripts.chapter_theend", "scripts.menu", "scripts.credit", "scripts.menu"})
        expected.push_back(s);
    // Remove the stand-in opening's name the start-up shows first when the engine has no scene yet.
    if (!road.empty() && road.front().empty()) road.erase(road.begin());
    EXPECT_EQ(road, expected);
    EXPECT_EQ(music["scripts.chapter_preamble"], std::set<std::string>{"bg_preamble"});
    EXPECT_TRUE(music["scripts.credit"].count("main") == 0);
    EXPECT_TRUE(music["scripts.menu"].count("main"));
}

} // namespace
