// The cut-scene toolkit and the shot layout format on a bare game runtime: pictures and their loops,
// layers, shots, the objects' show and hide, the zoom, and the trailer sounds with the exit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "libraries/libAudio/libAudio.h"
#include "libraries/runtime/runtime.h"
#include "scripts/class/UI_Chapter.h"
#include "scripts/class/global.h"
#include "support/sound_fixture.h"
#include "support/temp_folder.h"

namespace {
using namespace UI_Chapter;
using testing_support::TempFolder;

constexpr double kFrame = 1000.0 / 60;

// A scene with nothing but a scope, enough to call playAudiosTrailer and gotoScene without a real
// scene behind them.
struct Owner : StoryScene {
    engine::Scope scope;
    engine::Scope& storyScope() override { return scope; }
};

// The resource folder is the temporary one, so no shipped file takes part and a test finds only
// what it has written there. tmp comes before rt because the configuration needs it and the
// runtime must be destroyed before it.
struct Toolkit : ::testing::Test {
    TempFolder tmp;
    engine::Runtime rt{[this] {
        auto cfg = gameConfig(testing_support::testConfig(tmp));
        cfg.resourceDir = tmp.path();
        return cfg;
    }()};
    engine::GroupPtr view = std::make_shared<engine::Group>();
    Toolkit() { rt.stage()->insert(view); }

    // Fails the running test with the parser's own message when the text is bad, and then returns
    // null.
    static LayoutPtr layout(const std::string& json) {
        std::string error;
        auto l = parseLayout(json, &error);
        EXPECT_TRUE(l) << error;
        return l ? std::make_shared<const ShotLayout>(*l) : nullptr;
    }
    // parseLayout reads whole layouts, so a single record is wrapped in a "birds" list and taken
    // out again. Text that does not parse gives a default record, not a failure.
    static LayoutRecord record(const std::string& json) {
        auto l = parseLayout("{\"birds\": [" + json + "]}");
        return l && !l->birds.empty() ? l->birds[0] : LayoutRecord{};
    }
    // Steps whole frames until the time has passed. The small tolerance keeps a rounding error in
    // the summed frame times from costing one more frame.
    void run(double ms) {
        for (double end = rt.now() + ms; rt.now() < end - 1e-6;)
            rt.step();
    }
};

TEST_F(Toolkit, ComponentsRestWhereTheCanvasPutsThemWhateverTheirPivotAndTheFlip) {
    // dx and dy are the pivot's rest place from the record's centre. With aX 1 the pivot is half a
    // width right of the component's centre: (120 - 100) + 0.5 * 100 = 70. With "hoz" the group is
    // mirrored, so the offset is negated first: -20 - 50 = -70. The picture then spans -70 to 30
    // around -20, which the mirror turns into +20, canvas x 120.
    struct Case {
        const char* flip;
        double ax, ay;
        double dx, dy, xScale, yScale;
    } cases[] = {
        {"", 0.5, 0.5, 20, -10, 1, 1},
        {"", 1, 0.79, 20 + 50, -10 + 0.29 * 60, 1, 1},
        {"hoz", 0, 0.88, -20 - 50, -10 + 0.38 * 60, -1, 1},
        {"ver", 0.5, 0, 20, 10 - 30, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flip) + " " + std::to_string(c.ax));
        // The key is left out when there is no flip, so the first two cases also test the default.
        std::string flip = *c.flip ? std::string(", \"flip\": \"") + c.flip + "\"" : "";
        // One pivot value uses the short key and the other the long one, so both spellings have to
        // be read.
        auto r = std::make_shared<LayoutRecord>(
            record("{\"x\": 100, \"y\": 200" + flip +
                   ", \"components\": [{\"name\": \"wing\", \"x\": 120, \"y\": 190, "
                   "\"width\": 100, \"height\": 60, \"aX\": " +
                   std::to_string(c.ax) + ", \"anchorY\": " + std::to_string(c.ay) + "}]}"));
        auto p = newObject(view, *r);
        ASSERT_EQ(p->components.size(), 1u);
        auto w = p->components[0];
        EXPECT_NEAR(w->dx, c.dx, 1e-9);
        EXPECT_NEAR(w->dy, c.dy, 1e-9);
        EXPECT_EQ(p->xScale, c.xScale);
        EXPECT_EQ(p->yScale, c.yScale);
        EXPECT_EQ(w->anchorX, c.ax);
        // Its centre lands on the canvas point (120, 190) whatever its pivot and the mirror.
        auto b = w->contentBounds();
        EXPECT_NEAR((b.xMin + b.xMax) / 2, 120, 1e-6);
        EXPECT_NEAR((b.yMin + b.yMax) / 2, 190, 1e-6);
        EXPECT_EQ(w->path(), "images/chapter/wing.png");
        p->removeSelf();
    }
}

