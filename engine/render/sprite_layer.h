#pragma once
// Small pictures laid over one another on the CPU into one layer, for GL drivers that rasterise on
// the CPU themselves. Such a driver spends a few microseconds setting up every triangle or point
// however few pixels it covers, so a crowd of tiny pictures costs it far more than their pixels do.
// Laying "over" is associative: pictures laid in order into a transparent, premultiplied layer, and
// the layer then laid over the target, give what drawing them one by one gives (to rounding).
//
// The sampling is the GL back end's: bilinear, clamped to the page's edges, straight-alpha texels
// multiplied by their alpha and by the picture's premultiplied colour; a pixel belongs to a picture
// when its centre lies in the picture's box (as a point sprite decides).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/frame_list.h"

namespace engine {

// An atlas page's texels: straight-alpha RGBA rows, w * 4 bytes each.
struct PagePixels {
    const uint8_t* rgba = nullptr;
    int w = 0, h = 0;
};

// Texels of a page seen through a window: page texel (x, y) is rgba[(y - y0) * pitch + x - x0] for x in
// [x0, x0 + w) and y in [y0, y0 + h); reads outside are clamped into it. A window around one
// picture, copied out of its page, keeps the texels a sprite reads close together in the cache.
struct TexelWindow {
    const uint8_t* rgba = nullptr;
    int pitch = 0; // texels
    int x0 = 0, y0 = 0, w = 0, h = 0;
    // The texels one step outside the window (x0 - 1 and x0 + w, y0 - 1 and y0 + h) may be read too:
    // they repeat its edge.
    bool padded = false;
};

// A premultiplied RGBA layer of w x h pixels (rows w * 4 bytes) whose first pixel is target pixel
// (x, y).
struct LayerPixels {
    uint8_t* rgba = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
};

// Clears the layer's rows [row0, row1) and lays sprites [0, n) over them in order. Rows of one layer
// may be laid on different threads at once.
void laySprites(const PointSprite* sprites, size_t n, const PagePixels& page, const LayerPixels& layer,
                int row0, int row1);

// Whether laying may use the wider vector instructions of a CPU that has them (it may by default).
// Both ways lay the same bytes; the narrow one is there for CPUs without them.
void allowWideLaying(bool allow);
// Whether laying uses them now.
bool laysWide();

// Clears the layer's rows [row0, row1) and lays shapes [0, n) (corners as in LayerShape) over them in
// order.
void layShapes(const LayerShape* shapes, size_t n, const LayerCorner* corners, const LayerPixels& layer,
               int row0, int row1);

// Lays layers in strips of rows on threads of its own and the calling one, one thread per CPU the
// process may run on (at most eight). Each strip is laid whole by one thread, from the sprites that
// reach it, in order: the strips need no locking, and the result does not depend on the threads.
class LayerWorkers {
  public:
    LayerWorkers();
    ~LayerWorkers();
    LayerWorkers(const LayerWorkers&) = delete;
    LayerWorkers& operator=(const LayerWorkers&) = delete;

    void lay(const PointSprite* sprites, size_t n, const PagePixels& page, const LayerPixels& layer);
    // lay() in two halves: begin() sets the threads of its own laying and returns at once; finish()
    // lays what is left on the calling thread and waits for the rest. Until finish() returns, the
    // sprites, page and layer must stay as they are. Another begin() or lay() finishes one begun.
    void begin(const PointSprite* sprites, size_t n, const PagePixels& page, const LayerPixels& layer);
    // The same for a layer of shapes.
    void lay(const LayerShape* shapes, size_t n, const LayerCorner* corners, const LayerPixels& layer);
    void begin(const LayerShape* shapes, size_t n, const LayerCorner* corners, const LayerPixels& layer);
    void finish();
    int threads() const { return static_cast<int>(threads_.size()) + 1; }

  private:
    static constexpr int kStripRows = 32;
    struct Job {
        const PointSprite* sprites = nullptr; // a layer of pictures of the page,
        const LayerShape* shapes = nullptr;   // or of shapes
        const LayerCorner* corners = nullptr;
        PagePixels page;
        LayerPixels layer;
        int strips = 0;
    };
    void loop();
    void work(const Job& job);
    // Bins items [0, n) by the strips they reach (rowsOf gives an item's rows) and sets the threads on
    // the job.
    template <class RowsOf> void start(const Job& job, size_t n, RowsOf rowsOf);
    // Copies out of the page the pictures the sprites show (windowOf_ says which each shows).
    void findWindows(const PointSprite* sprites, size_t n, const PagePixels& page);

    std::vector<std::vector<uint32_t>> bins_; // per strip, the sprites that reach it
    struct Rect {
        float u0, v0, u1, v1;
        bool operator==(const Rect&) const = default;
    };
    std::vector<Rect> rects_;
    std::vector<TexelWindow> windows_;
    std::vector<uint16_t> windowOf_;
    std::vector<uint8_t> copies_;
    std::atomic<int> next_{0};
    std::mutex mutex_;
    std::condition_variable start_, done_;
    Job job_;
    uint64_t generation_ = 0;
    int running_ = 0;
    bool begun_ = false;
    bool quit_ = false;
    std::vector<std::thread> threads_;
};

} // namespace engine
