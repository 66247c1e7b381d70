// The table-view wrapper: row phases as the caller sees them, the pressed row's scale, and the
// scrolling helpers at both ends of the list.
#include "libraries/libUI/libUI.h"
#include "widget_fixture.h"

using namespace engine;
namespace tv = game::tableViewLibrary;

namespace {

// A 400 x 600 list centred on the screen: its top edge at y = 60.
struct TableWrapperTest : testing_support::WidgetTest {
    std::vector<std::string> phases;
    // Filled in step with phases, one entry per row event; 0 stands for an event without a row.
    std::vector<double> pressedScale;
    int scrollEvents = 0;
    std::shared_ptr<tv::TableView> view;

    void make(int rows) {
        view = libUI::newTableView({.x = 640,
                                    .y = 360,
                                    .width = 400,
                                    .height = 600,
                                    .rowHeight = 40,
                                    .parent = rt.stage(),
                                    .onRowTouch =
                                        [this](libUI::TableRowEvent& e) {
                                            // view is read when the event arrives, not when the
                                            // lambda is made, so it must have been assigned before
                                            // the first touch.
                                            EXPECT_EQ(e.tableView, view);
                                            phases.push_back(e.phase);
                                            pressedScale.push_back(e.row ? e.row->xScale : 0);
                                        },
                                    .listener =
                                        [this](libUI::TableScrollEvent& e) {
                                            EXPECT_EQ(e.tableView, view);
                                            ++scrollEvents;
                                        }});
        for (int i = 0; i < rows; ++i)
            libUI::addRow(*view);
        rt.step();
    }
    // The screen y of a row's middle, with rows counted from 1: list top, scroll offset, the rows
    // above, then half a row. Unscrolled, row 3 is at 60 + 0 + 80 + 20 = 160.
    double rowY(int i) const { return 60 + view->getContentPosition() + 40 * (i - 1) + 20; }
    double contentY() const { return view->getContentPosition(); }
};

TEST_F(TableWrapperTest, PressAndReleaseArriveAsBeganAndEndedWithTheRowShrunkMeanwhile) {
    make(20);
    touch("began", 640, rowY(3));
    // A press is reported only once the finger has rested a little. The quick swipe in the next
    // test lets no time pass and gives no "began".
    rt.advance(50);
    ASSERT_EQ(phases, (std::vector<std::string>{"began"}));
    EXPECT_DOUBLE_EQ(pressedScale[0], 0.985);
    touch("ended", 640, rowY(3));
    rt.step();
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "ended"}));
    EXPECT_DOUBLE_EQ(view->getRowAtIndex(3)->xScale, 1);
    EXPECT_GT(scrollEvents, 0);
}

TEST_F(TableWrapperTest, PressThenScrollArrivesAsCancelledAndAQuickSwipeUnchanged) {
    make(40);
    // Taken once before the drag, because rowY follows the scroll offset and would shift under the
    // moving finger.
    double y0 = rowY(4);
    touch("began", 640, y0);
    rt.advance(50);
    for (int i = 1; i <= 4; ++i) {
        touch("moved", 640, y0 - 20 * i);
        rt.step();
    }
    touch("ended", 640, y0 - 80);
    // Lets the glide run out, so that rowY(10) below is measured on a list at rest.
    rt.advance(2000);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "cancelled"}));

    phases.clear();
    double y = rowY(10);
    // The whole swipe, 140 px to the left at one height, happens without a step in between.
    touch("began", 700, y);
    touch("moved", 600, y);
    touch("ended", 560, y);
    EXPECT_EQ(phases, (std::vector<std::string>{"swipeLeft"}));
}

TEST_F(TableWrapperTest, ScrollToIndexBottomAlignsRowsThatFitAndReportsAMissingRow) {
    make(5); // 200 px of rows in a 600 px view
    int done = 0;
    EXPECT_TRUE(libUI::scrollTableToIndex(*view, 3, 200, 20, [&] { ++done; }));
    rt.advance(250);
    // Five rows of 40 fill only 200 of the 600 px, so they are set against the bottom less the 20
    // px asked for, at 380, whichever row was named.
    EXPECT_DOUBLE_EQ(contentY(), 600 - 200 - 20);
    EXPECT_EQ(done, 1);

    for (int i = 0; i < 35; ++i)
        libUI::addRow(*view);
    EXPECT_TRUE(libUI::scrollTableToIndex(*view, 20, 200, 0, [&] { ++done; }));
    rt.advance(250);
    EXPECT_EQ(done, 2);
    EXPECT_LT(contentY(), 0);
    // Rows count from 1, so 0 is as absent as 99. The call returns false, but the completion
    // callback still runs, and at once: no time is advanced before the check.
    EXPECT_FALSE(libUI::scrollTableToIndex(*view, 0, 200, 0, [&] { ++done; }));
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(libUI::scrollTableToIndex(*view, 99, 200, 0, [&] { ++done; }));
    EXPECT_EQ(done, 4);
}

