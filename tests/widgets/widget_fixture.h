#pragma once
// A headless run with the shipped resources, the shared state, the fonts, both text tables and the
// level table: what the widgets and boxes read when they are built.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "libraries/libBmf/libBmf.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/class/language.h"
#include "scripts/class/levelData.h"
#include "support/temp_folder.h"

namespace testing_support {

struct WidgetTest : ::testing::Test {
    TempFolder tmp;
    engine::Runtime rt{shippedConfig(tmp)};

    static engine::RuntimeConfig shippedConfig(const TempFolder& t) {
        auto cfg = gameConfig(testConfig(t));
        cfg.resourceDir = TZ_TEST_RES_DIR;
        return cfg;
    }
    WidgetTest() { loadSharedState(); }
    // The shared state, the fonts, both text tables and the level table, on the current runtime.
    static void loadSharedState() {
        game::buildGlobal();
        for (const auto& f : libBmf::shippedFonts())
            libBmf::loadFont(f.name, f.path);
        language::load();
        levelData::load();
        game::global().levelData = std::vector<game::LevelProgress>(levelData::count());
    }
    // Loads an effect of the start-up lists under its name.
    void loadEffect(const std::string& name) {
        game::global().audio[name] =
            rt.service<engine::Audio>().loadSound("audio/mp3/effect/" + name + ".mp3");
    }
    void touch(const std::string& phase, double x, double y, int id = 0) {
        rt.input().touch(phase, x, y, id);
    }
    void tapAt(double x, double y, int id = 0) {
        touch("began", x, y, id);
        touch("ended", x, y, id);
    }
    // Content point of an object's centre.
    static engine::Point centre(const engine::DisplayObject& o) {
        auto b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    void tapOn(const engine::DisplayObject& o, int id = 0) {
        auto p = centre(o);
        tapAt(p.x, p.y, id);
    }
};

} // namespace testing_support