TEST_F(Toolkit, OwnTweensComeFromOrGoToTheirValuesAndRepeatAsLoopsSay) {
    // An atEndY of -1 marks a case whose place is not checked after 1.5 periods, because it is
    // still on its way between 100 and 130.
    struct Case {
        const char* extra;
        double atStartY, atEndY; // y shortly after the start, and after 1.5 periods
        bool running;            // still animating after 3.5 periods
    } cases[] = {
        {"", 130, 100, false},                   // from, once: from 100+30 down to rest
        {", \"type\": \"to\"", 100, 130, false}, // to, once: from rest to 130, stays
        {", \"loops\": 0", 130, -1, true},       // forever, there and back
        {", \"loops\": 3", 130, -1, false},      // three times, then done
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        auto r = std::make_shared<LayoutRecord>(
            record(std::string("{\"name\": \"a\", \"x\": 50, \"y\": 100, \"width\": 10, \"height\": 10, "
                               "\"yTran\": 30, \"time\": 1000") +
                   c.extra + "}"));
        auto p = newObject(view, *r);
        p->play();
        rt.step();
        rt.step();
        // Two frames are about 33 ms of a 1000 ms tween, so the object may have left its starting
        // value by a little, which the tolerance of 4 allows for.
        EXPECT_NEAR(p->y, c.atStartY, 4);
        run(1500);
        if (c.atEndY >= 0) {
            EXPECT_NEAR(p->y, c.atEndY, 1e-6);
        }
        run(2000);
        // About 3.5 periods have passed by now: three loops of 1000 ms are over, and only the
        // endless one may still be active.
        EXPECT_EQ(rt.tweens().activeCount() > 0, c.running);
        // The endless tween has to go with its object. If it stayed, activeCount() would still be
        // above 0 in the next case, which expects none.
        p->removeSelf();
        rt.step();
    }
}

TEST_F(Toolkit, AComponentsPositionLoopIsMeasuredFromTheRecordAndAnAlphaZeroLoopBlinks) {
    auto r = std::make_shared<LayoutRecord>(
        record("{\"x\": 100, \"y\": 100, \"alpha\": 0, \"loops\": 0, \"time\": 400, \"components\": "
               "[{\"name\": \"drop\", "
               "\"x\": 110, \"y\": 90, \"width\": 10, \"height\": 10, \"yTran\": 30, \"time\": 1000}]}"));
    auto p = newObject(view, *r);
    // The record's own alpha is 0, so the object is made visible first, and the loop must then
    // swing between the two values.
    p->alpha = 1;
    p->play();
    // y grows downwards, so the lowest place on the screen is the largest y. The 90 frames are
    // about 1500 ms, longer than one 1000 ms move and several 400 ms blinks.
    double lowest = 0, minAlpha = 1, maxAlpha = 0;
    for (int i = 0; i < 90; ++i) {
        rt.step();
        lowest = std::max(lowest, p->components[0]->y);
        minAlpha = std::min(minAlpha, p->alpha), maxAlpha = std::max(maxAlpha, p->alpha);
    }
    EXPECT_NEAR(lowest, 30, 0.5); // 30 below the record's centre, not 30 below its rest place (-10)
    EXPECT_LT(minAlpha, 0.05);
    EXPECT_GT(maxAlpha, 0.95);
}

