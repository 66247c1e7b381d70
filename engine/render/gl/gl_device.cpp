/*
 * Plays recorded frame lists through OpenGL 3.3 core or ES 2. Opening makes the context, buffers,
 * vertex layouts and the common shader program, then draws once to warm the driver up. For each
 * frame, play() uploads the whole geometry and walks the commands, skipping state changes that its
 * cached fields show to be in force already; code that changes GL state behind that cache has to
 * mark it stale. Textures and targets live in slots indexed by id, where id 0 as a target means
 * the window. On Mesa's CPU rasterisers, layers are composed in memory by workers, which prepare()
 * can start before play() collects the result.
 */
#include "engine/render/gl/gl_device.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace engine::gl {
namespace {

// A CPU rasteriser draws a frame on its own threads while the game's main thread works out the
// next one. At the same priority they share the cores evenly, so an update that meets a busy
// rasteriser waits a whole time slice (5-9 ms on four cores). A little less priority for the
// rasteriser's threads lets the update run at once and costs the drawing nothing while the main
// thread is idle. Raising a thread's nice needs no rights; the driver names its threads.
void yieldCpuDriverThreads(const char* prefix) {
    // Added to the nice value a thread has now and capped at 19, the weakest priority: 0 becomes
    // 5, 16 becomes 19.
    constexpr int kNicer = 5;
    // With an error code the iterator does not throw when the directory can't be opened; the loop
    // then has nothing to visit.
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        // rfind with position 0 can match only at the start, so this is a prefix test:
        // "llvmpipe-3" passes for "llvmpipe". A thread that ended since the directory was listed
        // gives no line and is skipped.
        if (!std::getline(comm, name) || name.rfind(prefix, 0) != 0) continue;
        int tid = 0;
        try {
            // The directory is named after the thread id. stoi throws on a name that is no number,
            // and that entry is passed over.
            tid = std::stoi(task.path().filename().string());
        } catch (...) {
            continue;
        }
        // getpriority may return -1 as a real nice value, so errno, cleared beforehand, is the way
        // to tell a failure. On Linux a thread id given here changes that one thread and not the
        // whole process.
        errno = 0;
        int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::min(19, nice + kNicer));
    }
}

// Pixels in, clip space out: position * scale.xy + scale.zw.
const char* kVertexBody = R"(
ATTRIBUTE vec2 aPos;
ATTRIBUTE vec2 aUv;
ATTRIBUTE vec4 aColor;
uniform vec4 uScale;
VARYING_OUT vec2 vUv;
VARYING_OUT vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos * uScale.xy + uScale.zw, 0.0, 1.0);
}
)";

// A point sprite: the point covers the box's rotated extent, and each fragment finds where it lies in
// the box (s, t in -1..1) from its offset to the centre; outside the box it is dropped.
const char* kPointVertexBody = R"(
ATTRIBUTE vec2 aPos;
ATTRIBUTE vec4 aAxes;
ATTRIBUTE vec4 aRect;
ATTRIBUTE vec4 aColor;
uniform vec4 uScale;
VARYING_OUT vec4 vAxes;
VARYING_OUT vec4 vRect;
VARYING_OUT vec4 vColor;
VARYING_OUT float vSize;
void main() {
    vAxes = aAxes;
    vRect = aRect;
    vColor = aColor;
    vec2 reach = abs(aAxes.xy) + abs(aAxes.zw);
    vSize = ceil(2.0 * max(reach.x, reach.y)) + 2.0;
    gl_PointSize = vSize;
    gl_Position = vec4(aPos * uScale.xy + uScale.zw, 0.0, 1.0);
}
)";