TEST_F(TableWrapperTest, ScrollBottomTopAndClampedScroll) {
    make(40); // 1600 px of rows
    libUI::scrollBottom(*view);
    rt.advance(250);
    // The lowest offset is the view's height less the rows' height, here -1000.
    EXPECT_DOUBLE_EQ(contentY(), 600 - 1600);
    libUI::scrollTop(*view, 100);
    rt.advance(150);
    EXPECT_DOUBLE_EQ(contentY(), 0);
    struct Case {
        double y, reached;
        bool unclamped;
    };
    // Offsets are held between -1000 and 0. A target of 50 ends at 0 and -5000 ends at -1000; both
    // return false, yet the scroll still runs and completes once.
    for (Case c : {Case{-300, -300, true}, Case{50, 0, false}, Case{-5000, -1000, false}}) {
        int done = 0;
        EXPECT_EQ(libUI::scrollY(*view, {.y = c.y, .time = 100, .onComplete = [&] { ++done; }}), c.unclamped);
        rt.advance(150);
        EXPECT_DOUBLE_EQ(contentY(), c.reached);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TableWrapperTest, SingleRowSlidesInFromBelowAndFittingRowsDoNotScroll) {
    make(1);
    libUI::scrollBottom(*view, 200);
    // The jump to 600, just below the view's bottom edge, happens within the call; the row then
    // slides up to 600 - 40 = 560.
    EXPECT_DOUBLE_EQ(contentY(), 600);
    rt.advance(100);
    EXPECT_GT(contentY(), 560);
    EXPECT_LT(contentY(), 600);
    rt.advance(150);
    EXPECT_DOUBLE_EQ(contentY(), 560);
    int done = 0;
    // Rows that fit have nowhere to scroll, so the call returns false and completes immediately.
    EXPECT_FALSE(libUI::scrollY(*view, {.y = -100, .onComplete = [&] { ++done; }}));
    EXPECT_EQ(done, 1);
}

TEST_F(TableWrapperTest, DeletedRowSlidesAwayAndTheRestGoToTheChosenEnd) {
    for (bool toBottom : {false, true}) {
        SCOPED_TRACE(toBottom);
        make(5);
        libUI::deleteRowAtIndex(*view, 2, toBottom);
        rt.advance(250);
        // The count drops at the start of the deletion, while the row object can still be fetched
        // until its slide ends.
        EXPECT_EQ(view->getNumRows(), 4);
        EXPECT_NE(view->getRowAtIndex(2), nullptr); // still sliding
        rt.advance(600);
        // Index 2 stays empty although four rows remain, so the rows after a deleted one keep
        // their old indices.
        EXPECT_EQ(view->getRowAtIndex(2), nullptr);
        // Four rows take 160 px, so the bottom end is at 440 and the top end at 0.
        EXPECT_DOUBLE_EQ(contentY(), toBottom ? 600 - 160 : 0);
        libUI::deleteRowAtIndex(*view, 9, toBottom); // nothing there
        rt.step();
        EXPECT_EQ(view->getNumRows(), 4);
        libUI::deleteAllRow(*view);
        EXPECT_EQ(view->getNumRows(), 0);
        // Each pass makes a new table at the same place, so the old one has to leave the stage
        // first.
        view->removeSelf();
    }
}

TEST_F(TableWrapperTest, RowsAreTransparentAndTheDefaultsHideTheChrome) {
    make(3);
    auto row = view->getRowAtIndex(1);
    ASSERT_NE(row, nullptr);
    // Both the resting and the pressed colour are white with alpha 0, so a pressed row shows only
    // by its smaller scale.
    EXPECT_EQ(row->_rowColor->def, (Color{1, 1, 1, 0}));
    EXPECT_EQ(row->_rowColor->over, (Color{1, 1, 1, 0}));
    EXPECT_DOUBLE_EQ(view->x, 640);
    EXPECT_DOUBLE_EQ(view->contentGroup()->_friction, 0.97);
    EXPECT_DOUBLE_EQ(view->contentGroup()->_maxVelocity, 5);
}

} // namespace
