#pragma once
// The booted game past its first run, in the menu: the menu scene, its panels and what a finger or
// a key does to them, on the engine clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/settings/settings.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/Control.h"
#include "scripts/class/global.h"
#include "scripts/menu.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace menu_test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A scene that notes the parameters it was entered with, in place of the reloading scene.
struct Recorder : engine::Scene {
    std::vector<engine::Record>* seen;
    explicit Recorder(std::vector<engine::Record>* s) : seen(s) {}
    void create(const engine::Record& p) override { seen->push_back(p); }
};

struct MenuFixture {
    testing_support::TempFolder tmp;
    std::unique_ptr<engine::Runtime> rtp;
    engine::Runtime& rt() { return *rtp; }

    // Boots past the first run (the flag already saved) with the resources of the build, or of
    // resDir, on the platform, and runs until the menu has slid in.
    explicit MenuFixture(const std::string& platform = "Linux", const std::string& resDir = TZ_TEST_RES_DIR,
                         const std::function<void(engine::Runtime&)>& before = {}) {
        testing_support::markPlayedBefore(tmp);
        auto cfg = gameConfig(testing_support::testConfig(tmp, platform));
        cfg.resourceDir = resDir;
        rtp = std::make_unique<engine::Runtime>(cfg);
        if (before) before(rt());
        game::startGame();
        runUntil([&] { return menu() != nullptr && game::global().isShowScene; }, 4000);
    }

    bool runUntil(const std::function<bool()>& done, double ms) {
        double end = rt().now() + ms;
        while (rt().now() < end && !done())
            rt().step();
        return done();
    }
    bool runUntilScene(const std::string& name, double ms) {
        return runUntil([&] { return rt().scenes().currentName() == name; }, ms);
    }
    game::MenuScene* menu() {
        if (rt().scenes().currentName() != "scripts.menu") return nullptr;
        return dynamic_cast<game::MenuScene*>(rt().scenes().current());
    }
    engine::Audio& audio() { return rt().service<engine::Audio>(); }

    // A finger down at (x, y), moved by (dx, dy) in steps, lifted there.
    void touch(double x, double y, double dx = 0, double dy = 0, int id = 0) {
        auto& in = rt().input();
        in.touch("began", x, y, id);
        rt().step();
        if (dx != 0 || dy != 0) {
            for (int i = 1; i <= 4; ++i) {
                in.touch("moved", x + dx * i / 4, y + dy * i / 4, id);
                rt().step();
            }
        }
        in.touch("ended", x + dx, y + dy, id);
        rt().step();
    }
    void tapObject(const engine::ObjectPtr& o) {
        auto b = o->contentBounds();
        touch((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    void backKey() {
        rt().input().key("back", "down");
        rt().step();
    }
    // Whether a click starts on channel 2 during fn.
    bool clicks(const std::function<void()>& fn) {
        audio().stop(2);
        fn();
        return audio().isPlaying(2);
    }
};

} // namespace menu_test
