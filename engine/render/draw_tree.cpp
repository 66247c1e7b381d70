// The renderer's walk of the display tree: each object becomes triangles of the frame list, in child
// order, grouped into as few draws as texture, blend and clip allow.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/particles/emitter.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_layer.h"
#include "engine/render/tessellate.h"

namespace engine {
namespace {

uint32_t byte(double v) {
    // std::lround without the call into the maths library (every object packs a few colours a
    // frame): halves round up, and a channel that is not a number is 0 as lround leaves it.
    const double x = std::clamp(v, 0.0, 1.0) * 255;
    if (!(x > 0)) return 0;
    const auto whole = static_cast<uint32_t>(x);
    return whole + (x - whole >= 0.5 ? 1 : 0);
}

// A colour for the vertices: multiplied by its alpha unless the draw blends straight colours.
uint32_t pack(Color c, double alpha, bool straight) {
    double a = std::clamp(c.a * alpha, 0.0, 1.0);
    double k = straight ? 1 : a;
    return byte(c.r * k) | byte(c.g * k) << 8 | byte(c.b * k) << 16 | byte(a) << 24;
}

double luma(const Color& c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// A shape's fill under the object's filter (pictures get baked textures instead).
Color filtered(const DisplayObject& o, Color c) {
    if (o.filter == FillFilter::Grayscale) {
        double l = luma(c);
        return {l, l, l, c.a};
    }
    if (o.filter == FillFilter::Duotone) {
        double l = luma(c);
        const Color &d = o.duotoneDark, &w = o.duotoneLight;
        return {d.r + (w.r - d.r) * l, d.g + (w.g - d.g) * l, d.b + (w.b - d.b) * l, c.a};
    }
    return c;
}

// Normal and Add lay premultiplied colours down; Multiply and Screen keep the straight-colour
// factors they were drawn with from the start.
using F = BlendFactor;

Look lookFor(BlendMode m) {
    switch (m) {
    case BlendMode::Add:
        return {{F::One, F::One, F::Zero, F::One}};
    case BlendMode::Multiply:
        return {{F::DstColor, F::OneMinusSrcAlpha, F::Zero, F::One}, Shading::StraightOut};
    case BlendMode::Screen:
        // 1 - (1 - src)(1 - dst) = src * (1 - dst) + dst
        return {{F::OneMinusDstColor, F::One, F::Zero, F::One}, Shading::StraightOut};
    case BlendMode::Normal:
        break;
    }
    return {};
}

F glFactor(int gl) {
    switch (gl) {
    case 0:
        return F::Zero;
    case 1:
        return F::One;
    case 0x0300:
        return F::SrcColor;
    case 0x0301:
        return F::OneMinusSrcColor;
    case 0x0302:
        return F::SrcAlpha;
    case 0x0303:
        return F::OneMinusSrcAlpha;
    case 0x0304:
        return F::DstAlpha;
    case 0x0305:
        return F::OneMinusDstAlpha;
    case 0x0306:
        return F::DstColor;
    case 0x0307:
        return F::OneMinusDstColor;
    default:
        return F::OneMinusSrcAlpha;
    }
}

// An emitter's own GL blend factors, written for straight colours.
Look particleLook(const EmitterParams& p) {
    if (p.blendFuncSource == 770 && p.blendFuncDestination == 771) return lookFor(BlendMode::Normal);
    if (p.blendFuncSource == 770 && p.blendFuncDestination == 1) return lookFor(BlendMode::Add);
    return {{glFactor(p.blendFuncSource), glFactor(p.blendFuncDestination), F::One, F::OneMinusSrcAlpha},
            Shading::StraightOut};
}

// How far (in pixels) a picture may reach from its centre and still be drawn as one point. The point
// is the upright square around the picture, and the GL driver shades every pixel of it: a turned
// picture's square is two to five times the picture, which costs more than the second triangle the
// point saves. Only the tiniest pictures are points whatever their turn; small ones only while their
// square is not much larger than they are.
constexpr double kPointReachAnyTurn = 4, kPointReach = 12;
constexpr double kPointSquareShare = 1.5;

// Pixels on screen from which a picture is drawn by its outline rather than its rectangle: the
// outline's extra corners cost the GL driver more than the few pixels it saves on a small picture.
constexpr double kOutlineArea = 32 * 32;

// Runs of small pictures laid on the CPU: a picture reaching at most this far (pixels) from its
// centre may join a run; a run is laid when it holds at least kLayerLeast pictures and its bounding
// rectangle is no larger than kLayerPixels for each (laying, uploading and drawing a layer costs the
// driver per pixel of it what one small picture costs it whole, near enough).
constexpr double kLayerReach = 12;
// Where the CPU lays eight pixels at once (sprite_layer.h), it lays a picture's pixels faster than a
// CPU driver draws them, whatever their size: pictures up to this reach join runs then.
constexpr double kLayerReachWide = 96;
constexpr size_t kLayerLeast = 64;
constexpr double kLayerPixels = 1024;
// The layer is shown tile by tile, only where something was laid.
constexpr int kLayerTile = 32;

// What the destination keeps where a mask is drawn over it: dst *= mask alpha, colour and alpha alike.
const BlendState kMaskBlend{F::Zero, F::SrcAlpha, F::Zero, F::SrcAlpha};
// An offscreen target holds colours already multiplied by their alpha.
const BlendState kPremultiplied{};

// The picture an image draws, kept on the object until its path, filter or cache changes.
struct PictureRef {
    const TextureInfo* info = nullptr;
    const std::string* path = nullptr;
    FillFilter filter = FillFilter::None;
    Color dark, light;
    std::weak_ptr<GpuLife> life;
    unsigned generation = 0;
};

// Texture of a text's pixels, remade when the text lays itself out again.
struct TextTexture {
    TextureInfo info;
    unsigned version = ~0u;
    std::shared_ptr<GpuLife> life;
    TextureCache* cache = nullptr;
    ~TextTexture() {
        if (life && life->alive && cache) cache->release(info);
    }
};

// A polygon's triangles: its vertices never change, so they are cut once.
struct PolygonTriangles {
    std::vector<int> indices;
};

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
    return r;
}

SDL_Rect pixelRect(const Bounds& b) {
    int x0 = static_cast<int>(std::floor(b.xMin)), y0 = static_cast<int>(std::floor(b.yMin));
    int x1 = static_cast<int>(std::ceil(b.xMax)), y1 = static_cast<int>(std::ceil(b.yMax));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// parent * the object's own transform, for objects whose origin is their position (all but groups).
Transform leafTransform(const Transform& p, const DisplayObject& o) {
    double cs = 1, sn = 0;
    if (o.rotation != 0) {
        double r = o.rotation * M_PI / 180.0;
        cs = std::cos(r), sn = std::sin(r);
    }
    double a = cs * o.xScale, b = sn * o.xScale, c = -sn * o.yScale, d = cs * o.yScale;
    return {p.a * a + p.c * b,
            p.b * a + p.d * b,
            p.a * c + p.c * d,
            p.b * c + p.d * d,
            p.a * o.x + p.c * o.y + p.tx,
            p.b * o.x + p.d * o.y + p.ty};
}

} // namespace

// ---- batching ----

namespace {

// A run is taken out before it is drawn: what draws it goes through list() again, which would end
// the run once more.
template <class T> void takeOut(std::vector<T>& run, std::vector<T>& replay) {
    replay.swap(run);
    run.clear();
}

} // namespace

DrawState Renderer::stateFor(TextureId tex, const BlendState& blend, Shading shading, bool points) const {
    DrawState s{.texture = tex, .blend = blend, .shading = shading, .points = points};
    if (clip_.on) s.scissor = {true, clip_.r.x, clip_.r.y, clip_.r.w, clip_.r.h};
    return s;
}

void Renderer::use(TextureId tex, const BlendState& blend, Shading shading, bool nearest) {
    DrawState s = stateFor(tex, blend, shading, false);
    s.nearest = nearest;
    list().setState(s);
}

bool Renderer::usePoint(const Transform& t, double w, double h, TextureId tex, const Look& look) {
    // A picture whose box reaches few pixels from its centre: a point covers it cheaply.
    double reach = std::max(std::abs(t.a * w) + std::abs(t.c * h), std::abs(t.b * w) + std::abs(t.d * h)) / 2;
    double square = std::ceil(2 * reach) + 2; // as the point program sizes it
    bool small = reach <= kPointReachAnyTurn ||
                 (reach <= kPointReach &&
                  square * square <= kPointSquareShare * std::abs(t.a * t.d - t.b * t.c) * w * h);
    small = small && look.shading == Shading::Straight;
    FrameList& l = list();
    // Small pictures among triangles of the same look stay triangles: a batch is worth more.
    bool point = small && !(l.drawOpen() && l.state() == stateFor(tex, look.blend, look.shading, false));
    l.setState(stateFor(tex, look.blend, look.shading, point));
    return point;
}

void Renderer::point(const Transform& t, double x0, double y0, double x1, double y1, float u0, float v0,
                     float u1, float v1, uint32_t c) {
    double hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    Point centre = t.apply(x0 + hw, y0 + hh);
    double ax = t.a * hw, ay = t.b * hw, bx = t.c * hh, by = t.d * hh;
    double rx = std::abs(ax) + std::abs(bx), ry = std::abs(ay) + std::abs(by);
    double ex0 = 0, ey0 = 0, ex1 = outW_, ey1 = outH_;
    if (clip_.on) ex0 = clip_.r.x, ey0 = clip_.r.y, ex1 = clip_.r.x + clip_.r.w, ey1 = clip_.r.y + clip_.r.h;
    if (centre.x + rx <= ex0 || centre.x - rx >= ex1 || centre.y + ry <= ey0 || centre.y - ry >= ey1) return;
    list().addPoint({static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(ax),
                     static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by), u0, v0, u1, v1,
                     c});
}

bool Renderer::gather(const Transform& t, double x0, double y0, double x1, double y1, TextureId tex, float u0,
                      float v0, float u1, float v1, uint32_t c, const Look& look) {
    if (!layersNow_ || clip_.on || maskDepth_ > 0 || currentTarget_ != 0 || !tex ||
        look.shading != Shading::Straight || !(look.blend == BlendState{}))
        return false;
    double hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    double ax = t.a * hw, ay = t.b * hw, bx = t.c * hh, by = t.d * hh;
    double rx = std::abs(ax) + std::abs(bx), ry = std::abs(ay) + std::abs(by);
    if (std::max(rx, ry) > (laysWide() ? kLayerReachWide : kLayerReach)) return false;
    Point centre = t.apply(x0 + hw, y0 + hh);
    // Off the target: nothing to draw, as a point would have found.
    if (centre.x + rx <= 0 || centre.x - rx >= outW_ || centre.y + ry <= 0 || centre.y - ry >= outH_)
        return true;
    if (!runShapes_.empty() || (!runSprites_.empty() && runTex_ != tex)) endRun();
    if (runSprites_.empty()) {
        runTex_ = tex;
        startRun();
    }
    widenRun(centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry);
    runSprites_.push_back({static_cast<float>(centre.x), static_cast<float>(centre.y), static_cast<float>(ax),
                           static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by), u0, v0, u1,
                           v1, c});
    runPlaces_.push_back({t, x0, y0, x1, y1});
    return true;
}

