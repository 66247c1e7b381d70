#pragma once
// The feed's table view: the one table view of tableViewLibrary/ with the feed's rules on. A quick
// tap on a row is a late press as the finger lifts, every release comes from the per-frame pass,
// the glide callback is told its direction, a deletion that leaves the rows shorter than the view
// jumps to the start, and a resize never leaves the offset past the end. Each list keeps its own
// scroller, limits and scroll bar; two lists share nothing.
#include "activity/tableViewLibrary/widget_momentumScrolling.h"
#include "tableViewLibrary/tableView.h"

namespace activity::tableViewLibrary {

using TableViewPtr = std::shared_ptr<TableView>;

// The options as the caller gives them (minusScrollBar included); the rules are the feed's.
inline TableViewPtr newTableView(TableViewOptions opt = {}) {
    opt.rules = ListRules::feed();
    return TableView::newTableView(std::move(opt));
}

} // namespace activity::tableViewLibrary
