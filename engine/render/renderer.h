#pragma once
// The renderer of one runtime: the window (or the offscreen driver's stand-in), the texture cache
// and the drawing of the display tree. Content units (1280x720) are stretched to the window's
// pixels, unevenly when the window's shape differs.
//
// The tree is drawn in child order: nested transforms, alpha multiplied down, clipping containers
// as clip rectangles, masks through an offscreen target. The walk turns it into a frame list of
// batches (one texture, blend and clip each; pictures share atlas pages so batches stay long),
// which the OpenGL back end plays on its own thread while the next frame runs. Buffers are reused
// from frame to frame, so a steady scene allocates nothing while it draws.
#include <SDL.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/frame_list.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/render.h"
#include "engine/render/textures.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace physics {
class World;
}
namespace gl {
class RenderThread;
}

class Text;
class ParticleEmitter;

// How something is laid over what lies below: the blend and the way the program shades.
struct Look {
    BlendState blend;
    Shading shading = Shading::Straight;
};

// Marks whether the renderer that made a texture still stands (its textures go with it).
struct GpuLife {
    bool alive = true;
};

class Renderer : public Service, public TextureSink {
  public:
    explicit Renderer(Runtime& rt);
    ~Renderer() override;

    bool open(const VideoOptions& opt);
    void close();
    bool isOpen() const { return open_; }
    // Waits until the window and its context stand (made on the render thread, they may still be
    // coming); false when there are none.
    bool ready();
    // Waits only for the window (its size and events), not for its context.
    bool windowReady();
    // Video was asked for and cannot draw.
    bool failed();

