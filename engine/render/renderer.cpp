#include "engine/render/renderer.h"

#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/particles/emitter.h"
#include "engine/render/tessellate.h"

namespace engine {
namespace {

Uint8 unit(double v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

SDL_Color toSdl(Color c, double alpha) {
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a * alpha)};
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

SDL_BlendFactor glFactor(int gl) {
    switch (gl) {
    case 0:
        return SDL_BLENDFACTOR_ZERO;
    case 1:
        return SDL_BLENDFACTOR_ONE;
    case 0x0300:
        return SDL_BLENDFACTOR_SRC_COLOR;
    case 0x0301:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case 0x0302:
        return SDL_BLENDFACTOR_SRC_ALPHA;
    case 0x0303:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case 0x0304:
        return SDL_BLENDFACTOR_DST_ALPHA;
    case 0x0305:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    case 0x0306:
        return SDL_BLENDFACTOR_DST_COLOR;
    case 0x0307:
        return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    default:
        return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    }
}

SDL_BlendMode particleBlend(const EmitterParams& p) {
    if (p.blendFuncSource == 770 && p.blendFuncDestination == 771) return SDL_BLENDMODE_BLEND;
    if (p.blendFuncSource == 770 && p.blendFuncDestination == 1) return SDL_BLENDMODE_ADD;
    return SDL_ComposeCustomBlendMode(glFactor(p.blendFuncSource), glFactor(p.blendFuncDestination),
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Texture of a text's pixels, remade when the text lays itself out again.
struct TextTexture {
    SDL_Texture* tex = nullptr;
    unsigned version = ~0u;
    std::shared_ptr<GpuLife> life;
    ~TextTexture() {
        if (tex && life && life->alive) SDL_DestroyTexture(tex);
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

} // namespace

SDL_BlendMode sdlBlendFor(BlendMode m) {
    switch (m) {
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::Screen:
        // 1 - (1 - src)(1 - dst) = src * (1 - dst) + dst
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDOPERATION_ADD);
    case BlendMode::Normal:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

Renderer::Renderer(Runtime& rt) : rt_(rt), life_(std::make_shared<GpuLife>()) {
    screenBlend_ = sdlBlendFor(BlendMode::Screen);
    // Keeps what lies below where the mask is opaque: dst *= mask alpha, colour and alpha alike.
    maskBlend_ =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // An offscreen target holds colours already multiplied by their alpha.
    premultBlend_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                               SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                               SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    verts_.reserve(4096);
    idx_.reserve(8192);
}

Renderer::~Renderer() {
    close();
}

bool Renderer::open(const VideoOptions& opt) {
    if (renderer_) return true;
    if (!opt.windowed && !getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        // Controllers are optional; try video alone.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log(std::string("video: SDL did not start: ") + SDL_GetError());
            return false;
        }
    }
    ownsVideo_ = true;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, opt.driver.empty() ? "opengl" : opt.driver.c_str());
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Naming a driver turns SDL's own command batching off unless asked for.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (opt.driver.empty() || opt.driver == "opengl") flags |= SDL_WINDOW_OPENGL;
    if (!opt.windowed) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(rt_.config().app.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               opt.windowWidth, opt.windowHeight, flags);
    if (!window_) {
        log(std::string("video: no window: ") + SDL_GetError());
        close();
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
        log(std::string("video: no renderer: ") + SDL_GetError());
        close();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) driver_ = info.name;
    textures_ = std::make_unique<TextureCache>(renderer_, rt_.config().resourceDir, rt_.onceLog());
    updateScale();
    if (opt.driveFrames) {
        rt_.addFrameHook(frameHooks_, FrameStage::Pump, [this] { pumpVideoEvents(rt_); });
        rt_.addFrameHook(frameHooks_, FrameStage::Present, [this] { presentFrame(rt_); });
    }
    return true;
}

void Renderer::close() {
    frameHooks_.end();
    for (SDL_Texture* t : maskTargets_)
        if (t) SDL_DestroyTexture(t);
    maskTargets_.clear();
    textures_.reset();
    // Textures kept by display objects must not be freed after their renderer is gone.
    life_->alive = false;
    life_ = std::make_shared<GpuLife>();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    ownsVideo_ = false;
    scale_ = {};
}

void Renderer::updateScale() {
    if (!renderer_) return;
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_GetWindowSize(window_, &ww, &wh);
    const auto& c = rt_.config();
    scale_.x = ww > 0 ? c.contentWidth / ww : 1;
    scale_.y = wh > 0 ? c.contentHeight / wh : 1;
    scale_.pixelsX = c.contentWidth > 0 ? outW_ / c.contentWidth : 1;
    scale_.pixelsY = c.contentHeight > 0 ? outH_ / c.contentHeight : 1;
}

void Renderer::draw() {
    if (!renderer_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    clip_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Transform screen = Transform::scale(scale_.pixelsX, scale_.pixelsY);
    drawObject(*rt_.stage(), screen, 1);
    drawObject(*rt_.topLayer(), screen, 1);
    // Physics outlines over everything while the debug switch is on (never making a world).
    if (auto* world = rt_.findService<physics::World>(); world && world->debugDraw())
        drawPhysicsDebug(*world, screen);
    flush();
}

void Renderer::drawPhysicsDebug(const physics::World& world, const Transform& screen) {
    use(nullptr, SDL_BLENDMODE_BLEND);
    for (const auto& shape : world.debugShapes()) {
        SDL_Color c = shape.isSensor                            ? SDL_Color{80, 220, 120, 220}
                      : shape.type == physics::BodyType::Static ? SDL_Color{170, 170, 190, 220}
                      : shape.isAwake                           ? SDL_Color{255, 160, 60, 230}
                                                                : SDL_Color{120, 140, 200, 220};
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
        strokeOutline(scratch_, true, 2, screen, c);
    }
}

void Renderer::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!renderer_) return false;
    draw();
    w = outW_;
    h = outH_;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) == 0;
}

// ---- batching ----

void Renderer::use(SDL_Texture* tex, SDL_BlendMode blend) {
    if (tex == batchTex_ && blend == batchBlend_) return;
    flush();
    batchTex_ = tex;
    batchBlend_ = blend;
}

void Renderer::flush() {
    if (idx_.empty()) return;
    if (batchTex_)
        SDL_SetTextureBlendMode(batchTex_, batchBlend_);
    else
        SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
    SDL_RenderGeometry(renderer_, batchTex_, verts_.data(), static_cast<int>(verts_.size()), idx_.data(),
                       static_cast<int>(idx_.size()));
    verts_.clear();
    idx_.clear();
}

void Renderer::vertex(const Transform& t, double x, double y, float u, float v, SDL_Color c) {
    Point p = t.apply(x, y);
    verts_.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {u, v}});
}

