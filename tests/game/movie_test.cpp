/*
 * Plays libMovie clips inside a real engine runtime and watches which frame is visible after each
 * display frame. A clip is a group with one child per picture, and showing a frame means making
 * that child the single visible one. The tests start or stop a clip, step the runtime, and compare
 * the run of frame numbers with a list. The other tests cover the end settings, error reports,
 * picture sizes and the empty clip.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"
#include "libraries/libMovie/libMovie.h"
#include "libraries/runtime/runtime.h"
#include "support/temp_folder.h"

using libMovie::ClipPtr;

namespace {

struct ClipTest : ::testing::Test {
    testing_support::TempFolder tmp;
    // Declared after tmp because its configuration is built from that folder; members are
    // destroyed in reverse, so the runtime goes before the folder does.
    engine::Runtime rt{gameConfig(testing_support::testConfig(tmp))};

    ClipPtr make(int n) {
        std::vector<std::string> names;
        for (int i = 1; i <= n; ++i)
            names.push_back("clip/f" + std::to_string(i) + ".png");
        // The fixture writes no picture files, so the 40 by 30 frame size is passed in.
        ClipPtr c = libMovie::newAnim(names, std::pair{40.0, 30.0});
        rt.stage()->insert(c);
        return c;
    }

    // The one frame shown (0 when none or several are).
    static int shown(const libMovie::Clip& c) {
        int found = 0;
        for (size_t i = 0; i < c.numChildren(); ++i)
            if (c.at(i)->isVisible) {
                if (found) return 0;
                found = static_cast<int>(i) + 1;
            }
        return found;
    }

    // The frame shown now and after each of the next `frames` display frames.
    std::vector<int> watch(const libMovie::Clip& c, int frames) {
        // The list opens with the frame shown before the first step, so it has frames + 1 entries.
        std::vector<int> seen{shown(c)};
        for (int i = 0; i < frames; ++i) {
            rt.step();
            seen.push_back(shown(c));
        }
        return seen;
    }
};

TEST_F(ClipTest, LoopsTheGivenNumberOfTimesThenStopsOnTheFirstFrame) {
    ClipPtr c = make(3);
    EXPECT_EQ(shown(*c), 1);
    EXPECT_FALSE(c->isPlaying());
    int done = 0;
    c->play({.loop = 2, .onComplete = [&] { ++done; }});
    // Two rounds of three frames take six steps; the sixth returns to frame 1 and ends the clip.
    // The two further steps show that it stays there and that onComplete ran once.
    EXPECT_EQ(watch(*c, 8), (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 1, 1}));
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(ClipTest, PlayOrders) {
    struct Case {
        const char* name;
        libMovie::PlayOptions options;
        // The first entry is what play() shows at once, before a step.
        std::vector<int> seen;
    } cases[] = {
        {"range given backwards", {.startFrame = 5, .endFrame = 2}, {2, 3, 4, 5, 2, 3}},
        {"range out of bounds", {.startFrame = 0, .endFrame = 9}, {1, 2, 3, 4, 5, 6, 1}},
        {"frame list", {.frame = {3, 1}}, {3, 1, 3, 1, 3, 1, 3}},
        {"quarter speed holds each frame four display frames", {.speed = 0.25}, {1, 1, 1, 1, 2, 2, 2}},
        {"loop for ever", {.frame = {6}, .loop = -3}, {6, 6, 6, 6, 6, 6, 6}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ClipPtr c = make(6);
        c->play(k.options);
        // One step fewer than entries, since the first entry needs none. The clip must still be
        // playing afterwards, as no case sets a positive loop count.
        EXPECT_EQ(watch(*c, static_cast<int>(k.seen.size()) - 1), k.seen);
        EXPECT_TRUE(c->isPlaying());
        c->removeSelf();
    }
}

TEST_F(ClipTest, TheEndRemovesAndFadesWhenAsked) {
    ClipPtr c = make(2);
    c->setSpeed(2); // still one position per display frame
    c->play({.loop = 1, .remove = true, .alpha = 0.3});
    EXPECT_EQ(watch(*c, 1), (std::vector<int>{1, 2}));
    // The step after the last frame ends the single round; the removed clip can still be read
    // through c.
    rt.step();
    EXPECT_FALSE(c->isLive());
    EXPECT_DOUBLE_EQ(c->alpha, 0.3);
    // play() resets the end settings but keeps the speed.
    ClipPtr d = make(2);
    d->play({.loop = 1, .alpha = 0.5});
    d->play({.loop = 1});
    rt.advance(100);
    EXPECT_TRUE(d->isLive());
    EXPECT_EQ(d->alpha, 1);
}

TEST_F(ClipTest, StopAndPlayAtAFrame) {
    std::vector<std::string> lines;
    auto old = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    ClipPtr c = make(4);
    c->play({.frame = {4, 3}});
    rt.step();
    // Frame 2 is not in the list being played: the number means a frame of the clip, not a place
    // in that list.
    c->stopAtFrame(2);
    EXPECT_EQ(watch(*c, 2), (std::vector<int>{2, 2, 2}));
    // A frame past the end and a value that is no number are each logged and leave frame 2
    // showing.
    c->stopAtFrame(5);
    c->stopAtFrame(std::nan(""));
    EXPECT_EQ(shown(*c), 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "At moviedravo:stopAtFrame\tError: not Frame");
    EXPECT_EQ(lines[1], "At moviedravo:stopAtFrame\tError: not numner");

    c->playAtFrame(3); // back to the whole order, from position 3
    EXPECT_EQ(watch(*c, 3), (std::vector<int>{3, 4, 1, 2}));
    c->stop();
    c->playAtFrame(0); // reported, then plays on from where it was
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(watch(*c, 1), (std::vector<int>{2, 3}));
    // The sink writes to the local lines, so the old one must return before the test ends.
    engine::setLogSink(old);
    c->removeSelf(); // finalising stops it
    EXPECT_FALSE(c->isPlaying());
}

TEST_F(ClipTest, PicturesKeepTheirOwnSizeAndAnEmptyClipDoesNothing) {
    std::filesystem::create_directories(rt.config().resourceDir + "/clip");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_EQ(IMG_SavePNG(s, (rt.config().resourceDir + "/clip/own.png").c_str()), 0);
    SDL_FreeSurface(s);
    // No size is given, so the frame takes the 7 by 5 of the saved picture.
    ClipPtr c = libMovie::newAnim({"clip/own.png", "", "clip/never.png"});
    ASSERT_EQ(c->numFrames(), 1); // the list ends at its first gap
    EXPECT_EQ(c->at(0)->width(), 7);
    EXPECT_EQ(c->at(0)->height(), 5);

    ClipPtr e = libMovie::newAnim({});
    e->play({.loop = 1});
    e->stopAtFrame(1);
    rt.step();
    // 0 stands for no frame, as real frames count from 1.
    EXPECT_EQ(e->currentFrame(), 0);
    EXPECT_EQ(libMovie::load().newAnim, &libMovie::newAnim);
}

} // namespace
