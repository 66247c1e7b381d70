#include "engine/runtime/runtime.h"

#include <algorithm>

#include "engine/display/sprite.h"

namespace engine {

// The runtime as its trees see it.
class Runtime::Host final : public DisplayHost {
  public:
    explicit Host(Runtime& rt) : rt_(rt) {}

    void objectRemoved(DisplayObject* obj) override { rt_.objectRemoved(obj); }
    void setTouchFocus(const ObjectPtr& obj, int touchId) override { rt_.input_.setFocus(obj, touchId); }
    std::optional<PixelSize> imageSize(const std::string& path) override {
        auto size = rt_.imageSizes_.get(resourcePath(path));
        if (size) {
            std::lock_guard lock(rt_.pictureListenerMutex_);
            if (rt_.pictureListener_) rt_.pictureListener_(path);
        }
        return size;
    }
    TTF_Font* font(const std::string& name, int pixelSize) override {
        return rt_.fonts().font(name, pixelSize);
    }
    std::mt19937& random() override { return rt_.rng_; }
    void logOnce(const std::string& key, const std::string& line) override { rt_.logOnce(key, line); }

  private:
    // Read from the configuration each time: the runner may point the resource folder elsewhere
    // after the runtime was made.
    std::string resourcePath(const std::string& path) const {
        const std::string& base = rt_.config_.resourceDir;
        if (path.empty() || path[0] == '/' || base.empty()) return path;
        return base + "/" + path;
    }

