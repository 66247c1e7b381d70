// The main button: its rest and pressed looks, the touch handler the whole family shares, and the
// parts every button constructor builds (background, icon, labels and the common ending).
#include "libraries/libUI/button.h"

#include "engine/display/image_size.h"
#include "libraries/libFunction/libFunction.h"
#include "libraries/libUI/buttonFace.h"
#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

// Puts a button together from its options and turns touch events into looks and handler calls.
// newButton builds the background and icon, then the label, then calls finish, which applies scale
// and position and, when there is an onEvent, attaches the listener that leads to touch. From
// there touch keeps isFocus (a press is being followed) and isBoundPrev (the pressed look is on),
// and changes the look through applyLook and applyPressedLook. setText works only on a label made
// at construction: a button built without text ignores it.
void UIButton::setText(const std::optional<std::string>& t) {
    if (t && text) text->setText(*t);
}

void UIButton::setScale(std::optional<double> sx, std::optional<double> sy) {
    libFunction::setScale(*this, sx, sy);
}

void UIButton::setPosition(std::optional<double> px, std::optional<double> py) {
    libFunction::setPosition(*this, px, py);
}

// A missing width or height leaves that side alone, and a button with neither picture nor shape
// has no bg to resize.
void UIButton::setSizeBg(std::optional<double> w, std::optional<double> h) {
    if (!bg) return;
    if (w) bg->setWidth(*w);
    if (h) bg->setHeight(*h);
}

// Computes the target from the rest pose in the fields, not from the current x and scale, so
// repeated presses or interrupted tweens do not add up. With dx 100, dxScale 1, subsidePos 4 and
// subsideScale 0.1, pressed gives x 104 and xScale 0.9, and released gives 100 and 1 again. The
// same pos is added to x and y, and the same amount is taken from both scales.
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

// Ends the press: gives up the focus taken for focusId_ and restores the rest look only if the
// pressed one is on, so a finger that had already slid off causes no second change.
void UIButton::clearFocus() {
    rt().input().setFocus(nullptr, focusId_);
    isFocus = false;
    if (isBoundPrev) {
        isBoundPrev = false;
        applyLook(false);
    }
}

bool UIButton::touch(Event& e) {
    // Without a handler the event counts as handled.
    auto pass = [&] { return onEvent ? onEvent(e) : true; };
    if (!isEnabled) return true;
    if (e.phase == "began") {
        // The id is kept because clearFocus needs it to release the same touch later.
        focusId_ = e.id;
        rt().input().setFocus(shared_from_this(), e.id);
        isFocus = true;
        applyLook(true);
        isBoundPrev = true;
        e.extra.set("isBound", true);
        return pass();
    }
    if (isFocus) {
        // An event without coordinates cannot be placed, so it counts as inside.
        bool outside = false;
        if (e.hasCoords) {
            Bounds b = contentBounds();
            outside = e.x < b.xMin || e.x > b.xMax || e.y < b.yMin || e.y > b.yMax;
        }
        e.extra.set("isBound", !outside);
        if (e.phase == "moved") {
            // The look changes only when the finger crosses the edge: moves that go inside,
            // outside, outside, inside call applyLook twice, not four times.
            if (outside && isBoundPrev) {
                isBoundPrev = false;
                applyLook(false);
            } else if (!outside && !isBoundPrev) {
                isBoundPrev = true;
                applyLook(true);
            }
            return pass();
        }
        // The phase is rewritten before the handler runs, so a handler that acts on "ended" does
        // not fire for a finger lifted outside.
        if (outside) e.phase = "cancelled";
        // The focus and the look are settled before the handler is called, so it finds the button
        // already idle.
        clearFocus();
        return pass();
    }
    if (e.phase == "ended" && !e.hasCoords) return pass(); // a press the game makes itself
    // Other phases reaching an idle button, such as a "moved" from a touch that began elsewhere,
    // stop here without reaching the handler.
    return true;
}

