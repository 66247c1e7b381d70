#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "sprites.h"

namespace sprites {

// Ink bounds of everything drawn on a canvas (alpha above zero).
tzdraw::Rect inkBounds(tzdraw::Canvas& c) {
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    int x0 = c.width(), y0 = c.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < c.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < c.width(); ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

std::optional<std::vector<Packed>> packGrid(const Character& c, int n) {
    const int margin = 2, gap = 2;
    std::optional<std::vector<Packed>> best;
    long bestArea = -1;
    for (int cols = 1; cols <= n; ++cols) {
        int rows = (n + cols - 1) / cols;
        if ((rows - 1) * cols >= n) continue; // the last row must hold a frame, so the extent is reached
        int spanW = c.sheetW - 2 * margin - (cols - 1) * gap;
        int spanH = c.sheetH - 2 * margin - (rows - 1) * gap;
        const auto& first = c.firstFrame;
        int tw = first ? first->w : std::min(spanW / cols, c.cellW);
        int th = first ? first->h : std::min(spanH / rows, c.cellH);
        if (tw <= 0 || th <= 0) continue;
        // The last column and row take what is left, so the frames end exactly 2 units from the edge.
        int lastW = c.exactExtent ? spanW - (cols - 1) * tw : tw;
        int lastH = c.exactExtent ? spanH - (rows - 1) * th : th;
        // Every frame is cut from the same place of its cell, so the drawings line up.
        int sx = first ? first->sx : (c.cellW - std::max(tw, lastW)) / 2;
        int sy = first ? first->sy : (c.cellH - std::max(th, lastH)) / 2;
        if (lastW <= 0 || lastH <= 0 || sx + std::max(tw, lastW) > c.cellW ||
            sy + std::max(th, lastH) > c.cellH)
            continue;
        long area = static_cast<long>(tw) * th;
        if (area <= bestArea) continue;
        std::vector<Packed> out;
        for (int i = 0; i < n; ++i) {
            int col = i % cols, row = i / cols;
            Packed p;
            p.w = col == cols - 1 ? lastW : tw;
            p.h = row == rows - 1 ? lastH : th;
            p.x = margin + col * (tw + gap);
            p.y = margin + row * (th + gap);
            p.sx = sx;
            p.sy = sy;
            out.push_back(p);
        }
        best = std::move(out);
        bestArea = area;
    }
    return best;
}

} // namespace sprites
