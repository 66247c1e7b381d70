#pragma once
// The widget library: buttons (button.h) and the buttons that switch between two looks
// (switchButtons.h), the stock push button with the pressed look (buttonWidget.h), the slide view
// (slideView.h), the progress bar (bar.h), the focus cursor (cursor.h), the toast (alert.h), the
// table-view wrapper (tableView.h) and the text field (textField.h); what they take from the game
// when a caller leaves it out (defaults.h).
#include "libraries/libUI/alert.h"
#include "libraries/libUI/bar.h"
#include "libraries/libUI/button.h"
#include "libraries/libUI/buttonWidget.h"
#include "libraries/libUI/cursor.h"
#include "libraries/libUI/defaults.h"
#include "libraries/libUI/slideView.h"
#include "libraries/libUI/switchButtons.h"
#include "libraries/libUI/tableView.h"
#include "libraries/libUI/textField.h"
