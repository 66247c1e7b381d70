// The scroll view's frame step (momentum, velocity tracking), its bars and its events.
#include <cmath>

#include "engine/tween/easing.h"
#include "libraries/runtime/runtime.h"
#include "libraries/scrollView/scrollView.h"

namespace scrollView {

// Runs one frame in a fixed order: fling steps first, then velocity tracking, then the bars, so
// that the bars and the onRuntime hook see this frame's final position.
void ScrollView::frame() {
    double now = rt().now();
    pull();
    for (bool vertical : {false, true}) {
        Axis& axis = vertical ? axisY : axisX;
        if (!axis.momentum) continue;
        MomentumEvents ev = axis.momentumStep(now);
        // The new position is pushed to the view before springBack() starts, so the animation sets
        // out from where the content now stands.
        push();
        if (ev.springBackTo) springBack(vertical, *ev.springBackTo);
        if ((ev.stopped || ev.edgeAtStart) && options.autoHideScrollBar)
            hideBar(vertical ? verticalBar : horizontalBar);
        sendMomentum(ev, vertical);
        // The listener called just above may have moved the view, for example with
        // scrollToPosition(), so the position is read again before the next axis steps.
        pull();
    }
    axisX.trackVelocity(now);
    axisY.trackVelocity(now);
    placeBars();
    if (options.onRuntime) options.onRuntime(*this);
}

// Animates one coordinate only, leaving the other axis free to go on with its own fling. A drag
// that locks an axis, or stop(), cancels it.
void ScrollView::springBack(bool vertical, double to) {
    rt().tweens().to(view, {.to = {{vertical ? engine::Prop::Y : engine::Prop::X, to}},
                            .time = 400,
                            .easing = engine::easing::outQuad});
}

// Reports the axis locks as they stand at the call, which is why release() puts them back before
// sending.
void ScrollView::send(const std::string& phase, const engine::Event& e) {
    if (!options.listener) return;
    ScrollViewEvent out;
    out.name = "scrollView";
    out.phase = phase;
    out.target = shared_from_this();
    out.view = view;
    out.x = e.x, out.y = e.y, out.xStart = e.xStart, out.yStart = e.yStart;
    out.extra.set("isMoveX", axisX.locked);
    out.extra.set("isMoveY", axisY.locked);
    options.listener(out);
}

// One step can both die out and meet an edge, and then the listener gets two events. Unlike
// send(), these carry only the extra fields. Meeting the start edge reads "up" or "left".
void ScrollView::sendMomentum(const MomentumEvents& ev, bool vertical) {
    if (!options.listener) return;
    if (ev.stopped) {
        ScrollViewEvent out;
        out.extra.set("isStopScroll", true);
        options.listener(out);
    }
    if (ev.edgeAtStart) {
        ScrollViewEvent out;
        out.extra.set("isStopScroll", true);
        out.extra.set("limitReached", true);
        out.extra.set("direction",
                      vertical ? (*ev.edgeAtStart ? "up" : "down") : (*ev.edgeAtStart ? "left" : "right"));
        options.listener(out);
    }
}

// Lengths are set first because placeBars() computes the centres from them. Across the axis a bar
// sits inside the far edge: in a view 320 wide with padding 4 and a bar 10 wide, x is 160 - 4 - 5
// = 151.
void ScrollView::layoutBars() {
    for (bool vertical : {true, false}) {
        Bar& bar = vertical ? verticalBar : horizontalBar;
        const Axis& axis = vertical ? axisY : axisX;
        double length = barLength(vertical ? height() : width(), axis.contentLength());
        if (vertical) {
            bar.middle->setHeight(length);
            bar.group->x = width() / 2 - options.paddingScrollBar - options.widthScrollBar / 2;
        } else {
            bar.middle->setWidth(length);
            bar.group->y = height() / 2 - options.paddingScrollBar - options.heightScrollBar / 2;
        }
    }
    placeBars();
    for (bool vertical : {true, false}) {
        Bar& bar = vertical ? verticalBar : horizontalBar;
        if (!(vertical ? axisY : axisX).options().scrollable) continue;
        showBar(bar, vertical);
        // With auto-hide the bars show for a second after each layout, then fade.
        if (options.autoHideScrollBar) hideBar(bar, 1000);
    }
}

void ScrollView::placeBars() {
    verticalBar.group->y = barCentre(height(), axisY.contentLength(), verticalBar.middle->height(), view->y);
    horizontalBar.group->x =
        barCentre(width(), axisX.contentLength(), horizontalBar.middle->width(), view->x);
}

void ScrollView::showBar(Bar& bar, bool vertical) {
    // A bar shows only when there is something to scroll on its axis.
    if ((vertical ? axisY.contentLength() <= height() : axisX.contentLength() <= width())) return;
    // A fade still waiting or running would pull the alpha down again after it is set to 1.
    if (bar.tween) rt().tweens().cancel(bar.tween);
    bar.tween.reset();
    bar.group->alpha = 1;
    bar.isShow = true;
}

// isShow drops at once, not when the fade ends, so a second call starts no second fade. A call
// without delay during a pending 1000 ms one therefore changes nothing.
void ScrollView::hideBar(Bar& bar, double delay) {
    if (!bar.isShow) return;
    bar.isShow = false;
    bar.tween = rt().tweens().to(
        bar.group,
        {.to = {{engine::Prop::Alpha, 0}}, .time = 400, .delay = delay, .easing = engine::easing::outQuad});
}

} // namespace scrollView
