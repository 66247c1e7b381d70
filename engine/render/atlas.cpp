/*
 * Packs rectangles by scanning a left-to-right list of segments that spans the page width without
 * gaps. Each successful placement rewrites that list for the next call, and space buried under a
 * rectangle is not used again.
 */
#include "engine/render/atlas.h"

#include <algorithm>

namespace engine {

AtlasPacker::AtlasPacker(int width, int height) : w_(width), h_(height) {
    sky_.push_back({0, 0, width});
}

int AtlasPacker::fitAt(size_t i, int w, int h) const {
    int x = sky_[i].x;
    if (x + w > w_) return -1;
    int y = 0, left = w;
    // The rectangle rests on the highest segment it spans: width 6 over {0, 3, 4} and {4, 0, 6}
    // gives y = 3.
    for (size_t j = i; left > 0; ++j) {
        if (j >= sky_.size()) return -1;
        y = std::max(y, sky_[j].y);
        if (y + h > h_) return -1;
        left -= sky_[j].w;
    }
    return y;
}

bool AtlasPacker::place(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0 || w > w_ || h > h_) return false;
    size_t best = sky_.size();
    // Any fit has y at most h_ - h, so the first one found beats this start value.
    int bestY = h_, bestX = w_;
    for (size_t i = 0; i < sky_.size(); ++i) {
        int fy = fitAt(i, w, h);
        if (fy < 0) continue;
        if (fy < bestY || (fy == bestY && sky_[i].x < bestX)) {
            best = i;
            bestY = fy;
            bestX = sky_[i].x;
        }
    }
    if (best == sky_.size()) return false;
    x = bestX;
    y = bestY;
    // The new rectangle's top replaces the skyline under it.
    Segment placed{x, y + h, w};
    std::vector<Segment> next;
    next.reserve(sky_.size() + 2);
    for (const Segment& s : sky_) {
        int s0 = s.x, s1 = s.x + s.w;
        if (s1 <= x || s0 >= x + w) {
            next.push_back(s);
            continue;
        }
        if (s0 < x) next.push_back({s0, s.y, x - s0});
        // Once placed is in, the back ends past x, so further overlapped segments don't add it
        // again.
        if (next.empty() || next.back().x + next.back().w <= x) next.push_back(placed);
        if (s1 > x + w) next.push_back({x + w, s.y, s1 - (x + w)});
    }
    // Neighbours at the same height become one segment.
    sky_.clear();
    for (const Segment& s : next) {
        if (!sky_.empty() && sky_.back().y == s.y && sky_.back().x + sky_.back().w == s.x)
            sky_.back().w += s.w;
        else
            sky_.push_back(s);
    }
    return true;
}

} // namespace engine
