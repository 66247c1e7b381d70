#pragma once
// A booted game (headless, simulated mixer) that enters a chapter scene directly, the way the road
// does, and steps the engine clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "libraries/runtime/runtime.h"
#include "scripts/chapter_frame.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace testing_support {

struct ChapterRun : ::testing::Test {
    TempFolder tmp;
    engine::Runtime rt;

    explicit ChapterRun(const std::string& resources = TZ_TEST_RES_DIR)
        : rt([&] {
              testing_support::markPlayedBefore(tmp);
              auto cfg = gameConfig(testConfig(tmp));
              cfg.resourceDir = resources;
              return cfg;
          }()) {
        game::startGame();
        runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 9000);
    }

    bool runUntil(const std::function<bool()>& done, double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end && !done())
            rt.step();
        return done();
    }
    void run(double ms) {
        double end = rt.now() + ms;
        while (rt.now() < end - 1e-6)
            rt.step();
    }
    engine::Audio& audio() { return rt.service<engine::Audio>(); }
    // Presses SKIP with a finger, or the back key.
    void press(bool backKey) {
        if (backKey) {
            engine::Event e;
            e.name = "key";
            EXPECT_TRUE(chapter()->backPressed(e));
            return;
        }
        rt.input().touch("began", 1200, 40);
        rt.step();
        rt.input().touch("ended", 1200, 40);
        rt.step();
    }
    game::ChapterFrame* chapter() { return dynamic_cast<game::ChapterFrame*>(rt.scenes().current()); }
    // How long after `from` the exit began, or -1 when it did not begin within `limit` ms.
    double untilExit(double from, double limit) {
        if (!runUntil([&] { return chapter() && chapter()->isGotoScene; }, limit)) return -1;
        return rt.now() - from;
    }
    void backToMenu() {
        rt.scenes().hideOverlay();
        rt.scenes().gotoScene("scripts.menu");
        ASSERT_TRUE(runUntil([&] { return rt.scenes().currentName() == "scripts.menu"; }, 3000));
    }

    // Each part, with sounds and music on and off, takes its exit `ms` after its show "did", give or
    // take one frame per step of its chain (`steps` frames late at the most).
    struct PartTiming {
        int part;
        bool sound;
        double ms, steps;
    };
    void expectEachPartLeavesOnTime(int number, std::initializer_list<PartTiming> cases) {
        constexpr double frame = 1000.0 / 60;
        for (const auto& c : cases) {
            SCOPED_TRACE("part " + std::to_string(c.part) + (c.sound ? " with sound" : " silent"));
            game::global().setting.isSound = game::global().setting.isMusic = c.sound;
            double shown = enter(number, c.part, c.part == 2 ? "scripts.complete" : "");
            ASSERT_TRUE(chapter());
            ASSERT_TRUE(chapter()->partUsable());
            double took = untilExit(shown, c.ms + 2000);
            EXPECT_GE(took, c.ms - frame);
            EXPECT_LE(took, c.ms + c.steps * frame);
            backToMenu();
        }
    }

    // Enters the chapter scene directly and runs until its show "did"; the engine time then.
    double enter(int number, int part, const std::string& follow = "") {
        // Whatever fade led here has cleared (it would take the touches).
        runUntil([&] { return !engine::screenEffects(rt).isCovering(); }, 2000);
        engine::Record params{{"indexChapter", double(part)}};
        if (!follow.empty()) params.set("gotoScene", follow);
        rt.scenes().gotoScene("scripts.chapter" + std::to_string(number), params);
        const std::string name = "scripts.chapter" + std::to_string(number);
        EXPECT_TRUE(
            runUntil([&] { return rt.scenes().currentName() == name && game::global().isShowScene; }, 1000));
        return rt.now();
    }
};

} // namespace testing_support