// Solves d = s * axes.xy + t * axes.zw for s and t by Cramer's rule. With axes (4, 0) and (0, 3)
// the size is ceil(8) + 2 = 10; an offset of (2, 1.5) gives det 12, s = 6/12 and t = 6/12, so the
// texture is read three quarters across the rectangle. An offset of 5 in x gives s = 1.25 and is
// dropped. gl_PointCoord runs downwards from the top, hence uFlip for targets, whose rows run the
// other way.
const char* kPointFragment = R"(
VARYING_IN vec4 vAxes;
VARYING_IN vec4 vRect;
VARYING_IN vec4 vColor;
VARYING_IN float vSize;
uniform sampler2D uTex;
uniform float uFlip;
void main() {
    vec2 d = (gl_PointCoord - 0.5) * vSize;
    d.y *= uFlip;
    float det = vAxes.x * vAxes.w - vAxes.y * vAxes.z;
    vec2 st = vec2(d.x * vAxes.w - d.y * vAxes.z, vAxes.x * d.y - vAxes.y * d.x) / det;
    if (abs(st.x) > 1.0 || abs(st.y) > 1.0) discard;
    vec4 t = TEXTURE(uTex, mix(vRect.xy, vRect.zw, st * 0.5 + 0.5));
    FRAG_COLOR = vec4(t.rgb * t.a, t.a) * vColor;

}
)";

// Goes between the version head and a body from fragmentBody(). The point shader declares its own
// inputs and is compiled without it.
const char* kFragmentHead = R"(
VARYING_IN vec2 vUv;
VARYING_IN vec4 vColor;
uniform sampler2D uTex;
)";

// Straight multiplies the texel's colour by its alpha before tinting: (1, 0.5, 0, 0.5) becomes
// (0.5, 0.25, 0, 0.5). The other two pass the texel on as stored, times the vertex colour.
const char* fragmentBody(Shading s) {
    switch (s) {
    case Shading::Straight:
        return "void main() { vec4 t = TEXTURE(uTex, vUv); FRAG_COLOR = vec4(t.rgb * t.a, t.a) * vColor; }\n";
    case Shading::Premultiplied:
        return "void main() { FRAG_COLOR = TEXTURE(uTex, vUv) * vColor; }\n";
    case Shading::StraightOut:
        break;
    }
    return "void main() { FRAG_COLOR = TEXTURE(uTex, vUv) * vColor; }\n";
}

// The heads come first in the source because #version must precede everything else. Their macros
// let one shader body compile in both dialects.
const char* kCoreVertexHead = "#version 330 core\n#define ATTRIBUTE in\n#define VARYING_OUT out\n";
const char* kCoreFragmentHead =
    "#version 330 core\n#define VARYING_IN in\n#define TEXTURE texture\nout vec4 fragColor;\n"
    "#define FRAG_COLOR fragColor\n";
const char* kEsVertexHead = "#version 100\n#define ATTRIBUTE attribute\n#define VARYING_OUT varying\n";
// GLSL ES 1.00 gives floats no default precision in fragment shaders, so one has to be declared;
// high precision is optional there, and medium is the fallback.
const char* kEsFragmentHead =
    "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\n"
    "precision mediump float;\n#endif\n#define VARYING_IN varying\n"
    "#define TEXTURE texture2D\n#define FRAG_COLOR gl_FragColor\n";

