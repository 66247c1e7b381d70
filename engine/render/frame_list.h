#pragma once
// One frame's drawing as plain data: the vertices and indices of every batch, and the commands that
// play them in order (draws, render targets, clears, texture work). The tree walk fills a list on the
// main thread; the GL back end plays it, on its own thread when there is one. Nothing in a list
// points into the display tree or the texture cache, so both may change while a list is played.
//
// Lists are reused from frame to frame: clear() keeps every buffer's capacity, so a steady scene
// fills a list without allocating.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A corner of a triangle, in target pixels (top-left origin), with its texture coordinates and its
// colour already multiplied by its alpha (r in the lowest byte).
struct Vertex {
    float x, y;
    float u, v;
    uint32_t rgba;
};

// A small picture drawn as one point: its centre, the half axes of its box on screen (the box is
// centre +- ax,ay +- bx,by), the texture rectangle it shows and its colour (as in Vertex). A point
// costs the GL driver a quarter of the corners and half the primitives of two triangles.
struct PointSprite {
    float x, y;
    float ax, ay, bx, by;
    float u0, v0, u1, v1;
    uint32_t rgba;
};

// A convex polygon of one colour, laid on the CPU into a layer with no page: its corners are
// layerCorners() [first, first + count), in target pixels, in order around it either way; its colour
// is as in Vertex. A pixel belongs to it when its centre lies in it, as the GL driver decides.
struct LayerCorner {
    float x, y;
};
struct LayerShape {
    uint32_t first = 0, count = 0;
    uint32_t rgba = 0;
};

// The back end's name for a texture; 0 names none.
using TextureId = uint32_t;

enum class BlendFactor : uint8_t {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstAlpha,
    OneMinusDstAlpha,
    DstColor,
    OneMinusDstColor,
};

// How a batch's colours meet what lies below: result = src * srcFactor + dst * dstFactor, colour and
// alpha apart. The default lays premultiplied colours over what is there.
struct BlendState {
    BlendFactor srcRgb = BlendFactor::One, dstRgb = BlendFactor::OneMinusSrcAlpha;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendState&) const = default;
};

// What the fragment program does with a texel t and the vertex colour c.
enum class Shading : uint8_t {
    Straight,      // pictures keep straight alpha: (t.rgb * t.a, t.a) * c
    Premultiplied, // render targets already hold premultiplied colours: t * c
    StraightOut,   // for blend factors written for straight colours: (t.rgb * c.rgb / c.a, t.a * c.a)
};

// A clip rectangle in target pixels (top-left origin).
struct Scissor {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Scissor&) const = default;
};

struct DrawState {
    TextureId texture = 0;
    BlendState blend;
    Shading shading = Shading::Straight;
    bool nearest = false; // texels picked, not blended (for pictures drawn pixel for pixel)
    bool points = false;  // the draw's primitives are point sprites, not triangles
    Scissor scissor;
    bool operator==(const DrawState&) const = default;
};

struct Command {
    enum class Type : uint8_t {
        Draw,           // state, first, count: triangles of indices [first, first + count), or with
                        // state.points the point sprites [first, first + count)
        Target,         // texture (0: the window), w, h: where the following commands draw
        Clear,          // x, y, w, h, rgba: the rectangle of the current target set to one colour
        CreateTexture,  // texture, w, h: texels undefined until uploaded
        UploadTexture,  // texture, x, y, w, h, bytes: RGBA rows from the list's byte store
        DestroyTexture, // texture
        CreateTarget,   // texture, w, h: a texture that can be drawn into, cleared to transparent
        Layer,          // texture, x, y, w, h, state.texture, first, count: the layer sprites
                        // [first, first + count) of the page state.texture laid on the CPU into
                        // texels (0, 0)..(w, h) of texture, which stand for target pixels (x, y)..
                        // (see sprite_layer.h); the draw that shows the layer follows. With no
                        // page (state.texture 0), the layer shapes [first, first + count) instead
    };
    Type type = Type::Draw;
    DrawState state;
    uint32_t first = 0, count = 0;
    TextureId texture = 0;
    int x = 0, y = 0, w = 0, h = 0;
    uint32_t rgba = 0;
    size_t bytes = 0; // offset into bytes()
};

class FrameList {
  public:
    FrameList();
    FrameList(const FrameList&) = delete;
    FrameList& operator=(const FrameList&) = delete;

    void clear();

    // Space for n more vertices and their indices; returns the index of the first new vertex.
    // Triangles added through the returned pointers join the current draw.
    uint32_t addVertices(size_t n, Vertex*& out);
    void addIndex(uint32_t i) { indices_.push_back(i); }
    void addIndices(std::initializer_list<uint32_t> is) { indices_.insert(indices_.end(), is); }
    // A point sprite; it joins the current draw, whose state must say points.
    void addPoint(const PointSprite& p) { points_.push_back(p); }
    // A quad of four vertices added in order around it.
    void addQuadIndices(uint32_t base) {
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    // Makes state the state of the triangles that follow; a change closes the open draw.
    void setState(const DrawState& state) {
        if (state == state_) return;
        closeDraw();
        state_ = state;
    }
    const DrawState& state() const { return state_; }
    // Whether primitives were added since the draw's state was set.
    bool drawOpen() const {
        return state_.points ? points_.size() > pointFrom_ : indices_.size() > drawFrom_;
    }

    void target(TextureId texture, int w, int h) { sized(Command::Type::Target, texture, w, h); }
    void clearRect(int x, int y, int w, int h, uint32_t rgba);
    void createTexture(TextureId texture, int w, int h) {
        sized(Command::Type::CreateTexture, texture, w, h);
    }
    void createTarget(TextureId texture, int w, int h) { sized(Command::Type::CreateTarget, texture, w, h); }
    // Copies w x h RGBA pixels (rows of pitch bytes) into the list for the texture's rectangle.
    void uploadTexture(TextureId texture, int x, int y, int w, int h, const uint8_t* rgba, int pitch);
    void destroyTexture(TextureId texture);
    // Sprites of one page to be laid into a layer texture (Command::Type::Layer), in order.
    void layer(TextureId texture, TextureId page, int x, int y, int w, int h, const PointSprite* sprites,
               size_t n);
    // Shapes laid into a layer texture, in order: corners holds the shapes' corners, their first
    // counted from corners.
    void layerShapes(TextureId texture, int x, int y, int w, int h, const LayerShape* shapes, size_t n,
                     const LayerCorner* corners, size_t cornerCount);

    // Closes the open draw; the list is then complete up to here.
    void closeDraw();

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<PointSprite>& points() const { return points_; }
    const std::vector<PointSprite>& layerSprites() const { return layerSprites_; }
    const std::vector<LayerShape>& layerShapes() const { return layerShapes_; }
    const std::vector<LayerCorner>& layerCorners() const { return layerCorners_; }
    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    size_t drawCount() const;

  private:
    void sized(Command::Type type, TextureId texture, int w, int h);
    void push(const Command& c) {
        closeDraw();
        commands_.push_back(c);
    }

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<PointSprite> points_;
    std::vector<PointSprite> layerSprites_;
    std::vector<LayerShape> layerShapes_;
    std::vector<LayerCorner> layerCorners_;
    std::vector<Command> commands_;
    std::vector<uint8_t> bytes_;
    DrawState state_;
    uint32_t drawFrom_ = 0;  // first index not yet in a draw
    uint32_t pointFrom_ = 0; // first point sprite not yet in a draw
};

} // namespace engine
