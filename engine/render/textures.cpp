#include "engine/render/textures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

uint32_t packColor(Color c) {
    auto b = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

// Rec. 601 luma, the usual weights for a greyscale picture.
inline double luma(uint8_t r, uint8_t g, uint8_t b) {
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
}

template <class Fn> void eachPixel(SDL_Surface* s, Fn fn) {
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            fn(row + 4 * x);
    }
    SDL_UnlockSurface(s);
}

} // namespace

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
            return static_cast<uint8_t>(std::lround(std::clamp(a + (b - a) * l, 0.0, 1.0) * 255));
        };
        p[0] = mix(dark.r, light.r);
        p[1] = mix(dark.g, light.g);
        p[2] = mix(dark.b, light.b);
    });
}

void luminanceToAlpha(SDL_Surface* s) {
    if (!s) return;
    eachPixel(s, [](uint8_t* p) {
        double l = luma(p[0], p[1], p[2]);
        p[3] = static_cast<uint8_t>(std::lround(l * p[3]));
        p[0] = p[1] = p[2] = 255;
    });
}

TextureCache::TextureCache(SDL_Renderer* renderer, std::string resourceDir, OnceLog& onceLog)
    : renderer_(renderer), resourceDir_(std::move(resourceDir)), onceLog_(onceLog) {}

TextureCache::~TextureCache() {
    clear();
}

void TextureCache::clear() {
    auto drop = [](auto& m) {
        for (auto& [k, t] : m)
            if (t.tex) SDL_DestroyTexture(t.tex);
        m.clear();
    };
    drop(plain_);
    drop(masks_);
    drop(filtered_);
    for (auto& [k, s] : surfaces_)
        SDL_FreeSurface(s);
    surfaces_.clear();
    if (dot_.tex) SDL_DestroyTexture(dot_.tex);
    dot_ = {};
}

std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty() || path.find("..") != std::string::npos) return {};
    if (path[0] == '/' || resourceDir_.empty()) return path;
    return resourceDir_ + "/" + path;
}

SDL_Surface* TextureCache::decode(const std::string& path) {
    std::string file = resolve(path);
    SDL_Surface* raw = file.empty() ? nullptr : IMG_Load(file.c_str());
    ++decodes_;
    if (!raw) {
        onceLog_.print("picture:" + path, "picture not found, drawn as a box: " + path);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return rgba;
}

SDL_Surface* TextureCache::pixels(const std::string& path) {
    auto it = surfaces_.find(path);
    if (it != surfaces_.end()) return it->second;
    SDL_Surface* s = decode(path);
    surfaces_.emplace(path, s);
    return s;
}

TextureInfo TextureCache::upload(SDL_Surface* s) {
    TextureInfo t;
    if (!s) return t;
    t.tex = renderer_ ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    t.w = s->w;
    t.h = s->h;
    t.missing = false;
    return t;
}

const TextureInfo& TextureCache::get(const std::string& path) {
    auto it = plain_.find(path);
    if (it != plain_.end()) return it->second;
    // A picture already decoded for a filter is not decoded again.
    auto sit = surfaces_.find(path);
    TextureInfo t;
    if (sit != surfaces_.end()) {
        t = upload(sit->second);
    } else {
        SDL_Surface* s = decode(path);
        t = upload(s);
        SDL_FreeSurface(s);
    }
    return plain_.emplace(path, t).first->second;
}

const TextureInfo& TextureCache::filtered(const std::string& path, FillFilter f, Color dark, Color light) {
    if (f == FillFilter::None) return get(path);
    FilterKey key{path, static_cast<int>(f), f == FillFilter::Duotone ? packColor(dark) : 0,
                  f == FillFilter::Duotone ? packColor(light) : 0};
    auto it = filtered_.find(key);
    if (it != filtered_.end()) return it->second;
    TextureInfo t;
    if (SDL_Surface* src = pixels(path)) {
        SDL_Surface* copy = SDL_DuplicateSurface(src);
        applyFilter(copy, f, dark, light);
        t = upload(copy);
        SDL_FreeSurface(copy);
    }
    return filtered_.emplace(key, t).first->second;
}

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

const TextureInfo& TextureCache::softDot() {
    if (dot_.tex || !renderer_) return dot_;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_RGBA32);
    int i = 0;
    eachPixel(s, [&](uint8_t* p) {
        double dx = (i % n + 0.5) / n * 2 - 1, dy = (i / n + 0.5) / n * 2 - 1;
        double d = std::min(1.0, std::sqrt(dx * dx + dy * dy));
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
