/*
 * Draws without a visible window, reads the picture back as bytes and compares it with a stored
 * PNG. Video has to be started on the runtime before captureFrame can return anything but an empty
 * frame. Pictures from the renderer and from disk share one layout, four bytes per pixel in r, g,
 * b, a order with no padding between rows, so matchesReference can compare them byte by byte. It
 * saves the frame either as the new reference or under test-output.
 */
#include "support/frame.h"

#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/render/render.h"
#include "engine/render/renderer.h"

namespace testing_support {

// A point outside the picture gives four zeros instead of reading past the buffer. In a frame 10
// wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
std::array<int, 4> Frame::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool startOffscreenVideo(engine::Runtime& rt, const engine::VideoOptions& opt) {
    engine::keepGlDriverLoaded();
    // SDL reads this variable when its video part starts, so it must be set before startVideo.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::VideoOptions o = opt;
    o.windowed = false;
    o.draw = true;
    return engine::startVideo(rt, o);
}

bool startOffscreenVideo(engine::Runtime& rt, const std::string& driver) {
    return startOffscreenVideo(rt, engine::VideoOptions{.driver = driver});
}

Frame captureFrame(engine::Runtime& rt) {
    Frame f;
    auto* r = rt.findService<engine::Renderer>();
    // A failed read may have filled some fields, so the frame is reset and empty() tells the
    // caller.
    if (!r || !r->readPixels(f.rgba, f.w, f.h)) f = {};
    return f;
}

// An odd last row or column is dropped: 5x3 becomes 2x1. The mean rounds down, so 10, 11, 11, 11
// gives 43 / 4 = 10.
Frame halfSize(const Frame& f) {
    Frame out;
    out.w = f.w / 2, out.h = f.h / 2;
    out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        sum += f.rgba[(static_cast<size_t>(2 * y + dy) * f.w + 2 * x + dx) * 4 + c];
                out.rgba[(static_cast<size_t>(y) * out.w + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
            }
    return out;
}

bool savePng(const Frame& f, const std::string& path) {
    // The surface only borrows the frame's pixels, so freeing it leaves them alone; the const_cast
    // is there because SDL takes a non-const pointer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(f.rgba.data()), f.w, f.h, 32,
                                                        f.w * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

Frame loadPng(const std::string& path) {
    Frame f;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return f;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return f;
    f.w = s->w;
    f.h = s->h;
    f.rgba.resize(static_cast<size_t>(f.w) * f.h * 4);
    // Copied row by row because a surface's pitch may be larger than its width times four.
    for (int y = 0; y < f.h; ++y)
        std::memcpy(&f.rgba[static_cast<size_t>(y) * f.w * 4],
                    static_cast<uint8_t*>(s->pixels) + y * s->pitch, static_cast<size_t>(f.w) * 4);
    SDL_FreeSurface(s);
    return f;
}

std::string referencePath(const std::string& name) {
    // tests/support/frame.cpp -> tests/references/
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "references" / (name + ".png"))
        .string();
}

::testing::AssertionResult matchesReference(const Frame& f, const std::string& name, int slack,
                                            double share) {
    if (f.empty()) return ::testing::AssertionFailure() << "no frame was captured";
    std::string ref = referencePath(name);
    bool update = getenv("TZ_UPDATE_REFERENCES") && std::string(getenv("TZ_UPDATE_REFERENCES")) == "1";
    Frame want = loadPng(ref);
    auto write = [&](const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        savePng(f, path);
    };
    // The sizes must agree before the loop below, which indexes both pictures with the frame's
    // size.
    if (want.empty() || want.w != f.w || want.h != f.h) {
        if (update) {
            write(ref);
            return ::testing::AssertionSuccess();
        }
        write("test-output/" + name + ".png");
        return ::testing::AssertionFailure()
               << "reference " << ref << " is missing or of another size; frame written"
               << " to test-output/" << name << ".png";
    }
    // A pixel counts once, however many of its channels are off. With slack 40 a difference of 40
    // passes and 41 counts; with share 0.005 a 100x100 frame may have 50 such pixels.
    size_t differ = 0, n = static_cast<size_t>(f.w) * f.h;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(f.rgba[i * 4 + c]) - int(want.rgba[i * 4 + c])) > slack) {
                ++differ;
                break;
            }
    if (differ <= share * n) return ::testing::AssertionSuccess();
    // Reached only beyond the tolerance, so an update run leaves references that still match
    // untouched.
    if (update) {
        write(ref);
        return ::testing::AssertionSuccess();
    }
    write("test-output/" + name + ".png");
    return ::testing::AssertionFailure() << differ << " of " << n << " pixels differ from " << ref
                                         << "; frame written to test-output/" << name << ".png";
}

} // namespace testing_support
