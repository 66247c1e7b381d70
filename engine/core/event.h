#pragma once
// One event record for everything the engine delivers: touches, taps, keys, axes, frames,
// system and orientation events, collisions, scene events and the game's own named events.
// Fields that an event kind does not use keep their defaults.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/scope.h"
#include "engine/core/value.h"

namespace engine {

class DisplayObject;

struct Event {
    std::string name;  // "touch", "tap", "key", "axis", "enterFrame", "system", "orientation", ...
    std::string phase; // "began" "moved" "ended" "cancelled" | "down" "up" | "will" "did" | "pre" ...
    std::weak_ptr<DisplayObject> target;

    // Touches and taps, in content coordinates. hasCoords is false for an "ended" the game sends
    // itself to press a button without a finger.
    bool hasCoords = true;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    int id = 0;      // touch id: 0 for the mouse, further ids for fingers
    double time = 0; // engine time in ms
    int numTaps = 0;

    // Keys, axes and devices.
    std::string keyName;
    std::string device; // descriptor of the input device ("keyboard", "controller:1", ...)
    std::string type;   // system event type, orientation type, axis type, ...
    bool isSystem = false;
    double value = 0; // axis value, -1..1
    int axisNumber = 0;
    bool connected = false; // input device status

    // Collisions.
    std::weak_ptr<DisplayObject> other;
    bool selfSensor = false, otherSensor = false;
    int selfElement = 0, otherElement = 0;

    // Anything else a sender wants to pass along.
    Record extra;

    std::shared_ptr<DisplayObject> targetObject() const { return target.lock(); }
};

// A listener returns true when it consumed the event (touches and taps stop there).
using Listener = std::function<bool(Event&)>;
using ListenerId = unsigned long;

// Listeners by event name, safe against additions and removals while an event is being delivered.
// A table stays where it was made (it is not copied or moved): listeners owned by a scope find it
// there when the scope ends.
class ListenerTable {
  public:
    ListenerTable() = default;
    ListenerTable(const ListenerTable&) = delete;
    ListenerTable& operator=(const ListenerTable&) = delete;

    ListenerId add(const std::string& name, Listener fn);
    // The same, owned by owner: unhooked when owner ends (see core/scope.h).
    ListenerId add(Scope& owner, const std::string& name, Listener fn);
    // The same, ahead of every listener of the name already there: for what must see an event before
    // the rest (a card that covers the screen takes the back key).
    ListenerId addFirst(Scope& owner, const std::string& name, Listener fn);
    bool remove(const std::string& name, ListenerId id);
    void clear() { entries_.clear(); }
    bool has(const std::string& name) const;
    // Delivers to every listener of the name in the order they were added; with stopOnTrue the
    // first listener that returns true ends the delivery. Returns whether any listener returned true.
    bool dispatch(Event& event, bool stopOnTrue);

  private:
    struct Entry {
        std::string name;
        ListenerId id;
        std::shared_ptr<Listener>
            fn; // shared so a listener removed mid-dispatch is not destroyed while running
    };
    std::vector<Entry> entries_;
    ListenerId next_ = 1;
};

} // namespace engine
