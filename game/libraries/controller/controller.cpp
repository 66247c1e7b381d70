/*
 * Turns keys, stick axes and device changes into game input: "keyController" events, motion and
 * rotation callbacks, and a selection that moves over a list of on-screen buttons. The first
 * usable device to send input becomes the active one, and named devices other than it are ignored
 * until it disconnects. key and axis look names up in tables filled by the constructor; motions
 * from both meet in processMotion, which moves the selection and then calls onMotion. The selected
 * button pulses and has an outline that a per-frame listener keeps on it. Listeners and timers
 * hang on scope_, which the destructor ends.
 */
#include "libraries/controller/controller.h"

#include <algorithm>
#include <cmath>

namespace game {
using namespace engine;

namespace {
bool usableKind(const std::string& device) {
    std::string k = Input::deviceKind(device);
    return k == "keyboard" || k == "joystick" || k == "gamepad" || k == "directionalPad";
}
// Removes the residue of the trigonometry in axis(): for a stick pulled straight down sin(180°)
// comes out near 1e-16, and rounding makes it 0.
double round12(double v) {
    return std::round(v * 1e12) / 1e12;
}
// The scale a button returns to when it is not selected, taken from its own fields, or 1 if it has
// none.
double restScale(const DisplayObject& o, const char* key) {
    return o.fields.getNumber(key, 1);
}
} // namespace

Controller::Controller(Runtime& rt) : rt_(rt) {
    // Different names for the same physical axis share an entry: its type chooses motion or
    // rotation, its name the direction on screen.
    for (const char* n : {"x", "hatX", "leftX"})
        axes[n] = {"motion", "x"};
    for (const char* n : {"y", "hatY", "leftY"})
        axes[n] = {"motion", "y"};
    for (const char* n : {"z", "rightX"})
        axes[n] = {"rotation", "x"};
    for (const char* n : {"rotationZ", "rightY"})
        axes[n] = {"rotation", "y"};
    // Only motion keys use the name and direction; the other types leave them empty and 0, and
    // key() acts on the type alone.
    keys["left"] = {"motion", "x", -1};
    keys["right"] = {"motion", "x", 1};
    keys["up"] = {"motion", "y", -1};
    keys["down"] = {"motion", "y", 1};
    for (const char* n : {"button3", "buttonA", "O", "space", "enter", "ok", "numPadEnter"})
        keys[n] = {"action", "", 0};
    for (const char* n : {"button4", "buttonX", "pause", "U", "rightShift"})
        keys[n] = {"action2", "", 0};
    for (const char* n : {"buttonY", "button1", "Y", "leftControl"})
        keys[n] = {"action3", "", 0};
    for (const char* n : {"escape", "button2", "button9", "buttonB", "menu", "A"})
        keys[n] = {"pause", "", 0};

    stick_.joyCentreX = rt.config().contentWidth / 2;
    stick_.joyCentreY = rt.config().contentHeight / 2;
    stick_.pointX = stick_.x = stick_.joyCentreX;
    stick_.pointY = stick_.y = stick_.joyCentreY;
    timeHeld = rt.now();

    // Listening starts at once; the device list is read a moment later (longer on TV boxes).
    rt.addEventListener(scope_, "inputDeviceStatus", [this](Event& e) { return inputDeviceStatus(e); });
    rt.addEventListener(scope_, "axis", [this](Event& e) { return axis(e); });
    rt.addEventListener(scope_, "key", [this](Event& e) { return key(e); });
    rt.timers().performWithDelay(scope_, rt.config().platform == "tvOS" ? 500 : 1,
                                 [this] { getInputDevices(); });
}

Controller::~Controller() {
    scope_.end();
}

void Controller::getInputDevices() {
    devices = rt_.input().devices();
}

// An active device is not replaced here, so a second pad cannot take over until inputDeviceStatus
// has cleared the first.
void Controller::checkActiveDevice(const std::string& device) {
    if (!activeDevice && !device.empty() && usableKind(device)) activeDevice = device;
}

// Only the loss of the active device matters. Clearing it lets the next usable device take its
// place, and the selection goes because nothing is left to move it.
bool Controller::inputDeviceStatus(Event& e) {
    if (activeDevice && e.device == *activeDevice && !e.connected) {
        activeDevice.reset();
        deselectVisualButton();
    }
    return false;
}

void Controller::sendKeyController(const std::string& keyName, const std::optional<std::string>& keyType,
                                   const std::string& phase, bool isAxis) {
    Event e;
    e.name = "keyController";
    e.keyName = keyName;
    e.phase = phase;
    // A key missing from the table is sent without a keyType, so a receiver has to expect the
    // field to be absent.
    if (keyType) e.extra.set("keyType", *keyType);
    if (isAxis) e.extra.set("isAxis", true);
    rt_.dispatchEvent(e);
}

// Plays a whole tap on the button, "began" then "ended" at its own origin. Start and current
// position are equal, so the touch shows no movement.
void Controller::pressButton(const ObjectPtr& button) {
    Point p = button->localToContent(0, 0);
    for (const char* phase : {"began", "ended"}) {
        Event t;
        t.name = "touch";
        t.phase = phase;
        t.target = button;
        t.x = t.xStart = p.x;
        t.y = t.yStart = p.y;
        t.id = -1; // no finger
        button->dispatchEvent(t);
    }
}

bool Controller::key(Event& e) {
    const std::string& name = e.keyName;
    // These stay with whoever else listens, including the "back" that a pause key sends further
    // down.
    if (name == "back" || name == "volumeUp" || name == "volumeDown") return false;
    checkActiveDevice(e.device);
    // Input that names no device passes; input that names one must come from the active device,
    // which the call above may just have chosen.
    if (!e.device.empty() && (!activeDevice || e.device != *activeDevice)) return false;
    std::string phase = e.phase == "down" ? "began" : "ended";
    auto it = keys.find(name);
    const KeyEntry* entry = it == keys.end() ? nullptr : &it->second;
    if (e.phase == "down" && entry) {
        // With a live selection the key presses it. With none, the first press only selects a
        // button, so nothing is triggered before the player has seen what is selected.
        auto sel = activeVisualButton();
        if (entry->type == "action") {
            if (sel && sel->isLive() && sel->parent())
                pressButton(sel);
            else if (!sel)
                selectNextVisualButton();
        } else if (entry->type == "action2" || entry->type == "action3") {
            if (!sel) selectNextVisualButton();
        } else if (entry->type == "motion") {
            processMotion(entry->name, entry->dir);
        } else if (entry->type == "pause") {
            rt_.input().key("back", "down", "");
        }
    }
    // Releases count as well as presses. axis() compares this time with the present to hold back a
    // stick direction that arrives together with a key.
    timeHeld = rt_.now();
    // A pause key has already been passed on as "back"; sending it as a keyController event too
    // would report one press twice.
    if (entry && entry->type == "pause") return false;
    sendKeyController(name, entry ? std::optional<std::string>(entry->type) : std::nullopt, phase, false);
    return false; // never marks a key as handled
}

bool Controller::axis(Event& e) {
    auto it = axes.find(e.type);
    // Runs before the table check, so even an axis with no entry can make its device the active
    // one.
    checkActiveDevice(e.device);
    if (it == axes.end()) return true;
    // Stricter than key(): input without a device name counts only while no device is active.
    bool fromActive = e.device.empty() ? !activeDevice : (activeDevice && e.device == *activeDevice);
    if (!fromActive) return true;
    const AxisEntry& ax = it->second;
    if (ax.type == "rotation") {
        processRotation(ax.name, e.value);
        return true;
    }
    Stick& s = stick_;
    // Values within 0.01 of the centre become exactly 0, which the atRest test below relies on. An
    // event carries one axis, so pointX or pointY keeps the other's last value.
    double v = (e.value > -0.01 && e.value < 0.01) ? 0 : e.value;
    (ax.name == "x" ? s.pointX : s.pointY) = (ax.name == "x" ? s.joyCentreX : s.joyCentreY) + v * s.joyMax;
    double ox = s.pointX - s.joyCentreX, oy = s.pointY - s.joyCentreY;
    double len = std::hypot(ox, oy);
    // Keeps the pull inside a circle: with both axes at 1 the length is 1.41 times joyMax, and
    // each part shrinks to about 0.71 of it.
    if (len > s.joyMax) {
        ox *= s.joyMax / len;
        oy *= s.joyMax / len;
        len = s.joyMax;
    }
    bool atRest = ox == 0 && oy == 0;
    // Degrees clockwise from straight up: up gives 0, right 90, down 180, left 270. Up-left comes
    // out as -45 and is turned into 315.
    double angle = std::atan2(oy, ox) * 180 / M_PI + 90;
    if (angle < 0) angle += 360;
    s.joyAngle = angle;
    double jx = std::clamp(round12(std::sin(angle * M_PI / 180) * len) / s.joyMax, -1.0, 1.0);
    double jy = std::clamp(round12(-std::cos(angle * M_PI / 180) * len) / s.joyMax, -1.0, 1.0);
    s.joyX = jx;
    s.joyY = jy;
    s.joyVector = len / s.joyMax;
    s.x = std::floor(s.joyCentreX + jx * s.joyMax);
    s.y = std::floor(s.joyCentreY + jy * s.joyMax);

    // One direction is chosen from the two parts. (0.8, 0.3) is "right" and (0.3, 0.3) is none;
    // when both reach 0.5 the larger wins, and equal parts go to up or down.
    std::string found;
    if (std::fabs(jy) < 0.5)
        found = jx < -0.5 ? "left" : jx > 0.5 ? "right" : "";
    else if (std::fabs(jx) < 0.5)
        found = jy < -0.5 ? "up" : jy > 0.5 ? "down" : "";
    else if (std::fabs(jx) > std::fabs(jy))
        found = jx < 0 ? "left" : "right";
    else
        found = jy < 0 ? "up" : "down";
    // A weak pull leaves current as it was: easing from 0.8 back to 0.3 still holds "right", which
    // ends only at rest or when another direction is found.
    if (!found.empty()) {
        s.previous = s.current;
        s.current = found;
    }
    bool quiet = rt_.now() - timeHeld < 1;
    // Directions are edge-triggered: every "began" gets exactly one "ended", sent when the stick
    // leaves that direction or comes to rest (even within the quiet time, so pairs always close).
    if (atRest) {
        if (!s.sent.empty()) sendKeyController(s.sent, std::string("motion"), "ended", true);
        s.sent.clear();
        s.previous.clear();
        s.current.clear();
        s.joyX.reset();
        s.joyY.reset();
        return true;
    }
    if (!s.current.empty() && s.current != s.sent) {
        if (!s.sent.empty()) sendKeyController(s.sent, std::string("motion"), "ended", true);
        s.sent.clear();
        // During the quiet time sent stays empty while current is kept, so the next axis event
        // after it still differs from sent and delivers the "began".
        if (!quiet) {
            bool horizontal = s.current == "left" || s.current == "right";
            processMotion(horizontal ? "x" : "y", (s.current == "left" || s.current == "up") ? -1 : 1);
            sendKeyController(s.current, std::string("motion"), "began", true);
            s.sent = s.current;
        }
    }
    return true;
}

void Controller::setVisualButtons(std::vector<ObjectPtr> buttons) {
    deselectVisualButton();
    visualButtons_ = std::move(buttons);
    // Without an active device nothing is highlighted, so a player on the touch screen sees no
    // selection; the first key or motion makes one later.
    if (visualButtons_.empty() || !isActive()) return;
    for (size_t i = 0; i < visualButtons_.size(); ++i)
        if (visualButtons_[i] && visualButtons_[i]->isVisible) return selectVisualButton(i);
}

// An index past the end, or an empty entry, leaves nothing selected; setIsController is called in
// either case.
void Controller::selectVisualButton(size_t index) {
    deselectVisualButton();
    if (index < visualButtons_.size() && visualButtons_[index]) {
        active_ = visualButtons_[index];
        setSelectionEffect(visualButtons_[index], true);
    }
    if (setIsController) setIsController();
}

void Controller::selectVisualButton(const ObjectPtr& button) {
    auto it = std::find(visualButtons_.begin(), visualButtons_.end(), button);
    // A button that is not in the list becomes an index past the end, which clears the selection.
    selectVisualButton(it == visualButtons_.end() ? visualButtons_.size()
                                                  : static_cast<size_t>(it - visualButtons_.begin()));
}

void Controller::deselectVisualButton() {
    // The effect is taken off while the selection can still be read; after the reset there would
    // be no button to restore.
    if (auto sel = activeVisualButton()) setSelectionEffect(sel, false);
    active_.reset();
}

// With a selection and a direction it moves to a neighbour; otherwise it takes the first visible
// button in list order.
void Controller::selectNextVisualButton(const std::string& axisName, int direction) {
    auto sel = activeVisualButton();
    auto visible = [](const ObjectPtr& b) { return b && b->isLive() && b->isVisible; };
    if (sel && !axisName.empty() && direction != 0) {
        auto pos = [&](const ObjectPtr& b) { return axisName == "x" ? b->x : b->y; };
        double from = pos(sel), nearest = INFINITY;
        std::vector<ObjectPtr> cands;
        for (auto& b : visualButtons_) {
            if (!visible(b) || b == sel) continue;
            // Distance in the wanted direction, positive when the button lies that way. Going left
            // from x 300, a button at 100 gives (100 - 300) * -1 = 200, and one at 400 gives -100
            // and is skipped.
            double d = (pos(b) - from) * direction;
            if (d <= 0) continue;
            if (d < nearest) {
                nearest = d;
                cands.clear();
            }
            // The match is exact: buttons at x 200 and 200.5 are two columns, and only the nearer
            // stays a candidate.
            if (d == nearest) cands.push_back(b);
        }
        // At the edge the selection stays put, with no wrap-around and no click.
        if (cands.empty()) return;
        // Of the nearest column (or row), the button nearest in a straight line; the first on ties.
        auto best =
            *std::min_element(cands.begin(), cands.end(), [&](const ObjectPtr& a, const ObjectPtr& b) {
                return std::hypot(a->x - sel->x, a->y - sel->y) < std::hypot(b->x - sel->x, b->y - sel->y);
            });
        selectVisualButton(best);
        if (playClick) playClick();
        return;
    }
    for (auto& b : visualButtons_) {
        if (!visible(b)) continue;
        selectVisualButton(b);
        if (playClick) playClick();
        return;
    }
}

// Puts the pulse and outline on a button or takes them off. There is one pulse_ and one outline_
// for the controller, so the old selection has to be switched off before a new one is switched on,
// as selectVisualButton does.
void Controller::setSelectionEffect(const ObjectPtr& button, bool on) {
    if (!button) return;
    double sx = restScale(*button, "dxScale"), sy = restScale(*button, "dyScale");
    if (!on) {
        // The tween is cancelled before the scales are written back; left running, it would go on
        // changing them.
        if (pulse_) rt_.tweens().cancel(pulse_);
        pulse_.reset();
        if (outline_) outline_->removeSelf();
        outline_.reset();
        button->xScale = sx;
        button->yScale = sy;
        return;
    }
    // The pulse has to start from the resting scale, whatever scale the button has at this moment.
    button->xScale = sx;
    button->yScale = sy;
    pulse_ = rt_.tweens().to(
        button, {.to = {{Prop::XScale, scaleVisualButton * sx}, {Prop::YScale, scaleVisualButton * sy}},
                 .time = 900,
                 .iterations = 0,
                 .easing = easing::continuousLoop,
                 .tag = "tran1"});
    ObjectPtr shape;
    // Sizes set on the button win over the computed ones. Otherwise the outline is a fifth larger:
    // a width of 100 gives a radius of 60 for a round button, or a width of 120.
    if (button->fields.getBool("isRound")) {
        shape =
            std::make_shared<Circle>(button->fields.getNumber("_radiusOutline", button->width() * 0.5 * 1.2));
    } else {
        shape = std::make_shared<RoundedRect>(
            button->fields.getNumber("_widthOutline", button->width() * 1.2),
            button->fields.getNumber("_heightOutline", button->height() * 1.2), 10);
    }
    shape->x = button->x;
    shape->y = button->y;
    shape->setFillColor(50 / 255.0, 50 / 255.0, 50 / 255.0, 0);
    shape->strokeWidth = 0;
    // Takes the button's own index, which puts the outline just before it in the group. A button
    // without a parent leaves the outline outside the tree, held by outline_ alone.
    if (Group* parent = button->parent())
        parent->insert(static_cast<size_t>(parent->indexOf(button.get())), shape);
    outline_ = shape;
    // Weak, so that the frame listener does not keep a removed outline alive.
    std::weak_ptr<DisplayObject> weakShape = shape;
    follow_ = eachframe().add(scope_, [this, weakShape] {
        auto s = weakShape.lock();
        auto sel = activeVisualButton();
        if (s && sel) {
            s->x = sel->x;
            s->y = sel->y;
        }
    });
    // A copy, because follow_ may belong to a newer outline by the time this one is finalized; the
    // comparison below then leaves the newer listener in place.
    EachFrameListener mine = follow_;
    // The outline may outlive the controller (the runtime takes its services down before its tree).
    shape->addEventListener(scope_, "finalize", [this, mine](Event&) {
        if (auto* ef = rt_.findService<EachFrame>()) ef->remove(mine);
        if (follow_ == mine) follow_.reset();
        return false;
    });
}

// The selection moves first, so onMotion sees the new one. onMotion runs even with no buttons
// listed, which lets a scene without them use the same input.
void Controller::processMotion(const std::string& axisName, int direction) {
    if (!visualButtons_.empty() && (direction == -1 || direction == 1))
        selectNextVisualButton(axisName, direction);
    if (onMotion) onMotion(axisName, direction);
}

void Controller::processRotation(const std::string& axisName, double value) {
    if (onRotation) onRotation(axisName, value);
}

} // namespace game
