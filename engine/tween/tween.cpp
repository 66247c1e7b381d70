#include "engine/tween/tween.h"

#include <algorithm>

namespace engine {

TweenPtr TweenManager::to(const ObjectPtr& obj, TweenOptions opt) {
    auto t = std::make_shared<Tween>();
    if (!obj || !obj->isLive()) {
        t->state_ = TweenState::Cancelled; // a tween of nothing ends quietly
        return t;
    }
    if (auto host = host_.lock()) obj->adoptHost(host);
    t->target_ = obj;
    t->rawTarget_ = obj.get();
    opt.time = std::max(0.0, opt.time);
    opt.delay = std::max(0.0, opt.delay);
    t->opt_ = std::move(opt);
    // The room its start is read into, now while the tween is being made: a chain's next leg then
    // starts on a later frame without allocating.
    t->start_.reserve(t->opt_.to.size());
    t->end_.reserve(t->opt_.to.size());
    t->born_ = now_;
    t->scene_ = stamp_;
    t->begin_ = now_ + t->opt_.delay;
    if (t->opt_.from) {
        // Jump to the given values now; the current ones become the destination.
        capture(*t, *obj);
        std::swap(t->start_, t->end_);
        for (size_t i = 0; i < t->opt_.to.size(); ++i)
            obj->setProp(t->opt_.to[i].prop, t->start_[i]);
    }
    tweens_.push_back(t);
    return t;
}

TweenPtr TweenManager::to(Scope& owner, const ObjectPtr& obj, TweenOptions opt) {
    for (auto* fn : {&opt.onStart, &opt.onComplete, &opt.onCancel, &opt.onRepeat})
        *fn = owner.wrap(std::move(*fn));
    TweenPtr t = to(obj, std::move(opt));
    // Dropping needs nothing of the manager, so the manager may be gone by then.
    if (!t->isDone()) owner.own(t, [raw = t.get()] { drop(*raw); });
    return t;
}

void TweenManager::capture(Tween& t, DisplayObject& obj) {
    t.start_.clear();
    t.end_.clear();
    for (const TweenTarget& tt : t.opt_.to) {
        t.start_.push_back(obj.getProp(tt.prop));
        t.end_.push_back(tt.value);
    }
}

void TweenManager::cancel(const TweenPtr& t) {
    if (!t || t->isDone()) return;
    t->state_ = TweenState::Cancelled;
    auto onCancel = t->opt_.onCancel;
    auto obj = t->target_.lock();
    t->opt_.onStart = t->opt_.onComplete = t->opt_.onCancel = t->opt_.onRepeat = nullptr;
    if (onCancel && obj && obj->isLive()) onCancel(*obj);
}

template <class Pred> void TweenManager::each(Pred pred, void (TweenManager::*op)(const TweenPtr&)) {
    std::vector<TweenPtr> hit;
    for (auto& t : tweens_)
        if (!t->isDone() && pred(*t)) hit.push_back(t);
    for (auto& t : hit)
        (this->*op)(t);
}

void TweenManager::cancel(const DisplayObject* obj) {
    if (obj) each([obj](const Tween& t) { return t.rawTarget_ == obj; }, &TweenManager::cancel);
}
void TweenManager::cancel(const std::string& tag) {
    each([&](const Tween& t) { return t.opt_.tag == tag; }, &TweenManager::cancel);
}
void TweenManager::cancelSparing(const std::string& tag, const std::string& spared) {
    each([&](const Tween& t) { return t.opt_.tag == tag && (spared.empty() || t.scene_ != spared); },
         &TweenManager::cancel);
}
void TweenManager::cancelAll() {
    each([](const Tween&) { return true; }, &TweenManager::cancel);
}

void TweenManager::pause(const TweenPtr& t) {
    if (!t || t->isDone() || t->state_ == TweenState::Paused) return;
    t->stateBeforePause_ = t->state_;
    t->state_ = TweenState::Paused;
    t->pausedAt_ = now_;
}
void TweenManager::pause(const DisplayObject* obj) {
    if (obj) each([obj](const Tween& t) { return t.rawTarget_ == obj; }, &TweenManager::pause);
}
void TweenManager::pause(const std::string& tag) {
    each([&](const Tween& t) { return t.opt_.tag == tag; }, &TweenManager::pause);
}

void TweenManager::resume(const TweenPtr& t) {
    if (!t || t->state_ != TweenState::Paused) return;
    t->begin_ += now_ - t->pausedAt_;
    t->state_ = t->stateBeforePause_;
}
void TweenManager::resume(const DisplayObject* obj) {
    if (obj) each([obj](const Tween& t) { return t.rawTarget_ == obj; }, &TweenManager::resume);
}
void TweenManager::resume(const std::string& tag) {
    each([&](const Tween& t) { return t.opt_.tag == tag; }, &TweenManager::resume);
}

void TweenManager::drop(Tween& t) {
    if (t.isDone()) return;
    t.state_ = TweenState::Cancelled;
    t.opt_ = TweenOptions{};
}

void TweenManager::forget(const DisplayObject* obj) {
    for (auto& t : tweens_)
        if (t->rawTarget_ == obj) drop(*t);
}

size_t TweenManager::activeCount() const {
    return std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return !t->isDone(); });
}

