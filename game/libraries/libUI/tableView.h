#pragma once
// The table-view wrapper: the table view with the game's defaults, and its scrolling and row helpers.
#include <functional>
#include <memory>
#include <optional>

#include "engine/runtime/runtime.h"
#include "tableViewLibrary/tableView.h"

namespace libUI {

namespace tv = game::tableViewLibrary;

// A row event as the wrapper's caller receives it: phases mapped, and the view it came from.
struct TableRowEvent : tv::RowTouchEvent {
    std::shared_ptr<tv::TableView> tableView;
};
// A scroll event of the view, with the view it came from.
struct TableScrollEvent : engine::Event {
    std::shared_ptr<tv::TableView> tableView;
};

struct UITableViewOptions {
    std::optional<double> x, y, width, height, rowHeight;
    std::optional<double> distanceLimitTop = 150.0, distanceLimitBottom, moveXThresh;
    tv::ScrollBarOptions scrollBarOptions;
    engine::Color backgroundColor{1, 1, 1, 1};
    std::function<void(tv::RowRenderEvent&)> onRowRender;
    std::function<void(engine::Event&)> onRuntime;
    double friction = 0.97;
    std::optional<bool> hideBackground, noLines, hideScrollBar; // true unless given
    engine::GroupPtr parent;
    double subsideScale = 0.985; // a pressed row's scale
    std::function<void(TableRowEvent&)> onRowTouch;
    std::function<void(TableScrollEvent&)> listener;
    tv::ListRules rules; // the feed's list passes the feed's
};

struct TableScrollParams {
    double y = 0;
    std::optional<double> time;
    std::function<void()> onComplete;
};

// The operations take the view made by newTableView first.
std::shared_ptr<tv::TableView> newTableView(const UITableViewOptions& options);
bool scrollTableToIndex(tv::TableView& view, int index, double time = 200, double offset = 0,
                        std::function<void()> onDone = {});
void scrollTop(tv::TableView& view, double time = 200, std::function<void()> onDone = {});
void scrollBottom(tv::TableView& view, double time = 200, std::function<void()> onDone = {});
bool scrollY(tv::TableView& view, const TableScrollParams& params);
engine::Value addRow(tv::TableView& view, std::optional<double> rowHeight = {},
                     const engine::Record& params = {}, std::optional<int> index = {},
                     std::optional<engine::Value> id = {}, std::optional<bool> isTouchRow = {});
void deleteRowAtIndex(tv::TableView& view, int index, bool toBottom = false);
void deleteAllRow(tv::TableView& view);

} // namespace libUI
