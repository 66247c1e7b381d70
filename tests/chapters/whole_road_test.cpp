// The whole road on the booted game, offline, from a first run to the credits closed, played by the
// script a person runs (tests/fixtures/whole_road.txt) with the autopilot booted as --autopilot
// boots it: loading, the opening played whole, the menu, each level's chapter intro, the level won,
// its outro and the level-complete box's "next", the last outro, the end scene, the menu with the
// credits. Watched at every frame: the scenes and overlays in order, the progress file after each
// win, the ad chances, channel 1's music, and how long each part lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/app/script.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "game/boot.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/AdsManager.h"
#include "scripts/class/global.h"
#include "scripts/class/levelData.h"
#include "support/frame.h"
#include "support/temp_folder.h"

namespace {

// Peak resident memory of this process, in MB (the sanitizers' shadow memory included).
double peakMegabytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

struct WholeRoad : ::testing::Test {
    testing_support::TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }()};

    struct Stop {
        std::string name;
        double at;
    };
    std::vector<Stop> road;                             // scene and overlay names as they came
    std::map<std::string, std::set<std::string>> music; // channel 1's music per scene
    std::string lastMusic, musicIntoTheEnd;
    bool bgPreambleDuringLoad = false;
    std::vector<std::string> faults; // what went wrong at a step, said at the end
    // Texture bytes of the pictures screens keep apart: at the menu, and the most while each part ran.
    size_t menuPictures = 0, partPictures = 0;
    bool menuSeen = false;
    std::vector<std::pair<std::string, size_t>> picturesPerPart;

    // A level being played and the ad counters when it started.
    int level = 0;
    std::vector<int> adsAtStart;

    std::string where() {
        std::string o = rt.scenes().overlayName();
        return o.empty() ? rt.scenes().currentName() : o;
    }

    nlohmann::json progress() {
        std::ifstream in(tmp.file("documents/data_level.sys"));
        return nlohmann::json::parse(in, nullptr, false);
    }

    // The name of channel 1's sound, without its folder and extension ("" when it is idle).
    std::string playing() {
        auto s = rt.service<engine::Audio>().soundOn(1);
        if (!s) return "";
        std::string n = s->name();
        n = n.substr(n.find_last_of('/') + 1);
        return n.substr(0, n.find('.'));
    }

    void fault(const std::string& what) { faults.push_back(where() + ": " + what); }

    // What a won level leaves: the next level open and a star in the file, one ad chance for the
    // box (none after the last level), and no other counter moved.
    void checkWin() {
        auto file = progress();
        const auto n = size_t(level);
        if (!file.is_array() || file.size() < n || file[n - 1].value("star", -1) != game::global().Star ||
            file[n - 1].value("score", 0.0) != game::global().Score)
            fault("level " + std::to_string(level) + " is not saved with its score and stars");
        if (n < levelData::count() && (file.size() <= n || !file[n].value("isActive", false)))
            fault("level " + std::to_string(level + 1) + " is not open in the file");
        std::vector<int> expected = adsAtStart;
        if (n < levelData::count()) expected[n - 1] = (expected[n - 1] + 1) % AdsManager::cap(level);
        if (AdsManager::counters() != expected) fault("the ad chances of level " + std::to_string(level));
        level = 0;
    }

    void step() {
        rt.step();
        // Every tenth frame is drawn: enough for each screen's pictures to be made, at a tenth of
        // the drawing's cost.
        if (rt.frameCount() % 10 == 0) engine::presentFrame(rt);
        std::string now = where();
        partPictures = std::max(partPictures, engine::pictureBytesApart(rt));
        if (road.empty() || road.back().name != now) {
            // A story screen gives its pictures back as it goes: what is kept apart falls back to
            // what the menu held.
            std::string before = road.empty() ? "" : road.back().name;
            bool story = before.rfind("scripts.chapter", 0) == 0 || before == "scripts.complete";
            if (now == "scripts.menu" && !menuSeen)
                menuSeen = true, menuPictures = engine::pictureBytesApart(rt);
            if (story && (now == "scripts.reload" || now == "scripts.chapter_theend")) {
                std::string part = rt.scenes().previousName();
                picturesPerPart.push_back({part, partPictures});
                if (engine::pictureBytesApart(rt) > menuPictures) fault("pictures kept after " + part);
                partPictures = 0;
            }
            road.push_back({now, rt.now()});
            if (now == "scripts.playgame") {
                level = game::global().Level;
                adsAtStart = AdsManager::counters();
            }
            if ((now == "scripts.complete" || now == "scripts.chapter_theend") && level > 0) checkWin();
            if (now == "scripts.chapter_theend") musicIntoTheEnd = playing();
        }
        if (auto n = playing(); !n.empty()) {
            lastMusic = n;
            music[now].insert(n);
            if (now == "scripts.load" && lastMusic == "bg_preamble") bgPreambleDuringLoad = true;
        }
    }

    // How long the stop at `index` lasted (until the next name came).
    double lasted(size_t index) const {
        return index + 1 < road.size() ? road[index + 1].at - road[index].at : 0;
    }
};

