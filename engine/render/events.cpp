// SDL events into the runtime: the mouse as touch 0 and fingers as further ids (in content
// units), keys and game controllers into key, axis and device-status events, window events into
// the runtime's "system" events.
#include <SDL.h>

#include <cctype>
#include <map>

#include "engine/render/renderer.h"
#include "engine/runtime/runtime.h"

namespace engine {
namespace {

// Keys with a fixed name are matched by scancode, the physical key, so the keyboard layout does
// not change them; the rest take SDL's name for the key symbol.
std::string keyName(const SDL_Keysym& k) {
    switch (k.scancode) {
    case SDL_SCANCODE_AC_BACK:
        return "back";
    case SDL_SCANCODE_ESCAPE:
        return "escape";
    case SDL_SCANCODE_BACKSPACE:
        return "deleteBack";
    case SDL_SCANCODE_LEFT:
        return "left";
    case SDL_SCANCODE_RIGHT:
        return "right";
    case SDL_SCANCODE_UP:
        return "up";
    case SDL_SCANCODE_DOWN:
        return "down";
    case SDL_SCANCODE_RETURN:
        return "enter";
    case SDL_SCANCODE_KP_ENTER:
        return "numPadEnter";
    case SDL_SCANCODE_SPACE:
        return "space";
    case SDL_SCANCODE_RSHIFT:
        return "rightShift";
    case SDL_SCANCODE_LCTRL:
        return "leftControl";
    case SDL_SCANCODE_PAUSE:
        return "pause";
    case SDL_SCANCODE_MENU:
        return "menu";
    case SDL_SCANCODE_VOLUMEUP:
        return "volumeUp";
    case SDL_SCANCODE_VOLUMEDOWN:
        return "volumeDown";
    default:
        break;
    }
    // SDL gives an empty string for a key it has no name for, and that is passed on. Longer names
    // such as "F1" stay as they are, and Caps Lock plays no part, since just the shift bits are
    // tested.
    std::string n = SDL_GetKeyName(k.sym);
    // Letters keep their case as typed with shift, as the key names of the controller map do.
    if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0])))
        n[0] = (k.mod & KMOD_SHIFT) ? static_cast<char>(std::toupper(n[0]))
                                    : static_cast<char>(std::tolower(n[0]));
    return n;
}

// Some names, such as "left" and "menu", are also those of keyboard keys; the device string sent
// along tells them apart. A button not listed gives null, and the pump drops its events.
const char* buttonName(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return "buttonA";
    case SDL_CONTROLLER_BUTTON_B:
        return "buttonB";
    case SDL_CONTROLLER_BUTTON_X:
        return "buttonX";
    case SDL_CONTROLLER_BUTTON_Y:
        return "buttonY";
    case SDL_CONTROLLER_BUTTON_START:
        return "menu";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "button9";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "leftShoulderButton1";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "rightShoulderButton1";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "right";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "down";
    default:
        return nullptr;
    }
}

const char* axisName(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return "leftX";
    case SDL_CONTROLLER_AXIS_LEFTY:
        return "leftY";
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return "rightX";
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return "rightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return "leftTrigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return "rightTrigger";
    default:
        return nullptr;
    }
}

// Takes SDL's instance id, not the device index, which can shift as controllers come and go.
// Status, button and axis events share this string, so they agree on the device.
std::string controllerDevice(SDL_JoystickID id) {
    return "gamepad:" + std::to_string(id);
}

// What the event pump remembers between frames: fingers down and controllers open.
struct PumpState : Service {
    explicit PumpState(Runtime&) {}
    ~PumpState() override {
        for (auto& [id, c] : controllers)
            SDL_GameControllerClose(c);
    }
    std::map<SDL_FingerID, int> fingers;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // Set by an accepted left press; motion and release count as touch only while it holds.
    bool mouseDown = false;
    // A known finger keeps its id; a new one gets the smallest free number from 1 up, as 0 belongs
    // to the mouse. With ids 1 and 3 in use, the loop finds 1 taken, then 2 free, and breaks
    // before the increment, so the finger gets 2.
    int touchId(SDL_FingerID f) {
        auto it = fingers.find(f);
        if (it != fingers.end()) return it->second;
        int id = 1;
        for (bool taken = true; taken; ++id) {
            taken = false;
            for (auto& [k, v] : fingers)
                taken |= v == id;
            if (!taken) break;
        }
        fingers[f] = id;
        return id;
    }
};

