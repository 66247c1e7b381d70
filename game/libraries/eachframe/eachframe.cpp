#include "libraries/eachframe/eachframe.h"

#include <algorithm>

namespace game {

EachFrameListener EachFrame::add(EachFrameListener fn) {
    if (!fn) return fn;
    if (!listeners_) {
        listeners_ = std::make_unique<std::vector<EachFrameListener>>();
        frameListener_ = rt_.addEventListener(scope_, "enterFrame", [this](engine::Event&) {
            pass();
            return false;
        });
    }
    listeners_->push_back(fn);
    return fn;
}

EachFrameListener EachFrame::add(engine::Scope& owner, std::function<void()> fn) {
    EachFrameListener added = add(owner.wrap(std::move(fn)));
    // The owner may outlive this registry: the undo asks first whether it still stands.
    owner.own(added, [this, alive = scope_.token(), weak = std::weak_ptr(added)] {
        if (auto fn = weak.lock(); fn && !alive.expired()) remove(fn);
    });
    return added;
}

void EachFrame::remove(const EachFrameListener& fn) {
    if (!listeners_) return;
    auto it = std::find(listeners_->begin(), listeners_->end(), fn);
    if (it == listeners_->end()) return;
    listeners_->erase(it);
    if (listeners_->empty()) removeAll();
}

void EachFrame::removeAll() {
    if (frameListener_) rt_.removeEventListener("enterFrame", frameListener_);
    frameListener_ = 0;
    listeners_.reset();
}

void EachFrame::pass() {
    // By index up to the count at the start: a listener added now waits for the next frame, and
    // one removed now shifts the later ones up, so the one that moves into a passed place waits too.
    size_t count = size();
    for (size_t i = 0; i < count; ++i) {
        if (!listeners_ || i >= listeners_->size()) return;
        EachFrameListener fn = (*listeners_)[i];
        if (fn && *fn) (*fn)();
    }
}

} // namespace game
