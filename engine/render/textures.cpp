/*
 * Turns picture files into textures and remembers the results by path, and by filter and colours
 * where those apply. A lookup decodes the file, changes a copy of the pixels if asked, and uploads
 * it to a shared atlas page or, when it is large or its path has a registered prefix, to a texture
 * of its own. Pages and these textures carry a small white block whose position is kept in white_,
 * so plain colour can be drawn without changing texture. Failed lookups are remembered too.
 * clear() and releaseApart() raise generation_ when textures go away, because a TextureInfo
 * obtained earlier may then name a destroyed one.
 */
#include "engine/render/textures.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Red ends up in the top byte and alpha in the lowest; opaque red is 0xFF0000FF. Colours that
// round to the same bytes share one entry in filtered_.
uint32_t packColor(Color c) {
    auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// Rec. 601 luma, the usual weights for a greyscale picture.
inline double luma(uint8_t r, uint8_t g, uint8_t b) {
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
}

// Hands fn a pointer to four bytes per pixel, row by row from the top left, so the surface must be
// 32 bits deep with red first in memory. Rows are found by pitch, which may exceed w * 4.
// softDot() relies on this order.
template <class Fn> void eachPixel(SDL_Surface* s, Fn fn) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            fn(row + 4 * x);
    }
    SDL_UnlockSurface(s);
}

// The rows of a picture with one texel more on every side, copied from its edge: linear sampling
// at the picture's border then meets the border's own colour, as if the picture stood alone.
void extrude(const uint8_t* rgba, int w, int h, int pitch, std::vector<uint8_t>& out) {
    // A 3 x 2 picture becomes 5 x 4 texels, 80 bytes. Width and height must be at least 1, since
    // the edge texels are read from the picture.
    int ow = w + 2;
    out.resize(static_cast<size_t>(ow) * (h + 2) * 4);
    for (int y = -1; y <= h; ++y) {
        // Clamping makes rows -1 and h repeat the first and last row, and the side copies below
        // then fill the four corners as well.
        const uint8_t* src = rgba + static_cast<ptrdiff_t>(std::clamp(y, 0, h - 1)) * pitch;
        uint8_t* dst = out.data() + static_cast<size_t>(y + 1) * ow * 4;
        std::memcpy(dst + 4, src, static_cast<size_t>(w) * 4);
        std::memcpy(dst, src, 4);
        std::memcpy(dst + static_cast<size_t>(w + 1) * 4, src + static_cast<size_t>(w - 1) * 4, 4);
    }
}

constexpr int kWhite = 4; // side of the white block every texture keeps

} // namespace

// Works in place and leaves alpha alone. In greyscale, pure green (luma 0.587) becomes 150 in each
// channel.
void applyFilter(SDL_Surface* s, FillFilter f, Color dark, Color light) {
    if (!s || f == FillFilter::None) return;
    eachPixel(s, [&](uint8_t* p) {
        double l = luma(p[0], p[1], p[2]);
        if (f == FillFilter::Grayscale) {
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::lround(l * 255));
            return;
        }
        // Duotone: dark colour where the picture is black, light colour where it is white.
        auto mix = [&](double a, double b) {
            // With dark 0.2, light 1 and luma 0.5 the channel is 0.6, stored as 153.
            return static_cast<uint8_t>(std::lround(std::clamp(a + (b - a) * l, 0.0, 1.0) * 255));
        };
        p[0] = mix(dark.r, light.r);
        p[1] = mix(dark.g, light.g);
        p[2] = mix(dark.b, light.b);
    });
}

// Bright parts stay visible and dark ones vanish. The old alpha still counts: white at alpha 128
// stays 128, black becomes 0. Colour is set to white so that a mask carries nothing but coverage.
void luminanceToAlpha(SDL_Surface* s) {
    if (!s) return;
    eachPixel(s, [](uint8_t* p) {
        double l = luma(p[0], p[1], p[2]);
        p[3] = static_cast<uint8_t>(std::lround(l * p[3]));
        p[0] = p[1] = p[2] = 255;
    });
}

TextureCache::TextureCache(TextureSink& sink, std::string resourceDir, OnceLog& onceLog)
    : sink_(sink), resourceDir_(std::move(resourceDir)), onceLog_(onceLog) {}

