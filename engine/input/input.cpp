/*
 * Turns raw touches, keys, axes and device changes into events and picks who receives them. A
 * touch goes to its live focus object if it has one, else to the hit objects from front to back
 * until one returns true, else to the global listeners. A short "ended" close to its start then
 * sends a tap through the tree and on to the global listeners, past any focus. touches_ ties the
 * phases of one id together: a move or end without an entry is dropped, and the entry goes once
 * the last phase is delivered.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace engine {

void collectHits(const GroupPtr& root, double x, double y, const std::string& listenerName,
                 std::vector<ObjectPtr>& out) {
    // Front to back: later children are drawn on top, so they come first; a group follows its children.
    // The point is carried down in each object's own units, one level at a time: mapping it through
    // every ancestor for each leaf costs the depth of the tree per leaf, and a group placed by its
    // content measures all of that content each time.
    struct Walker {
        const std::string& name;
        std::vector<ObjectPtr>& out;
        // Returns whether obj covers p, with or without a listener. A group has no area of its own
        // and is hit only through a child, so a listening group is collected even when the child
        // under the finger listens to nothing.
        bool walk(const ObjectPtr& obj, Point p) {
            if (!obj->isLive()) return false;
            // Hidden ancestors hide everything below them, hit-testable or not.
            bool shown = obj->isVisible && obj->alpha > 0;
            bool hit = false;
            if (auto* g = dynamic_cast<Group*>(obj.get())) {
                if (!shown) return false;
                if (g->kind() == Kind::Container &&
                    !static_cast<Container*>(g)->clipBounds().contains(p.x, p.y))
                    return false;
                const auto& kids = g->children(); // nothing here changes the tree
                // The |= calls walk for each child even after a hit, so objects behind the front
                // one are collected too and get their turn when it declines the event.
                for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                    hit |= walk(*it, (*it)->parentToLocal(p.x, p.y));
                if (hit && g->hasEventListener(name)) out.push_back(obj);
                return hit;
            }
            if (!shown && !obj->isHitTestable) return false;
            if (!obj->hitTestLocal(p.x, p.y)) return false;
            if (obj->hasEventListener(name)) out.push_back(obj);
            return true;
        }
    } w{listenerName, out};
    w.walk(root, root->contentToLocal(x, y));
}

bool Input::deliverToTree(Event& e, const std::string& listenerName) {
    std::vector<ObjectPtr> hits;
    collectHits(wiring_.stage, e.x, e.y, listenerName, hits);
    if (wiring_.topLayer) {
        std::vector<ObjectPtr> top;
        collectHits(wiring_.topLayer, e.x, e.y, listenerName, top);
        hits.insert(hits.begin(), top.begin(), top.end());
    }
    for (auto& obj : hits) {
        // The list is fixed before the first listener runs, and a listener may remove an object
        // further down it.
        if (!obj->isLive()) continue;
        e.target = obj;
        if (obj->dispatchEvent(e)) return true;
    }
    return false;
}

void Input::touch(const std::string& phase, double x, double y, int id) {
    double now = currentTime();
    // A second "began" for an id starts afresh, with a new start point and time and no focus.
    if (phase == "began") touches_[id] = TouchState{x, y, now, {}, false};
    auto it = touches_.find(id);
    if (it == touches_.end()) return; // moves and ends of a touch that never began
    // References into a std::map stay valid when entries are added, so st survives a listener that
    // gives focus to another id.
    TouchState& st = it->second;

    Event e;
    e.name = "touch";
    e.phase = phase;
    e.x = x;
    e.y = y;
    e.xStart = st.xStart;
    e.yStart = st.yStart;
    e.id = id;
    e.time = now;

    bool handled = false;
    if (st.hasFocus) {
        if (auto f = st.focus.lock(); f && f->isLive()) {
            e.target = f;
            f->dispatchEvent(e);
            // The focus object's answer is ignored: even when it returns false, nobody else gets
            // this phase. A focus that is gone is dropped, and the same event takes the normal way
            // instead.
            handled = true;
        } else {
            st.hasFocus = false;
        }
    }
    if (!handled) handled = deliverToTree(e, "touch");
    if (!handled) {
        e.target.reset();
        dispatch(e, true);
    }

    bool ending = phase == "ended" || phase == "cancelled";
    if (phase == "ended") {
        double dist = std::hypot(x - st.xStart, y - st.yStart);
        // Only the two end points count, not the path between. By default a move of (12, 16) is
        // exactly 20 units and still a tap; a press of 501 ms is not. Whether a listener took the
        // touch makes no difference.
        if (dist <= tapSlop && now - st.startTime <= tapTime) {
            bool near = std::hypot(x - lastTapX_, y - lastTapY_) <= tapSlop;
            // By default, taps at one spot ending at 1000, 1300 and 1700 ms count 1, 2, 1, as the
            // last gap of 400 exceeds 350. The far-off initial lastTapTime_ makes the first tap
            // count 1.
            tapCount_ = (now - lastTapTime_ <= multiTapGap && near) ? tapCount_ + 1 : 1;
            lastTapTime_ = now;
            lastTapX_ = x;
            lastTapY_ = y;
            Event tap;
            tap.name = "tap";
            tap.x = x;
            tap.y = y;
            tap.id = id;
            tap.time = now;
            tap.numTaps = tapCount_;
            if (!deliverToTree(tap, "tap")) {
                tap.target.reset();
                dispatch(tap, true);
            }
        }
    }
    // Comes last because the tap test reads st, and listeners may still ask for the focus of this
    // id.
    if (ending) touches_.erase(id);
}

bool Input::key(const std::string& keyName, const std::string& phase, const std::string& device) {
    Event e;
    e.name = "key";
    e.keyName = keyName;
    e.phase = phase;
    e.device = device;
    e.time = currentTime();
    return dispatch(e, true);
}

void Input::axis(const std::string& device, int axisNumber, const std::string& type, double value) {
    Event e;
    e.name = "axis";
    e.device = device;
    e.axisNumber = axisNumber;
    e.type = type;
    e.value = value;
    e.time = currentTime();
    dispatch(e, false);
}

void Input::deviceStatus(const std::string& device, bool connected) {
    auto it = std::find(devices_.begin(), devices_.end(), device);
    // The list changes before the event goes out, so a listener that reads devices() sees the new
    // state. A repeated report leaves the list alone but still sends its event.
    if (connected && it == devices_.end()) devices_.push_back(device);
    if (!connected && it != devices_.end()) devices_.erase(it);
    Event e;
    e.name = "inputDeviceStatus";
    e.device = device;
    e.connected = connected;
    e.time = currentTime();
    dispatch(e, false);
}

void Input::setFocus(const ObjectPtr& obj, int id) {
    auto it = touches_.find(id);
    if (!obj) {
        // Releasing an unknown id must not create an entry, or later moves of that id would pass
        // as a known touch.
        if (it != touches_.end()) {
            it->second.focus.reset();
            it->second.hasFocus = false;
        }
        return;
    }
    if (!obj->isLive()) return;
    if (auto host = wiring_.stage->host()) obj->adoptHost(host);
    // Focus may be given before the touch is known (a "began" the game sent itself).
    TouchState& st = touches_[id];
    st.focus = obj;
    st.hasFocus = true;
}

std::shared_ptr<DisplayObject> Input::focus(int id) const {
    auto it = touches_.find(id);
    if (it == touches_.end() || !it->second.hasFocus) return nullptr;
    return it->second.focus.lock();
}

void Input::objectRemoved(const DisplayObject* obj) {
    for (auto& [id, st] : touches_) {
        // One object may hold several touch ids, so the loop runs through them all. Their later
        // phases then go through the tree again.
        if (st.hasFocus && st.focus.lock().get() == obj) {
            st.focus.reset();
            st.hasFocus = false;
        }
    }
}

} // namespace engine
