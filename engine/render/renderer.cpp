#include "engine/render/renderer.h"

#include "engine/physics/physics.h"

#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/gl/render_thread.h"

namespace engine {
namespace {

// SDL's input methods look for the session bus when video starts. With no bus to be found, the bus
// library would start one itself (a child process, and a daemon left behind if it can): a game has
// no business doing that, and the search costs the start a fork. Only when there is plainly none.
void keepOffTheSessionBus() {
    if (getenv("DBUS_SESSION_BUS_ADDRESS")) return;
    if (const char* run = getenv("XDG_RUNTIME_DIR");
        run && std::filesystem::exists(std::string(run) + "/bus"))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

// Loads the GL driver's libraries (a CPU driver links a compiler: most of a window's making) so
// that making the window finds them loaded. Only what will surely be used: the Mesa front end of the
// window system, and the CPU driver when there is no GPU to drive.
void preloadGlDriver(bool windowed) {
    // A driver named from outside may lie elsewhere: leave the loading to the driver's own loader.
    if (getenv("LIBGL_DRIVERS_PATH") || getenv("MESA_LOADER_DRIVER_OVERRIDE")) return;
    void* front = dlopen(windowed ? "libGLX_mesa.so.0" : "libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!front) return;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return; // a GPU's own driver will load
    // The drivers lie beside the front end, in its "dri" folder.
    Dl_info info{};
    void* entry = dlsym(front, windowed ? "__glx_Main" : "__egl_Main");
    if (!entry || !dladdr(entry, &info) || !info.dli_fname) return;
    auto driver = std::filesystem::path(info.dli_fname).parent_path() / "dri" / "swrast_dri.so";
    if (std::filesystem::exists(driver, ec)) dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
}

} // namespace

Renderer::Renderer(Runtime& rt) : rt_(rt), life_(std::make_shared<GpuLife>()) {}

Renderer::~Renderer() {
    close();
}

bool Renderer::open(const VideoOptions& opt) {
    if (open_) return true;
    if (!opt.windowed && !getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (opt.windowed) keepOffTheSessionBus();
    windowed_ = opt.windowed;
    layOnCpu_ = opt.cpuLayers;
    textures_ = std::make_unique<TextureCache>(*this, rt_.config().resourceDir, rt_.onceLog());
    rt_.setPictureListener([cache = textures_.get()](const std::string& path) { cache->prefetch(path); });
    open_ = true;
    windowOnThread_ = opt.inBackground && opt.renderThread;
    if (windowOnThread_) {
        // The window comes up on the render thread; whatever needs it waits in ready().
        thread_ = std::make_unique<gl::RenderThread>(
            device_, [this, opt] { return makeWindow(opt); }, [this] { dropWindow(); });
    } else {
        if (!makeWindow(opt)) {
            dropWindow();
            windowOnThread_ = true; // nothing is left to take down
            close();
            return false;
        }
        ready_ = true;
        if (opt.renderThread) {
            thread_ = std::make_unique<gl::RenderThread>(device_);
            if (!thread_->started()) thread_.reset(); // the main thread plays the lists itself
        }
    }
    if (opt.driveFrames) {
        rt_.addFrameHook(frameHooks_, FrameStage::Pump, [this] { pumpVideoEvents(rt_); });
        rt_.addFrameHook(frameHooks_, FrameStage::Present, [this] { drawAndPresent(); });
    }
    return true;
}

bool Renderer::makeWindow(const VideoOptions& opt) {
    // The GL driver's libraries load while SDL sets up its video (that needs no library loaded).
    std::thread preload(preloadGlDriver, opt.windowed);
    bool ok = makeWindowOnly(opt);
    preload.join();
    {
        std::lock_guard lock(windowMutex_);
        windowMade_ = true;
        windowOk_ = ok;
    }
    windowCv_.notify_all();
    if (!ok) return false;
    std::string error;
    gl::Flavour flavour = opt.driver == "gles2"  ? gl::Flavour::ES2
                          : opt.driver == "gl33" ? gl::Flavour::Core33
                                                 : gl::Flavour::Any;
    if (!device_.open(window_, flavour, error)) {
        log("video: " + error);
        return false;
    }
    driver_ = device_.name();
    return true;
}

bool Renderer::makeWindowOnly(const VideoOptions& opt) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) == 0) {
        sdlVideo_ = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER;
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        sdlVideo_ = SDL_INIT_VIDEO; // controllers are optional
    } else {
        log(std::string("video: SDL did not start: ") + SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    gl::Device::prepareWindowAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!opt.windowed) flags |= SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(rt_.config().app.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               opt.windowWidth, opt.windowHeight, flags);
    if (!window_) {
        log(std::string("video: no window: ") + SDL_GetError());
        return false;
    }
    measure();
    return true;
}

void Renderer::dropWindow() {
    device_.close();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlVideo_) SDL_QuitSubSystem(sdlVideo_);
    sdlVideo_ = 0;
}

bool Renderer::windowReady() {
    if (ready_) return true;
    if (!open_) return false;
    std::unique_lock lock(windowMutex_);
    windowCv_.wait(lock, [this] { return windowMade_; });
    return windowOk_;
}

bool Renderer::failed() {
    if (failed_) return true;
    std::lock_guard lock(windowMutex_);
    return windowMade_ && !windowOk_;
}

bool Renderer::ready() {
    if (ready_) return true;
    if (!open_ || failed_) return false;
    if (thread_ && thread_->started()) {
        ready_ = true;
        return true;
    }
    // The window or its context could not be made (the render thread said why); nothing is drawn.
    failed_ = true;
    return false;
}

void Renderer::close() {
    if (!open_) return;
    frameHooks_.end();
    rt_.setPictureListener(nullptr);
    // The last frame handed over is still shown: a run of one frame shows that frame. A window the
    // render thread made, it also takes down.
    thread_.reset();
    if (!windowOnThread_) dropWindow();
    textures_.reset();
    // Textures kept by display objects must not be freed after their renderer is gone.
    life_->alive = false;
    life_ = std::make_shared<GpuLife>();
    window_ = nullptr;
    for (auto& l : lists_)
        l.clear();
    freeNames_.clear();
    nextName_ = 1;
    maskTargets_.clear();
    layers_.clear();
    runSprites_.clear();
    runPlaces_.clear();
    scale_ = {};
    stats_ = {};
    open_ = ready_ = failed_ = false;
    windowMade_ = windowOk_ = false;
}

void Renderer::updateScale() {
    if (windowReady()) measure();
}

void Renderer::measure() {
    int ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &outW_, &outH_);
    SDL_GetWindowSize(window_, &ww, &wh);
    const auto& c = rt_.config();
    scale_.x = ww > 0 ? c.contentWidth / ww : 1;
    scale_.y = wh > 0 ? c.contentHeight / wh : 1;
    scale_.pixelsX = c.contentWidth > 0 ? outW_ / c.contentWidth : 1;
    scale_.pixelsY = c.contentHeight > 0 ? outH_ / c.contentHeight : 1;
}