// Textures are destroyed through the sink here, so the sink must outlive the cache.
TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    for (const Page& p : pages_)
        sink_.destroyTexture(p.id);
    for (TextureId id : own_)
        sink_.destroyTexture(id);
    if (whiteTex_) sink_.destroyTexture(whiteTex_);
    pages_.clear();
    own_.clear();
    white_.clear();
    whiteTex_ = 0;
    plain_.clear();
    masks_.clear();
    filtered_.clear();
    outlines_.clear();
    // Entries may be null for pictures that failed to decode; SDL_FreeSurface accepts null.
    for (auto& [k, s] : surfaces_)
        SDL_FreeSurface(s);
    surfaces_.clear();
    dot_ = {};
    ++generation_;
}

// An empty result means the path is refused; decode() treats that as a picture not found. Any ".."
// refuses the path, even inside a file name. With resource directory "res", "img/a.png" becomes
// "res/img/a.png", while a path starting with a slash is used as it is.
std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty() || path.find("..") != std::string::npos) return {};
    if (path[0] == '/' || resourceDir_.empty()) return path;
    return resourceDir_ + "/" + path;
}

void TextureCache::prefetch(const std::string& path) {
    std::string file = resolve(path);
    if (!file.empty()) decoder_.prefetch(file);
}

// The caller takes over the surface and must free or store it. Null means failure, and failures
// count in decodes_ too.
SDL_Surface* TextureCache::decode(const std::string& path) {
    std::string file = resolve(path);
    SDL_Surface* rgba = file.empty() ? nullptr : decoder_.take(file);
    ++decodes_;
    if (!rgba) onceLog_.print("picture:" + path, "picture not found, drawn as a box: " + path);
    return rgba;
}

// Keeps the decoded surface until clear(), so several filters and a mask of one picture share a
// single decode. Null is stored as well, which stops a missing file from being tried again.
// Callers must not free or alter the result.
SDL_Surface* TextureCache::pixels(const std::string& path) {
    auto it = surfaces_.find(path);
    if (it != surfaces_.end()) return it->second;
    SDL_Surface* s = decode(path);
    surfaces_.emplace(path, s);
    return s;
}

// white_ is indexed by texture id. Ids skipped while growing get -1, which whiteTexel() reads as
// no white block.
void TextureCache::noteWhite(TextureId id, float u, float v) {
    if (id >= white_.size()) white_.resize(id + 1, {-1.0f, -1.0f});
    white_[id] = {u, v};
}

// On false, u and v are left untouched.
bool TextureCache::whiteTexel(TextureId id, float& u, float& v) const {
    if (id >= white_.size() || white_[id].first < 0) return false;
    u = white_[id].first;
    v = white_[id].second;
    return true;
}

TextureId TextureCache::whiteTexture() {
    // A page serves best: the pictures that follow are likely on it.
    if (!pages_.empty()) return pages_.front().id;
    if (whiteTex_) return whiteTex_;
    whiteTex_ = sink_.createTexture(kWhite, kWhite);
    std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
    sink_.uploadTexture(whiteTex_, 0, 0, kWhite, kWhite, white.data(), kWhite * 4);
    noteWhite(whiteTex_, 0.5f, 0.5f);
    return whiteTex_;
}

// Tries the existing pages in order and opens a new one when none has room. The space asked for is
// two texels larger each way, for the border extrude() adds. upload() checks the size against
// kLargest before coming here.
TextureInfo TextureCache::placeOnPage(const uint8_t* rgba, int w, int h, int pitch) {
    int x = 0, y = 0;
    Page* page = nullptr;
    for (Page& p : pages_)
        if (p.packer.place(w + 2, h + 2, x, y)) {
            page = &p;
            break;
        }
    if (!page) {
        pages_.push_back({sink_.createTexture(kPageWidth, kPageSize), AtlasPacker(kPageSize, kPageSize)});
        page = &pages_.back();
        // The page's white block comes first, then the pictures.
        page->packer.place(kWhite, kWhite, x, y);
        std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
        sink_.uploadTexture(page->id, x, y, kWhite, kWhite, white.data(), kWhite * 4);
        // The middle of the block, two texels in from each side, so linear sampling there blends
        // white with white.
        noteWhite(page->id, (x + kWhite / 2.0f) / kPageWidth, (y + kWhite / 2.0f) / kPageSize);
        page->packer.place(w + 2, h + 2, x, y);
    }
    extrude(rgba, w, h, pitch, scratch_);
    sink_.uploadTexture(page->id, x, y, w + 2, h + 2, scratch_.data(), (w + 2) * 4);
    TextureInfo t;
    t.tex = page->id;
    t.w = w, t.h = h;
    // Coordinates skip the border. A picture 10 texels wide placed at x = 20 is uploaded 12 wide,
    // and its u runs from 21 to 31 over kPageWidth.
    t.u0 = static_cast<float>(x + 1) / kPageWidth;
    t.v0 = static_cast<float>(y + 1) / kPageSize;
    t.u1 = static_cast<float>(x + 1 + w) / kPageWidth;
    t.v1 = static_cast<float>(y + 1 + h) / kPageSize;
    t.missing = false;
    return t;
}

