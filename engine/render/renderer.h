#pragma once
// The SDL renderer of one runtime: the window (or the offscreen driver's stand-in), the texture
// cache and the drawing of the display tree. Content units (1280x720) are stretched to the
// window's pixels, unevenly when the window's shape differs.
//
// The tree is drawn in child order: nested transforms, alpha multiplied down, clipping
// containers as clip rectangles, masks through an offscreen target, everything else batched
// into as few SDL_RenderGeometry calls as texture and blend mode allow. Buffers are reused
// from frame to frame, so a steady scene allocates nothing while it draws.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "engine/render/textures.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace physics {
class World;
}

class Text;
class ParticleEmitter;

// Marks whether the SDL renderer that made a texture still exists (it frees its textures itself).
struct GpuLife {
    bool alive = true;
};

class Renderer : public Service {
  public:
    explicit Renderer(Runtime& rt);
    ~Renderer() override;

    bool open(const VideoOptions& opt);
    void close();
    bool isOpen() const { return renderer_ != nullptr; }

    // Draws the stage and the top layer into the back buffer; present shows it.
    void draw();
    void present();
    // Draws the current tree and reads it back as RGBA bytes, row by row.
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return renderer_; }
    TextureCache* textures() { return textures_.get(); }
    // Content units per window point, as the game reads them (1, 1 with no window).
    ContentScale contentScale() const { return scale_; }
    void updateScale();
    const std::string& driverName() const { return driver_; }

  private:
    struct Clip {
        bool on = false;
        SDL_Rect r{0, 0, 0, 0};
    };
    void drawObject(const DisplayObject& o, const Transform& parent, double parentAlpha);
    void drawContent(const DisplayObject& o, const Transform& t, double alpha);
    void drawChildren(const Group& g, const Transform& t, double alpha);
    void drawMasked(const DisplayObject& o, const Transform& t, double alpha);
    void drawImage(const DisplayObject& o, const std::string& path, const ImageSheet* sheet, int frame,
                   const Transform& t, double alpha);
    void drawText(const Text& txt, const Transform& t, double alpha);
    void drawEmitter(const ParticleEmitter& e, const Transform& t, double alpha);
    void drawPhysicsDebug(const physics::World& world, const Transform& screen);
    void fillOutline(const std::vector<Point>& pts, bool convex, const Transform& t, SDL_Color c);
    void strokeOutline(const std::vector<Point>& pts, bool closed, double width, const Transform& t,
                       SDL_Color c);
    void fillBox(const Bounds& b, const Transform& t, SDL_Color c);

    // Batching.
    void use(SDL_Texture* tex, SDL_BlendMode blend);
    void flush();
    void quad(const Transform& t, double x0, double y0, double x1, double y1, float u0, float v0, float u1,
              float v1, SDL_Color c);
    void vertex(const Transform& t, double x, double y, float u, float v, SDL_Color c);
    void setClip(const Clip& c);

    Runtime& rt_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::shared_ptr<GpuLife> life_;
    std::string driver_;
    ContentScale scale_;
    int outW_ = 0, outH_ = 0;
    bool ownsVideo_ = false;
    Scope frameHooks_; // the window's frame stages, while it is open

    std::vector<SDL_Vertex> verts_;
    std::vector<int> idx_;
    SDL_Texture* batchTex_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    Clip clip_;
    std::vector<Point> scratch_, strip_;
    std::vector<int> tris_;
    // Offscreen targets for masks, one per nesting depth.
    std::vector<SDL_Texture*> maskTargets_;
    int maskDepth_ = 0;
    SDL_BlendMode screenBlend_, maskBlend_, premultBlend_;
};

SDL_BlendMode sdlBlendFor(BlendMode m);

} // namespace engine
