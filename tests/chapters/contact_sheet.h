#pragma once
// Contact sheets of a chapter's pages: each frame shrunk to an eighth each way and pasted into a grid,
// so that one small reference per chapter and language holds every page.
#include <cstdint>

#include "support/frame.h"

namespace testing_support {

// An eighth of a frame each way, each pixel the mean of its block: 160 x 90 from 1280 x 720.
constexpr int kShrink = 8;
inline Frame shrink(const Frame& f) {
    Frame q;
    q.w = f.w / kShrink, q.h = f.h / kShrink;
    q.rgba.assign(size_t(q.w * q.h * 4), 0);
    for (int y = 0; y < q.h; ++y)
        for (int x = 0; x < q.w; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < kShrink; ++dy)
                    for (int dx = 0; dx < kShrink; ++dx)
                        sum += f.rgba[size_t(((y * kShrink + dy) * f.w + x * kShrink + dx) * 4 + ch)];
                q.rgba[size_t((y * q.w + x) * 4 + ch)] = uint8_t(sum / (kShrink * kShrink));
            }
    return q;
}

inline void paste(Frame& sheet, const Frame& q, int col, int row) {
    for (int y = 0; y < q.h; ++y)
        for (int x = 0; x < q.w; ++x)
            for (int ch = 0; ch < 4; ++ch)
                sheet.rgba[size_t(((row * q.h + y) * sheet.w + col * q.w + x) * 4 + ch)] =
                    q.rgba[size_t((y * q.w + x) * 4 + ch)];
}

// A white sheet of cols x rows shrunk frames.
inline Frame newSheet(int cols, int rows) {
    Frame sheet;
    sheet.w = cols * 1280 / kShrink, sheet.h = rows * 720 / kShrink;
    sheet.rgba.assign(size_t(sheet.w * sheet.h * 4), 255);
    return sheet;
}

} // namespace testing_support
