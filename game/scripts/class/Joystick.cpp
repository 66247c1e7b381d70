/*
 * Turns touches and controller keys into a direction and reports it once a frame. Both inputs end
 * in read(), which maps an offset from the pad's middle to a direction and side and notes the
 * phase through setPending(). The enterFrame listener then hands the current state to the
 * callback, so several events within a frame collapse into one report. start() resets the state
 * and attaches the listeners, and stop() detaches them and releases the finger's focus.
 */
#include "scripts/class/Joystick.h"

#include <algorithm>
#include <cmath>

#include "libraries/runtime/runtime.h"
#include "scripts/class/global.h"

namespace Joystick {
namespace {

struct Module : engine::Service {
    explicit Module(engine::Runtime&) {}
    bool loaded = false;
};

std::weak_ptr<Pad> weakPad(Pad& pad) {
    return std::static_pointer_cast<Pad>(pad.shared_from_this());
}

} // namespace

Pad::~Pad() {
    unlisten();
}

// The line between up and down shifts with the screen scale. At a dyScale of 1 it is 150 - 170 =
// -20, so up needs dy below -48 and down needs dy above 8.
double Pad::centreLine() const {
    return kHalfSquare - 170 * game::screen().dyScale;
}

void Pad::clearDirection() {
    direction.reset();
    side.reset();
}

// "ended" is worth saying once: a finger that goes on moving outside the square, or a release after
// the finger already left it, has nothing new to end.
void Pad::setPending(const std::string& phase) {
    bool ends = phase != "began" && phase != "moved";
    if (ends && ended_) return;
    ended_ = ends;
    pending_ = phase;
}

// The vertical strip is tested first; whatever it does not take falls to left or right, or to none
// inside the dead zone. At a dyScale of 1, an offset of 20,-30 is right, while 10,-30 is nothing
// and ends the direction.
void Pad::read(double dx, double dy, const std::string& phase) {
    if (std::fabs(dx) > kHalfSquare || std::fabs(dy) > kHalfSquare) {
        clearDirection();
        setPending("ended");
        return;
    }
    double c = centreLine();
    bool inStrip = dx >= -kStrip && dx <= kStrip;
    if (dy < c - kStrip && inStrip) {
        direction = "up";
        side = dx <= 0 ? "left" : "right";
    } else if (dy > c + kStrip && inStrip) {
        direction = "down";
        side = dx < 0 ? "left" : "right";
    } else {
        side.reset();
        if (dx <= 0 && std::fabs(dx) > kDeadZone)
            direction = "left";
        else if (dx > kDeadZone)
            direction = "right";
        else
            direction.reset();
    }
    if (direction) {
        setPending(phase);
    } else {
        clearDirection();
        setPending("ended");
    }
}

// Keys are fed in as made-up offsets. 125 lies outside the strip, and kHalfSquare is still inside
// the square because read() rejects only larger values.
void Pad::readKey(const std::string& key) {
    if (key == "left")
        read(-125, 0, "moved");
    else if (key == "right")
        read(125, 0, "moved");
    else if (key == "up")
        read(0, -kHalfSquare, "moved");
    else if (key == "down")
        read(0, kHalfSquare, "moved");
}

bool Pad::onTouch(engine::Event& e) {
    if (!isEnabled) return true;
    auto& input = rt().input();
    if (e.phase == "began") {
        input.setFocus(bg, e.id);
        focusId_ = e.id;
        read(e.x - x, e.y - y, "began");
        // read() may just have noted "ended" for a touch in the dead zone. Setting "began" over it
        // makes sure that the later release counts as something new.
        setPending("began");
    } else if (e.id == focusId_) {
        if (e.phase == "moved") {
            read(e.x - x, e.y - y, "moved");
        } else {
            clearDirection();
            setPending(e.phase);
            input.setFocus(nullptr, e.id);
            focusId_ = -1;
        }
    }
    return true;
}

bool Pad::onKey(engine::Event& e) {
    if (!isEnabled || e.extra.getString("keyType") != "motion") return false;
    if (e.phase == "began") {
        held_.push_back(e.keyName);
        readKey(e.keyName);
        return false;
    }
    // When a key is let go, the oldest one still held takes over: left then right held, releasing
    // right returns to left.
    held_.erase(std::remove(held_.begin(), held_.end(), e.keyName), held_.end());
    if (held_.empty()) {
        clearDirection();
        setPending("ended");
    } else {
        readKey(held_.front());
    }
    return false;
}

void Pad::report() {
    if (!onReport_) return;
    Report r{weakPad(*this), direction, side, std::nullopt};
    // Only "ended" is passed on and cleared, so it goes out once; direction and side are sent
    // every frame.
    if (pending_ == "ended") {
        r.phase = "ended";
        pending_.reset();
    }
    onReport_(r);
}

void Pad::setDefault() {
    held_.clear();
    pending_.reset();
    // With nothing begun, a stray release produces no "ended".
    ended_ = true;
    clearDirection();
}

void Pad::start() {
    setDefault();
    // Listeners hold the pad weakly so that they do not keep it alive, and the id checks make a
    // second start() attach nothing twice.
    auto weak = weakPad(*this);
    if (!frameListener_)
        frameListener_ = rt().addEventListener("enterFrame", [weak](engine::Event&) {
            if (auto self = weak.lock(); self && self->isLive()) self->report();
            return false;
        });
    if (!touchListener_ && bg)
        touchListener_ = bg->addEventListener("touch", [weak](engine::Event& e) {
            auto self = weak.lock();
            return self ? self->onTouch(e) : true;
        });
    if (!keyListener_)
        keyListener_ = rt().addEventListener("keyController", [weak](engine::Event& e) {
            auto self = weak.lock();
            return self ? self->onKey(e) : false;
        });
}

void Pad::unlisten() {
    // A pad may be destroyed after the runtime has gone. Zeroing the ids makes repeated calls from
    // stop(), finalize and the destructor harmless.
    if (!hasRuntime()) return;
    if (frameListener_) rt().removeEventListener("enterFrame", frameListener_);
    if (keyListener_) rt().removeEventListener("keyController", keyListener_);
    frameListener_ = keyListener_ = 0;
}

void Pad::stop() {
    unlisten();
    if (touchListener_ && bg) bg->removeEventListener("touch", touchListener_);
    touchListener_ = 0;
    // A finger still down would otherwise keep its focus on bg.
    if (focusId_ >= 0) rt().input().setFocus(nullptr, focusId_);
    focusId_ = -1;
}

PadPtr new_(ReportFn onReport) {
    auto pad = std::make_shared<Pad>();
    pad->onReport_ = std::move(onReport);
    auto area = std::make_shared<engine::Rect>(Pad::kWidth, Pad::kHeight);
    area->alpha = 0;
    area->isHitTestable = true;
    pad->bg = area;
    pad->insert(area);
    std::weak_ptr<Pad> weak = pad;
    // Others may still hold the pad after it leaves the display, so its runtime listeners are
    // dropped here without waiting for the destructor.
    pad->addEventListener("finalize", [weak](engine::Event&) {
        if (auto self = weak.lock()) self->unlisten();
        return false;
    });
    return pad;
}

void load() {
    rt().service<Module>().loaded = true;
}
bool loaded() {
    return rt().service<Module>().loaded;
}

} // namespace Joystick
