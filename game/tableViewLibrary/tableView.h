#pragma once
// The plain table view: rows laid out one under the other, row views built only near the visible
// band and filled by the caller's onRowRender, touch phases on rows, a sticky category header,
// pull limits, animated deletion and scroll events. Dragging, gliding, snapping back and the
// scroll bar belong to its scroller. Removing the view (or any group holding it) takes its
// per-frame step and listeners off and releases every row view.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/network/network.h"
#include "tableViewLibrary/widget_momentumScrolling.h"

namespace game::tableViewLibrary {

struct RowColor {
    engine::Color def{1, 1, 1, 0}, over{1, 1, 1, 0};
};

class RowView : public engine::Group {
  public:
    std::shared_ptr<engine::Rect> _cell, _separator;
    std::shared_ptr<RowColor> _rowColor;
    int index = 0;
    engine::Value id;
    engine::Record params;
    std::string _label;
    bool isCategory = false, isTouchRow = true;
    double _width = 0, _height = 0;
    bool _wasTouched = false, _cannotTap = false;
    engine::ListenerId _touchListener = 0, _tapListener = 0; // taken off when the row slides out
    // What a caller starts on a row view; releasing the row view cancels them.
    engine::TweenPtr tween;
    engine::TimerPtr timer;
    std::optional<engine::RequestHandle> requestId;
    // Replaces the colours given (the record is shared with the row); repaints nothing.
    void setRowColor(const std::optional<engine::Color>& def, const std::optional<engine::Color>& over);
};
using RowViewPtr = std::shared_ptr<RowView>;

struct Row {
    engine::Value id;
    int index = 0;
    bool isCategory = false, isLine = false, isTouchRow = true;
    engine::Record params;
    std::shared_ptr<RowColor> _rowColor;
    engine::Color _lineColor{0.86, 0.86, 0.86, 1};
    bool _noLines = false;
    double _heightLine = 1, _width = 0, _height = 40;
    std::string _label;
    RowViewPtr _view;
    std::optional<double> y;
    double _top = 0;
    // Being deleted: it slides out (or waits for its gap to close) and is neither rendered nor
    // released by anything but its deletion.
    bool _deleting = false;
};

struct RowOptions {
    std::optional<engine::Value> id;
    std::optional<int> index;
    std::optional<double> rowHeight;
    bool isCategory = false;
    std::optional<bool> isTouchRow;
    std::shared_ptr<RowColor> rowColor; // shared with the caller, as its record would be
    std::optional<engine::Color> lineColor;
    bool isLine = false;
    std::optional<double> heightLine;
    std::string label;
    engine::Record params;
};

struct RowRenderEvent {
    std::string name = "rowRender";
    std::shared_ptr<engine::Group> row; // the row view or the category header
    engine::ObjectPtr tableView;
    std::shared_ptr<engine::Group> view; // the content group, for the header
};

struct RowTouchEvent {
    std::optional<int> id; // the touch id; absent for "press"
    std::string phase;     // "press", "release", "cancelled", "swipeLeft", "swipeRight", "tap"
    engine::ObjectPtr target;
    RowViewPtr row;
};

struct TableViewOptions {
    double left = 0, top = 0;
    std::optional<double> x, y, width, height;
    std::string id = "widget_tableView";
    std::function<void(engine::Event&)> listener;
    bool hideBackground = false;
    engine::Color backgroundColor{1, 1, 1, 1};
    double topPadding = 0, bottomPadding = 0, leftPadding = 0, rightPadding = 0;
    double friction = 0.972, maxVelocity = 2;
    bool noLines = false, hideScrollBar = false, isLocked = false;
    double rowHeight = 40;
    std::function<void(RowRenderEvent&)> onRowRender;
    std::function<void(RowTouchEvent&)> onRowTouch;
    std::function<void(engine::Event&)> onRuntime;
    double scrollStopThreshold = 500;
    bool autoHideScrollBar = true, isBounceEnabled = true;
    std::optional<double> distanceLimitTop = 150.0, distanceLimitBottom, moveXThresh;
    double rowTouchDelay = 110;
    ScrollBarOptions scrollBarOptions;
    double minusScrollBar = 0; // px at the top of the view that the scroll bar keeps clear
    ListRules rules;           // the plain list's unless a front asks for others
};

struct DeleteTimes {
    double slideLeftTransitionTime = 500, slideUpTransitionTime = 500;
};

class TableView : public engine::Container {
  public:
    static std::shared_ptr<TableView> newTableView(TableViewOptions opt = {});
    TableView(double w, double h) : engine::Container(w, h) {}
    ~TableView() override;