TEST_F(Toolkit, ScreenWideCopiesTileWithoutAGapAndWrapAtTheRightEdge) {
    auto shot = newGroupScene(view, layout(R"({"parallax4": {"speed": 2, "items": [
        {"name": "band", "x": 640, "y": 360, "width": 1280, "height": 100}]}})"),
                              2);
    auto& items = shot->parallax->parallaxs;
    ASSERT_EQ(items.size(), 2u);
    // The second copy starts one full width to the left, at -640, and so covers -1280 to 0 while
    // the first covers 0 to 1280.
    EXPECT_EQ(items[1]->x, 640 - 1280);
    shot->parallax->start();
    // 800 frames at 2 units each are 1600 units, more than the 1280 of one copy. Without a wrap
    // the first would end at 640 + 1600 = 2240, so the last check proves that it happened.
    for (int f = 0; f < 800; ++f) {
        rt.step();
        double a = items[0]->x, b = items[1]->x;
        // One copy always begins where the other ends, and together they cover the screen.
        EXPECT_NEAR(std::abs(a - b), 1280, 1e-6) << "frame " << f;
        // The left copy must begin at or before 0 and the right one end at or after 1280. With the
        // exact spacing checked above, that leaves no gap on the screen.
        EXPECT_LE(std::min(a, b) - 640, 0);
        EXPECT_GE(std::max(a, b) + 640, 1280);
    }
    EXPECT_LT(items[0]->x, 640); // it wrapped
}

TEST_F(Toolkit, OnlyItemsWithASpeedInAllowedLayersMoveAndANegativeSpeedNeverWraps) {
    auto shot = newGroupScene(view, layout(R"({
        "parallax4": {"speed": 1, "items": [{"name": "far", "x": 100, "y": 1, "width": 10, "height": 10}]},
        "parallax3": [{"name": "still", "x": 100, "y": 1, "width": 10, "height": 10},
                      {"name": "own", "x": 100, "y": 1, "width": 10, "height": 10, "speed": -3}],
        "parallax2": {"items": []}})"));
    auto& p = shot->parallax;
    // A layer with an empty item list is still built, as a group without children. parallaxs runs
    // through the items of the layers from 4 downwards: "far", "still", "own".
    EXPECT_EQ(p->groupParallax.size(), 3u);
    EXPECT_EQ(p->groupParallax[2]->numChildren(), 0u);
    p->start({4});
    run(1000);
    // One second is 60 frames at 1 unit, so 100 becomes 160, give or take a frame. The other two
    // stay because start() was given layer 4 alone.
    EXPECT_NEAR(p->parallaxs[0]->x, 160, 1.01); // layer 4 only
    EXPECT_EQ(p->parallaxs[1]->x, 100);
    EXPECT_EQ(p->parallaxs[2]->x, 100);
    p->start();
    run(2000);
    EXPECT_EQ(p->parallaxs[1]->x, 100);       // no speed of its own nor of its layer
    // About 120 frames at -3 are 360 units, so "own" ends near -260. An item brought back to the
    // right edge would fail this.
    EXPECT_LT(p->parallaxs[2]->x, 100 - 300); // off to the left, never brought back
    p->stop();
    double x = p->parallaxs[0]->x;
    run(500);
    EXPECT_EQ(p->parallaxs[0]->x, x);
}

