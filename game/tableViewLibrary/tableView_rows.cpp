// Table view row operations: insert, delete (animated), scroll to a row or a position, getters
// and setters.
#include <cmath>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"
#include "tableViewLibrary/tableView.h"

namespace game::tableViewLibrary {
using namespace engine;

// Keeps the row slots, the row views, the scroll height and the content position in step while
// rows are added, removed, resized, recoloured or scrolled to. Slot 0 stays null and a deleted row
// leaves a null slot behind, so deletion does not renumber the other rows, while an insertion
// shifts those after it. Where the total height changes, it is settled before the scroll bar is
// repositioned from it. Deletion runs in stages: deleteRows marks the rows and slides out those
// with views, closeGaps moves the later rows up, and finishDeletion lifts the isDeletingRow_ lock.
Value TableView::insertRow(RowOptions o, bool render) {
    int n = highestIndex() + 1;
    int index = n;
    // Only 1 to n counts as a position. With three slots in use n is 4, so index 4 is accepted,
    // while 0 or 9 is ignored and the row is appended at 4.
    bool atIndex = o.index && *o.index >= 1 && *o.index <= n;
    if (atIndex) {
        index = *o.index;
        rows_.push_back(nullptr);
        // Runs from the end downwards so that no row is overwritten before it has moved: inserting
        // at 2 among three rows moves 3 to 4, then 2 to 3, and frees slot 2. Null gaps shift along
        // with the rows.
        for (int i = highestIndex(); i > index; --i) {
            rows_[i] = std::move(rows_[i - 1]);
            if (rows_[i]) {
                // The number must follow the slot in both the row and its view. closeGaps reads
                // the row's index after the slide has ended, when an insertion may have shifted
                // it.
                rows_[i]->index = i;
                if (rows_[i]->_view) rows_[i]->_view->index = i;
            }
        }
    } else {
        rows_.push_back(nullptr);
    }
    auto r = std::make_shared<Row>();
    r->index = index;
    // The default id is the index at the time of insertion. Later shifts change the index but
    // leave the id alone.
    r->id = o.id ? *o.id : Value(static_cast<double>(index));
    r->isCategory = o.isCategory;
    r->isLine = o.isLine;
    r->isTouchRow = o.isTouchRow.value_or(true);
    r->params = o.params;
    // A colour record passed in stays shared with the caller; otherwise the row gets a copy of its
    // own, so changing it does not touch categoryColor_ or other rows.
    if (o.rowColor)
        r->_rowColor = o.rowColor;
    else
        r->_rowColor = std::make_shared<RowColor>(r->isCategory ? categoryColor_ : RowColor{});
    if (o.lineColor) r->_lineColor = *o.lineColor;
    r->_noLines = opt_.noLines;
    r->_heightLine = o.heightLine.value_or(1);
    r->_width = content_->_width;
    r->_height = o.rowHeight.value_or(opt_.rowHeight);
    r->_label = o.label;
    rows_[index] = r;
    ++numberOfRows_;
    content_->_scrollHeight += r->_height;
    // A row put at an index pushes down what follows, so it and each later row are laid out again
    // in ascending order. The render argument has an effect only when the row is appended.
    if (atIndex) {
        for (int i = index; i <= highestIndex(); ++i) {
            if (!rows_[i]) continue;
            layoutRow(*rows_[i], true);
            placeView(*rows_[i]);
        }
    } else {
        layoutRow(*r, false);
        createRow(*r, render, render);
    }
    if (content_->_scrollBar) content_->_scrollBar->repositionY(*content_);
    if (r->isCategory) categoriesCounted_ = false;
    return r->id;
}

// Stricter than deleteRows: it refuses while the content still has velocity, whereas deleteRows
// sets the velocity to zero and goes on.
void TableView::deleteRow(int index) {
    Row* r = rowAt(index);
    if (!r) return warn("WARNING: deleteRow( " + std::to_string(index) + " ) - Row does not exist");
    if (r->isCategory) return warn("Warning: deleting categories is not supported");
    if (std::fabs(content_->_velocity) > 0)
        return warn("Warning: A row cannot be deleted whilst the tableView is scrolling");
    if (isDeletingRow_)
        return warn("Warning: A row cannot be deleted while another row's deletion animation is running.");
    deleteRows({index});
}

void TableView::deleteRows(const std::vector<int>& indexes, DeleteTimes times,
                           std::function<void()> onComplete) {
    content_->_velocity = 0;
    if (indexes.empty())
        return warn("Warning: deleteRows accepts a table with at least one row index as a parameter. Ex.: "
                    "tableView:deleteRows( { 1, 3, 5 } )");
    // Refused while another deletion runs: its gaps are not closed yet, so indexes would not hold.
    if (isDeletingRow_)
        return warn("Warning: A row cannot be deleted while another row's deletion animation is running.");
    // All indexes are checked before any row is marked, so one missing row or category refuses the
    // whole request and leaves the rows and counts as they were.
    for (int i : indexes) {
        Row* r = rowAt(i);
        if (!r) return warn("WARNING: deleteRows on rowIndex " + std::to_string(i) + " - Row does not exist");
        if (r->isCategory)
            return warn("Warning: deleteRows on rowIndex " + std::to_string(i) +
                        " - deleting categories is not supported");
    }
    // The first list holds each distinct row to delete, the second only those with a view to
    // slide. Both own their rows, which keeps them alive until the animation has ended.
    std::vector<std::shared_ptr<Row>> all, slide;
    for (int i : indexes) {
        auto r = rows_[i];
        // A repeated index is skipped, or its row would be subtracted twice: { 3, 3, 5 } lowers
        // the row count by two, not three.
        if (std::find(all.begin(), all.end(), r) != all.end()) continue;
        all.push_back(r);
        r->_deleting = true;
        --numberOfRows_;
        content_->_scrollHeight -= r->_height;
        if (content_->_scrollBar) content_->_scrollBar->repositionY(*content_);
        if (RowViewPtr v = r->_view) {
            stopTouches(*v);
            slide.push_back(r);
        }
    }
    isDeletingRow_ = true;
    if (slide.empty()) {
        // Nothing on screen to slide: close the gaps and finish at once.
        closeGaps(all, times);
        finishDeletion(std::move(onComplete));
        return;
    }
    auto remaining = std::make_shared<size_t>(slide.size());
    for (auto& r : slide) {
        RowViewPtr v = r->_view;
        rt().tweens().to(scope(), v,
                         {.to = {{Prop::X, v->x - v->_width / 2}},
                          .time = times.slideLeftTransitionTime,
                          .easing = easing::inQuad,
                          .onComplete = [this, remaining, all, times, onComplete](DisplayObject&) {
                              // The tweens share one counter, so only the last to finish closes
                              // the gaps. With three sliding rows it goes 2, 1, 0, and the gaps of
                              // rows without a view are closed in that same step.
                              if (--*remaining > 0) return;
                              closeGaps(all, times);
                              finishDeletion(onComplete);
                          }});
    }
}

// A row that slides out takes no more touches and taps. A touch that rests on it goes on with the
// list (no row phases), so the list still sees the finger lift, and it is forgotten as the row of the
// current touch, so its press gets no late release.
void TableView::stopTouches(RowView& v) {
    v.removeEventListener("touch", v._touchListener);
    v.removeEventListener("tap", v._tapListener);
    v._touchListener = v._tapListener = 0;
    if (content_->_isFocus && rt().input().focus(content_->_focusId).get() == &v)
        rt().input().setFocus(content_, content_->_focusId);
    if (targetRow_.lock().get() == &v) {
        targetRow_.reset();
        newPhase_.clear();
        initialTouch_ = false;
    }
}

// Works through the deleted rows one by one. A stored y drops by one height per pass, while T adds
// up the heights closed so far, because a view's target is reckoned from where the view stands
// now. When rows 2 and 4, each 40 high, are deleted in that order, row 5's y drops by 40 twice,
// and its still unmoved view is sent 40 up in the first pass and 80 up in the second.
void TableView::closeGaps(const std::vector<std::shared_ptr<Row>>& deleted, DeleteTimes times) {
    double T = 0;
    for (auto& d : deleted) {
        T += d->_height;
        for (int i = d->index + 1; i <= highestIndex(); ++i) {
            Row* r = rows_[i].get();
            if (!r || !r->y) continue;
            bool animate = false;
            if (!r->isCategory) {
                r->y = *r->y - d->_height;
                animate = r->_view != nullptr;
            } else if (rows_[i - 1]) {
                // A category row moves only when the slot before it holds a row.
                if (r->_view) {
                    r->y = *r->y - rows_[i - 1]->_height;
                    animate = true;
                } else {
                    r->y = *r->y - d->_height;
                }
            }
            if (animate)
                rt().tweens().to(r->_view, {.to = {{Prop::Y, r->_view->y - T}},
                                            .time = times.slideUpTransitionTime,
                                            .easing = easing::outQuad});
        }
        releaseRow(*d);
        // The slot is emptied only if it still holds this very row, and it is not removed from the
        // vector, so the indexes of later rows stay valid.
        if (rowAt(d->index) == d.get()) rows_[d->index].reset();
        computeScrollHeight();
        // A content tween still running would go on towards its old target and work against the
        // position chosen below.
        if (content_->_tween) rt().tweens().cancel(content_->_tween);
        // Under this rule, rows that no longer fill the view put the content at its bottom limit
        // at once, without animation: three rows of 40 make 120, less than a view of 400.
        if (opt_.rules.jumpToStartWhenShort && rowsHeight() < content_->_height) {
            content_->y = content_->bottomLimit;
            continue;
        }
        double P = content_->y;
        // The content glides back only if it now lies on or beyond one of its limits. Between them
        // it stays where the user left it.
        if (P >= content_->bottomLimit)
            MomentumScroller::animateTo(*content_, content_->bottomLimit, times.slideUpTransitionTime,
                                        easing::outQuad);
        else if (P <= content_->upperLimit)
            MomentumScroller::animateTo(*content_, content_->upperLimit, times.slideUpTransitionTime,
                                        easing::outQuad);
    }
}

void TableView::finishDeletion(std::function<void()> onComplete) {
    // The lock is lifted before the callback runs, so the callback may itself start another
    // deletion.
    isDeletingRow_ = false;
    if (onComplete) onComplete();
}

void TableView::deleteAllRows() {
    numberOfRows_ = 0;
    content_->_velocity = 0;
    // A deletion still sliding ends with its rows: nothing is left to close.
    isDeletingRow_ = false;
    for (auto& r : rows_)
        if (r) releaseRow(*r);
    // Slot 0 is kept as the unused null entry, so the next appended row gets index 1 again.
    rows_.assign(1, nullptr);
    if (currentCategory_) currentCategory_->removeSelf();
    currentCategory_.reset();
    currentCategoryIndex_ = 0;
    categoriesCounted_ = false;
    if (content_->_scrollBar) content_->_scrollBar->removeSelf();
    content_->_scrollBar.reset();
    content_->y = 0;
    content_->_scrollHeight = 0;
}

// After a scroll by program the bar catches up (also a bar that stays shown, which would
// otherwise point at the old place) and fades when it hides itself; then the caller's completion.
std::function<void()> TableView::afterScroll(std::function<void()> onComplete) {
    return scope().wrap([this, onComplete] {
        if (content_->_scrollBar) {
            content_->_scrollBar->move(*content_);
            if (content_->autoHideScrollBar) content_->_scrollBar->hide();
        }
        if (onComplete) onComplete();
    });
}

// Returns at once, before the animation ends. The result tells whether the target had to be
// clamped: "down" at the end of the list, "up" at its start, "none" when it was used as reckoned.
std::optional<std::string> TableView::scrollToIndex(int index, std::optional<double> time,
                                                    std::function<void()> onComplete) {
    Row* r = rowAt(index);
    if (!r || !r->y) return std::nullopt;
    double ms = time.value_or(400), H = content_->_height;
    // Takes y as the row's centre and brings its upper edge to -H/2, the top of the view. With H
    // 400, a row 40 high at y 20 gives -20 + 20 - 200 = -200.
    double target = -*r->y + r->_height / 2 - H / 2;
    // Leaves room for the sticky header, which would otherwise cover the row: a header 30 high
    // turns -200 into -170. With no header yet, the height of the first category row up to the
    // index is used instead.
    if (currentCategory_) {
        target += currentCategory_->height();
    } else {
        for (int i = 1; i <= index; ++i)
            if (rows_[i] && rows_[i]->isCategory) {
                target += rows_[i]->_height;
                break;
            }
    }
    std::string dir = "none";
    // Stops at the end of the list: with a scroll height of 800 and H 400, a target of -500
    // becomes -400.
    if (std::fabs(target) + H > content_->_scrollHeight) {
        target = H - content_->_scrollHeight;
        dir = "down";
    }
    // Has to come after the end check, which yields a positive target for a short list: a scroll
    // height of 120 with H 400 gives 280, and this brings it back to 0 and reports "up".
    if (target > 0) {
        target = 0;
        dir = "up";
    }
    content_->_updateRuntime = false;
    MomentumScroller::animateTo(*content_, target, ms, easing::outQuad, afterScroll(std::move(onComplete)));
    lastRowIndex_ = index;
    return dir;
}

// The given y is used as the content's own y, without clamping. Moving further down the list takes
// a smaller, usually negative, value.
void TableView::scrollToY(double y, double time, std::function<void()> onComplete) {
    content_->_updateRuntime = content_->_trackVelocity = false;
    content_->_velocity = 0;
    MomentumScroller::animateTo(*content_, y, time, easing::inOutQuad, afterScroll(std::move(onComplete)));
}

RowViewPtr TableView::getRowAtIndex(int index) const {
    return view(index);
}

// Only rows that have a view at the moment can be found. The extra pixel below each row bridges
// the seam to the next one, and where two rows match, the lower index wins.
RowViewPtr TableView::getRowAtPosition(double screenY) const {
    for (auto& r : rows_) {
        if (!r || !r->_view) continue;
        Bounds b = r->_view->contentBounds();
        if (b.yMin <= screenY && screenY <= b.yMax + 1) return r->_view;
    }
    return nullptr;
}

// A linear search that returns the first match, so among equal ids the lowest index is found.
std::optional<int> TableView::getIndexAtId(const Value& id) const {
    for (auto& r : rows_)
        if (r && r->id == id) return r->index;
    return std::nullopt;
}

std::optional<Record> TableView::getParamsRow(int index) const {
    Row* r = rowAt(index);
    if (!r) return std::nullopt;
    return r->params;
}

void TableView::setParamsRow(int index, const std::optional<Record>& params, bool render) {
    Row* r = rowAt(index);
    if (!r || !params) return;
    r->params = *params;
    // The view has its own params member, which must be set along with the row's. Without render,
    // what is already drawn stays as it is.
    if (r->_view) r->_view->params = *params;
    if (render) createRow(*r, true, true);
}

void TableView::setRowColor(int index, const std::optional<Color>& def, const std::optional<Color>& over) {
    Row* r = rowAt(index);
    if (!r || !def || !over) return;
    // A new record is made instead of changing the old one, which may be shared with the caller or
    // with other rows. The view is then pointed at the same new record. Both colours are required.
    r->_rowColor = std::make_shared<RowColor>(RowColor{*def, *over});
    if (r->_view) r->_view->_rowColor = r->_rowColor;
    createRow(*r, true, false);
}

void TableView::setHeightRow(int index, double height) {
    Row* r = rowAt(index);
    if (!r || r->_height == height) return;
    r->_height = height;
    layoutRow(*r, false);
    // A view that exists is resized in place without createRow. Its cell, separator and stored
    // height must all take the new value before the view is placed.
    if (RowViewPtr v = r->_view) {
        v->_cell->setHeight(height);
        if (v->_separator) v->_separator->y = height;
        v->_height = height;
        placeView(*r);
    }
    computeScrollHeight();
    if (content_->_scrollBar) content_->_scrollBar->repositionY(*content_);
    for (int i = index + 1; i <= highestIndex(); ++i) {
        if (!rows_[i]) continue;
        layoutRow(*rows_[i], true);
        placeView(*rows_[i]);
        break;
    }
}

void TableView::setSize(double width, double height, bool force) {
    // Motion is stopped first, since a glide or tween under way was started for the old size.
    content_->_updateRuntime = content_->_trackVelocity = false;
    content_->_velocity = 0;
    if (content_->_tween) rt().tweens().cancel(content_->_tween);
    if (content_->_scrollBar && content_->autoHideScrollBar) content_->_scrollBar->hide();
    content_->_width = width;
    content_->_height = height;
    // The content starts half a width left of the container's origin: a width of 320 puts x at
    // -160.
    content_->x = -width / 2;
    background_->setWidth(width);
    background_->setHeight(height);
    setWidth(width);
    setHeight(height);
    computeScrollHeight();
    // The rows are laid out only after the content has its new size, in ascending order, and each
    // takes the new width before its view is rebuilt.
    for (int i = 1; i <= highestIndex(); ++i) {
        if (!rows_[i]) continue;
        rows_[i]->_width = width;
        layoutRow(*rows_[i], true);
        createRow(*rows_[i], true, force);
    }
    // A y below the upper limit means the content is scrolled past its end: with a limit of -400,
    // a y of -500 is raised to -400.
    if (opt_.rules.raiseToUpperLimit && content_->y < content_->upperLimit)
        content_->y = content_->upperLimit;
    if (content_->_scrollBar) content_->_scrollBar->repositionY(*content_);
}

void TableView::setMinusScrollBar(std::optional<double> px) {
    if (px) content_->_minusScrollBar = *px;
}

void TableView::renderRow(int index, bool force) {
    if (Row* r = rowAt(index)) createRow(*r, true, force);
}

void TableView::reloadData(bool force) {
    double H = content_->_height, P = content_->y;
    for (int i = 1; i <= highestIndex(); ++i) {
        Row* r = rows_[i].get();
        if (!r || !r->y) continue;
        double h = r->_height, cy = *r->y;
        // Without force, only rows near the visible band are rebuilt, with a margin that grows
        // with the row's height. With H 400, P 0 and a height of 40, y must lie between -240 and
        // 280; scrolling to P -100 moves that range to -140 and 380.
        if (force || (-H / 2 < cy + P + h && cy + P - 2 * h < H / 2)) createRow(*r, true, force);
    }
    // A category in the first slot has its header rendered again even if the row itself is outside
    // the band.
    if (Row* first = rowAt(1); first && first->isCategory) renderCategory(*first, true);
}

void TableView::setIsLocked(bool locked) {
    content_->_isLocked = content_->_isVerticalScrollingDisabled = locked;
}

void TableView::insertContent(const ObjectPtr& obj, std::optional<size_t> position) {
    if (position)
        content_->insert(*position, obj);
    else
        content_->insert(obj);
}

} // namespace game::tableViewLibrary