void TweenManager::step(const TweenPtr& t, double nowMs) {
    if (t->state_ == TweenState::Paused || t->isDone()) return;
    auto obj = t->target_.lock();
    if (!obj || !obj->isLive()) {
        t->state_ = TweenState::Cancelled;
        return;
    }
    if (nowMs <= t->born_ || nowMs < t->begin_) return;
    if (!t->started_) {
        t->started_ = true;
        t->state_ = TweenState::Running;
        if (!t->opt_.from) capture(*t, *obj);
        // Called once, so it is taken out of the options rather than copied: the callback may end
        // its own tween (and so clear its options) while it runs.
        if (auto start = std::exchange(t->opt_.onStart, nullptr)) start(*obj);
        if (t->isDone() || !obj->isLive()) return;
    }
    const TweenOptions& o = t->opt_;
    double elapsed = nowMs - t->begin_;
    // A 0 ms tween completes on the frame after it was made (begin_ is in the past by then).
    double p = o.time > 0 ? std::min(1.0, elapsed / o.time) : 1.0;
    bool backwards = o.continuousLoop && (t->iteration_ % 2 == 1);
    double e = o.easing ? o.easing(backwards ? 1 - p : p) : (backwards ? 1 - p : p);
    for (size_t i = 0; i < o.to.size(); ++i)
        obj->setProp(o.to[i].prop, t->start_[i] + (t->end_[i] - t->start_[i]) * e);
    if (p < 1) return;
    ++t->iteration_;
    bool forever = o.iterations <= 0;
    if (forever || t->iteration_ < o.iterations) {
        // Next iteration restarts from the start values (or runs back, with continuousLoop).
        t->begin_ += o.time > 0 ? o.time : (nowMs - t->begin_);
        if (o.time > 0 && nowMs - t->begin_ >= o.time)
            t->begin_ = nowMs; // a long frame skips, never loops here
        if (auto repeat = t->opt_.onRepeat) repeat(*obj);
        return;
    }
    t->state_ = TweenState::Completed;
    auto done = std::move(t->opt_.onComplete);
    t->opt_.onStart = t->opt_.onCancel = t->opt_.onRepeat = nullptr;
    if (done) done(*obj);
}

void TweenManager::update(double nowMs) {
    now_ = nowMs;
    // Tweens made during this update (by a completion, say) start counting from now, next frame.
    // Its room is kept from frame to frame (an update from within a step makes a copy of its own).
    auto snapshot = std::move(snapshot_);
    snapshot.assign(tweens_.begin(), tweens_.end());
    for (auto& t : snapshot)
        step(t, nowMs);
    snapshot.clear();
    snapshot_ = std::move(snapshot);
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return t->isDone(); }),
        tweens_.end());
}

} // namespace engine
