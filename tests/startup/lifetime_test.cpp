// Owners that go away early take their waiting work with them: a scene destroyed while its timer
// waits, and an object removed after the service whose listener it carries is gone.
#include <algorithm>
#include <gtest/gtest.h>

#include "libraries/controller/controller.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"
#include "scripts/startup.h"
#include "support/temp_folder.h"

namespace {

engine::RuntimeConfig config(const testing_support::TempFolder& tmp) {
    auto cfg = gameConfig(testing_support::testConfig(tmp));
    cfg.resourceDir = TZ_TEST_RES_DIR;
    return cfg;
}

bool runUntilScene(engine::Runtime& rt, const std::string& name, double ms) {
    for (double end = rt.now() + ms; rt.now() < end && rt.scenes().currentName() != name;)
        rt.step();
    return rt.scenes().currentName() == name;
}

} // namespace

TEST(LifetimeScenario, ASceneDestroyedWithItsTimerWaitingNeverHearsFromIt) {
    testing_support::TempFolder tmp;
    engine::Runtime rt(config(tmp));
    game::startGame();
    // A first run offline ends on the opening, which types its first line 25 ms a letter.
    ASSERT_TRUE(runUntilScene(rt, "scripts.chapter_preamble", 3000));
    rt.advance(100);
    std::vector<engine::TimerPtr> waiting;
    for (const auto& t : game::global().timer.all())
        if (t && !t->isDone() && t->delay() == 25 &&
            std::find(waiting.begin(), waiting.end(), t) == waiting.end())
            waiting.push_back(t); // the list holds it by position and by name
    ASSERT_EQ(waiting.size(), 1u);
    // Removed while on screen: it is destroyed without a hide, so no hide cancels its timers.
    rt.scenes().removeScene("scripts.chapter_preamble");
    rt.step();
    ASSERT_EQ(rt.scenes().find("scripts.chapter_preamble"), nullptr);
    rt.advance(6000);
    EXPECT_EQ(waiting[0]->state(), engine::TimerState::Cancelled);
    EXPECT_EQ(rt.scenes().currentName(), "");
    EXPECT_EQ(rt.scenes().find("scripts.reload"), nullptr);
}

TEST(LifetimeScenario, AnOutlineRemovedAfterTheControllerIsGoneCallsNothing) {
    testing_support::TempFolder tmp;
    auto group = std::make_shared<engine::Group>(); // kept by the game past its runtime
    engine::ObjectPtr outline;
    {
        engine::Runtime rt(config(tmp));
        auto& c = game::controller();
        rt.advance(20);
        auto button = std::make_shared<engine::Rect>(80, 40);
        group->insert(button);
        c.setVisualButtons({button});
        rt.input().key("right", "down", "keyboard");
        outline = c.activeVisualButtonOutline();
        ASSERT_TRUE(outline);
        ASSERT_TRUE(outline->hasEventListener("finalize"));
    }
    // The controller's listener on the outline went with the controller.
    EXPECT_FALSE(outline->hasEventListener("finalize"));
    group->removeSelf();
    EXPECT_FALSE(outline->isLive());
}