// Turns the engine's blend factors into GL's. A value outside the enum ends as GL_ONE.
GLenum factor(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero:
        return GL_ZERO;
    case BlendFactor::One:
        return GL_ONE;
    case BlendFactor::SrcColor:
        return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
        return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha:
        return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor:
        return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
        return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Looks for a whole word in the space-separated list, since a plain search would also hit a longer
// name that contains this one. Needs GetString loaded. A null list counts as not having the
// extension.
bool hasExtension(const Api& gl, const char* name) {
    const char* all = reinterpret_cast<const char*>(gl.GetString(GL_EXTENSIONS));
    if (!all) return false;
    size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

} // namespace

Device::~Device() {
    close();
}

// SDL fixes a window's pixel format when it creates the window, so this has to be called before
// that.
void Device::prepareWindowAttributes() {
    // Nothing here draws with depth or stencil: a colour buffer is all the driver needs to keep.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Any earlier context is closed first, so a device can be opened again. With a flavour that forces
// neither kind, 3.3 core is tried before ES 2. On success the context is left current on the
// calling thread; on failure error is filled in and the device stays closed.
bool Device::open(SDL_Window* window, Flavour flavour, std::string& error) {
    close();
    window_ = window;
    auto tryMake = [&](bool core) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            core ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, core ? 3 : 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, core ? 3 : 0);
        context_ = SDL_GL_CreateContext(window);
        if (!context_) return false;
        core_ = core;
        // Indices are 32 bits wide, which ES 2 draws only with this extension; a context without
        // it is turned down. load() must run first, because the extension check calls through the
        // table. The test is skipped for core, where such indices are standard.
        if (gl_.load(core) && (core || hasExtension(gl_, "GL_OES_element_index_uint"))) return true;
        // A rejected context is deleted here so that the next attempt starts with none.
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        return false;
    };
    bool made = (flavour != Flavour::ES2 && tryMake(true)) || (flavour != Flavour::Core33 && tryMake(false));
    if (!made) {
        error = std::string("no OpenGL 3.3 or OpenGL ES 2 context: ") + SDL_GetError();
        window_ = nullptr;
        return false;
    }
    // Swaps don't wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    const char* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
    name_ = std::string(core_ ? "OpenGL 3.3 core" : "OpenGL ES 2") + ", " + (renderer ? renderer : "?");
    // Mesa's CPU rasterisers name themselves so; reading textures back needs the core profile.
    laysOnCpu_ = core_ && renderer &&
                 (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ||
                  std::strstr(renderer, "swrast"));
    // Called after the context is made, as it can find only threads that are already running.
    if (laysOnCpu_ && std::strstr(renderer, "llvmpipe")) yieldCpuDriverThreads("llvmpipe");
    gl_.GenBuffers(1, &vbo_);
    gl_.GenBuffers(1, &ibo_);
    gl_.GenBuffers(1, &pointVbo_);
    // Core profile draws nothing without a vertex array. The points' array is filled first and the
    // triangles' array is left bound, so that the calls below, shared with ES 2, record their
    // pointers and index buffer in vao_.
    if (core_) {
        gl_.Enable(GL_PROGRAM_POINT_SIZE); // sizes of points come from the program
        gl_.GenVertexArrays(1, &pointVao_);
        gl_.BindVertexArray(pointVao_);
        pointers(true);
        gl_.GenVertexArrays(1, &vao_);
        gl_.BindVertexArray(vao_);
    }
    pointers(false);
    // The index buffer binding is part of the bound vertex array; points are drawn without
    // indices, so their array has none.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    layout_ = 0;
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_.Enable(GL_BLEND);
    gl_.ActiveTexture(GL_TEXTURE0);
    stateKnown_ = false;
    // The common program is built now, the others when first asked for.
    program(DrawState{});
    warmUp(window);
    return true;
}

void Device::warmUp(SDL_Window* window) {
    // The driver makes its code for a way of drawing the first time it draws that way; a CPU driver
    // compiles it then, which costs the first frame tens of milliseconds. One pixel drawn the way most
    // things are (a picture laid over what is there) has that done before the first frame comes.
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // Borrows slot 0 for a one-texel texture and gives it back at the end.
    Slot& s = newSlot(0);
    gl_.GenTextures(1, &s.tex);
    s.w = s.h = 1;
    gl_.BindTexture(GL_TEXTURE_2D, s.tex);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint32_t clear = 0;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, core_ ? GL_RGBA8 : GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &clear);
    // No slot is recorded as bound, so applyState() binds the texture through its normal path.
    boundTexture_ = ~0u;
    FrameList one;
    Vertex* v = nullptr;
    one.addVertices(3, v);
    // Covers one pixel: the centre of pixel (0, 0) lies inside, while that of (1, 0), at 1.5 + 0.5
    // = 2, falls on the slanted edge. Colour and texel are both zero, so the source is clear.
    v[0] = {0, 0, 0, 0, 0};
    v[1] = {2, 0, 0, 0, 0};
    v[2] = {0, 2, 0, 0, 0};
    one.addIndices({0, 1, 2});
    one.setState({.texture = 0});
    one.closeDraw();
    play(one, w, h);
    dropSlot(0);
}

