/*
 * Builds the scroll view and turns touches into movement or zoom of its content group. A touch
 * enters through the background or, when zooming is allowed, through an invisible-looking circle
 * per finger, and both lead to follow(), which drags, zooms or releases. Position lives in two
 * places, the content group and the two axes: code here pulls it into the axes before computing
 * and pushes it back afterwards. A change of content or view size must be followed by
 * layoutBars(), since the bars depend on both. Flings themselves run in the frame step.
 */
#include "libraries/scrollView/scrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"

namespace scrollView {

namespace {

// Listeners hold a weak pointer because they hang on objects the scroll view owns; a shared one
// would form a cycle and keep it alive. It needs a view already held by a shared pointer.
std::weak_ptr<ScrollView> weakOf(ScrollView& sv) {
    return std::static_pointer_cast<ScrollView>(sv.shared_from_this());
}

double distance(engine::Point a, engine::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

ScrollViewPtr newScrollView(ScrollViewOptions o) {
    const auto& cfg = rt().config();
    // The defaults are written back into the options, so the stored copy has a width and a height
    // from here on.
    o.width = o.width.value_or(cfg.contentWidth);
    o.height = o.height.value_or(cfg.contentHeight);
    auto sv = std::make_shared<ScrollView>(*o.width, *o.height);
    sv->options = o;
    sv->axisX = Axis({.viewLength = *o.width,
                      .friction = o.friction,
                      .maxVelocity = o.maxVelocity,
                      .distanceLimit = o.distanceLimitHorizontal,
                      .scrollable = !o.horizontalScrollDisabled});
    sv->axisY = Axis({.viewLength = *o.height,
                      .friction = o.friction,
                      .maxVelocity = o.maxVelocity,
                      .distanceLimit = o.distanceLimitVertical,
                      .scrollable = !o.verticalScrollDisabled});
    // Without a given scroll size the content counts as exactly as long as the view, so nothing
    // scrolls until a child is added.
    sv->axisX.setContentLength(o.scrollWidth.value_or(*o.width));
    sv->axisY.setContentLength(o.scrollHeight.value_or(*o.height));

    sv->background = std::make_shared<engine::Rect>(*o.width, *o.height);
    sv->background->fill = o.backgroundColor;
    // A hidden background is made almost transparent rather than left out, because the touch
    // listener hangs on it.
    sv->background->alpha = o.hideBackground ? 0.01 : 1;
    sv->background->isHitTestable = true;
    sv->insert(sv->background);
    sv->view = std::make_shared<engine::Group>();
    sv->view->anchorChildren = true;
    sv->view->anchorX = sv->view->anchorY = 0; // its position is the content's top-left corner
    sv->view->xScale = sv->view->yScale = o.zoomDefault;
    sv->insert(sv->view);
    for (auto [bar, vertical] : {std::pair{&sv->verticalBar, true}, {&sv->horizontalBar, false}}) {
        bar->group = std::make_shared<engine::Group>();
        // The length of 50 is only a starting value; layoutBars() below sets the real one. Groups
        // start at alpha 0 and appear through showBar(), while isVisible keeps hidden bars out of
        // sight whatever their alpha.
        bar->middle = std::make_shared<engine::Rect>(vertical ? o.widthScrollBar : 50,
                                                     vertical ? 50 : o.heightScrollBar);
        bar->middle->fill = {0.7, 0.7, 0.7, 0.8};
        bar->middle->stroke = {1, 1, 1, 1};
        bar->middle->strokeWidth = 1;
        bar->group->insert(bar->middle);
        bar->group->alpha = 0;
        bar->group->isVisible = !o.hideScrollBar;
        sv->insert(bar->group);
    }
    auto weak = weakOf(*sv);
    sv->backgroundListener_ = sv->background->addEventListener("touch", [weak](engine::Event& e) {
        auto s = weak.lock();
        return s ? s->backgroundTouch(e) : false;
    });
    // A plain pointer is enough here, since this listener is bound to the view's scope and ends
    // with it.
    rt().addEventListener(sv->scope(), "enterFrame", [s = sv.get()](engine::Event&) {
        s->frame();
        return false;
    });
    // Removed from the display, it stops its content's and bars' animations (its timers and frame
    // step end with its scope).
    sv->addEventListener("finalize", [weak](engine::Event&) {
        if (auto s = weak.lock()) s->letGo();
        return false;
    });
    // Needs the axes, the content group and both bars in place, so it comes after all of them.
    sv->layoutBars();
    sv->setAnchor(0, 0);
    sv->start();
    return sv;
}

void ScrollView::letGo() {
    if (delayRemoveDot_) delayRemoveDot_->cancel();
    for (auto* bar : {&verticalBar, &horizontalBar})
        if (bar->tween) rt().tweens().cancel(bar->tween);
    rt().tweens().cancel(view.get());
}

// A scroll size given in the options wins over the measured one. Otherwise the scale counts:
// content 300 wide at scale 2 is 600 long.
void ScrollView::takeContentSize() {
    if (!options.scrollWidth) axisX.setContentLength(view->width() * view->xScale);
    if (!options.scrollHeight) axisY.setContentLength(view->height() * view->yScale);
}

// The child is inserted before measuring so that its size counts. Each call also sends the content
// back to its anchored home position, so an earlier scroll offset is lost.
void ScrollView::addChild(const engine::ObjectPtr& child) {
    view->insert(child);
    takeContentSize();
    view->x = homePosition(width(), axisX.contentLength(), acX);
    view->y = homePosition(height(), axisY.contentLength(), acY);
    layoutBars();
}

// Only stores the anchor, cut to 0 to 1; the content moves to it at the next addChild() or
// setScale().
void ScrollView::setAnchor(double ax, double ay) {
    acX = std::clamp(ax, 0.0, 1.0);
    acY = std::clamp(ay, 0.0, 1.0);
}

// The size is taken before scaling, and without one the content is measured. It has no effect when
// the options fixed a scroll width.
void ScrollView::setScrollWidth(std::optional<double> size) {
    if (options.scrollWidth) return;
    axisX.setContentLength(size.value_or(view->width()) * view->xScale);
    layoutBars();
}

void ScrollView::setScrollHeight(std::optional<double> size) {
    if (options.scrollHeight) return;
    axisY.setContentLength(size.value_or(view->height()) * view->yScale);
    layoutBars();
}

void ScrollView::setSize(std::optional<double> w, std::optional<double> h) {
    // Read before the size changes. scrollToPosition() at the end subtracts half the new size and
    // clamps to the new limits, so the content keeps its offset from the top-left corner where it
    // still fits.
    engine::Point at = getPosition();
    if (w) {
        setWidth(*w);
        background->setWidth(*w);
        options.width = *w;
        axisX.options().viewLength = *w;
    }
    if (h) {
        setHeight(*h);
        background->setHeight(*h);
        options.height = *h;
        axisY.options().viewLength = *h;
    }
    takeContentSize();
    layoutBars();
    scrollToPosition({.x = at.x, .y = at.y, .time = 0});
}

// Both sources of movement must end: the axes' momentum and any animation of the content, which
// would otherwise go on moving it.
void ScrollView::stop() {
    axisX.stop();
    axisY.stop();
    rt().tweens().cancel(view.get());
}

void ScrollView::destroy() {
    // With this cleared takeFocus() accepts no new touch.
    started_ = false;
    background->removeEventListener("touch", backgroundListener_);
    for (auto& d : dots)
        d->removeSelf();
    dots.clear();
}

// Targets count from the view's top-left corner. With view 100 and content 300, x = -80 becomes
// -130 and is reached; x = 20 becomes -30, is cut to -50, and the first result is true. A
// coordinate left out keeps its current value, though it is clamped too.
std::pair<bool, bool> ScrollView::scrollToPosition(const ScrollTo& to) {
    stop();
    double tx = to.x ? *to.x - width() / 2 : view->x, ty = to.y ? *to.y - height() / 2 : view->y;
    double cx = axisX.clamp(tx), cy = axisY.clamp(ty);
    std::pair<bool, bool> limited{cx != tx, cy != ty};
    // Time 0 moves at once and calls onComplete before returning; no time at all means a second's
    // animation.
    if (to.time && *to.time == 0) {
        view->x = cx, view->y = cy;
        if (to.onComplete) to.onComplete();
        return limited;
    }
    auto done = to.onComplete;
    rt().tweens().to(view, {.to = {{engine::Prop::X, cx}, {engine::Prop::Y, cy}},
                            .time = to.time.value_or(1000),
                            .onComplete = [done](engine::DisplayObject&) {
                                if (done) done();
                            }});
    return limited;
}

// Touches are off while the scale animates and come back only if they were on before. A missing
// scale means the default zoom, and the values are not held to the zoom limits.
void ScrollView::setScale(std::optional<double> sx, std::optional<double> sy, double time,
                          std::function<void()> callback) {
    double x = sx.value_or(options.zoomDefault), y = sy.value_or(options.zoomDefault);
    bool wasEnabled = isEnabled;
    isEnabled = false;
    // The home position is worked out for the final scale, because the content lengths are only
    // taken again when the animation completes.
    double hx = homePosition(width(), view->width() * x, acX),
           hy = homePosition(height(), view->height() * y, acY);
    rt().tweens().to(scope(), view,
                     {.to = {{engine::Prop::XScale, x},
                             {engine::Prop::YScale, y},
                             {engine::Prop::X, hx},
                             {engine::Prop::Y, hy}},
                      .time = time,
                      .onComplete = [this, wasEnabled, callback](engine::DisplayObject&) {
                          takeContentSize();
                          layoutBars();
                          if (wasEnabled) isEnabled = true;
                          if (callback) callback();
                      }});
}

// Touches.

void ScrollView::resetTracking(const engine::Event& e) {
    // The axes measure speed from their stored position, so it must match the view before they
    // take the finger.
    pull();
    axisX.takeFocus(e.x, rt().now());
    axisY.takeFocus(e.y, rt().now());
}

void ScrollView::takeFocus(const engine::Event& e) {
    if (!started_) return;
    if (dots.size() < 2) {
        // Otherwise the removal scheduled by the last release would also take away the circle
        // added now.
        if (delayRemoveDot_) delayRemoveDot_->cancel();
        resetTracking(e);
        isFocus = true;
        timeHeld = rt().now();
        if (options.zoomMax) {
            auto dot = std::make_shared<engine::Circle>(50);
            dot->isHitTestable = true;
            dot->alpha = rt().config().environment == "simulator" ? 0.1 : 0.01;
            engine::Point p = contentToLocal(e.x, e.y);
            dot->x = p.x, dot->y = p.y;
            // Keeps the offset between the circle and the touch. A touch at 200 that is 40 in
            // local coordinates stores -160, so dotTouch() puts the circle at 50 when the finger
            // reaches 210.
            dot->fields.set("xStart", p.x - e.x);
            dot->fields.set("yStart", p.y - e.y);
            auto weak = weakOf(*this);
            engine::Circle* raw = dot.get();
            dot->addEventListener("touch", [weak, raw](engine::Event& ev) {
                auto s = weak.lock();
                return s ? s->dotTouch(*raw, ev) : false;
            });
            insert(dot);
            rt().input().setFocus(dot, e.id);
            dots.push_back(dot);
            // A new finger shifts the centre, so all distances are measured again; old ones would
            // make the first zoom factor jump.
            prevCentre = dotsCentre();
            for (auto& d : dots)
                d->fields.set("distance", distance({d->x, d->y}, *prevCentre));
        } else {
            rt().input().setFocus(background, e.id);
        }
    }
    if (axisX.options().scrollable) showBar(horizontalBar, false);
    if (axisY.options().scrollable) showBar(verticalBar, true);
}

bool ScrollView::backgroundTouch(engine::Event& e) {
    if (!isEnabled) return true;
    if (e.phase == "began") {
        takeFocus(e);
        // Each touch must pass the drag threshold again, whatever the last one locked.
        axisX.locked = axisY.locked = false;
        send("began", e);
        return true;
    }
    follow(e);
    return true;
}

bool ScrollView::dotTouch(engine::Circle& dot, engine::Event& e) {
    if (e.phase == "began") {
        resetTracking(e);
        rt().input().setFocus(dot.shared_from_this(), e.id);
        return true;
    }
    // Runs before the circle moves, so the distances use its position from the previous event. The
    // listener called inside may remove the circle, hence the check that follows.
    follow(e);
    if (!dot.isLive()) return true;
    if (e.phase == "moved") {
        dot.x = e.x + dot.fields.getNumber("xStart");
        dot.y = e.y + dot.fields.getNumber("yStart");
    } else {
        rt().input().setFocus(nullptr, e.id);
    }
    return true;
}

void ScrollView::follow(const engine::Event& e) {
    if (!isFocus || !isEnabled) return;
    if (e.phase == "ended" || e.phase == "cancelled") return release(e);
    if (e.phase != "moved") return;
    if (prevCentre)
        for (auto& d : dots) {
            // The old distance is kept beside the new one, since the zoom factor is their ratio.
            d->fields.set("prevDistance", d->fields.getNumber("distance"));
            d->fields.set("distance", distance({d->x, d->y}, *prevCentre));
        }
    if (dots.size() == 2 && isZoom) {
        std::vector<FingerDistance> fingers;
        for (auto& d : dots)
            fingers.push_back({d->fields.getNumber("distance"), d->fields.getNumber("prevDistance")});
        // Two fingers on one point give no factor: the step is skipped.
        if (auto f = zoomFactor(fingers)) zoomStep(*f, std::nullopt);
    } else {
        pull();
        // An axis that has just locked takes over the content, so a spring back or scroll
        // animation must not go on pulling at it.
        if (drag(axisX, axisY, e.x, e.y, e.xStart, e.yStart, options.isOneDirection)) {
            rt().tweens().cancel(view.get());
        }
        push();
    }
    send("moved", e);
}

void ScrollView::release(const engine::Event& e) {
    // Saved because releasing an axis clears its lock, and the event sent below still has to
    // report it.
    bool lockedX = axisX.locked, lockedY = axisY.locked;
    double now = rt().now();
    if (options.isOneDirection) {
        if (lockedX || lockedY) {
            (lockedX ? axisX : axisY).release(now, timeHeld);
            (lockedX ? axisY : axisX).release(now, timeHeld);
            // Only the bar of the axis that did not move fades here; the moving one keeps its bar
            // until frame() sees its momentum end.
            if (options.autoHideScrollBar) hideBar(lockedX ? verticalBar : horizontalBar);
        } else {
            axisX.release(now, timeHeld);
            axisY.release(now, timeHeld);
            if (options.autoHideScrollBar) hideBar(verticalBar), hideBar(horizontalBar);
        }
    } else {
        axisX.release(now, timeHeld);
        axisY.release(now, timeHeld);
    }
    // The circles outlive the finger briefly, and a new touch within that time cancels their
    // removal if fewer than two exist.
    if (!dots.empty()) {
        delayRemoveDot_ = rt().timers().performWithDelay(
            scope(), rt().config().environment == "device" ? 100 : 200, [this] { removeDots(); });
    }
    rt().input().setFocus(nullptr, e.id);
    isFocus = false;
    axisX.locked = lockedX, axisY.locked = lockedY; // the event tells the locks of this touch
    send(e.phase, e);
    axisX.locked = axisY.locked = false;
}

void ScrollView::removeDots() {
    for (auto& d : dots)
        d->removeSelf();
    dots.clear();
    // Without a centre follow() skips the distances, and the next zoom does not shift the content
    // from an old pinch point.
    prevCentre.reset();
}

// Circles at 20 and 60 give 40. With none the loop does not run, so nothing is divided by zero.
engine::Point ScrollView::dotsCentre() const {
    engine::Point c;
    for (auto& d : dots)
        c.x += d->x / dots.size(), c.y += d->y / dots.size();
    return c;
}

void ScrollView::zoomStep(double factor, std::optional<engine::Point> centre) {
    if (!options.zoomMax) return;
    stop();
    double zoomMax = *options.zoomMax;
    double sx = std::clamp(view->xScale * factor, options.zoomMin, zoomMax);
    double sy = std::clamp(view->yScale * factor, options.zoomMin, zoomMax);
    // True when either scale was cut. At scale 1.8, a factor of 1.5 and a maximum of 2 give 2
    // instead of 2.7, and zoomAbout() then leaves the position alone.
    bool limited = sx != view->xScale * factor || sy != view->yScale * factor;
    view->xScale = sx, view->yScale = sy;
    // The content is measured at the new scale first, so that the clamping at the end uses the new
    // limits.
    takeContentSize();
    layoutBars();
    std::optional<engine::Point> c = centre;
    if (!c && !dots.empty()) c = dotsCentre();
    pull();
    if (c) {
        std::optional<double> px, py;
        if (prevCentre) px = prevCentre->x, py = prevCentre->y;
        axisX.position = zoomAbout(axisX.position, c->x, px, factor, limited);
        axisY.position = zoomAbout(axisY.position, c->y, py, factor, limited);
        // Stored after both axes have used the old centre, ready for the next step.
        prevCentre = c;
    }
    axisX.position = axisX.clamp(axisX.position);
    axisY.position = axisY.clamp(axisY.position);
    push();
}

} // namespace scrollView
