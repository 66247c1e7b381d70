#pragma once
// What the application runner needs of the video side. The SDL back end implements these; with
// no video started every call is a harmless no-op (pure logic tests never start video).
#include <cstddef>
#include <string>

namespace engine {

class Runtime;

struct VideoOptions {
    bool windowed = false; // a real window (else SDL's offscreen driver, or nothing at all)
    bool draw = true;      // headless runs that take no screenshot can skip drawing entirely
    int windowWidth = 1280, windowHeight = 720;
    // The OpenGL flavour: "" (3.3 core, else ES 2), "gl33" or "gles2".
    std::string driver;
    // Plays each frame on a thread of its own while the next frame runs (else on the calling thread).
    bool renderThread = true;
    // The render thread makes the window while the caller goes on: startVideo returns at once, and
    // whatever needs the window (its content scale, its events, a frame) waits for it.
    bool inBackground = false;
    // The runner's frames: events are pumped at the first stage of each frame, and the frame is drawn
    // and shown at its last. Tests draw when they want a picture and leave this off.
    bool driveFrames = false;
    // On a CPU GL driver, long runs of small pictures are laid into one layer on the CPU and drawn as
    // one picture (the same pixels, to rounding). Off: every picture is the driver's to draw.
    bool cpuLayers = true;
};

// How content units map onto the window. x and y are content units per window point (what the
// game's scale correction reads); pixelsX/Y are drawable pixels per content unit (high-DPI
// displays have more pixels than points). All 1 with no window.
struct ContentScale {
    double x = 1, y = 1;
    double pixelsX = 1, pixelsY = 1;
};

// Starts SDL video and the renderer for this runtime. Returns false (and logs why) on failure. A
// leak-checked build keeps the GL driver loaded first (keepGlDriverLoaded).
bool startVideo(Runtime& rt, const VideoOptions& opt);
// Keeps the GL driver's libraries loaded until the process ends, so a leak report at exit can name
// (and the suppressions match) what the driver leaks inside itself. Idempotent.
void keepGlDriverLoaded();
// Waits for a window started in the background; false (and logged why) when it could not be made.
// Its GL back end may still be opening then: a back end that cannot open asks the run to end.
bool videoReady(Runtime& rt);
// Whether video was started and could not draw (no window, or no GL back end for it).
bool videoFailed(Runtime& rt);
// Feeds window, mouse, touch, key and controller events into the runtime's input (the Pump stage
// of a frame does it when video drives the frames). Returns false once the window was closed.
bool pumpVideoEvents(Runtime& rt);
// Draws the stage and the top layer and presents it (the Present stage, when video drives the frames).
void presentFrame(Runtime& rt);
// Writes what the screen shows as a PNG. Returns false on failure.
bool saveScreenshot(Runtime& rt, const std::string& path);
void stopVideo(Runtime& rt);
// The content scales of the running window (1, 1 when no video runs).
ContentScale contentScale(Runtime& rt);
// Pictures whose path begins with `prefix` are kept apart from the shared texture pages, and can be
// given back with releasePictures when the screen that showed them goes; pictureBytesApart tells
// what those pictures hold now. No-ops (0) with no video running.
void keepPicturesApart(Runtime& rt, const std::string& prefix);
void releasePictures(Runtime& rt, const std::string& prefix);
size_t pictureBytesApart(Runtime& rt);

} // namespace engine
