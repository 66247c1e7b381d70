// Touches on a table view: the dead zone, row press after a rest, release, cancel, swipes, taps.
#include <cmath>

#include "libraries/runtime/runtime.h"
#include "tableViewLibrary/tableView.h"

namespace game::tableViewLibrary {
using namespace engine;

namespace {
bool liveRowView(const RowViewPtr& rv) {
    return rv && rv->isLive() && rv->_cell && rv->_cell->isLive();
}
} // namespace

// The line above a row belongs to the row before it, so both separators switch together. When
// there is no such row, only the row's own line changes.
void TableView::showSeparators(const RowViewPtr& rv, bool shown) {
    if (rv->_separator) rv->_separator->isVisible = shown;
    if (RowViewPtr above = view(rv->index - 1); above && above->_separator)
        above->_separator->isVisible = shown;
}

// Undoes the pressed look that rowPress and latePress give a row. Clearing _wasTouched matters as
// much as the colour, since rowPress skips a row that still has it set.
void TableView::restoreRow(const RowViewPtr& rv) {
    rv->xScale = rv->yScale = 1;
    if (rv->_cell) rv->_cell->fill = rv->_rowColor->def;
    showSeparators(rv, true);
    rv->_wasTouched = false;
}

bool TableView::handleTouch(Event& e) {
    double now = rt().now();
    // The decisions below go by the phase that came in, because a move may be rewritten to "began"
    // in e.phase.
    const std::string phaseIn = e.phase;
    ScrollContent& c = *content_;
    if (phaseIn == "began") {
        // The press delay counts from here. Moves inside the dead zone do not restart it, so a
        // slightly shaking finger still gets its press.
        timeHeld_ = c._timeHeld = now;
        initialTouch_ = true;
        permitRowTouches_ = true;
        if (std::fabs(c._velocity) > 0.05) {
            // A touch on a gliding list stops it and presses nothing.
            if (!c._hasHitTopLimit && !c._hasHitBottomLimit)
                permitRowTouches_ = false;
            else
                c._velocity = 0;
        }
    }
    double dx = std::fabs(e.x - e.xStart), dy = std::fabs(e.y - e.yStart);
    auto target = std::dynamic_pointer_cast<RowView>(targetRow_.lock());
    bool touchRow = target && liveRowView(target) && !target->isCategory && target->isTouchRow;
    if (phaseIn == "moved") {
        if (opt_.moveXThresh && dx > *opt_.moveXThresh && dy < 30) {
            // Passed on as "began", the move makes the scroller start over from the current point,
            // so a sideways drag does not scroll the list.
            e.phase = "began";
            timeHeld_ = c._timeHeld = now;
            c._velocity = 0;
            if (c._scrollBar && c.autoHideScrollBar) c._scrollBar->hide();
            e.extra.set("direction", std::string(e.x > e.xStart ? "right" : "left"));
            if (touchRow) {
                restoreRow(target);
                initialTouch_ = false;
                newPhase_.clear();
                if (opt_.onRowTouch) {
                    RowTouchEvent ev{e.id, "cancelled", e.targetObject(), target};
                    opt_.onRowTouch(ev);
                }
            }
        } else if (dy < 30 && initialTouch_) {
            e.phase = "began"; // the list holds still while the finger stays near its start
        } else {
            // The finger has left the dead zone, and coming back does not re-enter it. Without
            // initialTouch_ no held press can start, and an empty newPhase_ keeps the lift from
            // sending "release".
            initialTouch_ = false;
            newPhase_.clear();
            if (touchRow && target->_wasTouched) {
                restoreRow(target);
                if (opt_.onRowTouch) {
                    RowTouchEvent ev{e.id, "cancelled", e.targetObject(), target};
                    opt_.onRowTouch(ev);
                }
            }
        }
    }
    // rowPress tests phase_, so it needs the rewritten phase: a finger that has moved by 20 still
    // reads as "began" and can press.
    phase_ = e.phase;
    // Suppose the finger is 20 and then 35 below its start. The first event re-anchors the
    // scroller at 20, so between the limits the second moves the content by 15, not by 35.
    if (!c._isLocked) scroller_.touch(c, e);
    targetRow_ = e.target;
    if (opt_.listener) {
        if (!c.limit.empty()) e.extra.set("limit", c.limit);
        if (c.isLimit) e.extra.set("isLimit", *c.isLimit);
        opt_.listener(e);
    }
    // Both results belong to one event. Left in place, they would reach the listener again with
    // the next touch.
    c.limit.clear();
    c.isLimit.reset();
    target = std::dynamic_pointer_cast<RowView>(targetRow_.lock());
    touchRow = target && target->isTouchRow && !target->isCategory;
    if (phaseIn == "ended" || phaseIn == "cancelled") {
        initialTouch_ = false;
        double mx = e.x - e.xStart;
        bool sideways = std::fabs(mx) > dy;
        // A swipe needs a list at rest and a sideways way of more than 50 that also exceeds the
        // vertical one. With dy 20, mx -80 gives "swipeLeft", while mx 40 can only become a late
        // press.
        if (touchRow && std::fabs(c._velocity) < 0.01 && sideways && std::fabs(mx) > 50 && opt_.onRowTouch) {
            RowTouchEvent ev{e.id, mx < 0 ? "swipeLeft" : "swipeRight", e.targetObject(), target};
            opt_.onRowTouch(ev);
        } else if (opt_.rules.latePress && touchRow && std::fabs(c._velocity) < 0.01 &&
                   (sideways || dy < 30) && phaseIn == "ended") {
            latePress(e, target);
        }
    }
    if (opt_.rules.latePress) {
        // The release comes from the per-frame pass; the platform's tap after this touch is not passed on.
        if (newPhase_ == "press" && !initialTouch_ && touchRow && opt_.onRowTouch) target->_cannotTap = true;
    } else if (newPhase_ == "press" && !initialTouch_ && touchRow && opt_.onRowTouch) {
        restoreRow(target);
        RowTouchEvent ev{e.id, "release", e.targetObject(), target};
        opt_.onRowTouch(ev);
        newPhase_.clear();
        initialTouch_ = false;
        // A platform tap may still follow this lift. handleTap refuses it until rowPress clears
        // the flag for a new touch.
        target->_cannotTap = true;
        target->_wasTouched = false;
    }
    return true;
}

void TableView::rowPress() {
    auto target = targetRow_.lock();
    auto rv = std::dynamic_pointer_cast<RowView>(target);
    // _wasTouched limits a held row to one press, even when dead-zone moves set phase_ back to
    // "began".
    if (phase_ != "began" || !initialTouch_ || (rv && rv->_wasTouched)) return;
    content_->_velocity = 0;
    if (opt_.onRowTouch && rv) rv->_cannotTap = false;
    if (opt_.onRowTouch && permitRowTouches_ && rt().now() - timeHeld_ >= opt_.rowTouchDelay) {
        if (rv && rv->isTouchRow && !rv->isCategory) {
            newPhase_ = "press";
            if (rv->_cell) rv->_cell->fill = rv->_rowColor->over;
            showSeparators(rv, false);
            RowTouchEvent ev{std::nullopt, "press", rv, rv};
            opt_.onRowTouch(ev);
            rv->_wasTouched = true;
        }
        phase_.clear();
    }
}

// A quick touch that ended on a touch row presses it as it lifts; its release follows on a frame at
// least 20 ms later.
void TableView::latePress(Event& e, const RowViewPtr& rv) {
    if (newPhase_ == "press" || !opt_.onRowTouch) return;
    newPhase_ = "press";
    if (rv->_cell) rv->_cell->fill = rv->_rowColor->over;
    showSeparators(rv, false);
    RowTouchEvent ev{e.id, "press", rv, rv};
    opt_.onRowTouch(ev);
    // The scroller zeroes _timeHeld on the lift, which lets rowRelease act at once after a held
    // press. Setting it again here, after the scroller has run, is what starts the 20 ms wait.
    timeHeld_ = content_->_timeHeld = rt().now();
}

// The release of a pressed row, on the first frame after the lift (at least 20 ms after a late press).
void TableView::rowRelease() {
    auto rv = std::dynamic_pointer_cast<RowView>(targetRow_.lock());
    if (phase_ != "ended" || newPhase_ != "press" || initialTouch_ || !opt_.onRowTouch) return;
    if (!rv || !liveRowView(rv) || !rv->isTouchRow || rv->isCategory) return;
    if (rt().now() - content_->_timeHeld < 20) return;
    restoreRow(rv);
    newPhase_.clear();
    initialTouch_ = false;
    RowTouchEvent ev{std::nullopt, "release", nullptr, rv};
    opt_.onRowTouch(ev);
}

// Returns false when no tap was reported, for example because the touch stopped a glide or the row
// already had its release.
bool TableView::handleTap(const RowViewPtr& rv, int touchId) {
    if (rv->_cannotTap || !permitRowTouches_ || !opt_.onRowTouch) return false;
    restoreRow(rv);
    RowTouchEvent ev{touchId, "tap", rv, rv};
    opt_.onRowTouch(ev);
    return true;
}

void TableView::setFocus(Event& e) {
    ScrollContent& c = *content_;
    if (c._isLocked || c._isFocus) return;
    c._startXPos = c._prevXPos = e.x;
    c._startYPos = c._prevYPos = e.y;
    c._prevY = c.position();
    c._delta = c._velocity = 0;
    c._prevTime = timeHeld_ = c._timeHeld = rt().now();
    c._moveDirection.clear();
    c._trackVelocity = true;
    c._updateRuntime = false;
    if (c._tween) rt().tweens().cancel(c._tween);
    c._tween.reset();
    rt().input().setFocus(content_, e.id);
    c._isFocus = true;
    c._focusId = e.id;
}

bool TableView::holdsFocus(int touchId) const {
    auto focus = rt().input().focus(touchId);
    // The focus may sit on a row or on the content group, so the walk goes up through the parents.
    // Without a focused object the answer is false.
    for (const DisplayObject* o = focus.get(); o; o = o->parent())
        if (o == this) return true;
    return false;
}

void TableView::clearFocus() {
    // Only the touch this view follows, and only while it still holds it.
    if (content_->_isFocus && holdsFocus(content_->_focusId))
        rt().input().setFocus(nullptr, content_->_focusId);
    content_->_isFocus = false;
    content_->_trackVelocity = false;
    // The first glide frame moves by velocity times the time since _lastTime. With an old stamp, a
    // gap of 3000 ms at velocity 1 would throw the content 3000 away.
    content_->_lastTime = rt().now();
    content_->_updateRuntime = true; // a glide with the current velocity follows
}

} // namespace game::tableViewLibrary
