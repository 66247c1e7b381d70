#pragma once
// One texture cache per renderer: each picture file is decoded once, by its path, and placed on an
// atlas page (pictures up to half a page) or in a texture of its own, so that pictures drawn one
// after another share a texture and a batch. Filtered versions (greyscale, duotone) and mask
// versions are baked once on the CPU from the decoded pixels and kept beside the plain one. A
// picture that cannot be loaded is "missing": the renderer draws a plain box in its place and the
// console hears about it once per file.
//
// Every texture the cache makes holds a block of white texels, so that shapes drawn between
// pictures stay in the pictures' batch. The cache makes no GL calls: it asks its sink for texture
// names and hands it the texels, which reach the GL back end with the next frame.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/render/atlas.h"
#include "engine/render/decoder.h"
#include "engine/render/frame_list.h"
#include "engine/render/outline.h"

namespace engine {

// Where the cache's textures are made and filled.
class TextureSink {
  public:
    virtual ~TextureSink() = default;
    virtual TextureId createTexture(int w, int h) = 0;
    virtual void uploadTexture(TextureId id, int x, int y, int w, int h, const uint8_t* rgba, int pitch) = 0;
    virtual void destroyTexture(TextureId id) = 0;
};

struct TextureInfo {
    TextureId tex = 0;                    // 0 when missing
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0; // where the picture lies in tex
    int w = 0, h = 0;                     // the picture's size in pixels
    bool missing = true;
    // How little of the rectangle a whole-picture draw needs (null: all of it).
    const Outline* outline = nullptr;
};

// Pixels of a picture with its filter applied, in SDL_PIXELFORMAT_RGBA32. Pure, for tests too.
void applyFilter(SDL_Surface* rgba, FillFilter f, Color dark, Color light);
// Turns a picture into a mask: alpha = luminance x alpha, colour white (white shows, black hides).
void luminanceToAlpha(SDL_Surface* rgba);

class TextureCache {
  public:
    static constexpr int kPageSize = 2048;
    // A page's texture is a little wider than the room on it: rows of a width of 2048 texels lie a
    // multiple of 4 KiB apart, so that the rows of one picture all fall into the same few sets of the
    // CPU's cache, and a CPU GL driver that samples a turned picture misses the cache at every row.
    static constexpr int kPageWidth = kPageSize + 16;
    // Pictures wider or taller than this get a texture of their own.
    static constexpr int kLargest = kPageSize / 2;

    TextureCache(TextureSink& sink, std::string resourceDir, OnceLog& onceLog);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Starts decoding a picture that is about to be drawn, on the decoder's threads. Any thread.
    void prefetch(const std::string& path);
    const TextureInfo& get(const std::string& path);
    const TextureInfo& filtered(const std::string& path, FillFilter f, Color dark, Color light);
    const TextureInfo& mask(const std::string& path);
    // A soft round dot (white, alpha falling off to the rim): the particle picture when none loads.
    const TextureInfo& softDot();
    // A texture of its own for pixels made at run time (texts), in RGBA32; free it with release().
    TextureInfo makeTexture(const uint8_t* rgba, int w, int h, int pitch);
    void release(const TextureInfo& t);

    // Pictures whose path begins with `prefix` get textures of their own, never a place on a shared
    // page, so that they can be given back apart from the rest (a screen's pictures, when it goes).
    void keepApart(const std::string& prefix);
    // Frees every picture kept apart under `prefix`; one drawn again is decoded again.
    void releaseApart(const std::string& prefix);
    // Texture bytes the pictures kept apart hold now.
    size_t apartBytes() const;

    // A white texel of a texture the cache made; false for any other texture.
    bool whiteTexel(TextureId id, float& u, float& v) const;
    // A texture with white texels: the first atlas page, or one made for the purpose.
    TextureId whiteTexture();

    // The file a resource path names: absolute paths as they are, others under the resource
    // folder. Paths that climb out with ".." name nothing (empty result).
    std::string resolve(const std::string& path) const;
    // Number of times a picture file was decoded (tests check that reuse decodes nothing).
    int decodeCount() const { return decodes_; }
    size_t size() const { return plain_.size(); }
    size_t pageCount() const { return pages_.size(); }
    // Changes whenever entries are dropped, so that pointers kept by display objects are refreshed.
    unsigned generation() const { return generation_; }
    void clear();

  private:
    struct Page {
        TextureId id;
        AtlasPacker packer;
    };
    // Decoded pixels in RGBA32, or null. Kept only for pictures that filters or masks use.
    SDL_Surface* decode(const std::string& path);
    SDL_Surface* pixels(const std::string& path);
    // Places the pixels on a page or in a texture of their own.
    TextureInfo upload(SDL_Surface* s);
    TextureInfo placeOnPage(const uint8_t* rgba, int w, int h, int pitch);
    void noteWhite(TextureId id, float u, float v);
    const Outline* outlineOf(const std::string& path, SDL_Surface* s);

    TextureSink& sink_;
    std::string resourceDir_;
    OnceLog& onceLog_;
    std::map<std::string, TextureInfo> plain_, masks_;
    using FilterKey = std::tuple<std::string, int, uint32_t, uint32_t>;
    std::map<FilterKey, TextureInfo> filtered_;
    std::map<std::string, SDL_Surface*> surfaces_;
    std::map<std::string, Outline> outlines_;
    std::vector<Page> pages_;
    std::vector<TextureId> own_; // textures of their own, freed with the cache
    std::vector<std::string> apartPrefixes_;
    std::map<std::string, size_t> apart_;        // path -> bytes of its texture
    std::vector<std::pair<float, float>> white_; // by texture id; negative u: none
    TextureInfo dot_;
    TextureId whiteTex_ = 0;
    std::vector<uint8_t> scratch_;
    PictureDecoder decoder_;
    int decodes_ = 0;
    unsigned generation_ = 1;
};

} // namespace engine