const Renderer::Target* Renderer::layerFor(size_t n, SDL_Rect& r) {
    const int x0 = std::max(0, static_cast<int>(std::floor(runX0_)));
    const int y0 = std::max(0, static_cast<int>(std::floor(runY0_)));
    const int x1 = std::min(outW_, static_cast<int>(std::ceil(runX1_)));
    const int y1 = std::min(outH_, static_cast<int>(std::ceil(runY1_)));
    r = {x0, y0, x1 - x0, y1 - y0};
    double area = double(std::max(0, r.w)) * std::max(0, r.h);
    if (n < kLayerLeast || area <= 0 || area > kLayerPixels * n) return nullptr;
    if (layersUsed_ == layers_.size()) layers_.push_back({});
    Target& layer = layers_[layersUsed_++];
    if (layer.id && (layer.w != outW_ || layer.h != outH_)) {
        destroyTexture(layer.id);
        layer = {};
    }
    if (!layer.id) layer = {createTexture(outW_, outH_), outW_, outH_};
    return &layer;
}

void Renderer::startRun() {
    runX0_ = runY0_ = 1e30;
    runX1_ = runY1_ = -1e30;
    tilesX_ = (outW_ + kLayerTile - 1) / kLayerTile;
    runTiles_.assign(static_cast<size_t>(tilesX_) * ((outH_ + kLayerTile - 1) / kLayerTile), 0);
}

