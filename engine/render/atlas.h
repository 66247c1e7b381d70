#pragma once
// Room on an atlas page: rectangles placed bottom-left along a skyline (the top edge of what is
// placed so far), so pictures of mixed sizes share a page with little waste. Pure bookkeeping.
#include <cstddef>
#include <vector>

namespace engine {

class AtlasPacker {
  public:
    AtlasPacker(int width, int height);
    // Finds room for a w x h rectangle, lowest first, then leftmost. False when it does not fit.
    bool place(int w, int h, int& x, int& y);
    int width() const { return w_; }
    int height() const { return h_; }

  private:
    struct Segment {
        int x, y, w; // [x, x + w) is filled up to y
    };
    // The lowest y at which a rectangle of width w fits starting at segment i, or -1.
    int fitAt(size_t i, int w, int h) const;

    int w_, h_;
    std::vector<Segment> sky_;
};

} // namespace engine