// May be called at any time, also twice. Prepared work is finished before anything is freed, as
// the workers were given pointers into the slots' pixel copies.
void Device::close() {
    dropPrepared();
    if (!context_) return;
    // GL objects can be deleted only while their context is current, so this comes before the
    // deletions and the context itself goes last.
    SDL_GL_MakeCurrent(window_, context_);
    for (auto& s : slots_) {
        if (s.fbo) gl_.DeleteFramebuffers(1, &s.fbo);
        if (s.tex) gl_.DeleteTextures(1, &s.tex);
    }
    slots_.clear();
    for (auto& p : programs_) {
        if (p.id) gl_.DeleteProgram(p.id);
        // Clears the failed mark too, so a program that didn't build is tried again in the next
        // context.
        p = {};
    }
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteBuffers(1, &ibo_);
    gl_.DeleteBuffers(1, &pointVbo_);
    // Ids are zero on ES 2, where these were never made.
    if (vao_) gl_.DeleteVertexArrays(1, &vao_);
    if (pointVao_) gl_.DeleteVertexArrays(1, &pointVao_);
    vao_ = vbo_ = ibo_ = pointVao_ = pointVbo_ = 0;
    layout_ = -1;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    window_ = nullptr;
    laysOnCpu_ = false;
    currentProgram_ = nullptr;
    boundTexture_ = ~0u;
}

// A context can be current on one thread at a time. To move drawing to another thread, call this
// on the old one and then acquire() on the new one.
void Device::release() {
    if (context_) SDL_GL_MakeCurrent(window_, nullptr);
}

bool Device::acquire() {
    return context_ && SDL_GL_MakeCurrent(window_, context_) == 0;
}

// Compiles and links the program for one index. Returns false with p.id at 0 on failure; on
// success the program is left in use and the cache says so.
bool Device::build(Program& p, size_t which) {
    auto compile = [&](GLenum kind, const char* head, const char* mid, const char* body) -> GLuint {
        GLuint sh = gl_.CreateShader(kind);
        // GL joins the three pieces into one source; null lengths mean that each ends at its zero
        // byte.
        const char* parts[] = {head, mid, body};
        gl_.ShaderSource(sh, 3, parts, nullptr);
        gl_.CompileShader(sh);
        GLint ok = 0;
        gl_.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[512] = {};
            gl_.GetShaderInfoLog(sh, sizeof log, nullptr, log);
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "shader: %s", log);
            gl_.DeleteShader(sh);
            return 0;
        }
        return sh;
    };
    bool points = which == kPointProgram;
    const char* vhead = core_ ? kCoreVertexHead : kEsVertexHead;
    const char* fhead = core_ ? kCoreFragmentHead : kEsFragmentHead;
    GLuint vs = compile(GL_VERTEX_SHADER, vhead, "", points ? kPointVertexBody : kVertexBody);
    GLuint fs =
        points ? compile(GL_FRAGMENT_SHADER, fhead, "", kPointFragment)
               : compile(GL_FRAGMENT_SHADER, fhead, kFragmentHead, fragmentBody(static_cast<Shading>(which)));
    // One of the two may have compiled, and must not be left behind.
    if (!vs || !fs) {
        if (vs) gl_.DeleteShader(vs);
        if (fs) gl_.DeleteShader(fs);
        return false;
    }
    p.id = gl_.CreateProgram();
    gl_.AttachShader(p.id, vs);
    gl_.AttachShader(p.id, fs);
    // Locations take effect at link time, so they are set before it. They must match the order of
    // the tables in pointers().
    gl_.BindAttribLocation(p.id, 0, "aPos");
    if (points) {
        gl_.BindAttribLocation(p.id, 1, "aAxes");
        gl_.BindAttribLocation(p.id, 2, "aRect");
        gl_.BindAttribLocation(p.id, 3, "aColor");
    } else {
        gl_.BindAttribLocation(p.id, 1, "aUv");
        gl_.BindAttribLocation(p.id, 2, "aColor");
    }
    gl_.LinkProgram(p.id);
    // A shader attached to a program is only marked for deletion and lives until the program goes.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        gl_.DeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    p.scale = gl_.GetUniformLocation(p.id, "uScale");
    // Comes out as -1 for the triangle programs, which have no uFlip; uploadScale() tests for
    // that.
    p.flip = gl_.GetUniformLocation(p.id, "uFlip");
    // Uniform calls act on the program in use. The sampler stays on unit 0, the unit open() made
    // active.
    gl_.UseProgram(p.id);
    gl_.Uniform1i(gl_.GetUniformLocation(p.id, "uTex"), 0);
    currentProgram_ = &p;
    scaleDirty_ = true;
    return true;
}

