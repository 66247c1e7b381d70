// The progress bar: a clipped strip that slides from empty (-width) to full (0).
#include "libraries/libUI/bar.h"

#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

BarPtr newBar(const BarOptions& o) {
    auto b = std::make_shared<UIBar>();
    b->width_ = o.width;
    b->tag_ = o.tag;
    if (!o.background.empty()) {
        b->bg = std::make_shared<Image>(o.background, o.width, o.height);
    } else {
        b->bg = std::make_shared<Rect>(o.width, o.height);
        b->bg->fill = o.colorBg;
    }
    b->insert(b->bg);
    b->container = std::make_shared<Container>(o.width, o.height);
    b->insert(b->container);
    if (!o.imageBar.empty()) {
        b->bar = std::make_shared<Image>(o.imageBar, o.width, o.height);
    } else {
        b->bar = std::make_shared<Rect>(o.width, o.height);
        b->bar->fill = o.colorBar;
    }
    if (!o.mask.empty()) {
        b->bar->mask = Mask{.path = o.mask};
        b->isMask = true;
    }
    b->container->insert(b->bar);
    b->setBar(0.5);
    return b;
}

void UIBar::setBar(double v, std::optional<double> time) {
    value = v;
    double offset = v * width_ - width_;
    // With a mask the picture stays and its visible part moves; otherwise the strip itself moves.
    Prop prop = isMask ? Prop::MaskX : Prop::X;
    rt().tweens().cancel(bar.get());
    if (time) {
        rt().tweens().to(bar, {.to = {{prop, offset}}, .time = *time, .tag = tag_});
    } else {
        bar->setProp(prop, offset);
    }
}

} // namespace libUI