void Renderer::widenRun(double x0, double y0, double x1, double y1) {
    runX0_ = std::min(runX0_, x0), runX1_ = std::max(runX1_, x1);
    runY0_ = std::min(runY0_, y0), runY1_ = std::max(runY1_, y1);
    const int rows = static_cast<int>(runTiles_.size()) / std::max(1, tilesX_);
    const auto column = [&](double x) {
        return std::clamp(static_cast<int>(x) / kLayerTile, 0, tilesX_ - 1);
    };
    const auto row = [&](double y) { return std::clamp(static_cast<int>(y) / kLayerTile, 0, rows - 1); };
    const int left = column(x0), right = column(x1);
    for (int r = row(y0), last = row(y1); r <= last; ++r)
        std::fill_n(runTiles_.begin() + static_cast<ptrdiff_t>(r) * tilesX_ + left, right - left + 1, 1);
}

void Renderer::showLayer(const Target& layer, const SDL_Rect& r) {
    const int x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    use(layer.id, kPremultiplied, Shading::Premultiplied, true);
    // Only the tiles something was laid in: the rest of the layer is transparent, and laying it over
    // the target would cost the driver its pixels for nothing. Each row of tiles is drawn as the
    // runs of tiles in it.
    const float ku = 1.0f / static_cast<float>(layer.w), kv = 1.0f / static_cast<float>(layer.h);
    const int rows = static_cast<int>(runTiles_.size()) / std::max(1, tilesX_);
    for (int ty = 0; ty < rows; ++ty) {
        const int py0 = std::max(y0, ty * kLayerTile), py1 = std::min(y1, (ty + 1) * kLayerTile);
        if (py0 >= py1) continue;
        for (int tx = 0; tx < tilesX_;) {
            if (!runTiles_[static_cast<size_t>(ty) * tilesX_ + tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tilesX_ && runTiles_[static_cast<size_t>(ty) * tilesX_ + end])
                ++end;
            const int px0 = std::max(x0, tx * kLayerTile), px1 = std::min(x1, end * kLayerTile);
            if (px0 < px1)
                quad(Transform{}, px0, py0, px1, py1, static_cast<float>(px0 - x0) * ku,
                     static_cast<float>(py0 - y0) * kv, static_cast<float>(px1 - x0) * ku,
                     static_cast<float>(py1 - y0) * kv, 0xffffffffu);
            tx = end;
        }
    }
}

void Renderer::endRun() {
    if (!runShapes_.empty()) {
        endShapeRun();
        return;
    }
    takeOut(runSprites_, replaySprites_);
    takeOut(runPlaces_, replayPlaces_);
    const size_t n = replaySprites_.size();
    SDL_Rect r;
    if (const Target* layer = layerFor(n, r)) {
        list().layer(layer->id, runTex_, r.x, r.y, r.w, r.h, replaySprites_.data(), n);
        showLayer(*layer, r);
    } else {
        const Look look{};
        for (size_t i = 0; i < n; ++i) {
            const PointSprite& s = replaySprites_[i];
            const Placed& p = replayPlaces_[i];
            if (usePoint(p.t, p.x1 - p.x0, p.y1 - p.y0, runTex_, look))
                point(p.t, p.x0, p.y0, p.x1, p.y1, s.u0, s.v0, s.u1, s.v1, s.rgba);
            else
                quad(p.t, p.x0, p.y0, p.x1, p.y1, s.u0, s.v0, s.u1, s.v1, s.rgba);
        }
    }
    replaySprites_.clear();
    replayPlaces_.clear();
}

bool Renderer::gatherShape(const std::vector<Point>& outline, const Transform& t, uint32_t c) {
    if (!layersNow_ || clip_.on || maskDepth_ > 0 || currentTarget_ != 0 || outline.size() < 3) return false;
    // The corners go to the target as fillOutline() would send them to the driver.
    shapeCorners_.clear();
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (Point q : outline) {
        Point p = t.apply(q.x, q.y);
        LayerCorner k{static_cast<float>(p.x), static_cast<float>(p.y)};
        x0 = std::min(x0, double(k.x)), x1 = std::max(x1, double(k.x));
        y0 = std::min(y0, double(k.y)), y1 = std::max(y1, double(k.y));
        shapeCorners_.push_back(k);
    }
    if (std::max(x1 - x0, y1 - y0) > 2 * kLayerReach) return false;
    // Nothing shows: nothing to draw, as fillOutline() finds.
    if ((c >> 24) == 0 || x1 <= 0 || x0 >= outW_ || y1 <= 0 || y0 >= outH_) return true;
    if (!runSprites_.empty()) endRun();
    if (runShapes_.empty()) startRun();
    widenRun(x0, y0, x1, y1);
    runShapes_.push_back(
        {static_cast<uint32_t>(runCorners_.size()), static_cast<uint32_t>(shapeCorners_.size()), c});
    runCorners_.insert(runCorners_.end(), shapeCorners_.begin(), shapeCorners_.end());
    return true;
}

void Renderer::endShapeRun() {
    takeOut(runShapes_, replayShapes_);
    takeOut(runCorners_, replayCorners_);
    SDL_Rect r;
    if (const Target* layer = layerFor(replayShapes_.size(), r)) {
        list().layerShapes(layer->id, r.x, r.y, r.w, r.h, replayShapes_.data(), replayShapes_.size(),
                           replayCorners_.data(), replayCorners_.size());
        showLayer(*layer, r);
    } else {
        // Drawn as they would have been: their corners are on the target already.
        for (const LayerShape& s : replayShapes_) {
            useShapes(BlendMode::Normal);
            replayOutline_.clear();
            for (uint32_t i = 0; i < s.count; ++i)
                replayOutline_.push_back({replayCorners_[s.first + i].x, replayCorners_[s.first + i].y});
            fillOutline(replayOutline_, true, Transform{}, s.rgba);
        }
    }
    replayShapes_.clear();
    replayCorners_.clear();
}

void Renderer::useShapes(BlendMode mode) {
    Look look = lookFor(mode);
    const DrawState& now = list().state();
    TextureId tex = now.texture;
    // Shapes sample the white texels of whatever texture the batch has, so they stay in it.
    if (!tex || !textures_->whiteTexel(tex, whiteU_, whiteV_)) {
        tex = textures_->whiteTexture();
        textures_->whiteTexel(tex, whiteU_, whiteV_);
    }
    use(tex, look.blend, look.shading, now.texture == tex && now.nearest);
}

bool Renderer::offTarget(const Point (&p)[4]) const {
    double x0 = 0, y0 = 0, x1 = outW_, y1 = outH_;
    if (clip_.on) x0 = clip_.r.x, y0 = clip_.r.y, x1 = clip_.r.x + clip_.r.w, y1 = clip_.r.y + clip_.r.h;
    auto all = [&](auto pred) { return pred(p[0]) && pred(p[1]) && pred(p[2]) && pred(p[3]); };
    return all([&](Point q) { return q.x <= x0; }) || all([&](Point q) { return q.x >= x1; }) ||
           all([&](Point q) { return q.y <= y0; }) || all([&](Point q) { return q.y >= y1; });
}

void Renderer::vertex(Vertex* v, const Transform& t, double x, double y, float u, float w, uint32_t c) {
    Point p = t.apply(x, y);
    *v = {static_cast<float>(p.x), static_cast<float>(p.y), u, w, c};
}

void Renderer::quad(const Transform& t, double x0, double y0, double x1, double y1, float u0, float v0,
                    float u1, float v1, uint32_t c) {
    const Point p[4] = {t.apply(x0, y0), t.apply(x1, y0), t.apply(x1, y1), t.apply(x0, y1)};
    if (offTarget(p)) return;
    Vertex* v = nullptr;
    uint32_t base = list().addVertices(4, v);
    v[0] = {static_cast<float>(p[0].x), static_cast<float>(p[0].y), u0, v0, c};
    v[1] = {static_cast<float>(p[1].x), static_cast<float>(p[1].y), u1, v0, c};
    v[2] = {static_cast<float>(p[2].x), static_cast<float>(p[2].y), u1, v1, c};
    v[3] = {static_cast<float>(p[3].x), static_cast<float>(p[3].y), u0, v1, c};
    list().addQuadIndices(base);
}

void Renderer::setClip(const Clip& c) {
    // list() first: a run gathered under the old clip ends under it.
    DrawState s = list().state();
    clip_ = c;
    s.scissor = c.on ? Scissor{true, c.r.x, c.r.y, c.r.w, c.r.h} : Scissor{};
    list().setState(s);
}

void Renderer::fillBox(const Bounds& b, const Transform& t, uint32_t c) {
    if ((c >> 24) == 0 || b.empty) return;
    quad(t, b.xMin, b.yMin, b.xMax, b.yMax, whiteU_, whiteV_, whiteU_, whiteV_, c);
}

void Renderer::fillOutline(const std::vector<Point>& pts, bool convex, const Transform& t, uint32_t c) {
    if ((c >> 24) == 0 || pts.size() < 3) return;
    Vertex* v = nullptr;
    uint32_t base = list().addVertices(pts.size(), v);
    for (Point p : pts)
        vertex(v++, t, p.x, p.y, whiteU_, whiteV_, c);
    if (convex) {
        for (uint32_t i = 1; i + 1 < pts.size(); ++i)
            list().addIndices({base, base + i, base + i + 1});
        return;
    }
    tris_.clear();
    tess::triangulate(pts, tris_);
    for (int i : tris_)
        list().addIndex(base + static_cast<uint32_t>(i));
}

void Renderer::strokeOutline(const std::vector<Point>& pts, bool closed, double width, const Transform& t,
                             uint32_t c) {
    if ((c >> 24) == 0 || width <= 0) return;
    strip_.clear();
    tess::strokePolyline(pts, width, closed, strip_);
    if (strip_.empty()) return;
    Vertex* v = nullptr;
    uint32_t base = list().addVertices(strip_.size(), v);
    for (size_t i = 0; i < strip_.size(); ++i) {
        vertex(v++, t, strip_[i].x, strip_[i].y, whiteU_, whiteV_, c);
        list().addIndex(base + static_cast<uint32_t>(i));
    }
}

// ---- the tree ----

void Renderer::drawObject(const DisplayObject& o, const Transform& parent, double parentAlpha) {
    if (!o.isLive() || !o.isVisible) return;
    double alpha = parentAlpha * o.alpha;
    if (alpha <= 0) return;
    bool group = o.kind() == Kind::Group || o.kind() == Kind::Container;
    Transform t = group ? parent * o.localTransform() : leafTransform(parent, o);
    if (o.mask && maskDepth_ < 4)
        drawMasked(o, t, alpha);
    else
        drawContent(o, t, alpha);
}

void Renderer::drawChildren(const Group& g, const Transform& t, double alpha) {
    // A group anchored by its content has that offset in its own transform already. Children lie
    // apart in memory: each is fetched a few turns ahead, the fields the walk reads with it.
    constexpr size_t kAhead = 3, kLines = 10;
    const auto& children = g.children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (i + kAhead < children.size()) {
            const char* next = reinterpret_cast<const char*>(children[i + kAhead].get());
            for (size_t line = 0; line < kLines; ++line)
                __builtin_prefetch(next + 64 * line);
        }
        drawObject(*children[i], t, alpha);
    }
}