void Renderer::quad(const Transform& t, double x0, double y0, double x1, double y1, float u0, float v0,
                    float u1, float v1, SDL_Color c) {
    int base = static_cast<int>(verts_.size());
    vertex(t, x0, y0, u0, v0, c);
    vertex(t, x1, y0, u1, v0, c);
    vertex(t, x1, y1, u1, v1, c);
    vertex(t, x0, y1, u0, v1, c);
    idx_.insert(idx_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Renderer::setClip(const Clip& c) {
    flush();
    clip_ = c;
    if (c.on)
        SDL_RenderSetClipRect(renderer_, &c.r);
    else
        SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::fillBox(const Bounds& b, const Transform& t, SDL_Color c) {
    if (c.a == 0 || b.empty) return;
    quad(t, b.xMin, b.yMin, b.xMax, b.yMax, 0, 0, 0, 0, c);
}

void Renderer::fillOutline(const std::vector<Point>& pts, bool convex, const Transform& t, SDL_Color c) {
    if (c.a == 0 || pts.size() < 3) return;
    int base = static_cast<int>(verts_.size());
    for (Point p : pts)
        vertex(t, p.x, p.y, 0, 0, c);
    if (convex) {
        for (int i = 1; i + 1 < static_cast<int>(pts.size()); ++i)
            idx_.insert(idx_.end(), {base, base + i, base + i + 1});
        return;
    }
    tris_.clear();
    tess::triangulate(pts, tris_);
    for (int i : tris_)
        idx_.push_back(base + i);
}

void Renderer::strokeOutline(const std::vector<Point>& pts, bool closed, double width, const Transform& t,
                             SDL_Color c) {
    if (c.a == 0 || width <= 0) return;
    strip_.clear();
    tess::strokePolyline(pts, width, closed, strip_);
    int base = static_cast<int>(verts_.size());
    for (size_t i = 0; i < strip_.size(); ++i) {
        vertex(t, strip_[i].x, strip_[i].y, 0, 0, c);
        idx_.push_back(base + static_cast<int>(i));
    }
}

// ---- the tree ----

void Renderer::drawObject(const DisplayObject& o, const Transform& parent, double parentAlpha) {
    if (!o.isLive() || !o.isVisible) return;
    double alpha = parentAlpha * o.alpha;
    if (alpha <= 0) return;
    Transform t = parent * o.localTransform();
    if (o.mask && maskDepth_ < 4)
        drawMasked(o, t, alpha);
    else
        drawContent(o, t, alpha);
}

void Renderer::drawChildren(const Group& g, const Transform& t, double alpha) {
    // A group anchored by its content has that offset in its own transform already.
    for (const auto& c : g.children())
        drawObject(*c, t, alpha);
}

void Renderer::drawContent(const DisplayObject& o, const Transform& t, double alpha) {
    SDL_BlendMode blend = sdlBlendFor(o.blendMode);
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
        use(nullptr, blend);
        Bounds b = o.localBounds();
        fillBox(b, t, toSdl(filtered(o, o.fill), alpha));
        if (o.strokeWidth > 0) {
            scratch_.assign({{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}});
            strokeOutline(scratch_, true, o.strokeWidth, t, toSdl(filtered(o, o.stroke), alpha));
        }
        return;
    }
    case Kind::RoundedRect:
    case Kind::Circle: {
        use(nullptr, blend);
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
        fillOutline(scratch_, true, t, toSdl(filtered(o, o.fill), alpha));
        if (o.strokeWidth > 0)
            strokeOutline(scratch_, true, o.strokeWidth, t, toSdl(filtered(o, o.stroke), alpha));
        return;
    }
    case Kind::Polygon: {
        use(nullptr, blend);
        const auto& p = static_cast<const Polygon&>(o);
        Bounds b = p.localBounds();
        double ox = (b.xMin + b.xMax) / 2, oy = (b.yMin + b.yMax) / 2;
        scratch_.clear();
        for (Point v : p.vertices())
            scratch_.push_back({v.x + ox, v.y + oy});
        SDL_Color fc = toSdl(filtered(o, o.fill), alpha);
        if (fc.a && scratch_.size() >= 3) {
            auto cache = std::static_pointer_cast<PolygonTriangles>(o.renderCache);
            if (!cache) {
                cache = std::make_shared<PolygonTriangles>();
                tess::triangulate(scratch_, cache->indices);
                const_cast<DisplayObject&>(o).renderCache = cache;
            }
            int base = static_cast<int>(verts_.size());
            for (Point v : scratch_)
                vertex(t, v.x, v.y, 0, 0, fc);
            for (int i : cache->indices)
                idx_.push_back(base + i);
        }
        if (o.strokeWidth > 0)
            strokeOutline(scratch_, true, o.strokeWidth, t, toSdl(filtered(o, o.stroke), alpha));
        return;
    }
    case Kind::Line: {
        use(nullptr, blend);
        const auto& l = static_cast<const Line&>(o);
        strokeOutline(l.points(), false, o.strokeWidth, t, toSdl(filtered(o, o.stroke), alpha));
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

void Renderer::drawImage(const DisplayObject& o, const std::string& path, const ImageSheet* sheet, int frame,
                         const Transform& t, double alpha) {
    Bounds box = o.localBounds();
    if (box.empty) return;
    const TextureInfo& tex = textures_->filtered(path, o.filter, o.duotoneDark, o.duotoneLight);
    SDL_BlendMode blend = sdlBlendFor(o.blendMode);
    if (tex.missing) {
        // A plain box of the picture's size stands in for it.
        use(nullptr, blend);
        fillBox(box, t, toSdl(filtered(o, Color{0.6, 0.6, 0.6, 1}), alpha * o.fill.a));
        return;
    }
    SDL_Color tint = toSdl(o.fill, alpha);
    if (tint.a == 0) return;
    use(tex.tex, blend);
    if (!sheet) {
        quad(t, box.xMin, box.yMin, box.xMax, box.yMax, 0, 0, 1, 1, tint);
        return;
    }
    if (frame < 0 || frame >= static_cast<int>(sheet->frames.size())) return;
    const SheetFrame& f = sheet->frames[frame];
    if (f.empty()) return;
    // Frame coordinates refer to the sheet's content size, which may differ from the file's.
    double kx = sheet->sheetContentWidth > 0 ? tex.w / sheet->sheetContentWidth : 1;
    double ky = sheet->sheetContentHeight > 0 ? tex.h / sheet->sheetContentHeight : 1;
    float u0 = static_cast<float>(f.x * kx / tex.w), v0 = static_cast<float>(f.y * ky / tex.h);
    float u1 = static_cast<float>((f.x + f.width) * kx / tex.w),
          v1 = static_cast<float>((f.y + f.height) * ky / tex.h);
    double sx = box.width() / f.fullWidth(), sy = box.height() / f.fullHeight();
    double x0 = box.xMin, y0 = box.yMin;
    if (f.trimmed) {
        x0 += f.sourceX * sx;
        y0 += f.sourceY * sy;
    }
    quad(t, x0, y0, x0 + f.width * sx, y0 + f.height * sy, u0, v0, u1, v1, tint);
}

void Renderer::drawText(const Text& txt, const Transform& t, double alpha) {
    SDL_Surface* px = txt.pixels();
    if (!px) return;
    auto cache = std::static_pointer_cast<TextTexture>(txt.renderCache);
    if (!cache || cache->life != life_) {
        cache = std::make_shared<TextTexture>();
        cache->life = life_;
        const_cast<Text&>(txt).renderCache = cache;
    }
    if (cache->version != txt.version() || !cache->tex) {
        flush();
        if (cache->tex) SDL_DestroyTexture(cache->tex);
        cache->tex = SDL_CreateTextureFromSurface(renderer_, px);
        cache->version = txt.version();
    }
    if (!cache->tex) return;
    Bounds box = txt.localBounds();
    double w = px->w, h = std::min<double>(px->h, box.height());
    if (h <= 0) return;
    double x0 = box.xMin + txt.pixelsOffsetX(), y0 = box.yMin;
    use(cache->tex, sdlBlendFor(txt.blendMode));
    quad(t, x0, y0, x0 + w, y0 + h, 0, 0, 1, static_cast<float>(h / px->h),
         toSdl(filtered(txt, txt.fill), alpha));
}

void Renderer::drawEmitter(const ParticleEmitter& e, const Transform& t, double alpha) {
    const auto& ps = e.particles();
    if (ps.empty()) return;
    const TextureInfo* tex =
        e.params.textureFileName.empty() ? nullptr : &textures_->get(e.params.textureFileName);
    if (!tex || tex->missing) tex = &textures_->softDot();
    use(tex->tex, particleBlend(e.params));
    // Particles born in content units are drawn with the screen transform alone.
    Transform base = e.params.absolutePosition ? Transform::scale(scale_.pixelsX, scale_.pixelsY) : t;
    for (const Particle& p : ps) {
        double half = std::max(0.0, p.size) / 2;
        if (half <= 0) continue;
        SDL_Color c{unit(p.r), unit(p.g), unit(p.b), unit(p.a * alpha)};
        Transform pt = base * Transform::translate(p.x, p.y);
        if (p.rotation != 0) pt = pt * Transform::rotateDegrees(p.rotation);
        quad(pt, -half, -half, half, half, 0, 0, 1, 1, c);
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

    flush();
    if (static_cast<int>(maskTargets_.size()) <= maskDepth_) maskTargets_.resize(maskDepth_ + 1, nullptr);
    SDL_Texture*& target = maskTargets_[maskDepth_];
    int tw = 0, th = 0;
    if (target) SDL_QueryTexture(target, nullptr, nullptr, &tw, &th);
    if (!target || tw != outW_ || th != outH_) {
        if (target) SDL_DestroyTexture(target);
        target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
        if (!target) {
            drawContent(o, t, alpha);
            return;
        }
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    Clip saved = clip_;
    SDL_SetRenderTarget(renderer_, target);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer_, &region);
    clip_ = {};
    setClip({true, region});
    ++maskDepth_;
    drawContent(o, t, alpha);
    use(mt.tex, maskBlend_);
    quad(mtf, mb.xMin, mb.yMin, mb.xMax, mb.yMax, 0, 0, 1, 1, SDL_Color{255, 255, 255, 255});
    flush();
    --maskDepth_;
    SDL_SetRenderTarget(renderer_, previous);
    setClip(saved);
    // Copy the finished region back over what lies behind it.
    use(target, premultBlend_);
    float u0 = static_cast<float>(region.x) / outW_, v0 = static_cast<float>(region.y) / outH_;
    float u1 = static_cast<float>(region.x + region.w) / outW_,
          v1 = static_cast<float>(region.y + region.h) / outH_;
    quad(Transform{}, region.x, region.y, region.x + region.w, region.y + region.h, u0, v0, u1, v1,
         SDL_Color{255, 255, 255, 255});
    flush();
}

} // namespace engine
