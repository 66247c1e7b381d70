#pragma once
// Pictures of the screen in tests: start the offscreen renderer on a test runtime, read what a
// frame shows, and compare it with a reference picture in tests/references/ with a tolerance.
// With TZ_UPDATE_REFERENCES=1 in the environment a missing or differing reference is rewritten.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/runtime/runtime.h"

namespace testing_support {

struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return rgba.empty(); }
    // Channels 0..255 at a pixel: r, g, b, a.
    std::array<int, 4> at(int x, int y) const;
};

// Starts video on the runtime under the offscreen driver (GL unless a driver is named). Tests start
// video through these rather than engine::startVideo: they keep the GL driver loaded, so the leak
// report at exit can still name (and so suppress) what the driver itself leaks.
bool startOffscreenVideo(engine::Runtime& rt, const std::string& driver = "");
bool startOffscreenVideo(engine::Runtime& rt, const engine::VideoOptions& opt);
// Draws the current tree and reads it back.
Frame captureFrame(engine::Runtime& rt);
bool savePng(const Frame& f, const std::string& path);
// The frame at half size, each pixel the mean of four: small enough to keep as a reference.
Frame halfSize(const Frame& f);
Frame loadPng(const std::string& path);

// Pixels whose channels differ by more than channelSlack count as different; the frame matches
// when at most maxDifferentShare of its pixels differ. On a mismatch the frame is written to
// <build>/test-output/<name>.png for a look.
::testing::AssertionResult matchesReference(const Frame& f, const std::string& name, int channelSlack = 40,
                                            double maxDifferentShare = 0.005);

std::string referencePath(const std::string& name);

} // namespace testing_support