void Renderer::drawContent(const DisplayObject& o, const Transform& t, double alpha) {
    auto shapeColour = [&](Color c) {
        return pack(filtered(o, c), alpha, list().state().shading == Shading::StraightOut);
    };
    switch (o.kind()) {
    case Kind::Group:
        drawChildren(static_cast<const Group&>(o), t, alpha);
        return;
    case Kind::Container: {
        const auto& c = static_cast<const Container&>(o);
        Clip saved = clip_, next;
        SDL_Rect r = pixelRect(t.map(c.clipBounds()));
        next.on = true;
        next.r = saved.on ? intersect(saved.r, r) : r;
        if (next.r.w <= 0 || next.r.h <= 0) return;
        setClip(next);
        drawChildren(c, t, alpha);
        setClip(saved);
        return;
    }
    case Kind::Rect: {
        useShapes(o.blendMode);
        Bounds b = o.localBounds();
        fillBox(b, t, shapeColour(o.fill));
        if (o.strokeWidth > 0) {
            scratch_.assign({{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}});
            strokeOutline(scratch_, true, o.strokeWidth, t, shapeColour(o.stroke));
        }
        return;
    }
    case Kind::RoundedRect:
    case Kind::Circle: {
        Bounds b = o.localBounds();
        scratch_.clear();
        double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
        if (o.kind() == Kind::Circle) {
            double r = static_cast<const Circle&>(o).radius();
            tess::circleOutline((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, r,
                                tess::segmentsFor(r * std::max(sx, sy)), scratch_);
        } else {
            double r = static_cast<const RoundedRect&>(o).cornerRadius;
            tess::roundedRectOutline(b.xMin, b.yMin, b.xMax, b.yMax, r,
                                     std::max(2, tess::segmentsFor(r * std::max(sx, sy)) / 4), scratch_);
        }
        // A small filled shape laid over what is there may join a run laid on the CPU.
        if (o.strokeWidth <= 0 && o.blendMode == BlendMode::Normal &&
            gatherShape(scratch_, t, pack(filtered(o, o.fill), alpha, false)))
            return;
        useShapes(o.blendMode);
        fillOutline(scratch_, true, t, shapeColour(o.fill));
        if (o.strokeWidth > 0) strokeOutline(scratch_, true, o.strokeWidth, t, shapeColour(o.stroke));
        return;
    }
    case Kind::Polygon: {
        useShapes(o.blendMode);
        const auto& p = static_cast<const Polygon&>(o);
        Bounds b = p.localBounds();
        double ox = (b.xMin + b.xMax) / 2, oy = (b.yMin + b.yMax) / 2;
        scratch_.clear();
        for (Point v : p.vertices())
            scratch_.push_back({v.x + ox, v.y + oy});
        uint32_t fc = shapeColour(o.fill);
        if ((fc >> 24) && scratch_.size() >= 3) {
            auto* cache = static_cast<PolygonTriangles*>(o.renderCache.get());
            if (!cache) {
                auto made = std::make_shared<PolygonTriangles>();
                tess::triangulate(scratch_, made->indices);
                cache = made.get();
                const_cast<DisplayObject&>(o).renderCache = std::move(made);
            }
            Vertex* v = nullptr;
            uint32_t base = list().addVertices(scratch_.size(), v);
            for (Point q : scratch_)
                vertex(v++, t, q.x, q.y, whiteU_, whiteV_, fc);
            for (int i : cache->indices)
                list().addIndex(base + static_cast<uint32_t>(i));
        }
        if (o.strokeWidth > 0) strokeOutline(scratch_, true, o.strokeWidth, t, shapeColour(o.stroke));
        return;
    }
    case Kind::Line: {
        useShapes(o.blendMode);
        const auto& l = static_cast<const Line&>(o);
        strokeOutline(l.points(), false, o.strokeWidth, t, shapeColour(o.stroke));
        return;
    }
    case Kind::Image: {
        const auto& img = static_cast<const Image&>(o);
        drawImage(o, img.path(), img.sheet().get(), img.frameIndex(), t, alpha);
        return;
    }
    case Kind::Sprite: {
        const auto& s = static_cast<const Sprite&>(o);
        if (s.currentSheet())
            drawImage(o, s.currentSheet()->path, s.currentSheet().get(), s.currentFrame(), t, alpha);
        return;
    }
    case Kind::Text:
        drawText(static_cast<const Text&>(o), t, alpha);
        return;
    case Kind::Custom:
        if (auto* e = dynamic_cast<const ParticleEmitter*>(&o)) drawEmitter(*e, t, alpha);
        return;
    }
}

const TextureInfo& Renderer::pictureFor(const DisplayObject& o, const std::string& path) {
    auto* ref = static_cast<PictureRef*>(o.renderCache.get());
    if (ref && ref->path == &path && ref->filter == o.filter && ref->generation == textures_->generation() &&
        !ref->life.owner_before(life_) && !life_.owner_before(ref->life) &&
        (o.filter != FillFilter::Duotone || (ref->dark == o.duotoneDark && ref->light == o.duotoneLight)))
        return *ref->info;
    if (!ref) {
        auto made = std::make_shared<PictureRef>();
        ref = made.get();
        const_cast<DisplayObject&>(o).renderCache = std::move(made);
    }
    ref->info = &textures_->filtered(path, o.filter, o.duotoneDark, o.duotoneLight);
    ref->path = &path;
    ref->filter = o.filter;
    ref->dark = o.duotoneDark;
    ref->light = o.duotoneLight;
    ref->life = life_;
    ref->generation = textures_->generation();
    return *ref->info;
}

void Renderer::drawImage(const DisplayObject& o, const std::string& path, const ImageSheet* sheet, int frame,
                         const Transform& t, double alpha) {
    Bounds box = o.localBounds();
    if (box.empty) return;
    const TextureInfo& tex = pictureFor(o, path);
    if (tex.missing) {
        // A plain box of the picture's size stands in for it.
        useShapes(o.blendMode);
        fillBox(box, t,
                pack(filtered(o, Color{0.6, 0.6, 0.6, 1}), alpha * o.fill.a,
                     list().state().shading == Shading::StraightOut));
        return;
    }
    if (byte(o.fill.a * alpha) == 0) return;
    Look look = lookFor(o.blendMode);
    uint32_t tint = pack(o.fill, alpha, look.shading == Shading::StraightOut);
    float du = tex.u1 - tex.u0, dv = tex.v1 - tex.v0;
    if (!sheet) {
        if (gather(t, box.xMin, box.yMin, box.xMax, box.yMax, tex.tex, tex.u0, tex.v0, tex.u1, tex.v1, tint,
                   look))
            return;
        if (usePoint(t, box.width(), box.height(), tex.tex, look)) {
            point(t, box.xMin, box.yMin, box.xMax, box.yMax, tex.u0, tex.v0, tex.u1, tex.v1, tint);
            return;
        }
        // An outline trades fill for corners: worth it only where the picture covers many pixels.
        const Outline* outline = tex.outline;
        if (outline && std::abs(t.a * t.d - t.b * t.c) * box.width() * box.height() < kOutlineArea)
            outline = nullptr;
        if (!outline) {
            quad(t, box.xMin, box.yMin, box.xMax, box.yMax, tex.u0, tex.v0, tex.u1, tex.v1, tint);
            return;
        }
        if (outline->invisible) return;
        // Only the part of the picture that shows: its outline, mapped onto the box.
        const Point p[4] = {t.apply(box.xMin, box.yMin), t.apply(box.xMax, box.yMin),
                            t.apply(box.xMax, box.yMax), t.apply(box.xMin, box.yMax)};
        if (offTarget(p)) return;
        double kx = box.width() / tex.w, ky = box.height() / tex.h;
        Vertex* v = nullptr;
        uint32_t base = list().addVertices(outline->corners.size(), v);
        for (Point c : outline->corners)
            vertex(v++, t, box.xMin + c.x * kx, box.yMin + c.y * ky,
                   tex.u0 + static_cast<float>(c.x / tex.w) * du,
                   tex.v0 + static_cast<float>(c.y / tex.h) * dv, tint);
        for (uint16_t i : outline->triangles)
            list().addIndex(base + i);
        return;
    }
    if (frame < 0 || frame >= static_cast<int>(sheet->frames.size())) return;
    const SheetFrame& f = sheet->frames[frame];
    if (f.empty()) return;
    // Frame coordinates refer to the sheet's content size, which may differ from the file's.
    double kx = sheet->sheetContentWidth > 0 ? tex.w / sheet->sheetContentWidth : 1;
    double ky = sheet->sheetContentHeight > 0 ? tex.h / sheet->sheetContentHeight : 1;
    auto u = [&](double px) { return tex.u0 + static_cast<float>(px * kx / tex.w) * du; };
    auto v = [&](double py) { return tex.v0 + static_cast<float>(py * ky / tex.h) * dv; };
    double sx = box.width() / f.fullWidth(), sy = box.height() / f.fullHeight();
    double x0 = box.xMin, y0 = box.yMin;
    if (f.trimmed) {
        x0 += f.sourceX * sx;
        y0 += f.sourceY * sy;
    }
    double x1 = x0 + f.width * sx, y1 = y0 + f.height * sy;
    if (gather(t, x0, y0, x1, y1, tex.tex, u(f.x), v(f.y), u(f.x + f.width), v(f.y + f.height), tint, look))
        return;
    if (usePoint(t, x1 - x0, y1 - y0, tex.tex, look))
        point(t, x0, y0, x1, y1, u(f.x), v(f.y), u(f.x + f.width), v(f.y + f.height), tint);
    else
        quad(t, x0, y0, x1, y1, u(f.x), v(f.y), u(f.x + f.width), v(f.y + f.height), tint);
}

void Renderer::drawText(const Text& txt, const Transform& t, double alpha) {
    SDL_Surface* px = txt.pixels();
    if (!px) return;
    auto* cache = static_cast<TextTexture*>(txt.renderCache.get());
    if (!cache || cache->life != life_) {
        auto made = std::make_shared<TextTexture>();
        made->life = life_;
        made->cache = textures_.get();
        cache = made.get();
        const_cast<Text&>(txt).renderCache = std::move(made);
    }
    if (cache->version != txt.version() || cache->info.missing) {
        textures_->release(cache->info);
        cache->info = {};
        if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(px, SDL_PIXELFORMAT_RGBA32, 0)) {
            cache->info = textures_->makeTexture(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                                                 rgba->pitch);
            SDL_FreeSurface(rgba);
        }
        cache->version = txt.version();
    }
    if (cache->info.missing) return;
    Bounds box = txt.localBounds();
    double w = px->w, h = std::min<double>(px->h, box.height());
    if (h <= 0) return;
    double x0 = box.xMin + txt.pixelsOffsetX(), y0 = box.yMin;
    Look look = lookFor(txt.blendMode);
    use(cache->info.tex, look.blend, look.shading);
    const TextureInfo& ti = cache->info;
    quad(t, x0, y0, x0 + w, y0 + h, ti.u0, ti.v0, ti.u1,
         ti.v0 + static_cast<float>(h / px->h) * (ti.v1 - ti.v0),
         pack(filtered(txt, txt.fill), alpha, look.shading == Shading::StraightOut));
}