TEST_F(WholeRoad, FromAFirstRunOfflineToTheCreditsClosed) {
    auto wall = std::chrono::steady_clock::now();
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt));
    engine::AppOptions options;
    options.gameOptions = {{"--autopilot", ""}};
    game::appDescription().boot(rt, options);

    engine::Script script;
    std::string error;
    ASSERT_TRUE(script.load(TZ_TEST_FIXTURES "/whole_road.txt", error)) << error;
    std::ostringstream out;
    bool played = script.run(
        rt, out, [this] { step(); }, [](const std::string&) { return true; });
    EXPECT_TRUE(played) << out.str();
    for (const auto& f : faults)
        ADD_FAILURE() << f;

    // The road, with the reloading scene between screens; the stand-in opening's empty name the
    // start-up shows before the engine has a scene is left out.
    std::vector<std::string> names;
    for (const auto& s : road)
        if (!s.name.empty()) names.push_back(s.name);
    std::vector<std::string> expected = {"scripts.load", "scripts.chapter_preamble", "scripts.reload",
                                         "scripts.menu"};
    for (int n = 1; n <= 10; ++n) {
        std::string chapter = "scripts." + levelData::row(n)->chapter;
        for (const char* s : {"scripts.reload", "", "scripts.reload", "scripts.playgame", ""})
            expected.push_back(*s ? s : chapter);
        if (n < 10) expected.push_back("scripts.complete");
    }
    // The menu comes with the credits already open over it.
    for (const char* s : {"scripts.chapter_theend", "scripts.credit", "scripts.menu"})
        expected.push_back(s);
    auto joined = [](const std::vector<std::string>& v) {
        std::string o;
        for (const auto& n : v)
            o += n.substr(n.find('.') + 1) + " ";
        return o;
    };
    EXPECT_EQ(joined(names), joined(expected));

    // The opening's music starts while the loading scene fades, and is the opening's only music;
    // chapter 10's music plays on under the end scene and the credits, then the menu's own.
    EXPECT_TRUE(bgPreambleDuringLoad);
    EXPECT_EQ(music["scripts.chapter_preamble"], std::set<std::string>{"bg_preamble"});
    // (A chapter 10 that leaves no music playing leaves the end scene and the credits silent.)
    std::set<std::string> closing;
    if (!musicIntoTheEnd.empty()) closing.insert(musicIntoTheEnd);
    EXPECT_EQ(music["scripts.chapter_theend"], closing);
    EXPECT_EQ(music["scripts.credit"], closing);
    EXPECT_EQ(lastMusic, "main");

    // Figures: each part's length, the opening's, the whole road's engine and wall time, the peak.
    int chapter = 0, part = 0;
    for (size_t i = 0; i < road.size(); ++i) {
        const auto& name = road[i].name;
        if (name == "scripts.chapter_preamble") {
            RecordProperty("opening_ms", int(lasted(i)));
            EXPECT_GT(lasted(i), 60600);
        }
        if (name.rfind("scripts.chapter", 0) == 0 && name != "scripts.chapter_preamble" &&
            name != "scripts.chapter_theend") {
            int n = std::stoi(name.substr(15));
            part = n == chapter ? 2 : 1;
            chapter = n;
            RecordProperty(name.substr(8) + (part == 1 ? "_intro_ms" : "_outro_ms"), int(lasted(i)));
        }
        if (name == "scripts.chapter_theend") RecordProperty("theend_ms", int(lasted(i)));
    }
    std::printf("pictures kept apart: menu %zu KB;", menuPictures / 1024);
    for (const auto& [part, bytes] : picturesPerPart)
        std::printf(" %s %zu KB", part.substr(8).c_str(), bytes / 1024);
    std::printf("\n");
    double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    RecordProperty("engine_ms", int(rt.now()));
    RecordProperty("wall_ms", int(wallMs));
    RecordProperty("peak_mb", int(peakMegabytes()));
    std::printf("whole road: %.0f s of engine time in %.0f s, peak %.0f MB\n", rt.now() / 1000, wallMs / 1000,
                peakMegabytes());
}

} // namespace