    // Draws the stage and the top layer; the back end plays the frame (not shown yet).
    void draw();
    // Shows the last frame drawn: a window swaps it in; offscreen, it is waited for.
    void present();
    // Both, handed over as one (the runner's frames).
    void drawAndPresent();
    // Draws the current tree and reads it back as RGBA bytes, row by row.
    bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h);
    // Waits until the back end has played everything handed to it.
    void finish();

    SDL_Window* window() { return windowReady() ? window_ : nullptr; }
    TextureCache* textures() { return textures_.get(); }
    // Content units per window point, as the game reads them (1, 1 with no window).
    ContentScale contentScale() { return windowReady() ? scale_ : ContentScale{}; }
    void updateScale();
    // The GL context in use ("OpenGL 3.3 core, llvmpipe ...").
    const std::string& driverName() const { return driver_; }

    // What the last frame handed over held, and the CPU time the back end last took to play one.
    struct Stats {
        size_t draws = 0, triangles = 0, vertices = 0, points = 0;
        size_t layered = 0; // pictures laid on the CPU into layers
        double backEndMs = 0;
    };
    Stats lastFrame() const;

    // TextureSink: texture names are handed out here; the work goes into the list being built.
    TextureId createTexture(int w, int h) override;
    void uploadTexture(TextureId id, int x, int y, int w, int h, const uint8_t* rgba, int pitch) override;
    void destroyTexture(TextureId id) override;

  private:
    struct Clip {
        bool on = false;
        SDL_Rect r{0, 0, 0, 0};
    };
    TextureId newName();
    // Video, the window and its context, on whichever thread opens the device; and back down.
    bool makeWindow(const VideoOptions& opt);
    bool makeWindowOnly(const VideoOptions& opt);
    void dropWindow();
    void measure();
    // The list being built. Anything else drawn ends the run of small pictures being gathered first.
    FrameList& list() {
        if (running()) endRun();
        return lists_[building_];
    }
    bool running() const { return !runSprites_.empty() || !runShapes_.empty(); }
    void walk();
    void submit(bool show, std::vector<uint8_t>* read, bool* readOk);

    // The walk (draw_tree.cpp).
    void drawObject(const DisplayObject& o, const Transform& parent, double parentAlpha);
    void drawContent(const DisplayObject& o, const Transform& t, double alpha);
    void drawChildren(const Group& g, const Transform& t, double alpha);
    void drawMasked(const DisplayObject& o, const Transform& t, double alpha);
    void drawImage(const DisplayObject& o, const std::string& path, const ImageSheet* sheet, int frame,
                   const Transform& t, double alpha);
    void drawText(const Text& txt, const Transform& t, double alpha);
    void drawEmitter(const ParticleEmitter& e, const Transform& t, double alpha);
    void drawPhysicsDebug(const physics::World& world, const Transform& screen);
    void fillOutline(const std::vector<Point>& pts, bool convex, const Transform& t, uint32_t c);
    void strokeOutline(const std::vector<Point>& pts, bool closed, double width, const Transform& t,
                       uint32_t c);
    void fillBox(const Bounds& b, const Transform& t, uint32_t c);
    const TextureInfo& pictureFor(const DisplayObject& o, const std::string& path);

    // Batching.
    DrawState stateFor(TextureId tex, const BlendState& blend, Shading shading, bool points) const;
    void use(TextureId tex, const BlendState& blend, Shading shading, bool nearest = false);
    // Picks a point sprite or triangles for a picture of w x h own units under t, and its draw.
    bool usePoint(const Transform& t, double w, double h, TextureId tex, const Look& look);
    void point(const Transform& t, double x0, double y0, double x1, double y1, float u0, float v0, float u1,
               float v1, uint32_t c);
    void useShapes(BlendMode mode);
    bool offTarget(const Point (&corners)[4]) const;
    void quad(const Transform& t, double x0, double y0, double x1, double y1, float u0, float v0, float u1,
              float v1, uint32_t c);
    void vertex(Vertex* v, const Transform& t, double x, double y, float u, float w, uint32_t c);
    void setClip(const Clip& c);
    // Small pictures laid on the CPU (sprite_layer.h): a picture joins the run while it may (true),
    // and the run ends as a layer when it is long and dense enough, else as the draws it would have
    // been.
    bool gather(const Transform& t, double x0, double y0, double x1, double y1, TextureId tex, float u0,
                float v0, float u1, float v1, uint32_t c, const Look& look);
    // Small shapes of one colour (a convex outline in own units under t) join a run of their own.
    bool gatherShape(const std::vector<Point>& outline, const Transform& t, uint32_t c);
    void endRun();
    void endShapeRun();

    Runtime& rt_;
    SDL_Window* window_ = nullptr;
    gl::Device device_;
    std::unique_ptr<gl::RenderThread> thread_;
    std::unique_ptr<TextureCache> textures_;
    std::shared_ptr<GpuLife> life_;
    std::string driver_;
    ContentScale scale_;
    int outW_ = 0, outH_ = 0;
    bool windowed_ = false;
    bool open_ = false, ready_ = false, failed_ = false;
    bool windowOnThread_ = false; // the render thread made the window and takes it down
    Uint32 sdlVideo_ = 0;         // the SDL subsystems this renderer started
    // The window, once made (or not), before its context: its size is all the game's start needs.
    std::mutex windowMutex_;
    std::condition_variable windowCv_;
    bool windowMade_ = false, windowOk_ = false;
    Scope frameHooks_; // the window's frame stages, while it is open

    FrameList lists_[2];
    int building_ = 0;
    Stats stats_;
    std::vector<TextureId> freeNames_;
    TextureId nextName_ = 1;

    float whiteU_ = 0, whiteV_ = 0; // the white texel of the texture in use, for shapes
    Clip clip_;
    std::vector<Point> scratch_, strip_;
    std::vector<int> tris_;
    // Offscreen targets for masks, one per nesting depth.
    struct Target {
        TextureId id = 0;
        int w = 0, h = 0;
    };
    std::vector<Target> maskTargets_;
    int maskDepth_ = 0;
    TextureId currentTarget_ = 0;

    // The run of small pictures being gathered: what the layer is laid from, and where each picture
    // stands (for drawing it the usual way when the run stays short), in the pictures' order.
    struct Placed {
        Transform t;
        double x0, y0, x1, y1;
    };
    bool layOnCpu_ = true;   // runs may be laid on the CPU (when the driver is a CPU one)
    bool layersNow_ = false; // ... in the frame being walked
    std::vector<PointSprite> runSprites_, replaySprites_;
    std::vector<Placed> runPlaces_, replayPlaces_;
    TextureId runTex_ = 0;
    // A run of shapes: each shape's corners on the target, in the shapes' order.
    std::vector<LayerShape> runShapes_, replayShapes_;
    std::vector<LayerCorner> runCorners_, replayCorners_, shapeCorners_;
    std::vector<Point> replayOutline_;
    double runX0_ = 0, runY0_ = 0, runX1_ = 0, runY1_ = 0;
    // The tiles (kLayerTile pixels square, tilesX_ to a row) the run's pictures reach.
    std::vector<uint8_t> runTiles_;
    int tilesX_ = 0;
    void startRun();
    void widenRun(double x0, double y0, double x1, double y1);
    // The layer textures (window-sized), one per run laid in a frame.
    std::vector<Target> layers_;
    size_t layersUsed_ = 0;
    // The run's rectangle r on the target and, when the run of n is long and dense enough to be
    // laid, the window-sized texture this frame's next layer is laid into (else none); and the draw
    // that shows the layer's rectangle pixel for pixel over the pixels it was laid for.
    const Target* layerFor(size_t n, SDL_Rect& r);
    void showLayer(const Target& layer, const SDL_Rect& r);
};

} // namespace engine
