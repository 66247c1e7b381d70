/*
 * Turns touch events and frame ticks into movement of a list's content group. While a finger is
 * down, touch moves the content and runtime samples its velocity; the lift sets _updateRuntime,
 * and runtime then carries the content on until it is slow or meets a limit. Both rely on
 * setLimits for the allowed range and on checkLimits to ease an overshoot back. The content's y
 * falls as the list scrolls on, so the limit called "bottom" is the start of the list and "top" is
 * its end. The scroll bar is placed from the same position and heights.
 */
#include "tableViewLibrary/widget_momentumScrolling.h"

#include "libraries/runtime/runtime.h"
#include <algorithm>
#include <cmath>

namespace game::tableViewLibrary {
using namespace engine;

namespace {
// The list's own placement in its parent and on screen.
double listY(const ScrollContent& c) {
    auto l = c.list.lock();
    return l ? l->y : 0;
}
Bounds listBounds(const ScrollContent& c) {
    auto l = c.list.lock();
    return l ? l->contentBounds() : Bounds{};
}
} // namespace

void MomentumScroller::animateTo(ScrollContent& c, double target, double ms, Easing easing,
                                 std::function<void()> done) {
    // Two running tweens would both write y, so the old one has to go first, also when the new
    // position is set at once.
    if (c._tween) rt().tweens().cancel(c._tween);
    c._tween.reset();
    if (ms <= 0) {
        c.y = target;
        if (done) done();
        return;
    }
    auto self = std::static_pointer_cast<ScrollContent>(c.shared_from_this());
    c._tween = rt().tweens().to(
        self, {.to = {{Prop::Y, target}}, .time = ms, .easing = easing, .onComplete = [done](DisplayObject&) {
                   if (done) done();
               }});
}

void MomentumScroller::setLimits(ScrollContent& c) {
    bottomLimit = c._topPadding;
    // With a height of 400, a content of 1000 and paddings of 10 and 20, y may run from 10 down to
    // 400 - 1000 - 20 = -620.
    upperLimit = c._height - c._scrollHeight - c._bottomPadding;
    c.bottomLimit = *bottomLimit;
    c.upperLimit = *upperLimit;
}

std::string MomentumScroller::checkLimits(ScrollContent& c, bool animate) {
    setLimits(c);
    double snap = c.isBounceEnabled ? 400 : 0;
    if (c._isVerticalScrollingDisabled) return "none";
    double p = c.position();
    // Short content has to be caught before the upper test. With a height of 400, a content of 300
    // and no padding, upperLimit is 100, so content resting at 0 would count as past its end and
    // be moved down to 100.
    if (p >= *bottomLimit || c._scrollHeight < c._height) {
        if (animate) {
            // setPositionTo names the end of the bar, checkLimits the limit, so "bottom" here goes
            // with "top" there.
            if (c._scrollBar) c._scrollBar->setPositionTo(c, "top");
            animateTo(c, *bottomLimit, snap, easing::outQuad);
        }
        return "bottom";
    }
    if (p <= *upperLimit) {
        if (animate) {
            if (c._scrollBar) c._scrollBar->setPositionTo(c, "bottom");
            animateTo(c, *upperLimit, snap, easing::outQuad);
        }
        return "top";
    }
    return "none";
}

// The feed's glide callback: which way the content goes against the last tracked drag frame.
void MomentumScroller::runtimeEvent(ScrollContent& c) {
    Event e;
    e.name = "runtime";
    e.target = c.weak_from_this();
    e.other = c.list;
    double p = c.position();
    bool down = p < c._prevY || (p == c._prevY && p < 0);
    e.extra.set("direction", std::string(down ? "down" : "up"));
    c._onRuntime(e);
}

void MomentumScroller::notify(ScrollContent& c, Record fields) {
    if (!c._listener) return;
    Event e;
    e.name = "scroll";
    e.target = c.weak_from_this();
    e.extra = std::move(fields);
    c._listener(e);
}

void MomentumScroller::touch(ScrollContent& c, Event& e) {
    double now = rt().now();
    Bounds b = listBounds(c);
    bool inside = b.contains(e.x, e.y) || !e.hasCoords;
    // A move rewritten to "began" can lie outside the list. The drag ends there, and since no lift
    // will be handled any more, an overshoot is eased back now.
    if (e.phase == "began" && !inside) {
        rt().input().setFocus(nullptr, e.id);
        c._isFocus = false;
        if (c._moveDirection == "vertical") checkLimits(c, true);
        return;
    }
    if (e.phase == "began") {
        // Also a move the list held in its dead zone: tracking restarts from here, so the content
        // does not jump when the finger leaves the zone. Velocity is measured from where the
        // content is now, so a fling after a short drag does not jump either.
        c._startXPos = c._prevXPos = e.x;
        c._startYPos = c._prevYPos = e.y;
        c._prevX = 0;
        c._prevY = c.position();
        c._delta = 0;
        c._velocity = 0;
        c._prevTime = now;
        c._moveDirection.clear();
        c._trackVelocity = true;
        c._updateRuntime = false;
        setLimits(c);
        if (c._tween) rt().tweens().cancel(c._tween);
        c._tween.reset();
        if (auto t = e.targetObject()) rt().input().setFocus(t, e.id);
        c._isFocus = true;
        c._focusId = e.id;
        return;
    }
    if (!c._isFocus) return;
    if (e.phase == "moved") {
        if (!bottomLimit) setLimits(c);
        if (c._moveDirection.empty()) {
            double dx = std::fabs(e.x - c._startXPos), dy = std::fabs(e.y - c._startYPos);
            // The content follows the finger from the first move. The 12 only decides when the
            // direction is fixed, and without "vertical" no velocity is sampled, so a tiny drag
            // does not start a fling.
            if (dx > 12 || dy > 12) {
                if (c._scrollBar && c._scrollBar->_viewHeight < c._scrollBar->_viewContentHeight)
                    c._scrollBar->show();
                if (dy > dx && !c._isVerticalScrollingDisabled) c._moveDirection = "vertical";
            }
        }
        if (!c._isVerticalScrollingDisabled) {
            c._delta = e.y - c._prevYPos;
            c._prevYPos = e.y;
            c.isLimit = false;
            double p = c.position();
            // At or past a limit the content takes half of the finger's way, so a move of 20
            // shifts it by 10. The optional distance limits then cap the pull, by default at 150
            // past the start.
            if (p <= c.upperLimit || p >= c.bottomLimit) {
                c.y = p + c._delta / 2;
                if (c._distanceLimitTop && c.y >= c.bottomLimit + *c._distanceLimitTop) {
                    c.y = c.bottomLimit + *c._distanceLimitTop;
                    c.isLimit = true;
                } else if (c._distanceLimitBottom && c.y <= c.upperLimit - *c._distanceLimitBottom) {
                    c.y = c.upperLimit - *c._distanceLimitBottom;
                    c.isLimit = true;
                }
            } else {
                c.y = p + c._delta;
            }
            c._prevDeltaY = c._delta;
        }
        // With bounce the content stays under the finger past the limit until the lift. Without
        // it, checkLimits animates with a time of 0, which puts the content back on the limit
        // within this event.
        c.limit = checkLimits(c, !c.isBounceEnabled);
        if (c.limit == "none" && c._scrollBar) c._scrollBar->move(c);
        return;
    }
    if (e.phase == "ended" || e.phase == "cancelled") {
        c._lastTime = now;
        c._trackVelocity = false;
        c._updateRuntime = true;
        // _timeHeld dates from the touch down, not from the last move. At the default threshold of
        // 500, a touch from 1000 to 1400 may glide, and one from 1000 to 1600 stops dead.
        if (now - c._timeHeld > c.scrollStopThreshold) c._velocity = 0;
        c._timeHeld = 0;
        // The velocity comes from frame samples and can lag behind a quick turn of the finger. The
        // last move decides the sign: delta 8 with velocity -0.4 gives 0.4.
        if ((c._delta > 0 && c._velocity < 0) || (c._delta < 0 && c._velocity > 0))
            c._velocity = -c._velocity;
        rt().input().setFocus(nullptr, e.id);
        c._isFocus = false;
        std::string lim = checkLimits(c, true);
        if (lim == "top" && c._scrollHeight <= c._height && e.y > c._startYPos) lim = "none";
        c.limit = lim;
    }
}

void MomentumScroller::runtime(ScrollContent& c, Event& frame) {
    double now = rt().now();
    if (!bottomLimit && !upperLimit) setLimits(c);
    if (c._updateRuntime) {
        double dt = now - c._lastTime;
        c._lastTime = now;
        // The rest of the block still runs once with velocity 0, so content that rests on a limit
        // also sends "limitReached" after "isStopScroll".
        if (std::fabs(c._velocity) < 0.1) {
            c._velocity = 0;
            c._updateRuntime = false;
            if (c._scrollBar && c.autoHideScrollBar) c._scrollBar->hide();
            notify(c, {{"isStopScroll", true}});
        }
        // Friction applies per frame and grows as the glide slows. At 0.25 with the default 0.972
        // all four factors apply and leave about 0.223, which shortens the slow tail.
        c._velocity *= c._friction;
        if (std::fabs(c._velocity) < 1) c._velocity *= c._friction;
        if (std::fabs(c._velocity) < 0.5) c._velocity *= c._friction;
        if (std::fabs(c._velocity) < 0.3) c._velocity *= c._friction;
        c._velocity = std::clamp(c._velocity, -c._maxVelocity, c._maxVelocity);
        if (!c._isVerticalScrollingDisabled) {
            c._hasHitBottomLimit = c._hasHitTopLimit = false;
            c.y += c._velocity * dt;
            if (c._distanceLimitTop) c.y = std::min(c.y, c.bottomLimit + *c._distanceLimitTop);
            if (c._distanceLimitBottom) c.y = std::max(c.y, c.upperLimit - *c._distanceLimitBottom);
            if (c._scrollBar) c._scrollBar->move(c);
            std::string lim = checkLimits(c, c._moveDirection == "vertical");
            if (c._onRuntime) {
                if (c.rules.runtimeDirection)
                    runtimeEvent(c);
                else
                    c._onRuntime(frame);
            }
            if (lim == "top" || lim == "bottom") {
                if (c._scrollBar && c.autoHideScrollBar) c._scrollBar->hide();
                (lim == "top" ? c._hasHitTopLimit : c._hasHitBottomLimit) = true;
                // The velocity keeps its last value. handleTouch reads the hit flags to tell this
                // leftover from a running glide, and so still allows a press.
                c._updateRuntime = false;
                notify(c, {{"direction", std::string(lim == "top" ? "up" : "down")},
                           {"limitReached", true},
                           {"limit", lim}});
            }
        }
    }
    if (c._trackVelocity) {
        double dt = now - c._prevTime;
        c._prevTime = now;
        // A sample with no time passed says nothing about the speed.
        if (dt > 0 && c._moveDirection == "vertical" && !c._isVerticalScrollingDisabled) {
            double v = (c.position() - c._prevY) / dt;
            // A frame without movement keeps the last velocity, so a short pause before the lift
            // does not kill a fling. Moving 12 in 16 ms gives 0.75.
            if (v != 0) c._velocity = std::clamp(v, -c._maxVelocity, c._maxVelocity);
            c._prevY = c.position();
        }
    }
}

std::shared_ptr<ScrollBar> MomentumScroller::createScrollBar(ScrollContent& c, const ScrollBarOptions& opt) {
    auto bar = std::make_shared<ScrollBar>();
    auto piece = [&](double alpha) {
        auto r = std::make_shared<Rect>(opt.width, opt.height);
        r->setFillColor(opt.color.r, opt.color.g, opt.color.b, opt.color.a * alpha);
        // With the anchor at the upper edge, y and height alone place the pieces in repositionY.
        r->anchorY = 0;
        bar->insert(r);
        return r;
    };
    bar->topFrame = piece(0);
    bar->bottomFrame = piece(0);
    bar->middleFrame = piece(1);
    bar->middleFrame->setStrokeColor(1, 1, 1, 1);
    bar->middleFrame->strokeWidth = 1;
    bar->_viewHeight = c._height;
    bar->_viewContentHeight = c._scrollHeight;
    bar->alpha = 0;
    if (auto fixed = c._fixedGroup.lock()) fixed->insert(bar);
    c._scrollBar = bar;
    bar->repositionY(c);
    setLimits(c);
    if (!_didSetLimits) {
        c.y = *bottomLimit; // the list jumps to its start once, when it first outgrows the view
        _didSetLimits = true;
    }
    if (!c.autoHideScrollBar) bar->show();
    return bar;
}

void ScrollBar::repositionY(ScrollContent& c) {
    _viewHeight = c._height - c._minusScrollBar;
    _viewContentHeight = c._scrollHeight - c._minusScrollBar;
    // The thumb is never longer than the view.
    double h = _viewContentHeight > 0 ? 400 * _viewHeight / _viewContentHeight : _viewHeight;
    // A view of 600 over a content of 1200 gives a thumb of 200. A content of 6000 would give 40,
    // which is raised to 80.
    h = std::min(std::max(h, 80.0), _viewHeight);
    middleFrame->setHeight(h);
    topFrame->y = 0;
    middleFrame->y = topFrame->y;
    bottomFrame->y = middleFrame->y + h - bottomFrame->height();
    if (auto fixed = c._fixedGroup.lock()) {
        fixed->x = c._width / 2 - middleFrame->width() / 2 - 1;
        fixed->y = -c._height / 2;
    }
}

void ScrollBar::move(ScrollContent& c) {
    double range = _viewContentHeight - _viewHeight;
    double p = c.position();
    // Equal heights would divide by zero below. Content pulled past its start or beyond its own
    // length leaves the bar where it is.
    if (range == 0 || !(p < 0) || !(std::fabs(p) < _viewContentHeight)) return;
    double barH = middleFrame->height();
    // Scales the scrolled way to the room the thumb has. With a view of 600, a content of 1200 and
    // a thumb of 200, position -300 adds 300 * 400 / 600 = 200, and -600 adds 400, where the thumb
    // meets the end.
    y = (listY(c) - c._top) + c._minusScrollBar - p * (_viewHeight - barH) / range;
}

void ScrollBar::setPositionTo(ScrollContent& c, const std::string& where) {
    y = where == "top" ? listY(c) - c._top + c._minusScrollBar
                       : _viewHeight - middleFrame->height() + c._minusScrollBar;
}

void ScrollBar::show() {
    // A fade still running would take alpha back to 0 after it is set to 1 here.
    if (_tween) rt().tweens().cancel(_tween);
    _tween.reset();
    fadeStarted_ = false;
    alpha = 1;
    isShow = true;
}

void ScrollBar::hide() {
    if (!isShow) return;
    isShow = false;
    if (fadeStarted_) return;
    fadeStarted_ = true;
    auto self = std::static_pointer_cast<ScrollBar>(shared_from_this());
    _tween = rt().tweens().to(self, {.to = {{Prop::Alpha, 0}}, .time = 400, .easing = easing::outQuad});
}

} // namespace game::tableViewLibrary