// Builds a program on first use. A failure is remembered, so a broken shader is not compiled again
// at each draw; play() then skips draws whose program has id 0.
Device::Program& Device::program(const DrawState& s) {
    // Shading values double as indices into the programs, and build() casts them back. Points
    // share one program whatever their shading.
    size_t which = s.points ? kPointProgram : static_cast<size_t>(s.shading);
    Program& p = programs_[which];
    if (!p.id && !p.failed) p.failed = !build(p, which);
    return p;
}

void Device::pointers(bool points) {
    struct Attribute {
        GLint size;
        GLenum type;
        size_t offset;
    };
    static const Attribute triangles[] = {{2, GL_FLOAT, offsetof(Vertex, x)},
                                          {2, GL_FLOAT, offsetof(Vertex, u)},
                                          {4, GL_UNSIGNED_BYTE, offsetof(Vertex, rgba)}};
    static const Attribute sprites[] = {{2, GL_FLOAT, offsetof(PointSprite, x)},
                                        {4, GL_FLOAT, offsetof(PointSprite, ax)},
                                        {4, GL_FLOAT, offsetof(PointSprite, u0)},
                                        {4, GL_UNSIGNED_BYTE, offsetof(PointSprite, rgba)}};
    const Attribute* list = points ? sprites : triangles;
    GLuint count = points ? 4 : 3;
    GLsizei stride = points ? sizeof(PointSprite) : sizeof(Vertex);
    // VertexAttribPointer records the buffer bound at the time of the call, so the binding comes
    // first; the pointer argument is then a byte offset into it.
    gl_.BindBuffer(GL_ARRAY_BUFFER, points ? pointVbo_ : vbo_);
    for (GLuint i = 0; i < count; ++i) {
        // Colours come as bytes and are read as 0..1.
        gl_.VertexAttribPointer(i, list[i].size, list[i].type, list[i].type == GL_UNSIGNED_BYTE, stride,
                                reinterpret_cast<void*>(list[i].offset));
        gl_.EnableVertexAttribArray(i);
    }
    // Triangles have three attributes and sprites four. Without vertex arrays the enabled flags
    // are shared, so the fourth would stay on after sprites.
    if (!points) gl_.DisableVertexAttribArray(3);
}

// layout_ is 0 for triangles, 1 for points and -1 when unknown, which forces the next call to
// bind.
void Device::useLayout(bool points) {
    if (layout_ == int(points)) return;
    layout_ = points;
    // In core profile each layout keeps its buffer and attribute pointers in an array of its own.
    if (core_)
        gl_.BindVertexArray(points ? pointVao_ : vao_);
    else
        pointers(points);
}

// Null for an id past the end or a slot without a texture. The pointer lasts until newSlot() grows
// the vector.
Device::Slot* Device::slot(TextureId id) {
    return id < slots_.size() && slots_[id].tex ? &slots_[id] : nullptr;
}

// Empties the slot if the id was in use. Growing the vector moves the slots, so pointers and
// references taken before this call are no longer valid.
Device::Slot& Device::newSlot(TextureId id) {
    if (id >= slots_.size()) slots_.resize(id + 1);
    dropSlot(id);
    return slots_[id];
}

void Device::dropSlot(TextureId id) {
    if (id >= slots_.size()) return;
    Slot& s = slots_[id];
    if (s.fbo) gl_.DeleteFramebuffers(1, &s.fbo);
    if (s.tex) gl_.DeleteTextures(1, &s.tex);
    s = {};
    // The id may be given to a new texture later; forgetting it here makes sure that one gets
    // bound.
    if (boundTexture_ == id) boundTexture_ = ~0u;
}

// Id 0, an empty slot or one without a framebuffer selects the window with the given size. For a
// real target the size comes from its slot, and w and h are ignored.
void Device::bindTarget(TextureId id, int w, int h) {
    Slot* s = id ? slot(id) : nullptr;
    if (s && !s->fbo) s = nullptr;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, s ? s->fbo : 0);
    target_ = s ? id : 0;
    targetIsWindow_ = !s;
    targetW_ = s ? s->w : w;
    targetH_ = s ? s->h : h;
    gl_.Viewport(0, 0, targetW_, targetH_);
    // Both the scale and the scissor's y depend on the target's height and direction, so they must
    // be sent again.
    scaleDirty_ = true;
    stateKnown_ = false;
}