TEST_F(Toolkit, AShotDrawsItsListsInOrderAndTheLaterOfTwoNamesIsTheOneShown) {
    auto shot = newGroupScene(view, layout(R"({
        "background": [{"name": "bg", "x": 640, "y": 360, "width": 1280, "height": 720}],
        "parallax4": [{"name": "p4", "x": 1, "y": 1, "width": 1, "height": 1}],
        "parallax1": [{"name": "p1", "x": 1, "y": 1, "width": 1, "height": 1}],
        "object2": [{"name": "o2", "x": 1, "y": 1, "width": 1, "height": 1}],
        "birds": [{"x": 5, "y": 5, "components": [{"name": "body", "x": 5, "y": 5, "width": 4, "height": 4}]},
                  {"name": "b2", "y": 5, "width": 1, "height": 1}],
        "object1": [{"name": "twin", "img": "first", "x": 1, "y": 1, "width": 1, "height": 1},
                    {"name": "twin", "img": "second", "x": 1, "y": 1, "width": 1, "height": 1}],
        "Layer_32": {"name": "nothing reads this"}})"));
    EXPECT_FALSE(shot->isVisible);
    std::vector<std::string> order;
    // Children are recognised by identity, and whatever is none of the known groups counts as the
    // background. The order is the shot's own, not the layout's: "parallax1" is written before the
    // birds but drawn over them.
    for (const auto& child : shot->children()) {
        if (child == shot->groupOtherObj2)
            order.push_back("object2");
        else if (child == shot->groupBird)
            order.push_back("birds");
        else if (child == shot->groupOtherObj1)
            order.push_back("object1");
        else if (child == shot->parallax->groupParallax[1])
            order.push_back("layer1");
        else if (child == shot->parallax->groupParallax[4])
            order.push_back("layer4");
        else
            order.push_back("background");
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"background", "layer4", "object2", "birds", "layer1", "object1"}));
    // The nameless bird with components builds; the one without x is skipped but keeps its index.
    ASSERT_EQ(shot->birds.size(), 2u);
    // bird() counts from 1. The skipped second record leaves an empty place, so the numbers of
    // later birds would not move.
    ASSERT_TRUE(shot->bird(1));
    EXPECT_EQ(shot->bird(1)->components[0]->path(), "images/chapter/body.png");
    EXPECT_FALSE(shot->bird(2));
    EXPECT_EQ(shot->groupOtherObj1->numChildren(), 2u);
    // Both twins are built, but looking up the name finds the later record. The picture's path
    // comes from "img" here, where the records without it use their name.
    shot->showOtherObject(1, "twin");
    EXPECT_EQ(shot->object(1, "twin")->components[0]->path(), "images/chapter/second.png");
    EXPECT_EQ(shot->groupOtherObj1->at(0)->alpha, 0); // the earlier record stays out of reach
    // Without arguments the call reaches neither the earlier twin nor the birds.
    shot->showOtherObject();
    EXPECT_EQ(shot->groupOtherObj1->at(0)->alpha, 0);
    EXPECT_EQ(shot->bird(1)->alpha, 0);
    // There is no bird 7. Such a number is passed over and the others in the list are still shown.
    shot->showBirds(std::vector<int>{1, 7});
    EXPECT_EQ(shot->bird(1)->alpha, 1);
}

TEST_F(Toolkit, AListOfNamesHidesTheOthersFirstAndASingleNameLeavesThem) {
    auto shot = newGroupScene(view, layout(R"({"object1": [
        {"name": "a", "x": 1, "y": 1, "width": 1, "height": 1},
        {"name": "b", "x": 1, "y": 1, "width": 1, "height": 1},
        {"name": "c", "x": 1, "y": 1, "width": 1, "height": 1}]})"));
    auto alphas = [&] {
        return std::vector<double>{shot->object(1, "a")->alpha, shot->object(1, "b")->alpha,
                                   shot->object(1, "c")->alpha};
    };
    int called = 0;
    shot->showOtherObject(1, "a");
    // "a" is hidden at once, while "b" and "c" only start to fade in, so all three are at 0 before
    // the next frame. The callback runs once for the whole list, not once per name.
    shot->showOtherObject(1, std::vector<std::string>{"b", "c"}, 100, [&] { ++called; });
    EXPECT_EQ(alphas(), (std::vector<double>{0, 0, 0}));
    run(150);
    EXPECT_EQ(alphas(), (std::vector<double>{0, 1, 1}));
    EXPECT_EQ(called, 1);
    // A single name hides nothing, so "b" and "c" stay as they were.
    shot->showOtherObject(1, "a");
    EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1}));
    // An unknown name and a list the layout does not have must change nothing and must not call
    // back. Hiding a missing list is just as harmless.
    shot->showOtherObject(1, "missing", {}, [&] { ++called; });
    shot->showOtherObject(3, "a", {}, [&] { ++called; });
    EXPECT_EQ(called, 1);
    shot->hideOtherObject(5);
    EXPECT_EQ(alphas(), (std::vector<double>{1, 1, 1}));
    shot->hideOtherObject(1);
    EXPECT_EQ(alphas(), (std::vector<double>{0, 0, 0}));
}

