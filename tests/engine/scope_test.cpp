// Work that runs later ends with the scope that owns it, for every kind of work the engine starts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/scope.h"
#include "engine/effects/effects.h"
#include "engine/network/network.h"
#include "engine/network/scripted/scripted_transport.h"
#include "support/temp_folder.h"

using namespace engine;

namespace {

struct ScopeTest : ::testing::Test {
    testing_support::TempFolder tmp;
    Runtime rt{testing_support::testConfig(tmp)};
    Network& net = rt.service<Network>();
    ScriptedTransport* transport = nullptr;
    std::shared_ptr<Rect> target = std::make_shared<Rect>(10, 10);

    ScopeTest() {
        auto t = std::make_unique<ScriptedTransport>(rt);
        t->on("http://game.test/", {.body = std::string("ok"), .delayMs = 50});
        transport = t.get();
        net.setTransport(std::move(t));
        rt.stage()->insert(target);
    }
};

// One kind of work: how to start it, owned by a scope, so that it calls `ran` whenever it runs, and
// how to bring it about. Repeating kinds run again at each poke while they last.
struct WorkKind {
    const char* name;
    std::function<void(ScopeTest&, Scope&, std::function<void()> ran)> start;
    std::function<void(ScopeTest&)> poke;
};

void ping(Runtime& rt) {
    Event e;
    e.name = "ping";
    rt.dispatchEvent(e);
}

const WorkKind kKinds[] = {
    {"timer", [](ScopeTest& t, Scope& s, auto ran) { t.rt.timers().performWithDelay(s, 50, ran, 0); },
     [](ScopeTest& t) { t.rt.advance(60); }},
    {"tween start",
     [](ScopeTest& t, Scope& s, auto ran) {
         t.rt.tweens().to(s, t.target,
                          {.to = {{Prop::X, 100}}, .time = 50, .onStart = [ran](DisplayObject&) { ran(); }});
     },
     [](ScopeTest& t) { t.rt.advance(20); }},
    {"tween end",
     [](ScopeTest& t, Scope& s, auto ran) {
         t.rt.tweens().to(
             s, t.target,
             {.to = {{Prop::X, 100}}, .time = 50, .onComplete = [ran](DisplayObject&) { ran(); }});
     },
     [](ScopeTest& t) { t.rt.advance(100); }},
    {"runtime listener",
     [](ScopeTest& t, Scope& s, auto ran) {
         t.rt.addEventListener(s, "ping", [ran](Event&) { return ran(), false; });
     },
     [](ScopeTest& t) { ping(t.rt); }},
    {"object listener",
     [](ScopeTest& t, Scope& s, auto ran) {
         t.target->addEventListener(s, "ping", [ran](Event&) { return ran(), false; });
     },
     [](ScopeTest& t) {
         Event e;
         e.name = "ping";
         t.target->dispatchEvent(e);
     }},
    {"frame hook", [](ScopeTest& t, Scope& s, auto ran) { t.rt.addFrameHook(s, FrameStage::Network, ran); },
     [](ScopeTest& t) { t.rt.step(); }},
    {"removal hook",
     [](ScopeTest& t, Scope& s, auto ran) { t.rt.addRemovalHook(s, [ran](DisplayObject*) { ran(); }); },
     [](ScopeTest& t) {
         auto o = std::make_shared<Rect>(1, 1);
         t.rt.stage()->insert(o);
         o->removeSelf();
     }},
    {"deferred work", [](ScopeTest& t, Scope& s, auto ran) { t.rt.defer(s, ran); },
     [](ScopeTest& t) { t.rt.step(); }},
    {"request",
     [](ScopeTest& t, Scope& s, auto ran) {
         t.net.request(s, "http://game.test/a", {}, [ran](const NetworkReply&) { ran(); });
     },
     [](ScopeTest& t) { t.rt.advance(100); }},
    {"fade's end", [](ScopeTest& t, Scope& s, auto ran) { screenEffects(t.rt).fadeOut(s, ran, 50); },
     [](ScopeTest& t) { t.rt.advance(100); }},
};

} // namespace

TEST_F(ScopeTest, EveryKindOfWorkRunsWhileItsOwnerLastsAndNeverAfter) {
    for (const WorkKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        int live = 0, ended = 0;
        Scope owner;
        k.start(*this, owner, [&] { ++live; });
        k.poke(*this);
        EXPECT_GE(live, 1);
        owner.end();
        int before = live;
        k.poke(*this);
        EXPECT_EQ(live, before);
        rt.advance(600); // anything left (a fade, a reply) plays out
        Scope gone;
        k.start(*this, gone, [&] { ++ended; });
        gone.end();
        EXPECT_EQ(gone.pending(), 0u);
        k.poke(*this);
        EXPECT_EQ(ended, 0);
        rt.advance(600); // anything left (a fade, a reply) plays out
        target->x = 0;
    }
    // Ended work leaves nothing behind in the services that ran it.
    EXPECT_EQ(rt.timers().activeCount(), 0u);
    EXPECT_EQ(rt.tweens().activeCount(), 0u);
    EXPECT_FALSE(rt.hasEventListener("ping"));
    EXPECT_FALSE(target->hasEventListener("ping"));
    EXPECT_EQ(net.pendingCount(), 0u);
    EXPECT_EQ(transport->inFlight(), 0u);
}

