/*
 * Checks the order in which scenes are created, shown, hidden and destroyed, and what becomes of
 * timers and tweens across a change. Scenes are registered as factories by name; gotoScene and
 * showOverlay ask for a change, and the tests step the runtime to have it applied, while loadScene
 * builds at once. Most checks compare a log that the scenes write through a shared pointer, which
 * the fixture sets before any scene is built.
 */
#include <gtest/gtest.h>

#include "engine/runtime/runtime.h"

using namespace engine;

namespace {
// Points at the log of the test now running; the fixture's constructor sets it anew for each test.
std::vector<std::string>* g_log;

class Logged : public Scene {
  public:
    explicit Logged(Runtime& rt) : rt(rt) {}
    Runtime& rt;
    void create(const Record& p) override { g_log->push_back(sceneName() + " create " + p.getString("tag")); }
    void show(const std::string& phase, const Record&) override {
        g_log->push_back(sceneName() + " show " + phase);
    }
    void hide(const std::string& phase) override {
        g_log->push_back(sceneName() + " hide " + phase);
        // Asks for its own removal from inside its hide. The destroy is logged after the new
        // scene's "show did", so the change finishes before the old scene goes.
        if (phase == "did") rt.scenes().removeScene(sceneName());
    }
    void destroy() override { g_log->push_back(sceneName() + " destroy"); }
};

struct SceneTest : ::testing::Test {
    std::vector<std::string> log; // outlives the runtime, whose teardown still logs destroys
    Runtime rt;
    SceneTest() {
        g_log = &log;
        for (const char* n : {"a", "b", "over"})
            rt.scenes().registerScene(n, [this] { return std::make_unique<Logged>(rt); });
    }
};
} // namespace

TEST_F(SceneTest, GotoRunsCreateThenTheFourPhasesInOrder) {
    rt.scenes().gotoScene("a");
    rt.step();
    log.clear();
    // The tag comes back in the create line, which shows that the parameters reach the new scene.
    rt.scenes().gotoScene("b", {{"tag", std::string("x")}});
    EXPECT_TRUE(log.empty()); // applied at the frame's change point
    rt.step();
    EXPECT_EQ(log, (std::vector<std::string>{"b create x", "a hide will", "b show will", "a hide did",
                                             "b show did", "a destroy"}));
    EXPECT_EQ(rt.scenes().currentName(), "b");
    // The name outlives the scene: "a" is still the previous one although it was removed and can
    // no longer be found.
    EXPECT_EQ(rt.scenes().previousName(), "a");
    EXPECT_EQ(rt.scenes().find("a"), nullptr);
}

TEST_F(SceneTest, PreloadThenEnterDoesNotCreateTwice) {
    rt.scenes().gotoScene("a");
    rt.step();
    // Builds the scene here, without a step, so the later gotoScene has just to show it.
    EXPECT_TRUE(rt.scenes().loadScene("b", {{"tag", std::string("pre")}}));
    rt.scenes().gotoScene("b");
    rt.step();
    int creates = std::count(log.begin(), log.end(), "b create pre");
    EXPECT_EQ(creates, 1);
    // Matches by prefix, because a second create would carry no "pre" tag and slip past the exact
    // count above.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.rfind("b create", 0) == 0; }), 1);
}

TEST_F(SceneTest, PreloadingASceneBuiltButNeverShownBuildsItAfresh) {
    rt.scenes().gotoScene("a");
    rt.step();
    rt.scenes().loadScene("b", {{"tag", std::string("1")}});
    rt.scenes().loadScene("b", {{"tag", std::string("2")}});
    // The second load destroys the unshown instance before building another. The "a create " entry
    // ends in a space because no tag was passed.
    EXPECT_EQ(log, (std::vector<std::string>{"a create ", "a show will", "a show did", "b create 1",
                                             "b destroy", "b create 2"}));
}

TEST_F(SceneTest, OverlayKnowsItsParentAndGotoHidesItFirst) {
    rt.scenes().gotoScene("a");
    rt.step();
    rt.scenes().showOverlay("over", {.isModal = true});
    rt.step();
    ASSERT_NE(rt.scenes().overlay(), nullptr);
    EXPECT_EQ(rt.scenes().overlay()->parentScene(), rt.scenes().find("a"));
    EXPECT_EQ(rt.scenes().overlayName(), "over");
    // A modal overlay swallows touches meant for the scene below.
    bool below = false;
    auto r = std::make_shared<Rect>(100, 100);
    r->x = r->y = 50;
    r->addEventListener("touch", [&](Event&) { return below = true; });
    // Goes into the parent scene's view, so the touch at its position would reach it were the
    // overlay not modal.
    rt.scenes().find("a")->view()->insert(r);
    rt.input().touch("began", 50, 50);
    EXPECT_FALSE(below);
    log.clear();
    rt.scenes().gotoScene("b");
    rt.step();
    // The overlay goes through both of its hide phases before the scene under it logs anything.
    EXPECT_EQ(log[0], "over hide will");
    EXPECT_EQ(log[1], "over hide did");
    EXPECT_EQ(rt.scenes().overlayName(), "");
    EXPECT_EQ(rt.scenes().currentName(), "b");
}

namespace {
// A scene that, like the game's scenes, cancels every timer and "tran1" tween when it hides,
// sparing what the incoming scene started while it was being built.
class Owning : public Scene {
  public:
    explicit Owning(Runtime& rt) : rt(rt) {}
    Runtime& rt;
    // Set by the factory after construction, and needed by the time create runs.
    std::vector<TimerPtr>* timers;
    void create(const Record&) override {
        auto dot = std::make_shared<Rect>(1, 1);
        view()->insert(dot);
        // Being started during create marks the timer with this scene's name, which bornInScene
        // later returns.
        timers->push_back(rt.timers().performWithDelay(100, [] {}));
        rt.tweens().to(dot, {.to = {{Prop::X, 10}}, .time = 100, .tag = "tran1"});
    }
    void hide(const std::string& phase) override {
        // Acts once, in the "will" phase. By then the incoming scene's create has already run, so
        // its timers are in the list as well.
        if (phase != "will") return;
        const std::string& spare = rt.scenes().incomingName();
        for (auto& t : *timers)
            if (t->bornInScene().empty() || t->bornInScene() != spare) t->cancel();
        rt.tweens().cancelSparing("tran1", spare);
    }
};
} // namespace

TEST_F(SceneTest, WhatTheIncomingSceneStartsInItsCreateSurvivesTheOldHide) {
    std::vector<TimerPtr> timers;
    for (const char* n : {"one", "two"})
        rt.scenes().registerScene(n, [&] {
            auto s = std::make_unique<Owning>(rt);
            s->timers = &timers;
            return s;
        });
    rt.scenes().gotoScene("one");
    rt.step();
    // Started between changes, so it has no birth scene. It takes index 1 in the list, between the
    // timers of "one" and "two".
    auto before = rt.timers().performWithDelay(100, [] {}); // started by nobody being built
    timers.push_back(before);
    rt.scenes().gotoScene("two");
    rt.step();
    ASSERT_EQ(timers.size(), 3u);
    EXPECT_EQ(timers[0]->state(), TimerState::Cancelled); // scene one's own
    EXPECT_EQ(before->state(), TimerState::Cancelled);
    EXPECT_EQ(timers[2]->bornInScene(), "two");
    EXPECT_TRUE(timers[2]->isRunning());
    // Two tweens carried the tag "tran1"; the one left is that of scene "two".
    EXPECT_EQ(rt.tweens().activeCount(), 1u);
}
