#pragma once
// The thread that owns the GL context and plays the frame lists, so that the GL driver's own work
// on a frame (vertex processing, binning, and on a CPU driver the waiting for its rasteriser) goes
// on while the main thread runs the next frame. One list is in flight at most: handing over the
// next one waits until the one before is done, so the main thread is never more than a frame ahead.
#include <condition_variable>
#include <cstdint>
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

    // The device's context leaves the calling thread for the new one.
    explicit RenderThread(Device& device);
    // Waits for the last job; the context comes back to the calling thread.
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // False when the context could not be taken over (then nothing runs there).
    bool started() const { return started_; }
    void run(const Job& job);
    void wait();
    // CPU time the last finished job took on this thread, in ms.
    double lastJobMs();

  private:
    void loop();

    Device& device_;
    std::mutex mutex_;
    std::condition_variable cv_;
    Job job_;
    bool pending_ = false, quit_ = false, started_ = false, ready_ = false;
    double lastJobMs_ = 0;
    std::thread thread_;
};

} // namespace engine::gl