    engine::Value insertRow(RowOptions opt, bool render = false);
    void deleteRow(int index);
    void deleteRows(const std::vector<int>& indexes, DeleteTimes times = {},
                    std::function<void()> onComplete = {});
    void deleteAllRows();
    // "none", "up", "down", or nothing when no row is at the index.
    std::optional<std::string> scrollToIndex(int index, std::optional<double> time = {},
                                             std::function<void()> onComplete = {});
    void scrollToY(double y, double time = 400, std::function<void()> onComplete = {});
    double getContentPosition() const { return content_->y; }
    int getNumRows() const { return numberOfRows_; }
    double getScrollHeight() const { return content_->_scrollHeight; }
    const std::vector<std::shared_ptr<Row>>& getRows() const {
        return rows_;
    } // index 0 unused; gaps are null
    RowViewPtr getRowAtIndex(int index) const;
    RowViewPtr getRowAtPosition(double screenY) const;
    std::optional<int> getIndexAtId(const engine::Value& id) const;
    std::optional<engine::Record> getParamsRow(int index) const;
    void setParamsRow(int index, const std::optional<engine::Record>& params, bool render = false);
    void setRowColor(int index, const std::optional<engine::Color>& def,
                     const std::optional<engine::Color>& over);
    void setHeightRow(int index, double height);
    void setSize(double width, double height, bool force = false);
    void renderRow(int index, bool force = false);
    void reloadData(bool force = false);
    void setIsLocked(bool locked);
    // The scroll bar keeps px clear from its next measurement on; nothing without a value.
    void setMinusScrollBar(std::optional<double> px);
    void setFocus(engine::Event& e);
    void clearFocus();
    void scale();
    // Puts an object into the content group, so that it scrolls with the rows.
    void insertContent(const engine::ObjectPtr& obj, std::optional<size_t> position = {});

    const std::shared_ptr<ScrollContent>& contentGroup() const { return content_; }
    MomentumScroller& scroller() { return scroller_; }
    bool isDeletingRow() const { return isDeletingRow_; }
    // Whether the focus of that touch is held by this view or by something inside it.
    bool holdsFocus(int touchId) const;
    std::shared_ptr<engine::Group> categoryHeader() const { return currentCategory_; }

  private:
    friend struct TableViewTouch;
    void build(TableViewOptions opt);
    void frame(engine::Event& e);
    void registerFrame();
    void finalize();
    void computeScrollHeight();
    double rowsHeight() const; // the sum of every row's height
    void layoutRow(Row& r, bool nearestEarlier);
    void manageRowLifeCycle();
    void createRow(Row& r, bool rebuild, bool force);
    void releaseRow(Row& r);
    void renderCategory(Row& r, bool force);
    void placeView(Row& r);
    bool nearBand(const Row& r, double below) const;
    void stopTouches(RowView& v);
    void closeGaps(const std::vector<std::shared_ptr<Row>>& slid, DeleteTimes times);
    void finishDeletion(std::function<void()> onComplete);
    std::function<void()> afterScroll(std::function<void()> onComplete);
    int highestIndex() const { return static_cast<int>(rows_.size()) - 1; }
    Row* rowAt(int index) const;
    RowViewPtr view(int index) const;
    void warn(const std::string& text) const;
    // Touch handling (tableView_touch.cpp).
    bool handleTouch(engine::Event& e);
    bool handleTap(const RowViewPtr& rv, int touchId);
    void rowPress();
    void rowRelease();
    void latePress(engine::Event& e, const RowViewPtr& rv);
    void restoreRow(const RowViewPtr& rv);
    void showSeparators(const RowViewPtr& rv, bool shown);

    TableViewOptions opt_;
    std::shared_ptr<ScrollContent> content_;
    std::shared_ptr<engine::Group> categoryGroup_, fixedGroup_;
    std::shared_ptr<engine::Rect> background_;
    std::shared_ptr<engine::Group> currentCategory_;
    int currentCategoryIndex_ = 0;
    MomentumScroller scroller_;
    std::vector<std::shared_ptr<Row>> rows_{nullptr};
    int numberOfRows_ = 0;
    bool hasRenderedRows_ = false, isDeletingRow_ = false;
    int lastRowIndex_ = 0;
    bool categoriesCounted_ = false;
    int numCategories_ = 0;
    RowColor categoryColor_{{0.58, 0.62, 0.7, 0.78}, {0.58, 0.62, 0.7, 0.78}};
    // Touch state.
    std::string phase_, newPhase_;
    bool initialTouch_ = false, permitRowTouches_ = false;
    std::weak_ptr<engine::DisplayObject> targetRow_;
    double timeHeld_ = 0;
    engine::ListenerId frameId_ = 0;
    bool finalized_ = false;
};

} // namespace game::tableViewLibrary