// Builds a texture for one picture alone and leaves it to the caller to record the id for later
// destruction. Unusable input returns the default TextureInfo and creates nothing.
TextureInfo TextureCache::makeTexture(const uint8_t* rgba, int w, int h, int pitch) {
    TextureInfo t;
    if (!rgba || w <= 0 || h <= 0) return t;
    // The picture on top, its last row once more (linear sampling at its lower edge meets that), and
    // below it the rows that hold the white block. A picture narrower than the block is widened with copies
    // of its last column.
    int tw = std::max(w, kWhite), th = h + kWhite;
    size_t row = static_cast<size_t>(tw) * 4;
    scratch_.resize(row * th);
    for (int y = 0; y < th; ++y) {
        const uint8_t* src = rgba + static_cast<ptrdiff_t>(std::min(y, h - 1)) * pitch;
        uint8_t* dst = scratch_.data() + row * y;
        std::memcpy(dst, src, static_cast<size_t>(w) * 4);
        for (int x = w; x < tw; ++x)
            std::memcpy(dst + x * 4, src + (w - 1) * 4, 4);
        // Row h stays a copy of the picture's last row; white fills the three rows below it, in
        // the first four columns.
        if (y > h) std::memset(dst, 255, kWhite * 4);
    }
    t.tex = sink_.createTexture(tw, th);
    sink_.uploadTexture(t.tex, 0, 0, tw, th, scratch_.data(), static_cast<int>(row));
    // The point lies between rows h + 1 and h + 2, both white. A 2 x 10 picture gives a 4 x 14
    // texture, with u1 = 0.5, v1 = 10/14 and the white point at (0.5, 12/14).
    noteWhite(t.tex, 2.0f / tw, (h + 2.0f) / th);
    t.w = w, t.h = h;
    t.u1 = static_cast<float>(w) / tw;
    t.v1 = static_cast<float>(h) / th;
    t.missing = false;
    return t;
}

// The white entry is reset before the texture goes, so whiteTexel() no longer answers for this id.
// The caller must drop its own record of the id.
void TextureCache::release(const TextureInfo& t) {
    if (!t.tex) return;
    if (t.tex < white_.size()) white_[t.tex] = {-1.0f, -1.0f};
    sink_.destroyTexture(t.tex);
}

TextureInfo TextureCache::upload(SDL_Surface* s) {
    if (!s) return {};
    SDL_LockSurface(s);
    auto* px = static_cast<const uint8_t*>(s->pixels);
    TextureInfo t;
    // The two extra texels are the border that placeOnPage() adds around the picture.
    if (s->w + 2 <= kLargest && s->h + 2 <= kLargest) {
        t = placeOnPage(px, s->w, s->h, s->pitch);
    } else {
        t = makeTexture(px, s->w, s->h, s->pitch);
        // Recorded so that clear() destroys it; textures on pages go with their page.
        own_.push_back(t.tex);
    }
    SDL_UnlockSurface(s);
    return t;
}

// Traces each path once. An empty outline is stored too, so a picture without one is not traced
// again, and callers see null for it. The surface is needed only on the first call for a path.
const Outline* TextureCache::outlineOf(const std::string& path, SDL_Surface* s) {
    auto it = outlines_.find(path);
    if (it != outlines_.end()) return it->second.empty() ? nullptr : &it->second;
    if (!s) return nullptr;
    SDL_LockSurface(s);
    Outline o = traceOutline(static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch);
    SDL_UnlockSurface(s);
    auto& kept = outlines_.emplace(path, std::move(o)).first->second;
    return kept.empty() ? nullptr : &kept;
}

// Applies to pictures get() has yet to look up; those already in plain_ stay where they are. An
// empty prefix is ignored because it would match every path.
void TextureCache::keepApart(const std::string& prefix) {
    if (!prefix.empty() &&
        std::find(apartPrefixes_.begin(), apartPrefixes_.end(), prefix) == apartPrefixes_.end())
        apartPrefixes_.push_back(prefix);
}

void TextureCache::releaseApart(const std::string& prefix) {
    bool any = false;
    for (auto it = apart_.begin(); it != apart_.end();) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) {
            ++it;
            continue;
        }
        if (auto p = plain_.find(it->first); p != plain_.end()) {
            release(p->second);
            // Without this, clear() would destroy the same texture a second time.
            own_.erase(std::remove(own_.begin(), own_.end(), p->second.tex), own_.end());
            plain_.erase(p);
        }
        outlines_.erase(it->first);
        it = apart_.erase(it);
        any = true;
    }
    if (any) ++generation_; // display objects look their pictures up again
}

