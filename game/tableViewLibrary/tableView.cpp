/*
 * Scrolls a list of rows while holding display objects only for those near the visible band. Each
 * frame scrolls the content, handles presses and then walks the rows: it places them, builds views
 * for those coming near and releases those gone far. A row's data stays in rows_ while its view
 * comes and goes, so nothing lasting may be kept in a view alone. When there are category rows,
 * the last one to pass the top is drawn again as a fixed header in categoryGroup_. Row positions
 * are centres measured from the middle of the table.
 */
#include "tableViewLibrary/tableView.h"

#include <cmath>

#include "engine/core/log.h"
#include "libraries/runtime/runtime.h"

namespace game::tableViewLibrary {
using namespace engine;

void RowView::setRowColor(const std::optional<Color>& def, const std::optional<Color>& over) {
    if (!_rowColor) return;
    if (def) _rowColor->def = *def;
    if (over) _rowColor->over = *over;
}

std::shared_ptr<TableView> TableView::newTableView(TableViewOptions opt) {
    double w = opt.width.value_or(rt().config().contentWidth),
           h = opt.height.value_or(rt().config().contentHeight);
    // The resolved size is written back because build() reads both values without checking them.
    opt.width = w;
    opt.height = h;
    auto tv = std::make_shared<TableView>(w, h);
    // Building is a step of its own because it calls shared_from_this(), which works only once a
    // shared pointer owns the table.
    tv->build(std::move(opt));
    return tv;
}

TableView::~TableView() {
    finalize();
}

void TableView::build(TableViewOptions opt) {
    opt_ = std::move(opt);
    double W = *opt_.width, H = *opt_.height;
    name = opt_.id;
    fields.set("_isWidget", true);
    fields.set("_widgetType", std::string("tableView"));

    content_ = std::make_shared<ScrollContent>();
    content_->x = -W / 2;
    content_->y = opt_.topPadding;
    content_->_width = W;
    content_->_height = H;
    content_->_top = opt_.top;
    content_->_topPadding = opt_.topPadding;
    content_->_bottomPadding = opt_.bottomPadding;
    content_->bottomLimit = opt_.topPadding;
    content_->_friction = opt_.friction;
    content_->_maxVelocity = opt_.maxVelocity;
    content_->scrollStopThreshold = opt_.scrollStopThreshold;
    content_->_distanceLimitTop = opt_.distanceLimitTop;
    content_->_distanceLimitBottom = opt_.distanceLimitBottom;
    content_->isBounceEnabled = opt_.isBounceEnabled;
    content_->autoHideScrollBar = opt_.autoHideScrollBar;
    content_->_isLocked = content_->_isVerticalScrollingDisabled = opt_.isLocked;
    content_->_listener = opt_.listener;
    content_->_onRuntime = opt_.onRuntime;
    content_->_minusScrollBar = opt_.minusScrollBar;
    content_->rules = opt_.rules;
    timeHeld_ = rt().now();
    content_->_prevTime = content_->_lastTime = content_->_timeHeld = rt().now();

    fixedGroup_ = std::make_shared<Group>();
    categoryGroup_ = std::make_shared<Group>();
    background_ = std::make_shared<Rect>(W, H);
    background_->fill = opt_.backgroundColor;
    background_->isVisible = !opt_.hideBackground;
    background_->isHitTestable = true;
    insert(background_);
    insert(content_);
    insert(categoryGroup_);
    insert(fixedGroup_);
    content_->_fixedGroup = fixedGroup_;
    content_->list = weak_from_this();

    // The listeners hold the table weakly: a strong pointer in a listener on its own child would
    // make a cycle and keep the table alive for ever.
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    auto route = [weak](Event& e) {
        if (auto tv = weak.lock()) tv->handleTouch(e);
        return true;
    };
    background_->addEventListener("touch", route);
    content_->addEventListener("touch", route);
    registerFrame();
    rt().addEventListener(scope(), "system", [this](Event& e) {
        if (e.type == "applicationResume") registerFrame();
        return false;
    });
    // Removal of the view or of anything holding it takes its listeners off first.
    addEventListener("finalize", [weak](Event&) {
        if (auto tv = weak.lock()) tv->finalize();
        return false;
    });

    // Both x and y are needed to place the table by its centre; with only one of them, left and
    // top decide. The result is rounded down: left 10 and width 301 give 160.5, so x is 160.
    if (opt_.x && opt_.y) {
        x = *opt_.x;
        y = *opt_.y;
    } else {
        x = std::floor(opt_.left + 0.5 * W);
        y = std::floor(opt_.top + 0.5 * H);
    }
}

// Takes the old listener off first, so that registering again on "applicationResume" does not run
// frame() twice per frame. An id of 0 means none is registered.
void TableView::registerFrame() {
    if (frameId_) rt().removeEventListener("enterFrame", frameId_);
    frameId_ = rt().addEventListener(scope(), "enterFrame", [this](Event& e) {
        frame(e);
        return false;
    });
}

void TableView::finalize() {
    // Reached from the "finalize" event and again from the destructor, so the second call must do
    // nothing.
    if (finalized_) return;
    finalized_ = true;
    if (!hasRuntime()) return;
    // Its runtime listeners go with its scope, right after this.
    frameId_ = 0;
    // Every row view lets go of what its caller started on it.
    for (auto& r : rows_)
        if (r) releaseRow(*r);
    if (categoryGroup_) categoryGroup_->removeSelf();
    if (content_ && content_->_scrollBar) content_->_scrollBar->removeSelf();
    if (content_) content_->_scrollBar.reset();
}

void TableView::warn(const std::string& text) const {
    log(text);
}

// Row numbers start at 1. The result is null for a number out of range and for an empty slot.
Row* TableView::rowAt(int index) const {
    return index >= 1 && index <= highestIndex() ? rows_[index].get() : nullptr;
}

RowViewPtr TableView::view(int index) const {
    Row* r = rowAt(index);
    return r ? r->_view : nullptr;
}

void TableView::frame(Event& e) {
    // Heights are summed only after a row view was created, and before the scroller runs, so that
    // it works with the new limits.
    if (hasRenderedRows_) {
        computeScrollHeight();
        hasRenderedRows_ = false;
    }
    scroller_.runtime(*content_, e);
    rowPress();
    if (opt_.rules.latePress) rowRelease();
    manageRowLifeCycle();
    if (xScale != 1 || yScale != 1) scale();
    content_->_top = y;
}

void TableView::scale() {
    xScale = yScale = 1;
    log("TableView\tDoes not support scaling");
}

double TableView::rowsHeight() const {
    double S = 0;
    for (auto& r : rows_)
        if (r) S += r->_height;
    return S;
}

// The content counts as at least as tall as the table. With H 400, rows of 1000 and bottom padding
// 20, upperLimit is 400 - 1000 - 20 = -620; with rows of 300 it is 400 - 400 - 20 = -20.
void TableView::computeScrollHeight() {
    double S = rowsHeight();
    double H = content_->_height;
    if (!content_->_scrollBar && !opt_.hideScrollBar && !content_->_isLocked && S > H)
        scroller_.createScrollBar(*content_, opt_.scrollBarOptions);
    content_->_scrollHeight = S < H ? H : S;
    content_->upperLimit = H - content_->_scrollHeight - content_->_bottomPadding;
}

// Stacks a row under the one above, centre to centre. With H 400 and rows 50 high, row 1 lies at
// 25 - 200 = -175 and row 2 at -175 + 25 + 25 = -125. nearestEarlier looks past empty slots for
// the row above; without it only the slot directly before counts.
void TableView::layoutRow(Row& r, bool nearestEarlier) {
    double H = content_->_height;
    const Row* above = nullptr;
    for (int i = r.index - 1; i >= 1; --i) {
        if (rows_[i] && rows_[i]->y) {
            above = rows_[i].get();
            break;
        }
        if (!nearestEarlier) break; // only the slot directly above counts
    }
    if (r.index <= 1 || (!above && nearestEarlier)) {
        r.y = r._height / 2 - H / 2;
    } else if (above) {
        r.y = *above->y + above->_height / 2 + r._height / 2;
    } // a row right after an empty slot keeps its y
    if (!r.y) r.y = r._height / 2 - H / 2;
}

// Widens the visible band by "below" row heights on both sides. With H 400, P 0, a height of 50
// and below 2, centres between -300 and 300 pass.
bool TableView::nearBand(const Row& r, double below) const {
    double H = content_->_height, P = content_->y, h = r._height, cy = r.y.value_or(0);
    return -H / 2 < cy + P + below * h && cy + P - below * h < H / 2;
}

void TableView::placeView(Row& r) {
    if (!r._view) return;
    // A view is drawn from its top edge while r.y is the centre, hence the half height.
    r._view->y = r.y.value_or(0) - r._height / 2;
}

void TableView::releaseRow(Row& r) {
    // The row gives up its view before anything is cancelled, so from here on it counts as having
    // none and createRow() may build a new one.
    RowViewPtr v = std::move(r._view);
    if (!v) return;
    if (v->tween) rt().tweens().cancel(v->tween);
    if (v->timer) v->timer->cancel();
    if (v->requestId) {
        if (auto* net = rt().findService<Network>()) net->cancel(*v->requestId);
    }
    v->tween.reset();
    v->timer.reset();
    v->requestId.reset();
    v->removeSelf();
}

void TableView::createRow(Row& r, bool rebuild, bool force) {
    // force skips the distance test, but a row being deleted never gets a view.
    if (r._deleting || (!force && !nearBand(r, 2))) return;
    if (rebuild) releaseRow(r);
    if (r._view) return;
    auto v = std::make_shared<RowView>();
    auto cell = std::make_shared<Rect>(r._width, r._height);
    cell->anchorX = cell->anchorY = 0;
    cell->fill = r._rowColor->def;
    cell->isHitTestable = true;
    v->insert(cell);
    v->_cell = cell;
    // A category row gets a line only when isLine asks for it; other rows have one unless _noLines
    // is set.
    bool lines = !r._noLines && (!r.isCategory || r.isLine);
    if (lines) {
        auto sep = std::make_shared<Rect>(r._width, r._heightLine);
        sep->anchorX = 0;
        sep->anchorY = 1;
        sep->y = r._height;
        sep->fill = r._lineColor;
        v->insert(sep);
        v->_separator = sep;
    }
    v->_rowColor = r._rowColor;
    v->index = r.index;
    v->id = r.id;
    v->params = r.params;
    v->_label = r._label;
    v->isCategory = r.isCategory;
    v->isTouchRow = r.isTouchRow;
    v->_width = r._width;
    v->_height = r._height;
    r._view = v;
    v->x = 0; // left edge on the content group's origin
    placeView(r);
    content_->insert(v);
    // Category rows get neither touch nor tap listeners of their own.
    if (!r.isCategory) {
        std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
        std::weak_ptr<RowView> wv = v;
        v->_touchListener = v->addEventListener("touch", [weak](Event& e) {
            if (auto tv = weak.lock()) tv->handleTouch(e);
            return true;
        });
        v->_tapListener = v->addEventListener("tap", [weak, wv](Event& e) {
            auto tv = weak.lock();
            auto rv = wv.lock();
            return tv && rv ? tv->handleTap(rv, e.id) : false;
        });
    }
    // The caller draws last, into a view that already has its size, data and place in the content.
    if (opt_.onRowRender) {
        RowRenderEvent ev{"rowRender", v, shared_from_this(), nullptr};
        opt_.onRowRender(ev);
    }
    hasRenderedRows_ = true;
}

void TableView::renderCategory(Row& r, bool force) {
    // 0 stands for no header, which cannot clash with a row since their numbers start at 1.
    int copied = currentCategory_ ? static_cast<int>(currentCategory_->fields.getNumber("index")) : 0;
    if (currentCategory_ && copied == r.index && !force) return;
    if (currentCategory_) currentCategory_->removeSelf();
    auto head = std::make_shared<Group>();
    auto bg = std::make_shared<Rect>(r._width, r._height);
    bg->anchorX = bg->anchorY = 0;
    bg->fill = r._rowColor->def;
    head->insert(bg);
    if (!r._noLines && r.isLine) {
        auto sep = std::make_shared<Rect>(r._width, r._heightLine);
        sep->anchorX = 0;
        sep->anchorY = 1;
        sep->y = r._height;
        sep->fill = r._lineColor;
        head->insert(sep);
    }
    head->fields.set("index", static_cast<double>(r.index));
    head->fields.set("isCategory", true);
    head->x = -content_->_width / 2;
    head->y = -content_->_height / 2;
    // The header lies over the rows, so it consumes touches and taps to keep them from the row
    // beneath.
    auto swallow = [](Event&) { return true; };
    head->addEventListener("touch", swallow);
    head->addEventListener("tap", swallow);
    categoryGroup_->insert(head);
    currentCategory_ = head;
    if (opt_.onRowRender) {
        RowRenderEvent ev{"rowRender", head, shared_from_this(), content_};
        opt_.onRowRender(ev);
    }
}

void TableView::manageRowLifeCycle() {
    double H = content_->_height, P = content_->y;
    // The count is kept until categoriesCounted_ is cleared, so code that adds or removes
    // categories must clear it.
    if (!categoriesCounted_) {
        numCategories_ = 0;
        for (auto& r : rows_)
            if (r && r->isCategory) ++numCategories_;
        categoriesCounted_ = true;
    }
    // The header returns to the top edge on each pass; the loop then pushes it up anew if the next
    // category is touching it.
    if (currentCategory_) currentCategory_->y = -H / 2;
    for (int i = 1; i <= highestIndex(); ++i) {
        Row* r = rows_[i].get();
        if (!r || r->_deleting) continue;
        layoutRow(*r, false);
        double h = r->_height, cy = *r->y;
        // Views are made within one row height of the band but released only beyond two. With H
        // 400, P 0 and rows of 50, that is centres within 250 against 300, so a row at the edge is
        // not built and dropped in turn.
        if (!r->_view && -H / 2 < cy + P + h && cy + P - h < H / 2) createRow(*r, false, false);
        if (numCategories_ > 0 && r->_view) {
            r->_top = P + r->_view->y + H / 2;
            int copied = currentCategory_ ? static_cast<int>(currentCategory_->fields.getNumber("index")) : 0;
            // The next category pushes the header out. With a header 40 high and that row 15 below
            // the top, the header moves up by 25 and its lower edge meets the row.
            if (currentCategory_ && r->isCategory && r->index != copied && r->_top >= 0 &&
                r->_top < currentCategory_->height())
                currentCategory_->y = -H / 2 - (currentCategory_->height() - r->_top);
            // Rows are walked in rising order, so the last category at or above the top wins. Its
            // own view is hidden because the header takes its place.
            if (r->isCategory && r->_top <= 0) {
                currentCategoryIndex_ = r->index;
                // Hidden and not released, since the branches here need the view to read _top.
                r->_view->isVisible = false;
            } else if (r->isCategory && r->index == copied && r->_top >= 0) {
                r->_view->isVisible = true;
                // The header's own row has come back below the top, so the row shows again and the
                // header goes. An earlier category can take over on the next pass.
                if (currentCategory_) currentCategory_->removeSelf();
                currentCategory_.reset();
                currentCategoryIndex_ = 0;
            } else if (r->isCategory && r->_top >= 0) {
                r->_view->isVisible = true;
            }
        }
        if (r->_view) {
            placeView(*r);
            // A category is also kept however far above the top it lies, so that it can still be
            // chosen as the header.
            bool keep =
                (-H / 2 < cy + P + 2 * h && cy + P - 2 * h < H / 2) || (r->isCategory && cy + P - h < H / 2);
            if (!keep) releaseRow(*r);
        }
    }
    // Drawn after the loop, when the choice of category is final; renderCategory() returns at once
    // if that header is already up.
    if (numCategories_ > 0 && currentCategoryIndex_ > 0)
        if (Row* r = rowAt(currentCategoryIndex_)) renderCategory(*r, false);
}

} // namespace game::tableViewLibrary