void Device::uploadScale() {
    if (!currentProgram_) return;
    // The window shows row 0 at the top; a target keeps row 0 at its first texel row, so that it
    // is sampled the way it was drawn.
    float sx = 2.0f / std::max(1, targetW_), sy = 2.0f / std::max(1, targetH_);
    // For an 800 by 600 window, sx is 0.0025 and sy about 0.00333: pixel (0, 0) lands on (-1, 1),
    // the top left, and (800, 600) on (1, -1). In a target of that size (0, 0) lands on (-1, -1).
    if (targetIsWindow_)
        gl_.Uniform4f(currentProgram_->scale, sx, -sy, -1, 1);
    else
        gl_.Uniform4f(currentProgram_->scale, sx, sy, -1, -1);
    if (currentProgram_->flip >= 0) gl_.Uniform1f(currentProgram_->flip, targetIsWindow_ ? 1.0f : -1.0f);
}

void Device::applyScissor(const Scissor& s) {
    if (!s.on) {
        gl_.Disable(GL_SCISSOR_TEST);
        return;
    }
    gl_.Enable(GL_SCISSOR_TEST);
    // GL measures the window's scissor from the bottom: in a window 600 high, y 10 and height 50
    // give 600 - 10 - 50 = 540. Negative sizes are an error in GL and become 0, which lets nothing
    // through.
    gl_.Scissor(s.x, targetIsWindow_ ? targetH_ - s.y - s.h : s.y, std::max(0, s.w), std::max(0, s.h));
}

// Brings GL to the wanted state with as few calls as the cache allows. stateKnown_ covers blend
// and scissor; program, scale and texture each have a mark of their own.
void Device::applyState(const DrawState& s) {
    bool all = !stateKnown_;
    Program& p = program(s);
    if (currentProgram_ != &p) {
        gl_.UseProgram(p.id);
        currentProgram_ = &p;
        scaleDirty_ = true;
    }
    if (scaleDirty_) {
        uploadScale();
        scaleDirty_ = false;
    }
    if (boundTexture_ != s.texture) {
        Slot* t = slot(s.texture);
        gl_.BindTexture(GL_TEXTURE_2D, t ? t->tex : 0);
        boundTexture_ = s.texture;
    }
    // Filters are kept by the texture, not the context, so each slot remembers its own. This has
    // to follow the binding above, since TexParameteri changes the bound texture.
    if (Slot* t = slot(s.texture); t && t->nearest != s.nearest) {
        GLint f = s.nearest ? GL_NEAREST : GL_LINEAR;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        t->nearest = s.nearest;
    }
    if (all || !(s.blend == current_.blend))
        gl_.BlendFuncSeparate(factor(s.blend.srcRgb), factor(s.blend.dstRgb), factor(s.blend.srcAlpha),
                              factor(s.blend.dstAlpha));
    if (all || !(s.scissor == current_.scissor)) applyScissor(s.scissor);
    current_ = s;
    stateKnown_ = true;
}

