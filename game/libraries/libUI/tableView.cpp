// The table view with the game's defaults: transparent rows that shrink a little while pressed, row
// phases mapped to the touch phases the screens expect, and scrolling helpers.
#include "libraries/libUI/tableView.h"

#include <algorithm>

namespace libUI {
using namespace engine;
using tv::TableView;

namespace {
constexpr double kDeleteSlideMs = 300, kDeleteCloseMs = 200, kAfterDeleteMs = 200;

std::shared_ptr<TableView> viewOf(const std::weak_ptr<DisplayObject>& weak) {
    return std::static_pointer_cast<TableView>(weak.lock());
}

void stopMomentum(TableView& view) {
    auto& c = *view.contentGroup();
    c._velocity = 0;
    c._updateRuntime = false;
}

// The rows' own height (the view's scroll height is never less than the view); the feed's list
// measures with the scroll height.
double rowsHeight(const TableView& view) {
    if (view.contentGroup()->rules.jumpToStartWhenShort) return view.getScrollHeight();
    double h = 0;
    for (const auto& r : view.getRows())
        if (r) h += r->_height;
    return h;
}

// The press, release and cancel of a row, as "began", "ended" and "cancelled".
std::function<void(tv::RowTouchEvent&)> rowHandler(std::shared_ptr<std::weak_ptr<DisplayObject>> self,
                                                   double subsideScale,
                                                   std::function<void(TableRowEvent&)> onRowTouch) {
    auto pressed = std::make_shared<bool>(false);
    return [self, subsideScale, onRowTouch, pressed](tv::RowTouchEvent& e) {
        TableRowEvent out;
        static_cast<tv::RowTouchEvent&>(out) = e;
        out.tableView = viewOf(*self);
        if (e.phase == "press") {
            if (e.row) e.row->xScale = e.row->yScale = subsideScale;
            *pressed = true;
            out.phase = "began";
        } else if (e.phase == "release" && *pressed) {
            *pressed = false;
            out.phase = "ended";
        } else if (e.phase == "swipeLeft" || e.phase == "swipeRight") {
            *pressed = false;
        } else if (e.phase != "tap") {
            *pressed = false;
            out.phase = "cancelled";
        }
        if (onRowTouch) onRowTouch(out);
    };
}
} // namespace

std::shared_ptr<TableView> newTableView(const UITableViewOptions& o) {
    // The handlers are made before the view; they reach it through this slot.
    auto self = std::make_shared<std::weak_ptr<DisplayObject>>();
    tv::TableViewOptions t;
    t.left = t.top = 0;
    t.width = o.width;
    t.height = o.height;
    if (o.rowHeight) t.rowHeight = *o.rowHeight;
    t.distanceLimitTop = o.distanceLimitTop;
    t.distanceLimitBottom = o.distanceLimitBottom;
    t.moveXThresh = o.moveXThresh;
    t.scrollBarOptions = o.scrollBarOptions;
    t.backgroundColor = o.backgroundColor;
    t.onRowRender = o.onRowRender;
    t.onRuntime = o.onRuntime;
    t.friction = o.friction;
    t.maxVelocity = 5;
    t.rowTouchDelay = 10;
    t.hideBackground = o.hideBackground.value_or(true);
    t.noLines = o.noLines.value_or(true);
    t.hideScrollBar = o.hideScrollBar.value_or(true);
    t.rules = o.rules;
    t.onRowTouch = rowHandler(self, o.subsideScale, o.onRowTouch);
    t.listener = [self, listener = o.listener](Event& e) {
        if (!listener) return;
        TableScrollEvent out;
        static_cast<Event&>(out) = e;
        out.tableView = viewOf(*self);
        listener(out);
    };
    auto view = TableView::newTableView(std::move(t));
    *self = view;
    view->x = o.x.value_or(0);
    view->y = o.y.value_or(0);
    if (o.parent) o.parent->insert(view);
    return view;
}

bool scrollTableToIndex(TableView& view, int index, double time, double offset,
                        std::function<void()> onDone) {
    stopMomentum(view);
    double h = rowsHeight(view), H = view.height();
    if (h - offset <= H) {
        view.scrollToY(H - h - offset, time, onDone);
        return true;
    }
    // A row that is not there ends the scroll at once, so a caller waiting for it goes on.
    if (index > 0 && view.scrollToIndex(index, time, onDone)) return true;
    if (onDone) onDone();
    return false;
}

void scrollTop(TableView& view, double time, std::function<void()> onDone) {
    stopMomentum(view);
    view.scrollToY(0, time, std::move(onDone));
}

void scrollBottom(TableView& view, double time, std::function<void()> onDone) {
    stopMomentum(view);
    double H = view.height();
    // A single row slides in from below.
    if (view.getNumRows() == 1) view.contentGroup()->y = H;
    view.scrollToY(H - rowsHeight(view), time, std::move(onDone));
}

bool scrollY(TableView& view, const TableScrollParams& p) {
    double h = rowsHeight(view), H = view.height();
    if (h <= H) {
        if (p.onComplete) p.onComplete();
        return false;
    }
    double y = std::clamp(p.y, H - h, 0.0);
    if (p.time)
        view.scrollToY(y, *p.time, p.onComplete);
    else
        view.scrollToY(y, 400, p.onComplete);
    return y == p.y;
}

Value addRow(TableView& view, std::optional<double> rowHeight, const Record& params, std::optional<int> index,
             std::optional<Value> id, std::optional<bool> isTouchRow) {
    return view.insertRow(
        {.id = id,
         .index = index,
         .rowHeight = rowHeight,
         .isTouchRow = isTouchRow,
         .rowColor = std::make_shared<tv::RowColor>(tv::RowColor{.def = {1, 1, 1, 0}, .over = {1, 1, 1, 0}}),
         .params = params});
}

void deleteRowAtIndex(TableView& view, int index, bool toBottom) {
    stopMomentum(view);
    const auto& rows = view.getRows();
    if (index < 1 || index >= static_cast<int>(rows.size()) || !rows[index]) return;
    // The settling scroll belongs to the view: it never runs once the view is gone.
    view.deleteRows({index},
                    {.slideLeftTransitionTime = kDeleteSlideMs, .slideUpTransitionTime = kDeleteCloseMs},
                    view.scope().wrap([v = &view, toBottom] {
                        double h = rowsHeight(*v), H = v->height();
                        if (h > H) {
                            if (v->getContentPosition() + h < H) scrollBottom(*v, kAfterDeleteMs);
                        } else if (toBottom) {
                            scrollBottom(*v, kAfterDeleteMs);
                        } else {
                            scrollTop(*v, kAfterDeleteMs);
                        }
                    }));
}

void deleteAllRow(TableView& view) {
    view.deleteAllRows();
}

} // namespace libUI
