// What a long list looks like scrolled half-way: rows, a pinned category header, the scroll bar.
#include <gtest/gtest.h>

#include "engine/display/text.h"
#include "libraries/runtime/runtime.h"
#include "support/frame.h"
#include "tableViewLibrary/tableView.h"

using namespace engine;
using namespace game::tableViewLibrary;
using namespace testing_support;

// Builds a 560 by 600 table of 200 rows, scrolls it by program and compares one frame with a
// stored reference. Ten category rows of 34 and 190 plain rows of 56 make 10980 in all, so 10380
// of it can be scrolled. A change to a row height or to the row count also changes the numbers in
// the scroll bar check.
TEST(TableViewScreen, TwoHundredRowsScrolledMidway) {
    Runtime rt{gameConfig()};
    ASSERT_TRUE(startOffscreenVideo(rt));
    auto bg = std::make_shared<Rect>(1280, 720);
    bg->x = 640;
    bg->y = 360;
    bg->setFillColor(0.16, 0.11, 0.08);
    rt.stage()->insert(bg);
    auto tv = TableView::newTableView({
        .x = 640.0,
        .y = 360.0,
        .width = 560.0,
        .height = 600.0,
        .backgroundColor = {0.96, 0.9, 0.78, 1},
        .onRowRender =
            [&rt](RowRenderEvent& e) {
                auto rv = std::dynamic_pointer_cast<RowView>(e.row);
                // A row that is not a RowView counts as a category and gives its index through its
                // fields, so one callback labels both kinds. With 20 rows to a chapter, index 81
                // gives 81 / 20 + 1, Chapter 5.
                bool category = rv ? rv->isCategory : true;
                int index = rv ? rv->index : static_cast<int>(e.row->fields.getNumber("index"));
                auto t = std::make_shared<Text>(
                    rt.host(), TextOptions{.text = category ? "Chapter " + std::to_string(index / 20 + 1)
                                                            : "Row " + std::to_string(index) + " — tổ chim " +
                                                                  std::to_string(index),
                                           .font = category ? Text::kSystemFontBold : Text::kSystemFont,
                                           .fontSize = category ? 22.0 : 20.0});
                t->anchorX = 0;
                t->x = 20;
                t->y = (rv ? rv->_height : e.row->height()) / 2;
                t->setFillColor(category ? 1 : 0.25, category ? 1 : 0.16, category ? 1 : 0.1);
                e.row->insert(t);
            },
        .autoHideScrollBar = false,
    });
    rt.stage()->insert(tv);
    for (int i = 1; i <= 200; ++i) {
        bool category = i % 20 == 1;
        RowOptions o{.rowHeight = category ? 34.0 : 56.0, .isCategory = category};
        if (category)
            o.rowColor = std::make_shared<RowColor>(RowColor{{0.55, 0.33, 0.18, 1}, {0.55, 0.33, 0.18, 1}});
        tv->insertRow(o);
    }
    rt.step();
    // Half-way down, a little past a category row so the header is pinned.
    tv->scrollToY(-(tv->getScrollHeight() / 2 - 200), 1500);
    // Runs 100 ms past the 1500 ms scroll, so the table is at rest when measured. It stops at
    // 10980 / 2 - 200 = 5290, which is 898 past category row 81 and 200 short of row 101.
    rt.advance(1600);
    // At 5290 of 10380, with a travel of 520, the bar must stand at about 265.
    auto bar = tv->contentGroup()->_scrollBar;
    ASSERT_TRUE(bar);
    // A bar that stays shown follows a scroll by program to the middle.
    EXPECT_NEAR(bar->y, 5290.0 * 520 / 10380, 1);
    ASSERT_TRUE(tv->categoryHeader());
    Frame f = captureFrame(rt);
    ASSERT_FALSE(f.empty());
    EXPECT_TRUE(matchesReference(f, "tableview_midway"));
}
