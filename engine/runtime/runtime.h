#pragma once
// One Runtime owns everything of one run: clock, stage, scenes, timers, tweens, input, random
// generator, fonts, picture sizes, the once-only log and the services (physics, audio, network,
// files, ...), which attach themselves through service<T>(). main makes one; each test makes its
// own. Nothing is kept per process: two runtimes side by side share nothing.
//
// The runtime is the display host (see display/host.h) of its stage and top layer.
//
// A frame (1000/60 ms of engine time) runs the stages of FrameStage, in that order. Hooks of
// services and back ends run at their stage, in the order they were added; the stages marked
// "runtime" do the runtime's own work first.
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/service.h"
#include "engine/display/display.h"
#include "engine/display/fonts.h"
#include "engine/display/image_size.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/timer/timer.h"
#include "engine/tween/tween.h"

namespace engine {

class Runtime;
class Sprite;

// What the engine shows of the program it runs: its name (messages, the network's user agent), the
// window's title, and the folder it keeps under the user's data, cache and settings folders.
struct AppIdentity {
    std::string name = "game";
    std::string title = "Game";
    std::string folder = "game";
};

struct RuntimeConfig {
    bool headless = true;
    std::string platform = "Linux";     // "Android", "iPhone OS", "tvOS", "WinPhone" for tests
    std::string environment = "device"; // or "simulator"
    double contentWidth = 1280, contentHeight = 720;
    std::string resourceDir;  // read-only game resources
    std::string documentsDir; // save files
    std::string temporaryDir; // caches
    unsigned seed = 0;        // 0: a fixed default seed (tests pass their own)
    AppIdentity app;
    // Told once the runtime stands (started) and once all of it is gone but its memory (ended). The
    // game binds its own way to the runtime here; the engine keeps no note of runtimes anywhere.
    std::function<void(Runtime&)> started, ended;
};

// The stages of a frame, in the order they run.
enum class FrameStage {
    Pump,       // the video back end: window, mouse, touch, key and controller events into input
    Clock,      // runtime: engine time moves on by one frame
    Typing,     // text fields take what was typed since the last frame
    Timers,     // runtime: timers due
    Tweens,     // runtime: tweens
    Physics,    // the world steps, then collisions are dispatched
    Changes,    // runtime: work deferred during dispatch, and scene switches
    Emitters,   // particle emitters advance
    Sprites,    // runtime: playing sprites advance
    EnterFrame, // runtime: "enterFrame" listeners
    Network,    // finished requests reach their listeners
    Audio,      // finished sounds reach their listeners
    Social,     // login answers and login-state events
    Ads,        // ad events
    Device,     // finished child processes are reaped
    Present,    // the video back end draws the frame and shows it
};
inline constexpr size_t kFrameStages = static_cast<size_t>(FrameStage::Present) + 1;

class Runtime {
  public:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const RuntimeConfig& config() const { return config_; }
    RuntimeConfig& mutableConfig() { return config_; }

    // Engine time in ms since start. Only the clock moves it.
    double now() const { return now_; }
    long frameCount() const { return frames_; }
    // Runs one frame / frames until ms of engine time have passed (at least one frame when ms > 0).
    void step();
    void advance(double ms);

    const GroupPtr& stage() const { return stage_; }
    // Drawn above the stage (screen fades and other effects that cover everything).
    const GroupPtr& topLayer() const { return top_; }
    SceneManager& scenes() { return *scenes_; }
    TimerManager& timers() { return timers_; }
    TweenManager& tweens() { return tweens_; }
    Input& input() { return input_; }
    std::mt19937& random() { return rng_; }
    // The host of this runtime's trees, for factories of objects that need it before they are placed.
    const HostPtr& host() const { return host_; }

    // Prints a line only the first time this key comes up in this runtime.
    void logOnce(const std::string& key, const std::string& line) { onceLog_.print(key, line); }
    OnceLog& onceLog() { return onceLog_; }

