// The toast: a short message on a dark plate that fades in, stays a while and fades out.
#include "libraries/libUI/alert.h"

#include "libraries/libFunction/libFunction.h"
#include "libraries/libUI/defaults.h"
#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

namespace {
// Builds a toast and drives it with two alpha tweens. newAlert makes the plate and the label and
// leaves the group at alpha 0; show fades it in, and the end of that fade calls hide, with the
// hold time as the delay of the fade-out. The tag and onDone travel along the same path, so onDone
// runs only after the fade-out. show and hide both begin by cancelling the toast's tweens, so a
// new call takes over from whatever was in progress.
constexpr double kFadeMs = 400, kHoldMs = 1500;
constexpr double kPadW = 80, kPadH = 50;

// Reads the label's size as it is now, so call it after each change of text or wrap width. A label
// of 300 by 60 gets a plate of 380 by 110.
void fitPlate(UIAlert& a) {
    a.bg->setWidth(a.label->width() + kPadW);
    a.bg->setHeight(a.label->height() + kPadH);
}
} // namespace

void UIAlert::setMessage(const std::optional<std::string>& message) {
    if (!message) return;
    // The wrap width and the text both affect the label's size, so both are set before the plate
    // is measured.
    label->setParagraphWidth(rt().config().contentWidth - 120);
    label->setText(*message);
    fitPlate(*this);
}

void UIAlert::show(std::optional<double> duration, const std::string& tag, std::function<void()> onDone) {
    if (!isLive()) return;
    isShow = true;
    rt().tweens().cancel(this);
    double hold = duration.value_or(kHoldMs);
    rt().tweens().to(
        scope(), shared_from_this(),
        {.to = {{Prop::Alpha, 1}},
         .time = kFadeMs,
         .tag = tag,
         .onComplete = [this, tag, hold, onDone](DisplayObject&) { hide(true, tag, hold, onDone); }});
}

// Without animation the toast vanishes at once and onDone is not called. With it, isShow stays
// true through the delay and turns false when the fade-out starts.
void UIAlert::hide(bool animated, const std::string& tag, double delay, std::function<void()> onDone) {
    rt().tweens().cancel(this);
    if (!animated) {
        isShow = false;
        alpha = 0;
        return;
    }
    rt().tweens().to(scope(), shared_from_this(),
                     {.to = {{Prop::Alpha, 0}},
                      .time = kFadeMs,
                      .delay = delay,
                      .tag = tag,
                      .onStart = [this](DisplayObject&) { isShow = false; },
                      .onComplete =
                          [onDone](DisplayObject&) {
                              if (onDone) onDone();
                          }});
}

void UIAlert::setScale(std::optional<double> sx, std::optional<double> sy) {
    xScale = sx.value_or(xScale);
    yScale = sy.value_or(yScale);
}

// Sets the current text again so that it wraps to the present content width and the plate is
// fitted anew.
void UIAlert::setPosition(std::optional<double> px, std::optional<double> py) {
    libFunction::setPosition(*this, px, py);
    setMessage(label->text());
}

AlertPtr newAlert(const std::string& message, const AlertOptions& o) {
    auto a = std::make_shared<UIAlert>();
    a->bg = std::make_shared<Rect>(0, 0);
    a->bg->setFillColor(0, 0, 0);
    a->bg->alpha = 0.9;
    a->insert(a->bg);
    libBmf::FontRef font = fontOrDefault(o.font);
    a->label = libBmf::newText({.text = message,
                                .font = font,
                                .fontSize = o.size,
                                .align = o.align,
                                .width = rt().config().contentWidth - 100,
                                .lineHeight = o.lineHeight,
                                .base = o.base,
                                .space = o.space});
    a->insert(a->label);
    // The plate fits the first message too, not only those set later.
    fitPlate(*a);
    a->alpha = 0;
    return a;
}

} // namespace libUI
