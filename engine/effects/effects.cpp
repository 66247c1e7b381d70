/*
 * Runs two kinds of effect as tweens: a black cover that fades over the screen, and objects
 * swinging about their resting pose. Each fade takes a new number from generation_, and its later
 * steps compare it, so an overtaken fade cannot hide the cover of a newer one. A shake is a chain
 * of tweens in which each completion starts the next, while shakes_ keeps the rest pose until
 * endShake() puts it back. The tweens, the timer and the removal hook are all registered under
 * scope_.
 */
#include "engine/effects/effects.h"

#include <algorithm>

namespace engine {

ScreenEffects::ScreenEffects(Runtime& rt) : rt_(rt) {
    const auto& c = rt.config();
    // Wider than the content, so a shaken or zoomed-out world never peeks out at the edges.
    cover_ = std::make_shared<Rect>(c.contentWidth + 400, c.contentHeight + 400);
    cover_->x = c.contentWidth / 2;
    cover_->y = c.contentHeight / 2;
    cover_->setFillColor(0, 0, 0, 1);
    cover_->alpha = 0;
    cover_->isVisible = false;
    cover_->name = "screenFade";
    auto swallow = [](Event&) { return true; };
    cover_->addEventListener("touch", swallow);
    cover_->addEventListener("tap", swallow);
    rt.topLayer()->insert(cover_);
    // shakes_ is keyed by raw address; an entry left behind could be mistaken for a new object at
    // the same address.
    rt.addRemovalHook(scope_, [this](DisplayObject* obj) { shakes_.erase(obj); });
}

ScreenEffects::~ScreenEffects() {
    // The fade, the shakes and the pause before the black falls away all end here.
    scope_.end();
    shakes_.clear();
    cover_->removeSelf();
}

void ScreenEffects::fadeOut(Scope& owner, std::function<void()> onDone, double ms) {
    // The callback goes through the caller's scope, but the fade itself runs under scope_.
    fadeOut(owner.wrap(std::move(onDone)), ms);
}

void ScreenEffects::fadeIn(Scope& owner, std::function<void()> onDone, double ms) {
    fadeIn(owner.wrap(std::move(onDone)), ms);
}

bool ScreenEffects::isCovering() const {
    return cover_->isVisible && cover_->alpha > 0;
}
double ScreenEffects::coverAlpha() const {
    return cover_->isVisible ? cover_->alpha : 0;
}

void ScreenEffects::raiseCover() {
    cover_->isVisible = true;
    cover_->toFront();
}

void ScreenEffects::fadeTo(double target, double ms, std::function<void()> after) {
    // Two tweens on the cover's alpha would work against each other.
    if (fade_) rt_.tweens().cancel(fade_);
    TweenOptions o;
    o.to = {{Prop::Alpha, target}};
    o.time = std::max(0.0, ms);
    o.onComplete = [after = std::move(after)](DisplayObject&) {
        if (after) after();
    };
    fade_ = rt_.tweens().to(scope_, cover_, std::move(o));
}

// ms counts for each direction: 300 means 300 ms to black, a zero-delay timer, then 300 ms back.
void ScreenEffects::fadeOut(std::function<void()> onDone, double ms) {
    unsigned gen = ++generation_;
    raiseCover();
    fadeTo(1, ms, [this, gen, ms, onDone = std::move(onDone)] {
        // Runs while the cover is fully opaque, so whatever the caller changes here happens
        // unseen.
        if (onDone) onDone();
        if (gen != generation_) return; // the completion started a fade of its own
        // Back again, from the next frame: a scene entered in this frame may still fade itself in.
        rt_.timers().performWithDelay(scope_, 0, [this, gen, ms] {
            if (gen != generation_) return;
            fadeTo(0, ms, [this, gen] {
                if (gen == generation_) cover_->isVisible = false;
            });
        });
    });
}

void ScreenEffects::fadeIn(std::function<void()> onDone, double ms) {
    unsigned gen = ++generation_;
    raiseCover();
    cover_->alpha = 1;
    fadeTo(0, ms, [this, gen, onDone = std::move(onDone)] {
        // Hidden before the callback runs, so a fade started from onDone can raise the cover again
        // without this step undoing it.
        if (gen == generation_) cover_->isVisible = false;
        if (onDone) onDone();
    });
}

void ScreenEffects::shake(const ObjectPtr& obj, ShakeOptions opt) {
    if (!obj || !obj->isLive()) return;
    // An object still swinging is put back first; otherwise its displaced position would be
    // recorded as the rest pose and it would drift with each new shake.
    endShake(obj.get(), true);
    shakes_[obj.get()] = {obj, {obj->x, obj->y, obj->rotation}, nullptr};
    swing(obj, opt, std::max(1, opt.swings));
}

void ScreenEffects::swing(const ObjectPtr& obj, const ShakeOptions& opt, int left) {
    auto it = shakes_.find(obj.get());
    if (it == shakes_.end()) return;
    const Pose& rest = it->second.rest;
    // Swings alternate sides: with 3 swings, left runs 3, 2, 1 and the sign 1, -1, 1.
    double sign = (opt.swings - left) % 2 == 0 ? 1 : -1;
    TweenOptions o;
    o.to = {{Prop::X, rest.x + sign * opt.dx},
            {Prop::Y, rest.y + sign * opt.dy},
            {Prop::Rotation, rest.rotation + sign * opt.degrees}};
    o.time = opt.time;
    o.easing = easingByName("continuousLoop");
    // The weak pointer lets the callback notice that the object is gone, without itself keeping it
    // alive.
    std::weak_ptr<DisplayObject> weak = obj;
    // opt is captured by copy because the reference does not outlive this call, while the chain
    // still needs it for later swings.
    o.onComplete = [this, weak, opt, left](DisplayObject&) {
        auto self = weak.lock();
        if (!self) return;
        if (left > 1)
            swing(self, opt, left - 1);
        else
            endShake(self.get(), true);
    };
    it->second.tween = rt_.tweens().to(scope_, obj, std::move(o));
}

void ScreenEffects::endShake(const DisplayObject* obj, bool restore) {
    auto it = shakes_.find(obj);
    if (it == shakes_.end()) return;
    // Copied because the erase destroys the entry, and the tween and rest pose are still needed
    // below.
    Shaking s = it->second;
    shakes_.erase(it);
    // After the last swing the tween may already be done; when a new shake interrupts, it must
    // stop before the pose is restored, or it would move the object again.
    if (s.tween && !s.tween->isDone()) rt_.tweens().cancel(s.tween);
    if (auto o = s.obj.lock(); o && restore) {
        o->x = s.rest.x;
        o->y = s.rest.y;
        o->rotation = s.rest.rotation;
    }
}

} // namespace engine
