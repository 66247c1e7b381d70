#include "engine/core/scope.h"

#include <algorithm>

namespace engine {

Scope& Scope::operator=(Scope&& other) noexcept {
    if (this != &other) {
        end();
        life_ = std::move(other.life_);
        holder_ = std::move(other.holder_);
    }
    return *this;
}

void Scope::end() {
    if (!life_) return;
    // Everything is taken out first: from here on this scope is empty, every wrapped callback and
    // token of the ended life has expired, and an undo may even destroy the scope itself.
    std::vector<Entry> entries = std::move(life_->entries);
    life_.reset();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto work = it->work.lock();
        if (work) it->undo();
    }
}

size_t Scope::pending() const {
    if (!life_) return 0;
    return std::count_if(life_->entries.begin(), life_->entries.end(),
                         [](const Entry& e) { return !e.work.expired(); });
}

Scope::Life& Scope::life() {
    if (!life_) life_ = std::make_shared<Life>();
    return *life_;
}

std::weak_ptr<const void> Scope::token() {
    life();
    return life_;
}

void Scope::own(std::weak_ptr<const void> work, std::function<void()> undo) {
    Life& l = life();
    // Work that ended by itself is dropped now and then, so a long-lived owner that keeps starting
    // short timers does not keep a growing list.
    if (l.entries.size() >= l.pruneAt) {
        std::erase_if(l.entries, [](const Entry& e) { return e.work.expired(); });
        l.pruneAt = std::max<size_t>(16, 2 * l.entries.size());
    }
    l.entries.push_back({std::move(work), std::move(undo)});
}

} // namespace engine
