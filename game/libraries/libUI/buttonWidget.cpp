// The stock push button with the game's pressed look: it sinks and shrinks while a finger that
// began on it stays inside, and comes back up wherever the finger is lifted.
#include "libraries/libUI/buttonWidget.h"

#include "libraries/libFunction/libFunction.h"
#include "libraries/libUI/button.h"

namespace libUI {
using namespace engine;

// Adds the sinking look to the engine's push button. newButtonWidget copies the options, builds
// the base button with a callback into look, and then sets scale and position; look updates the
// pose and isBoundPrev before it passes the event to the handler. The subside values and onEvent
// are read through options at each event, so changes made there take effect on a live button.
void UIButtonWidget::setScale(std::optional<double> sx, std::optional<double> sy) {
    libFunction::setScale(*this, sx, sy);
    // Measured after the scale is set, so the focus point belongs to the new size.
    Bounds b = localBounds();
    lx = b.width() / 2;
    ly = b.height() / 2;
}

void UIButtonWidget::setPosition(std::optional<double> px, std::optional<double> py) {
    libFunction::setPosition(*this, px, py);
}

void UIButtonWidget::applyLook(bool pressed) {
    applyPressedLook(*this, pressed, options->subsidePos, options->subsideScale, options->subsideTime);
}

void UIButtonWidget::clearFocus() {
    releaseTouch();
    if (isBoundPrev) {
        isBoundPrev = false;
        applyLook(false);
    }
}

bool UIButtonWidget::look(Event& e) {
    if (e.phase == "began") {
        applyLook(true);
        isBoundPrev = true;
        e.extra.set("isBound", true);
    } else if (e.phase == "moved") {
        // A move without coordinates counts as inside.
        bool outside = e.hasCoords && !contains(e.x, e.y);
        if (outside) {
            // The look changes only on a crossing, while isBound is refreshed on every move.
            if (isBoundPrev) applyLook(false);
            isBoundPrev = false;
        } else {
            if (!isBoundPrev) applyLook(true);
            isBoundPrev = true;
        }
        e.extra.set("isBound", !outside);
    } else {
        applyLook(false);
        isBoundPrev = false;
        e.extra.set("isBound", true);
    }
    // Works on a copy, so a handler may replace options->onEvent while it runs. Its result is
    // ignored, and the touch counts as handled either way.
    if (auto handler = options->onEvent) handler(e);
    return true;
}

ButtonWidgetPtr newButtonWidget(const ButtonWidgetOptions& o) {
    auto b = std::make_shared<UIButtonWidget>();
    b->options = std::make_shared<ButtonWidgetOptions>(o);
    std::weak_ptr<UIButtonWidget> weak = b;
    // The pictures are built first because setScale below measures the button.
    b->build({.width = o.width,
              .height = o.height,
              .defaultFile = o.defaultFile,
              .overFile = o.overFile,
              .onEvent =
                  [weak](Event& e) {
                      auto self = weak.lock();
                      return self ? self->look(e) : true;
                  },
              .onRelease = o.onRelease});
    b->setScale(o.xScale, o.yScale);
    b->setPosition(o.x, o.y);
    b->name = o.name;
    return b;
}

} // namespace libUI
