#include "engine/scene/scene.h"

#include "engine/core/log.h"

namespace engine {

SceneManager::SceneManager(GroupPtr root) : root_(std::move(root)) {
    scenesLayer_ = std::make_shared<Group>();
    overlayLayer_ = std::make_shared<Group>();
    root_->insert(scenesLayer_);
    root_->insert(overlayLayer_);
}

SceneManager::~SceneManager() {
    // Destroy in a known order: overlay, then the others, each seeing its view still alive.
    if (overlay_) {
        takeDown(*overlay_);
        overlay_->scope_.end();
        overlay_.reset();
    }
    for (auto& [name, s] : scenes_)
        takeDown(*s);
    for (auto& [name, s] : scenes_)
        s->scope_.end();
    scenes_.clear();
}

void SceneManager::takeDown(Scene& s) {
    if (s.created_) s.destroy();
    if (s.view_) s.view_->removeSelf();
}

void SceneManager::dispose(std::unique_ptr<Scene> s) {
    takeDown(*s);
    // Ended here rather than by the scene's destructor: the scene's own members are still whole
    // while the work it started lets go of them.
    s->scope_.end();
}

void SceneManager::registerScene(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

std::unique_ptr<Scene> SceneManager::build(const std::string& name) {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        log("scene: no scene named \"" + name + "\"");
        return nullptr;
    }
    auto s = it->second();
    if (!s) return nullptr;
    s->name_ = name;
    s->view_ = std::make_shared<Group>();
    return s;
}

bool SceneManager::loadScene(const std::string& name, const Record& params) {
    auto found = scenes_.find(name);
    if (found != scenes_.end()) {
        if (found->second.get() == current_) return true; // already on screen
        doRemove(name); // built but never shown (or hidden): every visit builds afresh
    }
    auto s = build(name);
    if (!s) return false;
    Scene* raw = s.get();
    raw->view_->isVisible = false;
    scenesLayer_->insert(raw->view_);
    scenes_[name] = std::move(s);
    raw->created_ = true;
    if (onBuilding) onBuilding(name);
    raw->create(params);
    if (onBuilding) onBuilding("");
    return true;
}

void SceneManager::gotoScene(const std::string& name, const Record& params) {
    pending_.push_back({Pending::Goto, name, params});
}

void SceneManager::showOverlay(const std::string& name, OverlayOptions opt) {
    pending_.push_back({Pending::ShowOverlay, name, std::move(opt.params), opt.isModal});
}

void SceneManager::hideOverlay() {
    pending_.push_back({Pending::HideOverlay, {}, {}});
}

void SceneManager::removeScene(const std::string& name) {
    // A scene removing itself from its own hide runs its destroy after the change completes.
    pending_.push_back({Pending::Remove, name, {}});
}

std::string SceneManager::currentName() const {
    return current_ ? current_->name_ : std::string();
}

std::string SceneManager::overlayName() const {
    return overlay_ ? overlay_->name_ : std::string();
}

Scene* SceneManager::find(const std::string& name) const {
    if (overlay_ && overlay_->name_ == name) return overlay_.get();
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

bool SceneManager::applyPending() {
    bool any = false;
    // Handlers may queue more changes; they run in this same pass, a bounded number of rounds.
    for (int round = 0; round < 16 && !pending_.empty(); ++round) {
        auto batch = std::move(pending_);
        pending_.clear();
        for (auto& p : batch) {
            any = true;
            switch (p.kind) {
            case Pending::Goto:
                doGoto(p.name, p.params);
                break;
            case Pending::ShowOverlay:
                doShowOverlay(p.name, p.params, p.modal);
                break;
            case Pending::HideOverlay:
                doHideOverlay();
                break;
            case Pending::Remove:
                doRemove(p.name);
                break;
            }
        }
    }
    return any;
}

void SceneManager::doGoto(const std::string& name, const Record& params) {
    if (overlay_) doHideOverlay();
    auto found = scenes_.find(name);
    Scene* next = found != scenes_.end() ? found->second.get() : nullptr;
    if (next && next == current_) return; // going to the scene on screen does nothing
    bool preloaded = next && next->created_ && !next->shown_;
    incoming_ = name;
    struct Clear {
        std::string& s;
        ~Clear() { s.clear(); }
    } clear{incoming_};
    if (!preloaded) {
        if (next) doRemove(name);
        if (!loadScene(name, params)) return;
        next = scenes_[name].get();
    }
    Scene* old = current_;
    if (old) previous_ = old->name_;
    if (old) old->hide("will");
    next->view_->isVisible = true;
    next->show("will", params);
    current_ = next;
    if (old) {
        old->shown_ = false;
        old->view_->isVisible = false;
        old->hide("did");
    }
    next->shown_ = true;
    next->show("did", params);
}

void SceneManager::doShowOverlay(const std::string& name, const Record& params, bool modal) {
    if (!current_) return;
    if (overlay_) doHideOverlay();
    auto s = build(name);
    if (!s) return;
    s->overlay_ = true;
    s->parent_ = current_;
    overlayLayer_->insert(s->view_);
    overlay_ = std::move(s);
    overlayModal_ = modal;
    if (modal) {
        // A modal overlay swallows every touch aimed at the scene under it.
        auto blocker = std::make_shared<Rect>(1e5, 1e5);
        blocker->isVisible = false;
        blocker->isHitTestable = true;
        auto swallow = [](Event&) { return true; };
        blocker->addEventListener("touch", swallow);
        blocker->addEventListener("tap", swallow);
        overlay_->view_->insert(blocker);
    }
    overlay_->created_ = true;
    overlay_->create(params);
    if (!overlay_) return;
    overlay_->show("will", params);
    if (!overlay_) return;
    overlay_->shown_ = true;
    overlay_->show("did", params);
}

void SceneManager::doHideOverlay() {
    if (!overlay_) return;
    auto s = std::move(overlay_); // no longer "the overlay" while it hides
    overlayModal_ = false;
    s->hide("will");
    s->shown_ = false;
    s->hide("did");
    dispose(std::move(s));
}

void SceneManager::doRemove(const std::string& name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return;
    if (it->second.get() == current_) {
        // Removing the scene on screen: it disappears and nothing is current.
        current_ = nullptr;
    }
    auto s = std::move(it->second);
    scenes_.erase(it);
    dispose(std::move(s));
}

} // namespace engine