// Needs the context current on this thread. A layer prepared from another list is finished and
// forgotten; one from this list is picked up when its command comes, so the list must not change
// between prepare() and here.
void Device::play(const FrameList& list, int w, int h) {
    if (preparedList_ != &list) dropPrepared();
    if (!context_) return;
    const auto& verts = list.vertices();
    const auto& idx = list.indices();
    // The whole frame's geometry goes up at once; the old store is let go, so nothing waits for
    // the frame before it.
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                   GL_STREAM_DRAW);
    if (!list.points().empty()) {
        gl_.BindBuffer(GL_ARRAY_BUFFER, pointVbo_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.points().size() * sizeof(PointSprite)),
                       list.points().data(), GL_STREAM_DRAW);
    }
    // The triangles' layout to begin with (its index buffer is the one the uploads below go to).
    layout_ = -1;
    // Binds vao_ in core profile, which brings ibo_ with it; the index upload that follows depends
    // on that.
    useLayout(false);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                   idx.data(), GL_STREAM_DRAW);
    bindTarget(0, w, h);
    const uint8_t* bytes = list.bytes().data();
    for (const Command& c : list.commands()) {
        switch (c.type) {
        case Command::Type::Draw:
            applyState(c.state);
            // A draw whose program failed to build is left out and the rest of the list goes on.
            if (!currentProgram_ || !currentProgram_->id) break;
            useLayout(c.state.points);
            // For triangles c.first counts indices and is turned into bytes: 6 becomes 24.
            if (c.state.points)
                gl_.DrawArrays(GL_POINTS, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
            else
                gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(static_cast<uintptr_t>(c.first) * sizeof(uint32_t)));
            break;
        case Command::Type::Target:
            bindTarget(c.texture, c.w, c.h);
            break;
        case Command::Type::Clear: {
            // Clear obeys the scissor, which is what limits it to the command's rectangle.
            applyScissor({true, c.x, c.y, c.w, c.h});
            // Red is in the lowest byte: 0x80ff0000 is blue 1.0 with alpha 128/255, about 0.5.
            gl_.ClearColor((c.rgba & 0xff) / 255.0f, (c.rgba >> 8 & 0xff) / 255.0f,
                           (c.rgba >> 16 & 0xff) / 255.0f, (c.rgba >> 24) / 255.0f);
            gl_.Clear(GL_COLOR_BUFFER_BIT);
            // The scissor no longer matches current_, so the next draw sets it again.
            stateKnown_ = false;
            break;
        }
        case Command::Type::CreateTexture:
        case Command::Type::CreateTarget: {
            Slot& s = newSlot(c.texture);
            gl_.GenTextures(1, &s.tex);
            s.w = c.w, s.h = c.h;
            gl_.BindTexture(GL_TEXTURE_2D, s.tex);
            boundTexture_ = c.texture;
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Null data reserves the texels and leaves their contents undefined. ES 2 wants the
            // internal format equal to the format, hence the unsized GL_RGBA there.
            gl_.TexImage2D(GL_TEXTURE_2D, 0, core_ ? GL_RGBA8 : GL_RGBA, c.w, c.h, 0, GL_RGBA,
                           GL_UNSIGNED_BYTE, nullptr);
            if (c.type == Command::Type::CreateTarget) {
                gl_.GenFramebuffers(1, &s.fbo);
                gl_.BindFramebuffer(GL_FRAMEBUFFER, s.fbo);
                gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.tex, 0);
                // An incomplete framebuffer is thrown away but the texture stays; bindTarget()
                // then treats the id as having no target.
                if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                    gl_.DeleteFramebuffers(1, &s.fbo);
                    s.fbo = 0;
                }
                // Back to where the list was drawing.
                bindTarget(target_, targetW_, targetH_);
            }
            break;
        }
        case Command::Type::UploadTexture:
            if (Slot* s = slot(c.texture)) {
                gl_.BindTexture(GL_TEXTURE_2D, s->tex);
                boundTexture_ = c.texture;
                gl_.TexSubImage2D(GL_TEXTURE_2D, 0, c.x, c.y, c.w, c.h, GL_RGBA, GL_UNSIGNED_BYTE,
                                  bytes + c.bytes);
                // Keeps the memory copy in step, if this texture was ever read back. The bounds
                // test guards the copy. In a page 256 wide, x 4, y 2 and r 1 give byte (3 * 256 +
                // 4) * 4 = 3088.
                if (!s->cpu.empty() && c.x >= 0 && c.y >= 0 && c.x + c.w <= s->w && c.y + c.h <= s->h)
                    for (int r = 0; r < c.h; ++r)
                        std::memcpy(s->cpu.data() + ((static_cast<size_t>(c.y) + r) * s->w + c.x) * 4,
                                    bytes + c.bytes + static_cast<size_t>(r) * c.w * 4,
                                    static_cast<size_t>(c.w) * 4);
            }
            break;
        case Command::Type::Layer:
            layOnCpu(c, list);
            break;
        case Command::Type::DestroyTexture:
            dropSlot(c.texture);
            break;
        }
    }
    // Hands the queued commands to the driver without waiting for them to complete.
    gl_.Flush();
}

// Finds both slots of a layer and tells whether it can be laid: a named page must exist, and the
// size must be positive and fit in the destination.
bool Device::layerSlots(const Command& c, Slot*& page, Slot*& into) {
    // A layer of shapes reads no page.
    page = c.state.texture ? slot(c.state.texture) : nullptr;
    into = slot(c.texture);
    return laysOnCpu_ && (page || !c.state.texture) && into && c.w > 0 && c.h > 0 && c.w <= into->w &&
           c.h <= into->h;
}

