/*
 * Builds a button from one or two pictures and follows a single touch on it from "began" to its
 * last phase. The listener registered by build updates the tracked id and the pressed look first,
 * then calls onEvent and, for a touch ended inside the box, onRelease.
 */
#include "engine/widget/push_button.h"

namespace engine {

bool PushButton::contains(double cx, double cy) const {
    Bounds b = contentBounds();
    return cx >= b.xMin && cx <= b.xMax && cy >= b.yMin && cy <= b.yMax;
}

void PushButton::showPressed(bool pressed) {
    pressed_ = pressed;
    if (!overView) return;
    defaultView->isVisible = !pressed;
    overView->isVisible = pressed;
}

void PushButton::releaseTouch() {
    // Focus is given back only while a touch is tracked, so a repeated call leaves the host's
    // focus alone.
    if (auto host = this->host(); host && tracking_) host->setTouchFocus(nullptr, touchId_);
    tracking_ = false;
    showPressed(false);
}

bool PushButton::touch(Event& e) {
    if (e.phase == "began") {
        tracking_ = true;
        touchId_ = e.id;
        if (auto host = this->host()) host->setTouchFocus(shared_from_this(), e.id);
        showPressed(true);
    } else if (!tracking_ || e.id != touchId_) {
        // Phases of another finger, or those arriving after releaseTouch, stop here without
        // reaching the handlers.
        return true;
    } else if (e.phase == "moved") {
        showPressed(contains(e.x, e.y));
    } else {
        // Done before the handlers run, so on the last phase they already see isPressed() false.
        releaseTouch();
    }
    e.target = shared_from_this();
    // The handlers may remove the button: keep it alive until both have run.
    auto keep = shared_from_this();
    if (opt_.onEvent) opt_.onEvent(e);
    if (e.phase == "ended" && contains(e.x, e.y) && opt_.onRelease) opt_.onRelease(e);
    return true;
}

void PushButton::build(PushButtonOptions o) {
    opt_ = std::move(o);
    defaultView = std::make_shared<Image>(opt_.defaultFile, opt_.width, opt_.height);
    insert(defaultView);
    if (!opt_.overFile.empty()) {
        overView = std::make_shared<Image>(opt_.overFile, opt_.width, opt_.height);
        overView->isVisible = false;
        insert(overView);
    }
    // A shared pointer captured by the button's own listener would keep the button alive through
    // itself.
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    addEventListener("touch", [weak](Event& e) {
        auto self = std::static_pointer_cast<PushButton>(weak.lock());
        return self ? self->touch(e) : false;
    });
}

PushButtonPtr newPushButton(PushButtonOptions options) {
    auto b = std::make_shared<PushButton>();
    b->build(std::move(options));
    return b;
}

} // namespace engine