void Renderer::drawEmitter(const ParticleEmitter& e, const Transform& t, double alpha) {
    const auto& ps = e.particles();
    if (ps.empty()) return;
    const TextureInfo* tex =
        e.params.textureFileName.empty() ? nullptr : &textures_->get(e.params.textureFileName);
    if (!tex || tex->missing) tex = &textures_->softDot();
    Look look = particleLook(e.params);
    bool straight = look.shading == Shading::StraightOut;
    // Particles born in content units are drawn with the screen transform alone.
    Transform base = e.params.absolutePosition ? Transform::scale(scale_.pixelsX, scale_.pixelsY) : t;
    for (const Particle& p : ps) {
        double half = std::max(0.0, p.size) / 2;
        if (half <= 0) continue;
        uint32_t c = pack({p.r, p.g, p.b, p.a}, alpha, straight);
        Transform pt = base * Transform::translate(p.x, p.y);
        if (p.rotation != 0) pt = pt * Transform::rotateDegrees(p.rotation);
        if (usePoint(pt, 2 * half, 2 * half, tex->tex, look))
            point(pt, -half, -half, half, half, tex->u0, tex->v0, tex->u1, tex->v1, c);
        else
            quad(pt, -half, -half, half, half, tex->u0, tex->v0, tex->u1, tex->v1, c);
    }
}