void systemEvent(Runtime& rt, const char* type) {
    Event e;
    e.name = "system";
    e.type = type;
    e.time = rt.now();
    rt.dispatchEvent(e);
}

} // namespace

// Returns false once a quit has been requested. Without a ready window the events stay in SDL's
// queue for a later call.
bool pumpVideoEvents(Runtime& rt) {
    Renderer* r = rt.findService<Renderer>();
    if (!r || !r->windowReady()) return !rt.quitRequested();
    PumpState& st = rt.service<PumpState>();
    ContentScale s = r->contentScale();
    Uint32 windowId = SDL_GetWindowID(r->window());
    const auto& cfg = rt.config();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            // Dispatched before the quit is requested, so listeners hear of it first. The loop
            // still works through the events left in the queue.
            systemEvent(rt, "applicationExit");
            rt.requestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.windowID != windowId) break;
            if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                systemEvent(rt, "applicationSuspend");
            else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                systemEvent(rt, "applicationResume");
            else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // s is a local copy, so it is read again after the update; otherwise mouse events
                // later in the same queue would be scaled for the old size.
                r->updateScale();
                s = r->contentScale();
                Event e;
                e.name = "resize";
                e.time = rt.now();
                rt.dispatchEvent(e);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches, under this mouse id; they are skipped
            // because the finger cases already report those touches.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            st.mouseDown = true;
            rt.input().touch("began", ev.button.x * s.x, ev.button.y * s.y, 0);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !st.mouseDown) break;
            rt.input().touch("moved", ev.motion.x * s.x, ev.motion.y * s.y, 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !st.mouseDown)
                break;
            st.mouseDown = false;
            rt.input().touch("ended", ev.button.x * s.x, ev.button.y * s.y, 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = st.touchId(ev.tfinger.fingerId);
            const char* phase = ev.type == SDL_FINGERDOWN ? "began"
                                : ev.type == SDL_FINGERUP ? "ended"
                                                          : "moved";
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // content size and not by s: 0.5 across a content width of 320 is 160.
            rt.input().touch(phase, ev.tfinger.x * cfg.contentWidth, ev.tfinger.y * cfg.contentHeight, id);
            // Erased only after "ended" has gone out, which frees the number for the next finger.
            if (ev.type == SDL_FINGERUP) st.fingers.erase(ev.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (ev.key.repeat) break;
            rt.input().key(keyName(ev.key.keysym), ev.type == SDL_KEYDOWN ? "down" : "up", "keyboard");
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here which is a device index, but in the removal, button and axis events it is an
            // instance id, so the map is keyed by the id asked of the opened controller. If
            // opening fails, nothing is reported.
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                st.controllers[id] = c;
                rt.input().deviceStatus(controllerDevice(id), true);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = st.controllers.find(ev.cdevice.which);
            if (it != st.controllers.end()) {
                SDL_GameControllerClose(it->second);
                st.controllers.erase(it);
            }
            // Sent even when the map has no such controller, as after a failed open.
            rt.input().deviceStatus(controllerDevice(ev.cdevice.which), false);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const char* n = buttonName(ev.cbutton.button))
                rt.input().key(n, ev.type == SDL_CONTROLLERBUTTONDOWN ? "down" : "up",
                               controllerDevice(ev.cbutton.which));
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Axis numbers count from 1, so leftY, index 1 in SDL, goes out as 2. The lowest raw
            // value, -32768, divided by 32767 falls just below -1, and max() lifts it back.
            if (const char* n = axisName(ev.caxis.axis))
                rt.input().axis(controllerDevice(ev.caxis.which), ev.caxis.axis + 1, n,
                                std::max(-1.0, ev.caxis.value / 32767.0));
            break;
        default:
            break;
        }
    }
    return !rt.quitRequested();
}

} // namespace engine
