// What makes the first frame come soon: pictures decoded ahead of it, a window made in the background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/display/image_size.h"
#include "engine/render/decoder.h"
#include "engine/render/renderer.h"
#include "pictures.h"
#include "support/frame.h"
#include "support/temp_folder.h"

using namespace engine;

namespace {

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

} // namespace

TEST(PictureDecoder, AheadOrOnTheSpotTheSamePixels) {
    testing_support::TempFolder folder;
    render_test::writePictures(folder.path());
    const std::string photo = folder.path() + "/photo.png", pic = folder.path() + "/pic.png";
    SDL_Surface* direct = decodePicture(photo);
    ASSERT_NE(direct, nullptr);
    {
        PictureDecoder decoder;
        for (int i = 0; i < 3; ++i) // asked for again and again, decoded once
            decoder.prefetch(photo);
        decoder.prefetch(pic);
        decoder.prefetch(folder.path() + "/nothing.png");
        SDL_Surface* ahead = decoder.take(photo);
        EXPECT_TRUE(samePixels(direct, ahead));
        SDL_Surface* again = decoder.take(photo); // taken once: decoded on the spot after that
        EXPECT_TRUE(samePixels(direct, again));
        EXPECT_EQ(decoder.take(folder.path() + "/nothing.png"), nullptr);
        SDL_FreeSurface(ahead);
        SDL_FreeSurface(again);
        // pic.png is never taken: the decoder frees it.
    }
    SDL_FreeSurface(direct);
}

TEST(BackgroundWindow, TheCallerGoesOnAndWhatNeedsTheWindowWaitsForIt) {
    testing_support::TempFolder folder;
    auto cfg = render_test::pictureConfig(folder);
    Runtime rt(cfg);
    // Sized before the window exists: the picture is decoded meanwhile.
    auto img = newImage(rt.host(), "photo.png");
    img->x = 640, img->y = 360;
    rt.stage()->insert(img);
    ASSERT_TRUE(testing_support::startOffscreenVideo(rt, VideoOptions{.inBackground = true}));
    EXPECT_TRUE(videoReady(rt));
    EXPECT_DOUBLE_EQ(contentScale(rt).x, 1);
    auto f = testing_support::captureFrame(rt);
    ASSERT_EQ(f.w, 1280);
    auto p = f.at(640, 360);
    EXPECT_GT(p[0] + p[1] + p[2], 100); // the photo, not the black around it
    EXPECT_EQ(f.at(10, 10)[0], 0);
    stopVideo(rt);
}

TEST(BackgroundWindow, AWindowThatCannotBeMadeIsReportedAndDrawsNothing) {
    testing_support::TempFolder folder;
    Runtime rt(testing_support::testConfig(folder));
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    const char* was = getenv("SDL_VIDEODRIVER");
    std::string saved = was ? was : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_TRUE(startVideo(rt, VideoOptions{.inBackground = true, .driveFrames = true}));
    EXPECT_FALSE(videoReady(rt));
    rt.step(); // a frame without a window draws nothing and does not fail
    EXPECT_TRUE(testing_support::captureFrame(rt).empty());
    stopVideo(rt);
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    setLogSink(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("video"), std::string::npos);
}
