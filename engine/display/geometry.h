/*
 * Accumulates axis-aligned boxes and composes affine maps, all as plain values. A box starts empty
 * and grows point by point through add(), which Transform::map uses to build a new box from
 * transformed corners. Transforms chain with operator*, where the right-hand one acts first, and
 * inverse() takes a mapped point back.
 */
#pragma once
// Points, rectangles and 2D affine transforms in content units.
#include <cmath>
#include <string>
#include <string_view>

namespace engine {

struct Point {
    double x = 0, y = 0;
};

struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty = true;
    double width() const { return empty ? 0 : xMax - xMin; }
    double height() const { return empty ? 0 : yMax - yMin; }
    void add(double x, double y) {
        // The first point replaces the zero defaults; merging with them would pull (0, 0) into the
        // box.
        if (empty) {
            xMin = xMax = x;
            yMin = yMax = y;
            empty = false;
        } else {
            xMin = std::fmin(xMin, x);
            yMin = std::fmin(yMin, y);
            xMax = std::fmax(xMax, x);
            yMax = std::fmax(yMax, y);
        }
    }
    bool contains(double x, double y) const {
        return !empty && x >= xMin && x <= xMax && y >= yMin && y <= yMax;
    }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    // translate(10, 0) * scale(2, 2) takes (3, 0) to (16, 0); with the factors swapped it goes to
    // (26, 0).
    Transform operator*(const Transform& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Transform inverse() const {
        double det = a * d - b * c;
        // A flattened transform cannot be undone; the all-zero result sends every point to (0, 0)
        // instead of dividing by zero.
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Transform translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // 90 degrees takes (1, 0) to (0, 1), which is clockwise where y grows downwards.
    static Transform rotateDegrees(double deg) {
        double r = deg * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
    // Bounds of a local rectangle after this transform.
    Bounds map(const Bounds& local) const {
        Bounds out;
        if (local.empty) return out;
        // Rotation can make any corner the extreme one, so all four count: a 10 by 10 box at the
        // origin turned by 45 degrees spans about -7.07 to 7.07 in x and 0 to 14.14 in y.
        for (Point p : {apply(local.xMin, local.yMin), apply(local.xMax, local.yMin),
                        apply(local.xMin, local.yMax), apply(local.xMax, local.yMax)})
            out.add(p.x, p.y);
        return out;
    }
};

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    // "rrggbb" or "#rrggbb" (as layouts and colour lists write them); anything else gives white.
    static Color fromHex(const std::string_view hex, double alpha = 1);
};

} // namespace engine