// Hands the work over; finish() has to be called before layer_ is read. Until then the list's
// arrays, the page's copy and layer_ itself must stay as they are, since the workers hold pointers
// to them. c.first and c.count refer to sprites when there is a page, otherwise to shapes.
void Device::beginLayer(const Command& c, const FrameList& list, const Slot* page) {
    layer_.resize(static_cast<size_t>(c.w) * c.h * 4);
    if (!workers_) workers_ = std::make_unique<LayerWorkers>();
    const LayerPixels into{layer_.data(), c.x, c.y, c.w, c.h};
    if (page)
        workers_->begin(list.layerSprites().data() + c.first, c.count, {page->cpu.data(), page->w, page->h},
                        into);
    else
        workers_->begin(list.layerShapes().data() + c.first, c.count, list.layerCorners().data(), into);
}

// Starts the first layer of a list ahead of play(). It makes no GL calls, so the context need not
// be current here. Draws, clears and target changes before the layer are passed over.
void Device::prepare(const FrameList& list) {
    dropPrepared();
    if (!laysOnCpu_) return;
    for (const Command& c : list.commands()) {
        switch (c.type) {
        case Command::Type::Layer: {
            Slot *page = nullptr, *into = nullptr;
            // A page not read back yet is read on the GL thread, in play().
            if (!layerSlots(c, page, into) || (page && page->cpu.empty())) return;
            beginLayer(c, list, page);
            // play() recognises the work by the addresses of the command and its list.
            prepared_ = &c;
            preparedList_ = &list;
            return;
        }
        case Command::Type::CreateTexture:
        case Command::Type::CreateTarget:
        case Command::Type::UploadTexture:
        case Command::Type::DestroyTexture:
            return; // texels or slots change first: the layer is laid in play()
        default:
            break;
        }
    }
}

// Waits for the workers before forgetting the work, so that the caller may then change or free
// what they were reading.
void Device::dropPrepared() {
    if (workers_) workers_->finish();
    prepared_ = nullptr;
    preparedList_ = nullptr;
}

void Device::layOnCpu(const Command& c, const FrameList& list) {
    Slot *page = nullptr, *into = nullptr;
    // The pixels are already under way, so only the wait and the upload remain. The slots are
    // looked up afresh for the destination texture.
    if (prepared_ == &c && preparedList_ == &list) {
        workers_->finish();
        prepared_ = nullptr;
        preparedList_ = nullptr;
        if (!layerSlots(c, page, into)) return;
    } else {
        if (!layerSlots(c, page, into)) return;
        if (page && page->cpu.empty()) {
            // Read once; uploads keep the copy current from then on.
            page->cpu.resize(static_cast<size_t>(page->w) * page->h * 4);
            gl_.BindTexture(GL_TEXTURE_2D, page->tex);
            boundTexture_ = c.state.texture;
            gl_.GetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, page->cpu.data());
        }
        beginLayer(c, list, page);
        workers_->finish();
    }
    // The layer goes to the destination's top-left texel rows from (0, 0); c.x and c.y were used
    // when composing it.
    gl_.BindTexture(GL_TEXTURE_2D, into->tex);
    boundTexture_ = c.texture;
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, c.w, c.h, GL_RGBA, GL_UNSIGNED_BYTE, layer_.data());
}

// Without a swap it waits until the drawing is complete, and nothing is shown.
void Device::present(bool swap) {
    if (!context_) return;
    if (swap)
        SDL_GL_SwapWindow(window_);
    else
        gl_.Finish();
}

// Reads the window's framebuffer, top row first, four bytes a pixel. Call it before present(true),
// as the back buffer's contents are undefined after a swap. It leaves the window bound, which is
// also where play() starts.
bool Device::readPixels(int w, int h, std::vector<uint8_t>& rgba) {
    if (!context_ || w <= 0 || h <= 0) return false;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    rgba.resize(static_cast<size_t>(w) * h * 4);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom to top.
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle: with 5 rows, 0 with 4 and 1 with 3, while row
    // 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgba.data() + row * y;
        uint8_t* b = rgba.data() + row * (h - 1 - y);
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return gl_.GetError() == GL_NO_ERROR;
}

} // namespace engine::gl
