#pragma once
// Touch, tap and key dispatch. A touch "began" goes to the topmost object under the finger that
// has a "touch" listener, then on down (a group after its children) until a listener returns
// true; an object given the focus of a touch id gets that touch's later phases directly. Touches
// nobody took reach the global touch listeners. Taps go the same way to "tap" listeners with
// numTaps. An object that is hidden or fully transparent, or stands in a group that is, takes
// nothing; being hit-testable lifts only its own hiding and transparency, never its groups'.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/display/display.h"

namespace engine {

// What input is wired to by its owner: the trees touches go to (the top layer is tried first), the
// owner's own listeners (keys, axes, devices, and touches nobody took) and the owner's clock.
struct InputWiring {
    GroupPtr stage, topLayer;
    ListenerTable* listeners = nullptr;
    std::function<double()> clock;
};

class Input {
  public:
    explicit Input(InputWiring wiring) : wiring_(std::move(wiring)) {}

    // Raw input, as a back end or a test delivers it (content coordinates, engine time now).
    void touch(const std::string& phase, double x, double y, int id = 0);
    // Keys go to the runtime's "key" listeners; returns whether one consumed it.
    bool key(const std::string& keyName, const std::string& phase, const std::string& device = "keyboard");
    void axis(const std::string& device, int axisNumber, const std::string& type, double value);
    void deviceStatus(const std::string& device, bool connected);
    // Input devices are named "<kind>:<id>" ("keyboard", "gamepad:3", "joystick:1", ...); a key
    // or axis with an empty device name came from no device (the game's own events).
    static std::string deviceKind(const std::string& device) { return device.substr(0, device.find(':')); }
    // The devices the back end currently knows (kept up to date by deviceStatus).
    const std::vector<std::string>& devices() const { return devices_; }

    // Focus: later phases of touch id go straight to obj (null releases).
    void setFocus(const ObjectPtr& obj, int id = 0);
    std::shared_ptr<DisplayObject> focus(int id) const;
    void objectRemoved(const DisplayObject* obj);

    // Maximum distance (content units) and time (ms) for a press to count as a tap.
    double tapSlop = 20, tapTime = 500, multiTapGap = 350;

  private:
    bool deliverToTree(Event& e, const std::string& listenerName);
    double currentTime() const { return wiring_.clock(); }
    bool dispatch(Event& e, bool stopOnTrue) { return wiring_.listeners->dispatch(e, stopOnTrue); }
    struct TouchState {
        double xStart = 0, yStart = 0, startTime = 0;
        std::weak_ptr<DisplayObject> focus;
        bool hasFocus = false;
    };
    InputWiring wiring_;
    std::map<int, TouchState> touches_;
    std::vector<std::string> devices_{"keyboard"};
    double lastTapTime_ = -1e9, lastTapX_ = 0, lastTapY_ = 0;
    int tapCount_ = 0;
};

// Collects, front to back, the objects under a content point that listen to an event name.
void collectHits(const GroupPtr& root, double x, double y, const std::string& listenerName,
                 std::vector<ObjectPtr>& out);

} // namespace engine
