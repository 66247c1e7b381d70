#pragma once
// The OpenGL back end: one context on the window, one streamed vertex buffer and index buffer, a
// small program per way of shading, the textures and render targets the frame lists name. It plays
// frame lists; every call runs on the thread where the context is current (the render thread, or
// the main thread when there is none).
//
// OpenGL 3.3 core first, OpenGL ES 2 when that is all there is; both draw the same pixels.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/frame_list.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/sprite_layer.h"

namespace engine::gl {

enum class Flavour { Any, Core33, ES2 };

class Device {
  public:
    Device() = default;
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The attributes a window must be made with for this device (before SDL_CreateWindow).
    static void prepareWindowAttributes();
    // Makes the context on the window, current on the calling thread. False, with why, on failure.
    bool open(SDL_Window* window, Flavour flavour, std::string& error);
    // Frees everything; on the thread where the context is current.
    void close();
    bool isOpen() const { return context_ != nullptr; }
    // Lets go of the context on this thread, or takes it on this one.
    void release();
    bool acquire();
    // What the context is ("OpenGL 3.3 core, llvmpipe ...").
    const std::string& name() const { return name_; }
    // Whether the driver rasterises on the CPU, where crowds of small pictures are cheaper laid into
    // a layer here (Command::Type::Layer) than drawn one by one by the driver.
    bool laysOnCpu() const { return laysOnCpu_; }

    // Plays a list into the window's drawable of size w x h (or into the targets it names).
    void play(const FrameList& list, int w, int h);
    // Starts laying the list's first layer on the layer's own threads, ahead of play(list), which
    // is the next list played (the caller holds the device meanwhile; the GL context is not used).
    // Only when nothing in the list changes texels before that layer.
    void prepare(const FrameList& list);
    // Shows the drawn frame (windowed), or waits until it is drawn (offscreen: nothing shows it).
    void present(bool swap);
    // The window's drawable, top row first, RGBA.
    bool readPixels(int w, int h, std::vector<uint8_t>& rgba);

  private:
    struct Slot {
        GLuint tex = 0, fbo = 0;
        int w = 0, h = 0;
        bool nearest = false;
        // A copy of the texels, kept once a layer has been laid from this texture (and kept up to
        // date by later uploads).
        std::vector<uint8_t> cpu;
    };
    struct Program {
        GLuint id = 0;
        GLint scale = -1, flip = -1;
        bool failed = false;
    };
    Slot* slot(TextureId id);
    Slot& newSlot(TextureId id);
    void dropSlot(TextureId id);
    // The program of a draw: one per way of shading triangles, one for point sprites.
    Program& program(const DrawState& s);
    bool build(Program& p, size_t which);
    // The vertex layout of triangles or of point sprites: made current, or written for the buffer.
    void useLayout(bool points);
    void pointers(bool points);
    static constexpr size_t kPointProgram = 3;
    void warmUp(SDL_Window* window);
    void bindTarget(TextureId id, int w, int h);
    void applyState(const DrawState& s);
    void applyScissor(const Scissor& s);
    void uploadScale();
    void layOnCpu(const Command& c, const FrameList& list);
    // The page a layer command reads and the texture it fills, when both are there to be laid.
    bool layerSlots(const Command& c, Slot*& page, Slot*& into);
    // Sets the layer's threads on a layer command: the pictures of page, or with none the shapes.
    void beginLayer(const Command& c, const FrameList& list, const Slot* page);
    // Waits for a laying begun by prepare() and forgets it.
    void dropPrepared();

    Api gl_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool core_ = true;
    std::string name_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint pointVao_ = 0, pointVbo_ = 0;
    int layout_ = -1; // 0 triangles, 1 point sprites
    std::vector<Slot> slots_;
    std::array<Program, 4> programs_{};
    // What the context holds now, so that unchanged state is not set again.
    DrawState current_;
    bool stateKnown_ = false;
    Program* currentProgram_ = nullptr;
    TextureId boundTexture_ = ~0u;
    TextureId target_ = 0;
    int targetW_ = 0, targetH_ = 0;
    bool targetIsWindow_ = true;
    bool scaleDirty_ = true;
    bool laysOnCpu_ = false;
    std::unique_ptr<LayerWorkers> workers_;
    // The layer command prepare() began laying, and its list.
    const Command* prepared_ = nullptr;
    const FrameList* preparedList_ = nullptr;
    std::vector<uint8_t> layer_;
};

} // namespace engine::gl