size_t TextureCache::apartBytes() const {
    size_t total = 0;
    for (const auto& [path, bytes] : apart_)
        total += bytes;
    return total;
}

const TextureInfo& TextureCache::get(const std::string& path) {
    auto it = plain_.find(path);
    if (it != plain_.end()) return it->second;
    for (const auto& prefix : apartPrefixes_) {
        // A path already decoded for a filter or mask skips this branch and goes through upload()
        // below, reusing its surface.
        if (path.compare(0, prefix.size(), prefix) != 0 || surfaces_.count(path)) continue;
        SDL_Surface* s = decode(path);
        TextureInfo t;
        if (s) {
            SDL_LockSurface(s);
            t = makeTexture(static_cast<const uint8_t*>(s->pixels), s->w, s->h, s->pitch);
            SDL_UnlockSurface(s);
            own_.push_back(t.tex);
            // The texture's size in bytes, including the white rows: 100 x 50 counts as 100 * 54 *
            // 4 = 21600.
            apart_[path] = size_t(std::max(s->w, kWhite)) * size_t(s->h + kWhite) * 4;
            // Tracing reads the pixels, so it comes before the surface is freed.
            t.outline = outlineOf(path, s);
            SDL_FreeSurface(s);
        }
        return plain_.emplace(path, t).first->second;
    }
    // A picture already decoded for a filter is not decoded again.
    auto sit = surfaces_.find(path);
    TextureInfo t;
    if (sit != surfaces_.end()) {
        t = upload(sit->second);
        t.outline = outlineOf(path, sit->second);
    } else {
        SDL_Surface* s = decode(path);
        t = upload(s);
        t.outline = outlineOf(path, s);
        SDL_FreeSurface(s);
    }
    // A failed picture is stored as missing, so later calls return at once without another decode.
    return plain_.emplace(path, t).first->second;
}

const TextureInfo& TextureCache::filtered(const std::string& path, FillFilter f, Color dark, Color light) {
    if (f == FillFilter::None) return get(path);
    // Colours enter the key only for duotone. Other filters ignore them, and zeros let calls with
    // different colours share one texture.
    FilterKey key{path, static_cast<int>(f), f == FillFilter::Duotone ? packColor(dark) : 0,
                  f == FillFilter::Duotone ? packColor(light) : 0};
    auto it = filtered_.find(key);
    if (it != filtered_.end()) return it->second;
    TextureInfo t;
    if (SDL_Surface* src = pixels(path)) {
        // The filter writes in place, so it works on a duplicate; the surface from pixels() must
        // stay unfiltered for later callers.
        SDL_Surface* copy = SDL_DuplicateSurface(src);
        applyFilter(copy, f, dark, light);
        t = upload(copy);
        SDL_FreeSurface(copy);
        // A filter changes colours, never alpha: the plain picture's outline serves.
        t.outline = outlineOf(path, src);
    }
    return filtered_.emplace(key, t).first->second;
}

// No outline is set here: the alpha now comes from brightness, so the plain picture's outline
// would not fit it.
const TextureInfo& TextureCache::mask(const std::string& path) {
    auto it = masks_.find(path);
    if (it != masks_.end()) return it->second;
    TextureInfo t;
    if (SDL_Surface* src = pixels(path)) {
        SDL_Surface* copy = SDL_DuplicateSurface(src);
        luminanceToAlpha(copy);
        t = upload(copy);
        SDL_FreeSurface(copy);
    }
    return masks_.emplace(path, t).first->second;
}

// Made on first use and again after clear() has reset dot_. The dot is white, with alpha falling
// from the centre to nothing at the rim.
const TextureInfo& TextureCache::softDot() {
    if (!dot_.missing) return dot_;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    int i = 0;
    eachPixel(s, [&](uint8_t* p) {
        // i counts pixels in eachPixel()'s row order, so i % n is the column and i / n the row.
        // Pixel centres are mapped to -1..1, the first to -0.984.
        double dx = (i % n + 0.5) / n * 2 - 1, dy = (i / n + 0.5) / n * 2 - 1;
        double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
        // Squaring softens the edge: halfway out, alpha is 0.25, stored as 64. Corners lie beyond
        // distance 1 and are clamped to fully clear.
        double a = (1 - d) * (1 - d);
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(std::lround(a * 255));
        ++i;
    });
    dot_ = upload(s);
    SDL_FreeSurface(s);
    return dot_;
}

} // namespace engine
