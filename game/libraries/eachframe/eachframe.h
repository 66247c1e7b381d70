#pragma once
// A small per-frame callback registry. The per-frame pass is registered only while the registry
// holds listeners. A listener added twice runs twice a frame; removal takes the first occurrence.
// A listener added with an owner's scope is taken out when that scope ends (see core/scope.h).
#include <functional>
#include <memory>
#include <vector>

#include "engine/runtime/runtime.h"
#include "libraries/runtime/runtime.h"

namespace game {

using EachFrameListener = std::shared_ptr<std::function<void()>>;

class EachFrame : public engine::Service {
  public:
    explicit EachFrame(engine::Runtime& rt) : rt_(rt) {}
    ~EachFrame() override { removeAll(); }

    EachFrameListener add(EachFrameListener fn);
    EachFrameListener add(std::function<void()> fn) {
        return add(std::make_shared<std::function<void()>>(std::move(fn)));
    }
    EachFrameListener add(engine::Scope& owner, std::function<void()> fn);
    void remove(const EachFrameListener& fn);
    void removeAll();
    bool empty() const { return !listeners_; }
    size_t size() const { return listeners_ ? listeners_->size() : 0; }

  private:
    void pass();
    engine::Runtime& rt_;
    // Absent while the registry is empty, as the per-frame pass is.
    std::unique_ptr<std::vector<EachFrameListener>> listeners_;
    engine::ListenerId frameListener_ = 0;
    engine::Scope scope_;
};

// The registry of this run.
inline EachFrame& eachframe() {
    return rt().service<EachFrame>();
}

} // namespace game
