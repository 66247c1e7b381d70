#pragma once
// Controller input: keys and axes of game controllers, remotes and keyboards become the runtime
// event "keyController"; keys of the pause kind become a press of the back key. Its second half
// moves a selection over a list of on-screen buttons. Listening starts when the module is made.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"
#include "libraries/eachframe/eachframe.h"
#include "libraries/runtime/runtime.h"

namespace game {

class Controller : public engine::Service {
  public:
    struct AxisEntry {
        std::string type, name; // "motion"/"rotation", "x"/"y"
    };
    struct KeyEntry {
        std::string type, name; // "motion", "action", "action2", "action3", "pause"
        int dir = 0;
    };

    explicit Controller(engine::Runtime& rt);
    ~Controller() override;

    // The game wires these once its sound functions and shared state exist; until then the
    // selection clicks silently and the controller flag is not recorded.
    std::function<void()> playClick;
    std::function<void()> setIsController;
    std::function<void(const std::string&axis, double value)> onMotion, onRotation;

    std::map<std::string, AxisEntry> axes;
    std::map<std::string, KeyEntry> keys;
    std::vector<std::string> devices;
    std::optional<std::string> activeDevice;
    double timeHeld = 0;
    double scaleVisualButton = 1.1;

    void getInputDevices();
    void checkActiveDevice(const std::string& device);
    bool isActive() const { return activeDevice.has_value(); }
    bool key(engine::Event& e);
    bool axis(engine::Event& e);
    bool inputDeviceStatus(engine::Event& e);

    void setVisualButtons(std::vector<engine::ObjectPtr> buttons);
    void selectVisualButton(size_t index);
    void selectVisualButton(const engine::ObjectPtr& button);
    void deselectVisualButton();
    void selectNextVisualButton(const std::string& axisName = "", int direction = 0);
    void setSelectionEffect(const engine::ObjectPtr& button, bool on);
    void processMotion(const std::string& axisName, int direction);
    void processRotation(const std::string& axisName, double value);
    void clearCallback() { onMotion = onRotation = nullptr; }

    const std::vector<engine::ObjectPtr>& visualButtons() const { return visualButtons_; }
    engine::ObjectPtr activeVisualButton() const { return active_.lock(); }
    engine::ObjectPtr activeVisualButtonOutline() const { return outline_; }

    // The virtual stick, for tests and the on-screen pad.
    struct Stick {
        double joyCentreX = 0, joyCentreY = 0, joyMax = 100;
        double pointX = 0, pointY = 0; // raw point
        double x = 0, y = 0;           // knob, whole units
        std::optional<double> joyX, joyY;
        double joyVector = 0, joyAngle = 0;
        std::string previous, current; // directions
        std::string sent;              // the direction whose "began" went out and whose "ended" has not
    };
    const Stick& stick() const { return stick_; }

  private:
    void sendKeyController(const std::string& keyName, const std::optional<std::string>& keyType,
                           const std::string& phase, bool isAxis);
    void pressButton(const engine::ObjectPtr& button);
    engine::Runtime& rt_;
    Stick stick_;
    std::vector<engine::ObjectPtr> visualButtons_;
    std::weak_ptr<engine::DisplayObject> active_;
    engine::TweenPtr pulse_;
    engine::ObjectPtr outline_;
    EachFrameListener follow_;
    engine::Scope scope_; // its listeners, the device-list timer, the outline's follower
};

// The controller input of this run, made (and listening) on first use.
inline Controller& controller() {
    return rt().service<Controller>();
}

} // namespace game
