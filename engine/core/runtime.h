#pragma once
// One Runtime owns everything of one run: clock, stage, scenes, timers, tweens, input, random
// generator and the services (physics, audio, network, files, ...), which attach themselves
// through service<T>(). main makes one; each test makes its own, so tests never share state.
//
// The frame (1000/60 ms of engine time):
//   input events -> touch/key dispatch -> timers due -> tweens -> physics step -> collision
//   dispatch -> queued changes (scenes, removals) -> "enterFrame" -> network and audio
//   completions -> render.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "engine/display/display.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/timer/timer.h"
#include "engine/tween/tween.h"

namespace engine {

class Sprite;

struct RuntimeConfig {
    bool headless = true;
    std::string platform = "Linux";     // "Android", "iPhone OS", "tvOS", "WinPhone" for tests
    std::string environment = "device"; // or "simulator"
    double contentWidth = 1280, contentHeight = 720;
    std::string resourceDir;  // read-only game resources
    std::string documentsDir; // save files
    std::string temporaryDir; // caches
    unsigned seed = 0;        // 0: a fixed default seed (tests pass their own)
};

enum class FrameStage { Input, Physics, Changes, Completions, Render };

class Service {
  public:
    virtual ~Service() = default;
};

class Runtime {
  public:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this run (the most recently made one that still exists).
    static Runtime& current();
    static bool exists();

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

    // Runtime-wide listeners: "enterFrame", "touch" (touches nobody took), "key", "axis",
    // "inputDeviceStatus", "system", "orientation", and any name the game invents.
    ListenerId addEventListener(const std::string& name, Listener fn) {
        return listeners_.add(name, std::move(fn));
    }
    bool removeEventListener(const std::string& name, ListenerId id) { return listeners_.remove(name, id); }
    bool hasEventListener(const std::string& name) const { return listeners_.has(name); }
    // Delivers at once to every listener of the name; with stopOnTrue the first true ends it.
    bool dispatchEvent(Event& e, bool stopOnTrue = false) { return listeners_.dispatch(e, stopOnTrue); }

    // Work that services do at fixed points of each frame, in registration order.
    using HookId = unsigned long;
    HookId addFrameHook(FrameStage stage, std::function<void()> fn);
    void removeFrameHook(HookId id);

    // Structural work asked for during dispatch, run at the frame's change point.
    void defer(std::function<void()> fn) { deferred_.push_back(std::move(fn)); }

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

    // Called by DisplayObject::removeSelf for each object of the removed tree.
    void objectRemoved(DisplayObject* obj);
    using RemovalHook = std::function<void(DisplayObject*)>;
    HookId addRemovalHook(RemovalHook fn);

    // Sprites that play are advanced each frame.
    void registerSprite(const std::shared_ptr<Sprite>& s);

    // The windowed run sets this; asks the main loop to end after the current frame.
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

  private:
    void runHooks(FrameStage stage);

    RuntimeConfig config_;
    double now_ = 0;
    long frames_ = 0;
    GroupPtr stage_, sceneRoot_, top_;
    std::unique_ptr<SceneManager> scenes_;
    TimerManager timers_;
    TweenManager tweens_;
    Input input_;
    std::mt19937 rng_;
    ListenerTable listeners_;
    struct Hook {
        HookId id;
        FrameStage stage;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::deque<std::pair<HookId, RemovalHook>> removalHooks_; // stable while a hook runs
    int removalDepth_ = 0;
    HookId nextHook_ = 1;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::weak_ptr<Sprite>> sprites_;
    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::vector<std::type_index> serviceOrder_;
    Runtime* previous_ = nullptr;
    bool quit_ = false;
};

} // namespace engine
