#pragma once
// Who owns work that runs later.
//
// Work that runs later is owned by a handle that its scene or object holds, and ends with its
// owner. That work is a timer, a tween or transition, a listener (on the runtime or on an object), a
// frame or removal hook, a network request, or any callback a service keeps for later (a sound's
// completion, a fade's end, an ad or login answer, deferred work). The handle is a Scope:
//
// - Who holds one. Every scene holds one (Scene::scope()), ended when the scene is destroyed, not
//   when it is hidden. Every display object holds one (DisplayObject::scope()), ended when the
//   object is removed or destroyed. A service holds one as a member for its frame hooks and
//   listeners, ended when the runtime takes the service down. Any other class that starts work holds
//   one as a member, so the work ends in its destructor; a class that stops a piece of work early
//   (a clip that stops playing) may keep that work in a scope of its own and end it.
// - How work joins one. Each engine service that starts work takes the owner's scope as its first
//   argument (timers().performWithDelay(scope(), 500, fn), tweens().to(scope(), obj, opt),
//   rt.addEventListener(scope(), "key", fn), obj->addEventListener(scope(), "finalize", fn),
//   network.request(scope(), ...), rt.addFrameHook(scope_, stage, fn)). A service whose only delayed
//   work is a callback takes the callback wrapped: audio's onComplete = scope().wrap(fn). Work made
//   without a scope belongs to the runtime and lasts as long as it (start-up, tests). Listeners an
//   object keeps on itself go with the object anyway.
// - What ending does. Timers, tweens and requests the scope owns are cancelled quietly (no onCancel,
//   no reply), listeners and hooks are unhooked, newest first, and every callback wrapped by the
//   scope never runs again. What the callbacks captured is released at once. Work that already
//   ended on its own is simply forgotten.
// - What a callback may do. A callback that joined its owner's scope runs only while the owner
//   exists, so it may capture the owner as `this`, and it may do anything the engine allows at that
//   point of the frame: start and cancel work, end scopes, remove objects, ask for a scene change.
//   It may end its own scope, even by destroying its owner (a timer whose callback removes the scene
//   that made it): the engine keeps the running callable alive until it returns. A display object
//   is held for the length of each of its own callbacks, so it may remove itself from one; any other
//   owner must not be touched by a callback after the callback ended it.
// - end() may be called any number of times. An ended scope takes new work as a fresh one. A moved
//   scope hands all its work to the scope it moves into; the moved-from one is empty. Scopes are
//   for the main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// A callable that does nothing once the life it was made in has ended, and holds its scope's holder
// while it runs (see Scope::wrap).
template <class F> class Guarded {
  public:
    Guarded(std::weak_ptr<const void> life, std::weak_ptr<const void> holder, F fn)
        : life_(std::move(life)), holder_(std::move(holder)), fn_(std::move(fn)) {}

    template <class... A> std::invoke_result_t<F&, A&&...> operator()(A&&... args) {
        if (life_.expired()) return std::invoke_result_t<F&, A&&...>();
        auto hold = holder_.lock();
        return std::invoke(fn_, std::forward<A>(args)...);
    }
    template <class... A> std::invoke_result_t<const F&, A&&...> operator()(A&&... args) const {
        if (life_.expired()) return std::invoke_result_t<const F&, A&&...>();
        auto hold = holder_.lock();
        return std::invoke(fn_, std::forward<A>(args)...);
    }

  private:
    std::weak_ptr<const void> life_, holder_;
    F fn_;
};

class Scope {
  public:
    Scope() = default;
    ~Scope() { end(); }
    Scope(Scope&& other) noexcept : life_(std::move(other.life_)), holder_(std::move(other.holder_)) {}
    Scope& operator=(Scope&& other) noexcept;
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    // Ends everything registered so far (see the top of this file).
    void end();
    // Pieces of work registered and not yet seen to have ended by themselves.
    size_t pending() const;

    // The callback, run only until the scope ends; afterwards a call does nothing (and returns a
    // default value). An empty std::function stays empty.
    template <class F> Guarded<F> wrap(F fn) { return Guarded<F>(token(), holder_, std::move(fn)); }
    template <class R, class... A> std::function<R(A...)> wrap(std::function<R(A...)> fn) {
        if (!fn) return {};
        return Guarded<std::function<R(A...)>>(token(), holder_, std::move(fn));
    }
    // Callbacks wrapped from now on hold holder while they run: the object that owns the scope stays
    // whole through its own callbacks, even one that removes it and drops the last handle to it.
    void holdDuringCalls(std::weak_ptr<const void> holder) { holder_ = std::move(holder); }

    // For services. A token that expires when the current life of the scope ends: a service keeps
    // its own scope's token to know it still stands before it is called back.
    std::weak_ptr<const void> token();
    // Registers how to end one piece of work: undo runs when the scope ends, but only while work
    // still exists (it is held for the call); once work is gone, the entry is forgotten.
    void own(std::weak_ptr<const void> work, std::function<void()> undo);

  private:
    struct Entry {
        std::weak_ptr<const void> work;
        std::function<void()> undo;
    };
    struct Life {
        std::vector<Entry> entries;
        size_t pruneAt = 16;
    };
    Life& life();

    std::shared_ptr<Life> life_; // made on first use: most objects never start any work
    std::weak_ptr<const void> holder_;
};

} // namespace engine
