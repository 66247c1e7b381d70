// The slide view: a clipped strip of pages dragged by a finger and turned one page at a time.
#include "libraries/libUI/slideView.h"

#include <cmath>

#include "libraries/runtime/runtime.h"

namespace libUI {
using namespace engine;

// The order matters: addObject places pages by widthScroll and inserts them into groupScroll, so
// both must exist first. With pages given, it also runs onChange before the view is returned.
SlideViewPtr newSlideView(const SlideViewOptions& o) {
    auto v = std::make_shared<UISlideView>(o.width, o.height);
    v->opt_ = o;
    v->widthScroll = o.widthScroll.value_or(o.width);
    v->bg = std::make_shared<Rect>(o.width, o.height);
    v->bg->setFillColor(0, 0, 0, 0);
    v->bg->isHitTestable = true;
    // The view owns bg and bg holds this listener, so a shared pointer here would form a cycle and
    // keep the view alive.
    std::weak_ptr<UISlideView> weak = v;
    v->bg->addEventListener("touch", [weak](Event& e) {
        auto self = weak.lock();
        return self ? self->drag(e) : true;
    });
    v->insert(v->bg);
    v->groupScroll = std::make_shared<Group>();
    v->insert(v->groupScroll);
    v->addObject(o.objects);
    v->setOrientation();
    return v;
}

// Remembers the touch id so that clearFocus releases the same touch, and starts the clock that
// drag reads to tell a quick release.
void UISlideView::setFocus(const Event& e) {
    focusId_ = e.id;
    rt().input().setFocus(bg, e.id);
    isFocus = true;
    x_touch = e.x;
    timeHeldAt = rt().now();
}

void UISlideView::clearFocus() {
    if (!isFocus) return;
    rt().input().setFocus(nullptr, focusId_);
    isFocus = false;
}

// Handles one touch from press to release. Any phase other than "began" and "moved" counts as the
// release and settles the strip on a page.
bool UISlideView::drag(Event& e) {
    if (e.phase == "began") {
        setFocus(e);
        return true;
    }
    if (!isFocus) return true;
    if (e.phase == "moved") {
        SlideMove m{.target = this, .widthScroll = widthScroll, .x = e.x, .xStart = e.xStart};
        if (!x_touch) x_touch = e.x;
        m.dif_x = e.x - *x_touch;
        auto& strip = *groupScroll;
        if (*x_touch > e.x) {
            m.direction = "left";
            // The strip's x when the last page is reached, less the allowance: 3 pages spaced 300
            // with a limit of 50 give -650. A 30 step from -640 lands on -670, and the next left
            // step snaps back to -650.
            double L = -widthScroll * (maxBoard - 1) - opt_.distanceLimit;
            // The step is applied whole, so it may carry the strip a little past the bound.
            if (strip.x > L)
                strip.x -= *x_touch - e.x;
            else
                strip.x = L, m.isLimit = true;
        } else {
            m.direction = "right";
            if (strip.x < opt_.distanceLimit)
                strip.x += e.x - *x_touch;
            else
                strip.x = opt_.distanceLimit, m.isLimit = true;
        }
        x_touch = e.x;
        if (opt_.onMove) opt_.onMove(m);
        return true;
    }
    // Distance or speed turns the page. At width 300 and the default settings, an 80 drag released
    // after 150 ms turns it, while the same drag held for 400 ms slides back.
    double T = opt_.moveThresh.value_or(width() / 3), H = opt_.timeHeld;
    bool quick = rt().now() - timeHeldAt < H;
    if (std::abs(e.x - e.xStart) > T || quick) {
        if (maxBoard > 0) {
            if (e.x > e.xStart)
                move("prev", {}, true);
            else if (e.x < e.xStart)
                move("next", {}, true);
        }
    } else {
        // An empty direction keeps the page number, so the strip returns to its place; onChange
        // still runs, with pos unchanged.
        move("", {}, true);
    }
    clearFocus();
    return true;
}

// Slides the strip without touching pos, which move and setPos update beforehand. Page 3 at
// spacing 300 means x = -600. onChange runs as the slide starts, onComplete when it ends.
void UISlideView::moveByPos(std::optional<int> page, std::optional<double> time,
                            std::function<void()> onComplete, std::optional<bool> isTouch) {
    if (!page) return;
    double t = time.value_or(opt_.timeMove);
    isStartMove = true;
    // A slide still running would pull the same x towards another page.
    rt().tweens().cancel(groupScroll.get());
    tween = rt().tweens().to(scope(), groupScroll,
                             {.to = {{Prop::X, -widthScroll * (*page - 1)}},
                              .time = t,
                              .easing = opt_.easing,
                              .tag = opt_.tag,
                              .onComplete = [this, onComplete](DisplayObject&) {
                                  // State is cleared before the callback, because onComplete may
                                  // start another slide and a later reset would wipe that slide's
                                  // tween.
                                  tween.reset();
                                  isStartMove = false;
                                  if (onComplete) onComplete();
                              }});
    if (opt_.onChange) opt_.onChange({.target = this, .pos = pos, .timeMove = t, .isTouch = isTouch});
}

// Returns false when the step had to be clamped, yet slides anyway: "next" on page 3 of 3 stays at
// 3 and brings a strip dragged past the end back into place.
bool UISlideView::move(const std::string& direction, std::function<void()> onComplete,
                       std::optional<bool> isTouch) {
    if (!pos) return false; // no page yet
    prevPos = pos;
    int p = *pos + (direction == "next" ? 1 : direction == "prev" ? -1 : 0);
    bool inside = true;
    if (p > maxBoard) p = maxBoard, inside = false;
    if (p < 1) p = 1, inside = false;
    pos = p;
    moveByPos(pos, {}, std::move(onComplete), isTouch);
    return inside;
}

void UISlideView::setPos(int page, std::optional<double> time) {
    // With no pages the clamp below would have its bounds reversed (1 above 0), which is
    // undefined.
    if (maxBoard == 0) return;
    prevPos = pos;
    pos = std::clamp(page, 1, maxBoard);
    moveByPos(pos, time);
}

ObjectPtr UISlideView::getCurrentObject() const {
    if (!pos || *pos < 1 || *pos > int(boards.size())) return nullptr;
    return boards[*pos - 1];
}

void UISlideView::addObject(const std::vector<ObjectPtr>& pages) {
    if (pages.empty()) return;
    boards = pages;
    maxBoard = int(pages.size());
    for (int i = 0; i < maxBoard; ++i) {
        groupScroll->insert(boards[i]);
        boards[i]->x = widthScroll * i;
        boards[i]->fields.set("dx", widthScroll * i);
    }
    setPos(1, 0);
    // setPos has just stored the former page here, and a new list starts with no previous one.
    prevPos.reset();
}

void UISlideView::setSize(std::optional<double> w, std::optional<double> h) {
    if (w) {
        setWidth(*w);
        bg->setWidth(*w);
        // Pages are spaced anew when spacing follows the width; a widthScroll given in the options
        // stays as it was.
        if (!opt_.widthScroll) {
            widthScroll = *w;
            for (int i = 0; i < maxBoard; ++i) {
                boards[i]->x = widthScroll * i;
                boards[i]->fields.set("dx", widthScroll * i);
            }
        }
    }
    if (h) {
        setHeight(*h);
        bg->setHeight(*h);
    }
}

} // namespace libUI
