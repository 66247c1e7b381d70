// From the game's fixture records to convex pieces the physics library can build. Everything is
// checked here, before the library sees it, because the library stops the program on a polygon of
// more than 8 vertices, a degenerate one, or a box or circle of no size.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/internal.h"
#include "engine/physics/shapes.h"

namespace engine::physics {
namespace {

// Boxes and circles smaller than this (px) cannot be built.
constexpr double kMinHalfSize = 0.25;

bool finite(double v) {
    return std::isfinite(v);
}
// Finite and within the bounds of a shape (which also keeps it inside the library's float).
bool inBounds(double v) {
    return finite(v) && std::fabs(v) <= kMaxShapeCoordinate;
}

b2PolygonShape polygonPiece(const PointList& piece) {
    b2Vec2 verts[kMaxPolygonVertices];
    int n = 0;
    for (const Point& p : piece)
        verts[n++] = toMetres(p.x, p.y);
    b2PolygonShape shape;
    shape.Set(verts, n);
    return shape;
}

void addPolygon(PreparedElement& out, const std::vector<double>& flat) {
    for (const PointList& piece : convexPieces(pointsFromFlat(flat)))
        out.pieces.emplace_back(polygonPiece(piece));
}

// A mirrored box (one negative half size) keeps its size, and its tilt turns the other way.
bool addBox(PreparedElement& out, BoxShape box) {
    bool mirrored = (box.halfWidth < 0) != (box.halfHeight < 0);
    double hw = std::fabs(box.halfWidth), hh = std::fabs(box.halfHeight);
    double angle = std::fmod(mirrored ? -box.angle : box.angle, 360.0); // NaN for an infinite one
    if (!inBounds(hw) || !inBounds(hh) || !inBounds(box.x) || !inBounds(box.y) || !finite(angle))
        return false;
    if (hw < kMinHalfSize || hh < kMinHalfSize) return false;
    b2PolygonShape shape;
    shape.SetAsBox(static_cast<float>(hw / kPixelsPerMetre), static_cast<float>(hh / kPixelsPerMetre),
                   toMetres(box.x, box.y), static_cast<float>(angle * kRadPerDeg));
    out.pieces.emplace_back(shape);
    return true;
}

bool addCircle(PreparedElement& out, double radius, Point offset) {
    radius = std::fabs(radius);
    if (!inBounds(radius) || radius < kMinHalfSize || !inBounds(offset.x) || !inBounds(offset.y))
        return false;
    b2CircleShape shape;
    shape.m_radius = static_cast<float>(radius / kPixelsPerMetre);
    shape.m_p = toMetres(offset.x, offset.y);
    out.pieces.emplace_back(shape);
    return true;
}

// The object's own box, scaled as it is drawn, about the object's origin (its anchor point).
BoxShape defaultBox(const DisplayObject& object) {
    Bounds b = object.localBounds();
    if (b.empty) return {};
    double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
    return {std::fabs(b.width() * object.xScale) / 2, std::fabs(b.height() * object.yScale) / 2,
            cx * object.xScale, cy * object.yScale, 0};
}

// Far past any real material; keeps what outline files give within what the library's floats hold.
constexpr double kMaxMaterial = 1e6;

double clampUnit(double v, double fallback) {
    return finite(v) ? std::clamp(v, 0.0, kMaxMaterial) : fallback;
}

} // namespace

std::vector<PreparedElement> prepareFixtures(const std::vector<Fixture>& fixtures,
                                             const DisplayObject& object) {
    std::vector<PreparedElement> out;
    out.reserve(fixtures.size());
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const Fixture& f = fixtures[i];
        PreparedElement e;
        e.material.density = clampUnit(f.density, 1);
        e.material.friction = clampUnit(f.friction, 0.3);
        e.material.bounce = clampUnit(f.bounce, 0);
        e.material.isSensor = f.isSensor;
        e.material.filter = f.filter;
        if (!f.shape.empty())
            addPolygon(e, f.shape);
        else if (f.box)
            addBox(e, *f.box);
        else if (f.radius)
            addCircle(e, *f.radius, f.offset);
        else if (!f.outline.empty())
            addPolygon(e, f.outline);
        else
            addBox(e, defaultBox(object));
        if (e.pieces.empty())
            log("physics: element " + std::to_string(i + 1) + " of a body for \"" + object.name +
                "\" has no usable shape and is left out");
        out.push_back(std::move(e)); // kept (empty) so that element numbers stay those of the list
    }
    return out;
}

} // namespace engine::physics
