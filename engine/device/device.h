#pragma once
// What the game asks of the device and the system: information about the machine, the system and
// orientation events, opening a link in the browser, quitting, vibration, keeping the screen awake
// and multi-touch.
//
// System events reach the game as runtime events named "system" with `type` "applicationStart",
// "applicationSuspend", "applicationResume" or "applicationExit"; orientation changes as runtime events
// named "orientation" with `type` "portrait", "portraitUpsideDown", "landscapeLeft" or
// "landscapeRight". The runner sends them from window events; tests send them directly.
//
// Links: only absolute http/https addresses with a host, no user part, no spaces or control
// characters, at most 2048 bytes ("www." without a scheme gets "http://"). They are opened with
// xdg-open through an argument vector, never through a shell. Headless runtimes never start a
// browser: they record the address (openedLinks) instead.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace engine {

struct DeviceInfo {
    std::string platformName; // "Linux", or what the command line asked for
    std::string environment;  // "device" or "simulator"
    std::string model;        // "" (a desktop tells none)
    std::string identifier;   // ""
    std::string architecture; // the processor's, e.g. "x86_64"
    int pixelWidth = 0, pixelHeight = 0;
    double inchesWidth = 0, inchesHeight = 0; // none reported
};

// The address to open, normalised, or nullopt when it may not be opened.
std::optional<std::string> checkLink(const std::string& address);

class Device : public Service {
  public:
    explicit Device(Runtime& rt);
    ~Device() override;

    DeviceInfo info() const;

    // Sends a runtime "system" / "orientation" event of that type to every listener, at once.
    void sendSystemEvent(const std::string& type) { send("system", type); }
    void sendOrientation(const std::string& type) { send("orientation", type); }

    // True when the link passed the checks and was handed to the browser (or recorded).
    bool openLink(const std::string& address);
    const std::vector<std::string>& openedLinks() const { return opened_; }
    // Replaces what opening does (tests that want to see a non-headless run's links).
    void setLinkOpener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

    // Tells the game "applicationExit", then ends the main loop after this frame.
    void quit();
    void vibrate() {} // a desktop has nothing to vibrate
    void setKeepScreenAwake(bool on);
    bool keepScreenAwake() const { return awake_; }
    void setMultitouch(bool on);
    bool multitouch() const { return multitouch_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; } // no status bar on a desktop

  private:
    void send(const char* name, const std::string& type);
    void reapChildren();

    Runtime& rt_;
    std::function<bool(const std::string&)> opener_;
    std::vector<std::string> opened_;
    std::vector<int> children_;
    bool awake_ = false, multitouch_ = false, statusBarHidden_ = false;
    Scope scope_;
};

} // namespace engine
