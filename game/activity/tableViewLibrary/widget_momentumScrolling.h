#pragma once
// The feed's momentum scrolling: the scroller of tableViewLibrary/, which every table view owns one
// of. The feed's own rules are switched on by its table view (see tableView.h beside this file).
#include "tableViewLibrary/widget_momentumScrolling.h"

namespace activity::tableViewLibrary {
// One implementation serves both lists: the feed's names are the plain list's.
using namespace game::tableViewLibrary;
} // namespace activity::tableViewLibrary
