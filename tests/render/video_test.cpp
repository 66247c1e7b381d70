// The window back end: stretching content to the window, and SDL events into the runtime.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/renderer.h"
#include "support/frame.h"

using namespace engine;

namespace {

// Shared set-up for the window tests. Each test calls start() with its own window size before it
// uses window() or pushes events, because the window id comes from the running renderer.
struct VideoTest : ::testing::Test {
    Runtime rt;
    std::vector<std::string> seen;
    void start(int w, int h) {
        ASSERT_TRUE(
            testing_support::startOffscreenVideo(rt, VideoOptions{.windowWidth = w, .windowHeight = h}));
        // Events caused by opening the window are collected and dropped, so a test sees just the
        // ones it pushes itself.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        // SDL copies the event into its queue, so callers can reuse their variable straight away.
        SDL_PushEvent(&e);
    }
    Uint32 window() { return SDL_GetWindowID(rt.service<Renderer>().window()); }
};

} // namespace

// The content is 1280 by 720 units, so a 640 by 720 window gives 1280 / 640 = 2 units per pixel
// across and 720 / 720 = 1 down. The square of 100 units is therefore drawn 50 pixels wide and 100
// high.
TEST_F(VideoTest, ContentStretchesUnevenlyToTheWindow) {
    start(640, 720);
    ContentScale s = contentScale(rt);
    EXPECT_DOUBLE_EQ(s.x, 2);
    EXPECT_DOUBLE_EQ(s.y, 1);
    auto r = std::make_shared<Rect>(100, 100);
    r->x = 640, r->y = 360;
    r->setFillColor(1, 0, 0);
    rt.stage()->insert(r);
    auto f = testing_support::captureFrame(rt);
    ASSERT_EQ(f.w, 640);
    EXPECT_EQ(f.at(320, 360)[0], 255);      // the content centre is the window's centre
    EXPECT_EQ(f.at(320 + 22, 360)[0], 255); // 50 content units = 25 pixels across
    // 28 pixels is past the half width of 25, while 48 pixels down is still within the half height
    // of 50.
    EXPECT_EQ(f.at(320 + 28, 360)[0], 0);
    EXPECT_EQ(f.at(320, 360 + 48)[0], 255);
}

// At 640 by 360 one pixel is two content units both ways, so the press at (100, 50) must arrive as
// (200, 100).
TEST_F(VideoTest, MouseBecomesTouchZeroInContentUnits) {
    start(640, 360);
    std::vector<std::tuple<std::string, double, double, int>> touches;
    rt.addEventListener("touch", [&](Event& e) {
        touches.emplace_back(e.phase, e.x, e.y, e.id);
        return true;
    });
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = window(), e.button.button = SDL_BUTTON_LEFT, e.button.x = 100, e.button.y = 50;
    push(e);
    // SDL_Event is a union, so it is cleared before reuse to keep the button fields from showing
    // through as motion fields.
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window(), e.motion.x = 110, e.motion.y = 60;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = window(), e.button.button = SDL_BUTTON_LEFT, e.button.x = 120, e.button.y = 70;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION; // moving without a button held is no touch
    e.motion.windowID = window(), e.motion.x = 5, e.motion.y = 5;
    push(e);
    // Nothing reaches the listener until this call, which handles the queued events in the order
    // they were pushed. Four went in, and three touches come out.
    EXPECT_TRUE(pumpVideoEvents(rt));
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0], std::make_tuple(std::string("began"), 200.0, 100.0, 0));
    EXPECT_EQ(touches[1], std::make_tuple(std::string("moved"), 220.0, 120.0, 0));
    EXPECT_EQ(touches[2], std::make_tuple(std::string("ended"), 240.0, 140.0, 0));
}

TEST_F(VideoTest, KeysWindowEventsAndQuit) {
    start(1280, 720);
    std::vector<std::string> keys, system;
    rt.addEventListener("key", [&](Event& e) {
        keys.push_back(e.keyName + ":" + e.phase);
        return false;
    });
    rt.addEventListener("system", [&](Event& e) {
        system.push_back(e.type);
        return false;
    });
    auto key = [&](SDL_Scancode sc, Uint32 type) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = window();
        e.key.keysym.scancode = sc;
        // The key code is derived from the scancode so that both fields agree, as they would for a
        // real key press.
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        push(e);
    };
    key(SDL_SCANCODE_ESCAPE, SDL_KEYDOWN);
    key(SDL_SCANCODE_ESCAPE, SDL_KEYUP);
    key(SDL_SCANCODE_AC_BACK, SDL_KEYDOWN);
    key(SDL_SCANCODE_BACKSPACE, SDL_KEYDOWN);
    key(SDL_SCANCODE_LEFT, SDL_KEYDOWN);
    key(SDL_SCANCODE_RETURN, SDL_KEYDOWN);
    key(SDL_SCANCODE_SPACE, SDL_KEYDOWN);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.windowID = window();
    w.window.event = SDL_WINDOWEVENT_MINIMIZED;
    push(w);
    w.window.event = SDL_WINDOWEVENT_RESTORED;
    push(w);
    // One pump handles keys and window events together. Minimizing must arrive as a suspend and
    // restoring as a resume.
    EXPECT_TRUE(pumpVideoEvents(rt));
    EXPECT_EQ(keys, (std::vector<std::string>{"escape:down", "escape:up", "back:down", "deleteBack:down",
                                              "left:down", "enter:down", "space:down"}));
    EXPECT_EQ(system, (std::vector<std::string>{"applicationSuspend", "applicationResume"}));
    SDL_Event q{};
    q.type = SDL_QUIT;
    push(q);
    // Quit shows in three ways: the pump returns false, listeners get the exit event and the
    // runtime remembers the request.
    EXPECT_FALSE(pumpVideoEvents(rt));
    EXPECT_EQ(system.back(), "applicationExit");
    EXPECT_TRUE(rt.quitRequested());
}