namespace detail {

std::string pictureIn(const std::string& name, Folder folder) {
    if (folder == Folder::Resource) return name; // shipped pictures go by their resource name
    return rt().service<Files>().pathFor(name, folder).value_or("");
}

// Background and icon; the label comes after them.
void buildFace(UIButton& b, const ButtonOptions& o, Face face) {
    bool twoText = face == Face::TwoText;
    ObjectPtr bg;
    if (!o.background.empty()) {
        bg = std::make_shared<Image>(pictureIn(o.background, o.baseDir), o.width, o.height);
    } else if (o.shape == "rect") {
        // Rounded corners are for the main button only, and only with a radius above 0.
        if (face != Face::Main || o.rounded <= 0)
            bg = std::make_shared<Rect>(o.width, o.height);
        else
            bg = std::make_shared<RoundedRect>(o.width, o.height, o.rounded);
    } else if (o.shape == "circle" && face != Face::TwoText) {
        bg = std::make_shared<Circle>(o.radius);
    }
    if (bg) {
        if (o.fillColor && o.background.empty()) bg->fill = *o.fillColor;
        // The two-label button's picture takes touches only while visible.
        bg->isHitTestable = !(twoText && !o.background.empty());
        b.insert(bg);
        b.bg = bg;
    }
    if (face == Face::Main) {
        // The first source given wins: a ready object, then the sheet, then the picture file.
        ObjectPtr icon = o.imageObject;
        if (!icon && o.imageSheet)
            icon = std::make_shared<Image>(o.imageSheet, 0, o.widthImage, o.heightImage);
        if (!icon && !o.image.empty())
            icon = std::make_shared<Image>(pictureIn(o.image, o.baseDirImage), o.widthImage, o.heightImage);
        if (icon) {
            icon->x = o.imageOffsetX;
            icon->y = o.imageOffsetY;
            if (o.imageColor) icon->fill = *o.imageColor;
            b.insert(icon);
            b.image = icon;
        }
    }
}

libBmf::TextPtr makeLabel(Group& b, const ButtonOptions& o, const std::string& s, double ox, double oy) {
    auto t = libBmf::newText({.text = s,
                              .font = o.font,
                              .fontSize = o.fontSize,
                              .align = o.align,
                              .base = o.base,
                              .space = o.space});
    // With no label there is nothing to insert; the null goes back to the caller, and setText
    // checks for it.
    if (!t) return t;
    t->anchorX = o.anchorX;
    t->anchorY = o.anchorY;
    t->setPosition(ox, oy);
    if (o.textColor) t->setFillColor(o.textColor->r, o.textColor->g, o.textColor->b, o.textColor->a);
    b.insert(t);
    return t;
}

// Enabled, scaled, placed, named, and last the handler.
void finish(const std::shared_ptr<UIButton>& b, const ButtonOptions& o) {
    b->isEnabled = true;
    b->setScale(o.xScale, o.yScale);
    b->setPosition(o.x, o.y);
    b->name = o.name;
    if (!o.onEvent) return; // no handler: touches pass through
    b->onEvent = o.onEvent;
    b->subsidePos = o.subsidePos;
    b->subsideScale = o.subsideScale;
    b->subsideTime = o.subsideTime;
    // The button owns its listener, so a shared pointer captured there would keep the button alive
    // for good. The weak one lets it go, and a late event then returns false.
    std::weak_ptr<UIButton> weak = b;
    b->addEventListener("touch", [weak](Event& e) {
        auto self = weak.lock();
        return self ? self->touch(e) : false;
    });
}

} // namespace detail

using namespace detail;

ButtonPtr newButton(const ButtonOptions& o) {
    auto b = std::make_shared<UIButton>();
    buildFace(*b, o, Face::Main);
    // An empty string still makes a label, which setText can fill later; only an absent text
    // leaves the button without one.
    if (o.text) b->text = makeLabel(*b, o, *o.text, o.textOffsetX, o.textOffsetY);
    finish(b, o);
    return b;
}

} // namespace libUI
