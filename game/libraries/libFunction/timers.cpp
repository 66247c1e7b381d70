/*
 * Cancels, pauses and resumes timers and tweens, singly or by the list, and skips null handles.
 * The removing functions that take a handle or a list return null or an empty list, so a caller
 * can clear its variable in the same statement; the list passed in is left unchanged. List
 * operations on timers walk a copy of the entries, and those on transitions choose the overload by
 * the kind of each target.
 */
#include "libraries/libFunction/timers.h"

#include "libraries/runtime/runtime.h"

namespace libFunction {

// A null timer is stored too and takes up a position, so later positions do not shift.
TimerPtr TimerList::add(TimerPtr t) {
    indexed_.push_back(t);
    return t;
}

// Setting null erases the name, so namedCount and empty do not count it.
void TimerList::set(const std::string& name, TimerPtr t) {
    if (t)
        named_[name] = std::move(t);
    else
        named_.erase(name);
}

TimerPtr TimerList::get(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

TimerPtr TimerList::at(size_t position) const {
    // With three timers, positions 1 to 3 are valid, while 0 and 4 give null.
    return position >= 1 && position <= indexed_.size() ? indexed_[position - 1] : nullptr;
}

// Returns a separate vector sharing the timers, so changing the list during a walk does not
// disturb it. Named entries follow in key order, and a timer stored both ways appears twice.
std::vector<TimerPtr> TimerList::all() const {
    std::vector<TimerPtr> out(indexed_.begin(), indexed_.end());
    for (const auto& [name, t] : named_)
        out.push_back(t);
    return out;
}

TimerPtr removeTimer(const TimerPtr& t) {
    if (t) t->cancel();
    return nullptr;
}

void pauseTimer(const TimerPtr& t) {
    if (t && t->isRunning()) t->pause();
}

void resumeTimer(const TimerPtr& t) {
    if (t && t->isPaused()) t->resume();
}

TimerList removeArrayTimer(const TimerList& list) {
    for (const auto& t : list.all())
        removeTimer(t);
    return {};
}

void pauseArrayTimer(const TimerList& list) {
    for (const auto& t : list.all())
        pauseTimer(t);
}

void resumeArrayTimer(const TimerList& list) {
    for (const auto& t : list.all())
        resumeTimer(t);
}

TweenPtr removeTransition(const TweenPtr& t) {
    if (t) rt().tweens().cancel(t);
    return nullptr;
}
void removeTransition(const DisplayObject* obj) {
    if (obj) rt().tweens().cancel(obj);
}
void removeTransition(const std::string& tag) {
    if (!tag.empty()) rt().tweens().cancel(tag);
}
void pauseTransition(const TweenPtr& t) {
    if (t) rt().tweens().pause(t);
}
void pauseTransition(const DisplayObject* obj) {
    if (obj) rt().tweens().pause(obj);
}
void pauseTransition(const std::string& tag) {
    if (!tag.empty()) rt().tweens().pause(tag);
}
void resumeTransition(const TweenPtr& t) {
    if (t) rt().tweens().resume(t);
}
void resumeTransition(const DisplayObject* obj) {
    if (obj) rt().tweens().resume(obj);
}
void resumeTransition(const std::string& tag) {
    if (!tag.empty()) rt().tweens().resume(tag);
}

namespace {
// The operation is called with a different type for each kind of target, so it must accept all
// three; the generic lambdas below leave the choice to overload resolution.
template <class Op> void eachTarget(const TransitionList& list, Op op) {
    for (const auto& target : list) {
        if (auto* t = std::get_if<TweenPtr>(&target)) {
            op(*t);
        } else if (auto* w = std::get_if<std::weak_ptr<DisplayObject>>(&target)) {
            // An object that has already been destroyed is skipped. The lock keeps a surviving one
            // alive until the operation returns.
            if (auto o = w->lock()) op(static_cast<const DisplayObject*>(o.get()));
        } else {
            op(std::get<std::string>(target));
        }
    }
}
} // namespace

TransitionList removeArrayTransition(const TransitionList& list) {
    eachTarget(list, [](const auto& t) { removeTransition(t); });
    return {};
}
void pauseArrayTransition(const TransitionList& list) {
    eachTarget(list, [](const auto& t) { pauseTransition(t); });
}
void resumeArrayTransition(const TransitionList& list) {
    eachTarget(list, [](const auto& t) { resumeTransition(t); });
}

} // namespace libFunction