void Renderer::drawPhysicsDebug(const physics::World& world, const Transform& screen) {
    useShapes(BlendMode::Normal);
    for (const auto& shape : world.debugShapes()) {
        Color c = shape.isSensor                            ? Color{80, 220, 120, 220}
                  : shape.type == physics::BodyType::Static ? Color{170, 170, 190, 220}
                  : shape.isAwake                           ? Color{255, 160, 60, 230}
                                                            : Color{120, 140, 200, 220};
        scratch_.clear();
        if (shape.points.empty()) {
            for (int i = 0; i < 16; ++i) {
                double a = i * M_PI / 8;
                scratch_.push_back({shape.centre.x + shape.radius * std::cos(a),
                                    shape.centre.y + shape.radius * std::sin(a)});
            }
        } else {
            scratch_.assign(shape.points.begin(), shape.points.end());
        }
        strokeOutline(scratch_, true, 2, screen,
                      pack({c.r / 255, c.g / 255, c.b / 255, c.a / 255}, 1, false));
    }
}

void Renderer::drawMasked(const DisplayObject& o, const Transform& t, double alpha) {
    const Mask& m = *o.mask;
    const TextureInfo& mt = textures_->mask(m.path);
    if (mt.missing) {
        drawContent(o, t, alpha);
        return;
    }
    // The mask picture is centred on the object's origin, moved by its offset, in the object's units.
    Transform mtf = t * Transform::translate(m.x, m.y) * Transform::scale(m.xScale, m.yScale);
    Bounds mb{-mt.w / 2.0, -mt.h / 2.0, mt.w / 2.0, mt.h / 2.0, false};
    // Only whole pixels that the mask covers: a partly covered edge column would escape it.
    Bounds mbox = mtf.map(mb);
    int rx0 = static_cast<int>(std::ceil(mbox.xMin)), ry0 = static_cast<int>(std::ceil(mbox.yMin));
    SDL_Rect region{rx0, ry0, std::max(0, static_cast<int>(std::floor(mbox.xMax)) - rx0),
                    std::max(0, static_cast<int>(std::floor(mbox.yMax)) - ry0)};
    region = intersect(region, SDL_Rect{0, 0, outW_, outH_});
    if (clip_.on) region = intersect(region, clip_.r);
    if (region.w <= 0 || region.h <= 0) return;

    if (static_cast<int>(maskTargets_.size()) <= maskDepth_) maskTargets_.resize(maskDepth_ + 1);
    Target& target = maskTargets_[maskDepth_];
    if (!target.id || target.w != outW_ || target.h != outH_) {
        if (target.id) destroyTexture(target.id);
        target = {newName(), outW_, outH_};
        list().createTarget(target.id, outW_, outH_);
    }
    TextureId previous = currentTarget_;
    Clip saved = clip_;
    list().target(target.id, outW_, outH_);
    currentTarget_ = target.id;
    list().clearRect(region.x, region.y, region.w, region.h, 0);
    clip_ = {};
    setClip({true, region});
    ++maskDepth_;
    drawContent(o, t, alpha);
    use(mt.tex, kMaskBlend, Shading::Straight);
    quad(mtf, mb.xMin, mb.yMin, mb.xMax, mb.yMax, mt.u0, mt.v0, mt.u1, mt.v1, 0xffffffffu);
    --maskDepth_;
    list().target(previous, outW_, outH_);
    currentTarget_ = previous;
    setClip(saved);
    // Copy the finished region back over what lies behind it.
    use(target.id, kPremultiplied, Shading::Premultiplied);
    float u0 = static_cast<float>(region.x) / outW_, v0 = static_cast<float>(region.y) / outH_;
    float u1 = static_cast<float>(region.x + region.w) / outW_,
          v1 = static_cast<float>(region.y + region.h) / outH_;
    quad(Transform{}, region.x, region.y, region.x + region.w, region.y + region.h, u0, v0, u1, v1,
         0xffffffffu);
}

} // namespace engine