TEST_F(Toolkit, AZoomKeepsItsPointFixedAndWithoutADurationCallsNothing) {
    auto shot = newGroupScene(view, layout("{}"));
    int called = 0;
    // Without a duration the scale is set at once. The shift that keeps the point in place is
    // point * (1 - scale), so x = 640 * -0.1 = -64 and y = 360 * -0.1 = -36.
    shot->scale(1.1, 640, 360, {}, [&] { ++called; });
    EXPECT_DOUBLE_EQ(shot->xScale, 1.1);
    EXPECT_NEAR(shot->x, 640 * -0.1, 1e-9);
    EXPECT_NEAR(shot->y, 360 * -0.1, 1e-9);
    run(100);
    EXPECT_EQ(called, 0);
    shot->scale(3, 580, 450, 200, [&] { ++called; });
    run(250);
    EXPECT_EQ(called, 1);
    // The zoom starts from 1.1 about another point, and only its end is checked: at scale 3 the
    // shift is 580 * -2 = -1160, and 3 * 580 - 1160 = 580 again.
    auto p = shot->localToContent(580, 450);
    EXPECT_NEAR(p.x, 580, 1e-6);
    EXPECT_NEAR(p.y, 450, 1e-6);
}

// Loads one background sound and one effect from silent files. They are longer than the tests
// wait, so an idle channel means the sound was stopped or never started, not that it ran out.
struct Trailer : Toolkit {
    Owner owner;
    Trailer() {
        audio().reserveChannels(10); // as the start-up does
        // The extension and the files have to be in place before loadAudiosTrailer looks for them.
        game::global().ext_audio = ".wav";
        for (auto [name, ms] : {std::pair{"tick", 3000}, std::pair{"theme", 5000}})
            testing_support::writeSilentWav(tmp.file(std::string("audio/mp3/trailer/9/") + name + ".wav"),
                                            ms);
        loadAudiosTrailer({{{.name = "theme", .isBackground = true}}, {{.name = "tick"}}}, 9);
    }
    engine::Audio& audio() { return rt.service<engine::Audio>(); }
    // Counts the sounds on channels 11 to 32, leaving out the ten reserved ones. The background
    // music on channel 1 is therefore never part of the number.
    int busy() {
        int n = 0;
        for (int ch = 11; ch <= 32; ++ch)
            n += audio().isActive(ch);
        return n;
    }
};

