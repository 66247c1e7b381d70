// The main button: its rest and pressed looks and the touch handler the whole family shares.
#include "libraries/libUI/button.h"
#include "engine/display/image_size.h"

#include "libraries/libFunction/libFunction.h"
#include "libraries/libUI/buttonFace.h"
#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

void UIButton::setText(const std::optional<std::string>& t) {
    if (t && text) text->setText(*t);
}

void UIButton::setScale(std::optional<double> sx, std::optional<double> sy) {
    libFunction::setScale(*this, sx, sy);
}

void UIButton::setPosition(std::optional<double> px, std::optional<double> py) {
    libFunction::setPosition(*this, px, py);
}

void UIButton::setSizeBg(std::optional<double> w, std::optional<double> h) {
    if (!bg) return;
    if (w) bg->setWidth(*w);
    if (h) bg->setHeight(*h);
}

void applyPressedLook(DisplayObject& obj, bool pressed, std::optional<double> subsidePos,
                      std::optional<double> subsideScale, std::optional<double> subsideTime) {
    const Record& f = obj.fields;
    double pos = pressed ? subsidePos.value_or(0) : 0, sc = pressed ? subsideScale.value_or(0) : 0;
    double tx = f.getNumber("dx") + pos, ty = f.getNumber("dy") + pos;
    double sx = f.getNumber("dxScale", 1) - sc, sy = f.getNumber("dyScale", 1) - sc;
    if (subsideTime) {
        // The look wins over any tween of the button, a screen's slide-in included.
        rt().tweens().cancel(&obj);
        rt().tweens().to(obj.shared_from_this(),
                         {.to = {{Prop::X, tx}, {Prop::Y, ty}, {Prop::XScale, sx}, {Prop::YScale, sy}},
                          .time = *subsideTime});
    } else {
        obj.x = tx, obj.y = ty, obj.xScale = sx, obj.yScale = sy;
    }
}

void UIButton::applyLook(bool pressed) {
    applyPressedLook(*this, pressed, subsidePos, subsideScale, subsideTime);
}

void UIButton::clearFocus() {
    rt().input().setFocus(nullptr, focusId_);
    isFocus = false;
    if (isBoundPrev) {
        isBoundPrev = false;
        applyLook(false);
    }
}

bool UIButton::touch(Event& e) {
    auto pass = [&] { return onEvent ? onEvent(e) : true; };
    if (!isEnabled) return true;
    if (e.phase == "began") {
        focusId_ = e.id;
        rt().input().setFocus(shared_from_this(), e.id);
        isFocus = true;
        applyLook(true);
        isBoundPrev = true;
        e.extra.set("isBound", true);
        return pass();
    }
    if (isFocus) {
        bool outside = false;
        if (e.hasCoords) {
            Bounds b = contentBounds();
            outside = e.x < b.xMin || e.x > b.xMax || e.y < b.yMin || e.y > b.yMax;
        }
        e.extra.set("isBound", !outside);
        if (e.phase == "moved") {
            if (outside && isBoundPrev) {
                isBoundPrev = false;
                applyLook(false);
            } else if (!outside && !isBoundPrev) {
                isBoundPrev = true;
                applyLook(true);
            }
            return pass();
        }
        if (outside) e.phase = "cancelled";
        clearFocus();
        return pass();
    }
    if (e.phase == "ended" && !e.hasCoords) return pass(); // a press the game makes itself
    return true;
}

using namespace detail;

ButtonPtr newButton(const ButtonOptions& o) {
    auto b = std::make_shared<UIButton>();
    buildFace(*b, o, Face::Main);
    if (o.text) b->text = makeLabel(*b, o, *o.text, o.textOffsetX, o.textOffsetY);
    finish(b, o);
    return b;
}

} // namespace libUI