TextureId Renderer::newName() {
    if (!freeNames_.empty()) {
        TextureId id = freeNames_.back();
        freeNames_.pop_back();
        return id;
    }
    return nextName_++;
}

TextureId Renderer::createTexture(int w, int h) {
    TextureId id = newName();
    list().createTexture(id, w, h);
    return id;
}

void Renderer::uploadTexture(TextureId id, int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
    list().uploadTexture(id, x, y, w, h, rgba, pitch);
}

void Renderer::destroyTexture(TextureId id) {
    if (!id || !open_) return;
    // Lists play in order, so the name is free again for anything made after this.
    list().destroyTexture(id);
    freeNames_.push_back(id);
}

void Renderer::walk() {
    FrameList& l = list();
    l.target(0, outW_, outH_);
    currentTarget_ = 0;
    clip_ = {};
    layersNow_ = layOnCpu_ && ready_ && device_.laysOnCpu();
    layersUsed_ = 0;
    l.clearRect(0, 0, outW_, outH_, 0xff000000u);
    Transform screen = Transform::scale(scale_.pixelsX, scale_.pixelsY);
    drawObject(*rt_.stage(), screen, 1);
    drawObject(*rt_.topLayer(), screen, 1);
    // Physics outlines over everything while the debug switch is on (never making a world).
    if (auto* world = rt_.findService<physics::World>(); world && world->debugDraw())
        drawPhysicsDebug(*world, screen);
    if (running()) endRun();
    l.closeDraw();
}

void Renderer::submit(bool show, std::vector<uint8_t>* read, bool* readOk) {
    FrameList& l = list();
    l.closeDraw();
    if (!ready()) {
        l.clear(); // no back end to play it: the run has nothing to show
        rt_.requestQuit();
        return;
    }
    stats_ = {l.drawCount(), l.indices().size() / 3, l.vertices().size(), l.points().size(),
              l.layerSprites().size() + l.layerShapes().size()};
    gl::RenderThread::Job job{&l, outW_, outH_, show, windowed_, read, readOk};
    if (thread_) {
        // Waits for the list before this one; that list is then free to build the next frame in.
        thread_->run(job);
        if (read) thread_->wait();
        building_ ^= 1;
    } else {
        auto t0 = std::chrono::steady_clock::now();
        device_.play(l, outW_, outH_);
        if (read && readOk) *readOk = device_.readPixels(outW_, outH_, *read);
        if (show) device_.present(windowed_);
        stats_.backEndMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    list().clear();
}

// The tree is walked as soon as the window's size is known; the back end may still be opening, and
// the list waits for it.
void Renderer::draw() {
    if (!windowReady()) return;
    walk();
    submit(false, nullptr, nullptr);
}

void Renderer::present() {
    if (!windowReady()) return;
    submit(true, nullptr, nullptr);
}

void Renderer::drawAndPresent() {
    if (!windowReady()) return;
    walk();
    submit(true, nullptr, nullptr);
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!windowReady()) return false;
    walk();
    bool ok = false;
    submit(false, &rgba, &ok);
    w = outW_;
    h = outH_;
    return ok;
}

Renderer::Stats Renderer::lastFrame() const {
    Stats s = stats_;
    if (thread_) s.backEndMs = thread_->lastJobMs();
    return s;
}

void Renderer::finish() {
    if (thread_) thread_->wait();
}

} // namespace engine