    // Runtime-wide listeners: "enterFrame", "touch" (touches nobody took), "key", "axis",
    // "inputDeviceStatus", "system", "orientation", and any name the game invents.
    ListenerId addEventListener(const std::string& name, Listener fn) {
        return listeners_.add(name, std::move(fn));
    }
    // The same, owned by owner: unhooked when it ends (see core/scope.h).
    ListenerId addEventListener(Scope& owner, const std::string& name, Listener fn) {
        return listeners_.add(owner, name, std::move(fn));
    }
    // The same, ahead of the listeners of the name already there.
    ListenerId addEventListenerFirst(Scope& owner, const std::string& name, Listener fn) {
        return listeners_.addFirst(owner, name, std::move(fn));
    }
    bool removeEventListener(const std::string& name, ListenerId id) { return listeners_.remove(name, id); }
    bool hasEventListener(const std::string& name) const { return listeners_.has(name); }
    // Delivers at once to every listener of the name; with stopOnTrue the first true ends it.
    bool dispatchEvent(Event& e, bool stopOnTrue = false) { return listeners_.dispatch(e, stopOnTrue); }

    // Work that services and back ends do at their stage of each frame.
    using HookId = unsigned long;
    HookId addFrameHook(FrameStage stage, std::function<void()> fn);
    // The same, owned by owner: unhooked when it ends. Services hook their stages this way.
    HookId addFrameHook(Scope& owner, FrameStage stage, std::function<void()> fn);
    // Takes away a frame hook or a removal hook.
    void removeFrameHook(HookId id);

    // Structural work asked for during dispatch, run at the frame's change point.
    void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }
    // The same, skipped when owner ended before the change point.
    void defer(Scope& owner, std::function<void()> fn) { defer(owner.wrap(std::move(fn))); }

    // Services: made on first use, destroyed in reverse order before the runtime's own parts.
    template <class T> T& service() {
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        if (it != services_.end()) return static_cast<T&>(*it->second);
        auto svc = std::make_unique<T>(*this);
        T& ref = *svc;
        services_.emplace(key, std::move(svc));
        serviceOrder_.push_back(key);
        return ref;
    }
    template <class T> T* findService() {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Called through the host for each object of a removed tree.
    void objectRemoved(DisplayObject* obj);
    using RemovalHook = std::function<void(DisplayObject*)>;
    HookId addRemovalHook(RemovalHook fn);
    HookId addRemovalHook(Scope& owner, RemovalHook fn);

    // Told each picture path whose size is asked for (as given, relative to the resource folder or
    // absolute): it is about to be shown, so the renderer can decode it ahead of the frame that draws
    // it. One listener; may be called from any thread that asks.
    void setPictureListener(std::function<void(const std::string&)> fn);

    // Sprites that play are advanced each frame.
    void registerSprite(const std::shared_ptr<Sprite>& s);

    // The windowed run sets this; asks the main loop to end after the current frame.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    class Host;
    void runStage(FrameStage stage);
    void runHooks(FrameStage stage);
    void applyChanges();
    void advanceSprites();
    FontLibrary& fonts();

    // First, so it goes last: objects removed while the rest is taken down still report here.
    HostPtr host_;
    RuntimeConfig config_;
    double now_ = 0;
    long frames_ = 0;
    OnceLog onceLog_;
    ImageSizes imageSizes_;
    std::mutex pictureListenerMutex_;
    std::function<void(const std::string&)> pictureListener_;
    std::unique_ptr<FontLibrary> fonts_; // opened on the first text laid out
    std::mt19937 rng_;
    ListenerTable listeners_;
    GroupPtr stage_, sceneRoot_, top_;
    std::unique_ptr<SceneManager> scenes_;
    TimerManager timers_;
    TweenManager tweens_;
    Input input_;
    // Hooks are shared so one that is taken away while it runs (or while its stage runs) is not
    // destroyed under it; a hook owned by a scope is found through its own life.
    struct Hook {
        HookId id;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::array<std::vector<Hook>, kFrameStages> hooks_;
    std::deque<std::pair<HookId, std::shared_ptr<RemovalHook>>> removalHooks_; // stable while a hook runs
    int removalDepth_ = 0;
    HookId nextHook_ = 1;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::weak_ptr<Sprite>> sprites_;
    // Room for the copies a frame walks (of a stage's hooks, of the sprites), kept between frames.
    std::vector<std::shared_ptr<std::function<void()>>> hookCopy_;
    std::vector<std::weak_ptr<Sprite>> spriteCopy_;
    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceOrder_;
    bool quit_ = false;
};

} // namespace engine