TEST_F(Trailer, OneSoundAtThreeDelaysPlaysThreeTimesAndStopsAndCancelsEveryStart) {
    TrailerGroup group = {
        {.name = "tick", .delay = 0}, {.name = "tick", .delay = 800}, {.name = "tick", .delay = 200}};
    playAudiosTrailer(owner, &group);
    std::vector<int> counts;
    for (double at : {100.0, 300.0, 900.0}) {
        // The times are counted from the start, so each pass runs only the difference: 100, then
        // 200, then 600 ms. The delays of 0, 200 and 800 have passed in turn, which gives 1, 2 and
        // 3 sounds.
        run(at - (counts.empty() ? 0 : (at == 300 ? 100 : 300)));
        counts.push_back(busy());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    // Each start adds its channel under the sound's name, so that stopping can find all three and
    // not just the latest.
    EXPECT_EQ(trailerState().playing["tick"].size(), 3u);
    stopAudiosTrailer();
    rt.step();
    EXPECT_EQ(busy(), 0);
    // Played again, every pending start is in the shared list: cancelling it starts none of them.
    playAudiosTrailer(owner, &group);
    for (const auto& t : game::global().timer.all())
        if (t) t->cancel();
    // Runs past the longest delay of 800 ms. The start with delay 0 must be pending too: had it
    // played inside the call, cancelling the timers would have come too late.
    run(1000);
    EXPECT_EQ(busy(), 0);
}

TEST_F(Trailer, NothingStartsOnceTheExitHasBegunAndKeepMusicLeavesChannelOne) {
    // A null group is allowed and plays nothing.
    playAudiosTrailer(owner, nullptr);
    TrailerGroup music = {{.name = "theme", .isBackground = true}};
    playAudiosTrailer(owner, &music);
    run(100);
    EXPECT_TRUE(audio().isActive(1));
    TrailerGroup late = {{.name = "tick", .delay = 1000}};
    playAudiosTrailer(owner, &late);
    run(500);
    // The sound still has 500 ms to wait when the exit begins, and the run below goes past that
    // moment, so silence means its start was dropped.
    owner.gotoSceneName = "nowhere";
    gotoScene(owner, true);
    gotoScene(owner, false); // once per visit: this one changes nothing
    run(1000);
    EXPECT_EQ(busy(), 0);
    EXPECT_TRUE(audio().isActive(1));
    // A volume still near full shows that the second call, which did not keep the music, started
    // no fade.
    EXPECT_GT(audio().volume(1), 0.9);

    // A new owner counts as a new visit, so this time the exit does take the music away.
    Owner second;
    second.gotoSceneName = "nowhere";
    gotoScene(second, false);
    run(600);
    EXPECT_FALSE(audio().isActive(1)); // faded over 0.4 s, then stopped
}

TEST_F(Trailer, ALoadReleasesThePreviousSoundsAndAMissingOneIsSilence) {
    // Keeps its own hold on the sound, so it can still be asked whether it was disposed once the
    // table has let it go.
    auto before = trailerState().loaded["tick"];
    ASSERT_TRUE(before);
    loadAudiosTrailer({{{.name = "gone"}}}, 9);
    EXPECT_TRUE(before->disposed());
    EXPECT_EQ(trailerState().loaded.count("tick"), 0u);
    // A sound whose file is missing loads as null, and playing it by name takes no channel.
    EXPECT_FALSE(trailerState().loaded["gone"]);
    TrailerGroup group = {{.name = "gone"}};
    playAudiosTrailer(owner, &group);
    run(100);
    EXPECT_EQ(busy(), 0);
}

// The first record has its x as a string, which makes it unusable, but it keeps its place in the
// list. The second is read in full, short keys included.
TEST(ShotLayoutFormat, BadRecordsAreMarkedAndTheRestReadsWhole) {
    std::vector<std::string> problems;
    auto l = parseLayout(R"({"birds": [{"name": "b", "x": "1", "y": 2, "width": 1, "height": 1},
        {"name": "ok", "x": 1, "y": 2, "width": 3, "height": 4, "xS": 1.2, "aY": 0.2, "loops": -5}],
        "parallax3": 7, "object1": [3]})",
                         nullptr, &problems);
    ASSERT_TRUE(l);
    ASSERT_EQ(l->birds.size(), 2u);
    EXPECT_FALSE(l->birds[0].usable);
    EXPECT_TRUE(l->birds[1].usable);
    EXPECT_EQ(l->birds[1].xScale, 1.2);
    EXPECT_EQ(l->birds[1].anchorY, 0.2);
    // A negative count is read as 0, which is the value for an endless loop.
    EXPECT_EQ(l->birds[1].loops, 0);
    // A layer that is neither an object nor a list counts as absent, and the layout as a whole
    // still parses.
    EXPECT_FALSE(l->parallax[3]);
    EXPECT_EQ(problems.size(), 2u);
    // Only text that does not parse, or whose outermost value is not an object, gives no layout.
    for (const char* bad : {"", "[]", "{", "{\"birds\": [}"})
        EXPECT_FALSE(parseLayout(bad)) << bad;
}

} // namespace
