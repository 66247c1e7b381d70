#pragma once
// One texture cache per renderer: each picture file is decoded once, by its path. Filtered
// versions (greyscale, duotone) and mask versions are baked once on the CPU from the decoded
// pixels and kept beside the plain one. A picture that cannot be loaded is "missing": the
// renderer draws a plain box in its place and the console hears about it once per file.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/core/log.h"
#include "engine/display/display.h"

namespace engine {

struct TextureInfo {
    SDL_Texture* tex = nullptr; // null when missing
    int w = 0, h = 0;
    bool missing = true;
};

// Pixels of a picture with its filter applied, in SDL_PIXELFORMAT_RGBA32. Pure, for tests too.
void applyFilter(SDL_Surface* rgba, FillFilter f, Color dark, Color light);
// Turns a picture into a mask: alpha = luminance x alpha, colour white (white shows, black hides).
void luminanceToAlpha(SDL_Surface* rgba);

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, std::string resourceDir, OnceLog& onceLog);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    const TextureInfo& get(const std::string& path);
    const TextureInfo& filtered(const std::string& path, FillFilter f, Color dark, Color light);
    const TextureInfo& mask(const std::string& path);
    // A soft round dot (white, alpha falling off to the rim): the particle picture when none loads.
    const TextureInfo& softDot();

    // The file a resource path names: absolute paths as they are, others under the resource
    // folder. Paths that climb out with ".." name nothing (empty result).
    std::string resolve(const std::string& path) const;
    // Number of times a picture file was decoded (tests check that reuse decodes nothing).
    int decodeCount() const { return decodes_; }
    size_t size() const { return plain_.size(); }
    void clear();

  private:
    // Decoded pixels in RGBA32, or null. Kept only for pictures that filters or masks use.
    SDL_Surface* decode(const std::string& path);
    SDL_Surface* pixels(const std::string& path);
    TextureInfo upload(SDL_Surface* s);

    SDL_Renderer* renderer_;
    std::string resourceDir_;
    OnceLog& onceLog_;
    std::map<std::string, TextureInfo> plain_, masks_;
    using FilterKey = std::tuple<std::string, int, uint32_t, uint32_t>;
    std::map<FilterKey, TextureInfo> filtered_;
    std::map<std::string, SDL_Surface*> surfaces_;
    TextureInfo dot_;
    int decodes_ = 0;
};

} // namespace engine
