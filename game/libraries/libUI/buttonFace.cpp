// The parts of a button every constructor builds: background, icon, labels and the common ending.
#include "libraries/libUI/buttonFace.h"

#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

namespace detail {

// Turns ButtonOptions into the pieces of a button, in the order a constructor needs them.
// buildFace inserts the background and, for the main face, an icon, resolving picture names
// through pictureIn; makeLabel then adds text to the same group, and finish applies the pose and
// connects touches to UIButton::touch. The Face value decides which shapes and parts are allowed.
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
        // Asking for rounded corners on a TwoText or Plain face gives a square rect.
        if (face != Face::Main || o.rounded <= 0)
            bg = std::make_shared<Rect>(o.width, o.height);
        else
            bg = std::make_shared<RoundedRect>(o.width, o.height, o.rounded);
    } else if (o.shape == "circle" && face != Face::TwoText) {
        bg = std::make_shared<Circle>(o.radius);
    }
    // No picture and no usable shape, for example "circle" on a TwoText face, leaves b.bg null.
    if (bg) {
        // The fill colour is for shapes; a background picture keeps its own colours.
        if (o.fillColor && o.background.empty()) bg->fill = *o.fillColor;
        // The two-label button's picture takes touches only while visible.
        bg->isHitTestable = !(twoText && !o.background.empty());
        b.insert(bg);
        b.bg = bg;
    }
    if (face == Face::Main) {
        ObjectPtr icon = o.imageObject;
        // Each later source is tried only while there is no icon yet, so imageObject beats
        // imageSheet, which beats image.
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
    if (!t) return t;
    t->anchorX = o.anchorX;
    t->anchorY = o.anchorY;
    t->setPosition(ox, oy);
    // Without a textColor the label keeps the colour newText gave it.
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
    // The subside values are copied only along with a handler, since the look changes through
    // touch.
    if (!o.onEvent) return; // no handler: touches pass through
    b->onEvent = o.onEvent;
    b->subsidePos = o.subsidePos;
    b->subsideScale = o.subsideScale;
    b->subsideTime = o.subsideTime;
    // Held weakly because the listener belongs to the button itself and must not keep it alive.
    std::weak_ptr<UIButton> weak = b;
    b->addEventListener("touch", [weak](Event& e) {
        auto self = weak.lock();
        return self ? self->touch(e) : false;
    });
}

} // namespace detail

} // namespace libUI
