#pragma once
// The thread that owns the GL context and plays the frame lists, so that the GL driver's own work
// on a frame (vertex processing, binning, and on a CPU driver the waiting for its rasteriser) goes
// on while the main thread runs the next frame. One list is in flight at most: handing over the
// next one waits until the one before is done, so the main thread is never more than a frame ahead.
//
// The thread can also make the window and its context itself, while the caller goes on starting
// the program: loading the GL driver is the longest part of opening a window.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/gl/gl_device.h"

namespace engine::gl {

class RenderThread {
  public:
    struct Job {
        const FrameList* list = nullptr; // null: nothing to play (only show or read)
        int w = 0, h = 0;
        bool show = false;                    // present the frame after playing it
        bool swap = true;                     // ... by swapping (a window) or by finishing it (offscreen)
        std::vector<uint8_t>* read = nullptr; // read the drawn frame back before showing it
        bool* readOk = nullptr;
    };

    // Takes over the device's context from the calling thread; it comes back when the thread ends.
    explicit RenderThread(Device& device);
    // Runs start on the new thread (it makes the window and opens the device there) and returns at
    // once; stop runs there too, after the last job (or at the end, when start failed). started()
    // tells how start went.
    RenderThread(Device& device, std::function<bool()> start, std::function<void()> stop);
    // Waits for the last job.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Waits until the thread has taken over, or made, the context; false when that failed (then
    // nothing runs there).
    bool started();
    // Hands the job over once the job before has played its list (which is then free again).
    void run(const Job& job);
    // Waits until every job handed over is done.
    void wait();
    // CPU time the last finished job took on this thread, in ms.
    double lastJobMs();

  private:
    void loop();

    Device& device_;
    std::function<bool()> start_;
    std::function<void()> stop_;
    std::mutex mutex_;
    std::condition_variable cv_;
    Job job_;
    // pending_: a job handed over and not taken yet; busy_: a job taken and not done; playing_: its
    // list is still being played.
    bool pending_ = false, busy_ = false, playing_ = false, quit_ = false, started_ = false, ready_ = false;
    bool giveBack_ = false; // the context returns to the thread that made this
    double lastJobMs_ = 0;
    std::thread thread_;
};

} // namespace engine::gl