    Runtime& rt_;
};

Runtime::Runtime(RuntimeConfig config)
    : host_(std::make_shared<Host>(*this)), config_(std::move(config)), stage_(std::make_shared<Group>()),
      sceneRoot_(std::make_shared<Group>()), top_(std::make_shared<Group>()), tweens_(host_),
      input_(
          {.stage = stage_, .topLayer = top_, .listeners = &listeners_, .clock = [this] { return now_; }}) {
    rng_.seed(config_.seed ? config_.seed : 20170101u);
    stage_->setHost(host_);
    top_->setHost(host_);
    stage_->insert(sceneRoot_);
    scenes_ = std::make_unique<SceneManager>(sceneRoot_);
    scenes_->onBuilding = [this](const std::string& name) {
        timers_.setSceneStamp(name);
        tweens_.setSceneStamp(name);
    };
    if (config_.started) config_.started(*this);
}

void Runtime::setPictureListener(std::function<void(const std::string&)> fn) {
    std::lock_guard lock(pictureListenerMutex_);
    pictureListener_ = std::move(fn);
}

Runtime::~Runtime() {
    scenes_.reset();
    // Services go first, newest first, while the tree they may refer to still stands.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_.erase(*it);
    timers_.cancelAll();
    tweens_.cancelAll();
    top_->removeSelf();
    stage_->removeSelf();
    // Objects the game still holds outlive the runtime; from here on their removal reports nowhere.
    host_.reset();
    if (config_.ended) config_.ended(*this);
}

FontLibrary& Runtime::fonts() {
    if (!fonts_) fonts_ = std::make_unique<FontLibrary>(config_.resourceDir, onceLog_);
    return *fonts_;
}

Runtime::HookId Runtime::addFrameHook(FrameStage stage, std::function<void()> fn) {
    HookId id = nextHook_++;
    hooks_[static_cast<size_t>(stage)].push_back(
        {id, std::make_shared<std::function<void()>>(std::move(fn))});
    return id;
}

Runtime::HookId Runtime::addFrameHook(Scope& owner, FrameStage stage, std::function<void()> fn) {
    HookId id = addFrameHook(stage, owner.wrap(std::move(fn)));
    // While the hook exists, so does this runtime that holds it.
    owner.own(hooks_[static_cast<size_t>(stage)].back().fn, [this, id] { removeFrameHook(id); });
    return id;
}

void Runtime::removeFrameHook(HookId id) {
    for (auto& stage : hooks_)
        std::erase_if(stage, [id](const Hook& h) { return h.id == id; });
    for (auto& h : removalHooks_)
        if (h.first == id) h.second = nullptr; // never destroyed while it may be running
    if (removalDepth_ == 0)
        removalHooks_.erase(std::remove_if(removalHooks_.begin(), removalHooks_.end(),
                                           [](const auto& h) { return !h.second; }),
                            removalHooks_.end());
}

Runtime::HookId Runtime::addRemovalHook(RemovalHook fn) {
    HookId id = nextHook_++;
    removalHooks_.emplace_back(id, std::make_shared<RemovalHook>(std::move(fn)));
    return id;
}

Runtime::HookId Runtime::addRemovalHook(Scope& owner, RemovalHook fn) {
    HookId id = addRemovalHook(owner.wrap(std::move(fn)));
    owner.own(removalHooks_.back().second, [this, id] { removeFrameHook(id); });
    return id;
}

void Runtime::runHooks(FrameStage stage) {
    const auto& hooks = hooks_[static_cast<size_t>(stage)];
    if (hooks.empty()) return;
    // A copy: a hook may add or remove hooks. Its room is kept for the next stage, so a steady
    // frame allocates nothing here (a stage run from within a hook makes a copy of its own).
    auto fns = std::move(hookCopy_);
    for (auto& h : hooks)
        fns.push_back(h.fn);
    for (auto& f : fns)
        (*f)();
    fns.clear();
    hookCopy_ = std::move(fns);
}

void Runtime::objectRemoved(DisplayObject* obj) {
    tweens_.forget(obj);
    input_.objectRemoved(obj);
    // By index, without copying: removing an object is frequent (every letter of a text), and a
    // hook added while one runs simply waits for the next removal.
    ++removalDepth_;
    for (size_t i = 0; i < removalHooks_.size(); ++i) {
        if (auto hook = removalHooks_[i].second) (*hook)(obj);
    }
    --removalDepth_;
}

void Runtime::registerSprite(const std::shared_ptr<Sprite>& s) {
    if (s) sprites_.push_back(s);
}

void Runtime::step() {
    for (size_t s = 0; s < kFrameStages; ++s)
        runStage(static_cast<FrameStage>(s));
}

void Runtime::runStage(FrameStage stage) {
    switch (stage) {
    case FrameStage::Clock:
        now_ += kFrameMs;
        ++frames_;
        timers_.setNow(now_);
        tweens_.setNow(now_);
        break;
    case FrameStage::Timers:
        timers_.update(now_);
        break;
    case FrameStage::Tweens:
        tweens_.update(now_);
        break;
    case FrameStage::Changes:
        applyChanges();
        break;
    case FrameStage::Sprites:
        advanceSprites();
        break;
    case FrameStage::EnterFrame: {
        Event frame;
        frame.name = "enterFrame";
        frame.time = now_;
        listeners_.dispatch(frame, false);
        break;
    }
    default:
        break;
    }
    runHooks(stage);
}

// The change point: scene switches and work deferred during dispatch.
void Runtime::applyChanges() {
    for (int round = 0; round < 16; ++round) {
        auto work = std::move(deferred_);
        deferred_.clear();
        bool any = !work.empty();
        for (auto& w : work)
            w();
        any |= scenes_->applyPending();
        if (!any) break;
    }
}

void Runtime::advanceSprites() {
    std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) {
        auto s = w.lock();
        return !s || !s->isLive();
    });
    // A copy, as a sprite's listener may make sprites; its room is kept from frame to frame.
    auto sprites = std::move(spriteCopy_);
    sprites.assign(sprites_.begin(), sprites_.end());
    for (auto& w : sprites)
        if (auto s = w.lock()) s->update(now_);
    sprites.clear();
    spriteCopy_ = std::move(sprites);
}

void Runtime::advance(double ms) {
    if (ms <= 0) return;
    // Frames whose start falls within the span; a tiny tolerance absorbs rounding of 1000/60.
    double target = now_ + ms;
    do {
        step();
    } while (now_ + kFrameMs <= target + 1e-6);
}

} // namespace engine
