/*
 * Drives one run of the engine: the constructor builds the object tree and makes the run current,
 * step() moves it forward one frame, and the destructor takes it down in a fixed order. Each frame
 * moves the clock first, so timers, tweens, sprites and listeners all work from the same time.
 * Hooks attach outside work to set points between those parts. Work passed to defer() collects in
 * a queue that step() empties between the physics and "enterFrame" stages.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <stdexcept>

#include "engine/display/sprite.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(RuntimeConfig config) : config_(std::move(config)), input_(*this) {
    // A configured seed of 0 means 20170101, so two runs left at the default draw the same
    // sequence.
    rng_.seed(config_.seed ? config_.seed : 20170101u);
    previous_ = g_current;
    g_current = this;
    stage_ = std::make_shared<Group>();
    sceneRoot_ = std::make_shared<Group>();
    top_ = std::make_shared<Group>();
    stage_->insert(sceneRoot_);
    scenes_ = std::make_unique<SceneManager>(sceneRoot_);
    scenes_->onBuilding = [this](const std::string& name) {
        timers_.setSceneStamp(name);
        tweens_.setSceneStamp(name);
    };
}

// Scenes go while timers, tweens and services still exist, since ending a scene's scope may cancel
// work in them.
Runtime::~Runtime() {
    scenes_.reset();
    // Services go first, newest first, while the tree they may refer to still stands.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_.erase(*it);
    timers_.cancelAll();
    tweens_.cancelAll();
    top_->removeSelf();
    stage_->removeSelf();
    // Runtimes nest like a stack, so this relies on the newest one ending first.
    g_current = previous_;
}

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no Runtime exists");
    return *g_current;
}

bool Runtime::exists() {
    return g_current != nullptr;
}

Runtime::HookId Runtime::addFrameHook(FrameStage stage, std::function<void()> fn) {
    HookId id = nextHook_++;
    hooks_.push_back({id, stage, std::move(fn)});
    return id;
}

void Runtime::removeFrameHook(HookId id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
    for (auto& h : removalHooks_)
        if (h.first == id) h.second = nullptr; // never destroyed while it may be running
    // objectRemoved walks this list by index, and erasing inside that walk would shift entries it
    // has yet to reach.
    if (removalDepth_ == 0)
        removalHooks_.erase(std::remove_if(removalHooks_.begin(), removalHooks_.end(),
                                           [](const auto& h) { return !h.second; }),
                            removalHooks_.end());
}

Runtime::HookId Runtime::addRemovalHook(RemovalHook fn) {
    // Both kinds of hook draw from one counter, so an id names a single hook and removeFrameHook
    // serves either kind.
    HookId id = nextHook_++;
    removalHooks_.emplace_back(id, std::move(fn));
    return id;
}

void Runtime::runHooks(FrameStage stage) {
    // Calls go through a copy because a hook may add or remove hooks, which would invalidate a
    // loop over hooks_.
    std::vector<std::function<void()>> fns;
    for (auto& h : hooks_)
        if (h.stage == stage) fns.push_back(h.fn);
    for (auto& f : fns)
        f();
}

void Runtime::objectRemoved(DisplayObject* obj) {
    tweens_.forget(obj);
    input_.objectRemoved(obj);
    // By index, without copying: removing an object is frequent (every letter of a text), and a
    // hook added while one runs simply waits for the next removal.
    ++removalDepth_;
    for (size_t i = 0; i < removalHooks_.size(); ++i) {
        if (removalHooks_[i].second) removalHooks_[i].second(obj);
    }
    --removalDepth_;
}

void Runtime::registerSprite(const std::shared_ptr<Sprite>& s) {
    if (s) sprites_.push_back(s);
}

void Runtime::step() {
    now_ += kFrameMs;
    ++frames_;
    timers_.setNow(now_);
    tweens_.setNow(now_);
    runHooks(FrameStage::Input);
    timers_.update(now_);
    tweens_.update(now_);
    runHooks(FrameStage::Physics);
    // The change point: scene switches and work deferred during dispatch.
    for (int round = 0; round < 16; ++round) {
        // Work deferred by these calls lands in the emptied queue and runs next round. A task that
        // keeps deferring itself runs 16 times, then waits for the next frame.
        auto work = std::move(deferred_);
        deferred_.clear();
        bool any = !work.empty();
        for (auto& w : work)
            w();
        any |= scenes_->applyPending();
        if (!any) break;
    }
    runHooks(FrameStage::Changes);
    // Sprites advance with the frame.
    sprites_.erase(std::remove_if(sprites_.begin(), sprites_.end(),
                                  [](const std::weak_ptr<Sprite>& w) {
                                      auto s = w.lock();
                                      return !s || !s->isLive();
                                  }),
                   sprites_.end());
    // An update may register another sprite, and growing sprites_ would invalidate the loop.
    auto sprites = sprites_;
    for (auto& w : sprites)
        if (auto s = w.lock()) s->update(now_);
    Event frame;
    frame.name = "enterFrame";
    frame.time = now_;
    listeners_.dispatch(frame, false);
    runHooks(FrameStage::Completions);
    runHooks(FrameStage::Render);
}

void Runtime::advance(double ms) {
    if (ms <= 0) return;
    // Frames whose start falls within the span; a tiny tolerance absorbs rounding of 1000/60.
    double target = now_ + ms;
    // From 0, advance(50) runs three frames, while advance(10) still runs one and leaves the clock
    // at about 16.67.
    do {
        step();
    } while (now_ + kFrameMs <= target + 1e-6);
}

} // namespace engine
