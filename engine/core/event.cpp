#include "engine/core/event.h"

#include <algorithm>
#include <array>

namespace engine {

ListenerId ListenerTable::add(const std::string& name, Listener fn) {
    ListenerId id = next_++;
    entries_.push_back({name, id, std::make_shared<Listener>(std::move(fn))});
    return id;
}

ListenerId ListenerTable::add(Scope& owner, const std::string& name, Listener fn) {
    ListenerId id = add(name, owner.wrap(std::move(fn)));
    // The listener lives in this table (or in a delivery under way on it), so while it exists the
    // table does too.
    owner.own(entries_.back().fn, [this, name, id] { remove(name, id); });
    return id;
}

ListenerId ListenerTable::addFirst(Scope& owner, const std::string& name, Listener fn) {
    ListenerId id = next_++;
    entries_.insert(entries_.begin(), {name, id, std::make_shared<Listener>(owner.wrap(std::move(fn)))});
    owner.own(entries_.front().fn, [this, name, id] { remove(name, id); });
    return id;
}

bool ListenerTable::remove(const std::string& name, ListenerId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.id == id && e.name == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool ListenerTable::has(const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
}

bool ListenerTable::dispatch(Event& event, bool stopOnTrue) {
    // Snapshot: listeners added during delivery wait for the next event; removed ones are skipped.
    // Few listeners share a name, so it sits on the stack (more go to the heap): an event allocates
    // nothing, and the table is not touched after its last listener (which may end it).
    using Held = std::pair<ListenerId, std::shared_ptr<Listener>>;
    std::array<Held, 8> held;
    std::vector<Held> more;
    size_t count = 0;
    for (const Entry& e : entries_)
        if (e.name == event.name) {
            if (count < held.size())
                held[count] = {e.id, e.fn};
            else
                more.emplace_back(e.id, e.fn);
            ++count;
        }
    bool consumed = false;
    for (size_t k = 0; k < count; ++k) {
        auto& [id, fn] = k < held.size() ? held[k] : more[k - held.size()];
        bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                      [&, id = id](const Entry& e) { return e.id == id; });
        if (!stillThere) continue;
        if ((*fn)(event)) {
            consumed = true;
            if (stopOnTrue) break;
        }
    }
    return consumed;
}

} // namespace engine