TEST_F(ScopeTest, ACancelledTweenLeavesItsObjectWhereItWas) {
    Scope owner;
    int cancels = 0;
    auto tween = rt.tweens().to(
        owner, target, {.to = {{Prop::X, 100}}, .time = 100, .onCancel = [&](DisplayObject&) { ++cancels; }});
    rt.advance(50);
    double x = target->x;
    EXPECT_GT(x, 0);
    owner.end();
    rt.advance(100);
    EXPECT_EQ(tween->state(), TweenState::Cancelled);
    EXPECT_EQ(target->x, x);
    EXPECT_EQ(cancels, 0); // quietly: onCancel belongs to the owner too
}

TEST_F(ScopeTest, WorkMayEndItsOwnScopeFromItsOwnCallback) {
    for (const WorkKind& k : kKinds) {
        SCOPED_TRACE(k.name);
        auto owner = std::make_unique<Scope>();
        int ran = 0, other = 0;
        // Its callback destroys the scope that owns it, and with it a sibling still waiting, then
        // uses what it captured: the running callable must still be whole.
        k.start(*this, *owner, [&, mine = std::make_shared<int>(0)] {
            owner.reset();
            ran += ++*mine;
        });
        rt.timers().performWithDelay(*owner, 5000, [&] { ++other; });
        k.poke(*this);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(owner, nullptr);
        k.poke(*this);
        rt.advance(6000);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(other, 0);
        target->x = 0;
    }
}

TEST_F(ScopeTest, AMovedScopeCarriesItsWorkAndEndingTwiceIsHarmless) {
    int ran = 0;
    Scope first;
    rt.timers().performWithDelay(
        first, 50, [&] { ++ran; }, 0);
    Scope second = std::move(first);
    first.end(); // moved from: owns nothing
    first.end();
    rt.advance(60);
    EXPECT_EQ(ran, 1);
    second.end();
    second.end();
    rt.advance(200);
    EXPECT_EQ(ran, 1);

    // Moving into a scope ends what it owned before.
    int replaced = 0, moved = 0;
    Scope into, from;
    rt.timers().performWithDelay(into, 50, [&] { ++replaced; });
    rt.timers().performWithDelay(from, 50, [&] { ++moved; });
    into = std::move(from);
    rt.advance(60);
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(moved, 1);

    // An ended scope takes new work as a fresh one.
    int again = 0;
    into.end();
    rt.timers().performWithDelay(into, 50, [&] { ++again; });
    rt.advance(60);
    EXPECT_EQ(again, 1);
}

TEST_F(ScopeTest, AnObjectsWorkEndsAtItsRemovalAndItSurvivesRemovingItselfFromIt) {
    // Held only by its parent: its own timer removes it, then still writes to it.
    std::weak_ptr<DisplayObject> watch;
    Rect* raw = nullptr;
    {
        auto o = std::make_shared<Rect>(5, 5);
        raw = o.get();
        watch = o;
        rt.stage()->insert(o);
    }
    int frames = 0;
    rt.addEventListener(raw->scope(), "enterFrame", [&](Event&) { return ++frames, false; });
    rt.timers().performWithDelay(raw->scope(), 50, [raw] {
        raw->removeSelf();
        raw->x = 5; // the object is held for the length of its own callback
    });
    rt.advance(60);
    EXPECT_TRUE(watch.expired());
    int seen = frames;
    rt.advance(100);
    EXPECT_EQ(frames, seen); // its runtime listener went with it
    EXPECT_FALSE(rt.hasEventListener("enterFrame"));
}

namespace {
// A scene whose timers capture it raw, as the game's scenes do.
class Waiting : public Scene {
  public:
    explicit Waiting(Runtime& rt, int& fired) : rt(rt), fired(fired) {}
    void show(const std::string& phase, const Record&) override {
        if (phase == "did") rt.timers().performWithDelay(scope(), 5000, [this] { ++fired; });
    }
    Runtime& rt;
    int& fired;
};
} // namespace

TEST_F(ScopeTest, ASceneKeepsItsWorkWhileHiddenAndEndsItWhenDestroyed) {
    int fired = 0;
    rt.scenes().registerScene("waiting", [&] { return std::make_unique<Waiting>(rt, fired); });
    rt.scenes().registerScene("other", [] { return std::make_unique<Scene>(); });
    rt.scenes().gotoScene("waiting");
    rt.step();
    rt.scenes().gotoScene("other"); // hidden, not destroyed: its timer stays
    rt.advance(5100);
    EXPECT_EQ(fired, 1);
    rt.scenes().gotoScene("waiting");
    rt.step();
    rt.scenes().removeScene("waiting"); // the scene on screen goes without a hide
    rt.advance(6000);
    EXPECT_EQ(rt.scenes().find("waiting"), nullptr);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(rt.timers().activeCount(), 0u);
}
