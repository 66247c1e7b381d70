#pragma once
// An on-screen direction pad for a host that wants one (no screen of the game builds it): touches
// in its area and a game controller's direction keys become one report a frame, with a direction
// ("up", "down", "left", "right" or none), for up and down the half of the pad touched, and a
// single "ended" after a release.
//
// To use it: build it with a report callback, insert it into a group without offset or scale, place
// it, draw a picture under it if wanted, start() it when input should begin and stop() it when it
// ends (or setEnabled(false) meanwhile); turn each report into movement and end the movement on
// "ended". Removing the pad from the screen takes its listeners off.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/runtime.h"

namespace Joystick {

class Pad;

struct Report {
    std::weak_ptr<Pad> target;
    std::optional<std::string> direction, side;
    std::optional<std::string> phase; // "ended", once after a release
};
using ReportFn = std::function<void(const Report&)>;

class Pad : public engine::Group {
  public:
    static constexpr double kWidth = 250, kHeight = 300;
    static constexpr double kHalfSquare = 150, kStrip = 28, kDeadZone = 14;

    engine::ObjectPtr bg; // the area: invisible, yet it takes touches
    bool isEnabled = true;
    std::optional<std::string> direction, side;

    ~Pad() override;
    void start();
    void stop();
    void setDefault();
    void setEnabled(bool on) { isEnabled = on; }

    // The phase the next report carries when it is "ended" (the others are never reported).
    const std::optional<std::string>& pendingPhase() const { return pending_; }
    const std::vector<std::string>& heldKeys() const { return held_; }

  private:
    friend std::shared_ptr<Pad> new_(ReportFn onReport);
    double centreLine() const;
    void read(double dx, double dy, const std::string& phase);
    void readKey(const std::string& key);
    void setPending(const std::string& phase);
    void clearDirection();
    bool onTouch(engine::Event& e);
    bool onKey(engine::Event& e);
    void report();
    void unlisten();

    ReportFn onReport_;
    std::optional<std::string> pending_;
    bool ended_ = true; // nothing has begun since the last "ended": another one would say nothing new
    std::vector<std::string> held_;
    engine::ListenerId frameListener_ = 0, keyListener_ = 0, touchListener_ = 0;
    int focusId_ = -1;
};
using PadPtr = std::shared_ptr<Pad>;

// A pad, enabled but not started.
PadPtr new_(ReportFn onReport = nullptr);

// Loading the module defines the constructor; nothing starts.
void load();
bool loaded();

} // namespace Joystick
