// Scroll views and tables: bounded offsets, dragging versus tapping, clipping, and cell reuse.
#include <gtest/gtest.h>

#include "engine/render_queue.h"
#include "engine/scroll_view.h"
#include "engine/table_view.h"
#include "input_test_support.h"

namespace eng::testing {
namespace {

// Checks scroll offsets, clipping, touch handling and cell reuse through the public calls of the
// views. The offset tests set sizes and offsets directly, while the touch tests feed points to the
// dispatcher and then read the offset, the journal and the reported cells. Cells acts as both data
// source and delegate of a table, so a test can change the cell count and see which cells were
// made or touched.
TEST(ScrollViewOffsets, BoundedByTheContent) {
    RefPtr<ScrollView> view = ScrollView::create(Size(100, 200));
    // The lowest vertical offset is view height minus content height, 200 - 500 = -300, and the
    // highest is 0.
    view->setContainerSize(Size(100, 500));
    // Vertical: starts with the content's top at the view's top.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    struct Case {
        Vec2 set, expected;
    };
    // The last case also sets x to 30, which a vertical view drops.
    const Case cases[] = {
        {{0, -100}, {0, -100}}, {{0, 50}, {0, 0}}, {{0, -400}, {0, -300}}, {{30, -10}, {0, -10}}};
    for (const Case& c : cases) {
        view->setContentOffset(c.set);
        EXPECT_EQ(view->getContentOffset(), c.expected);
    }
    // A content shorter than the view stays pinned to the top.
    view->setContainerSize(Size(100, 50));
    // With 50 of content in a view of 200, the only offset left is 200 - 50 = 150.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 150));
    view->setContentOffset(Vec2(0, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 150));

    view->setDirection(ScrollView::Direction::Horizontal);
    // Horizontally the range is 100 - 350 = -250 up to 0, starting at the left edge, and now y is
    // the axis held at 0.
    view->setContainerSize(Size(350, 200));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(-500, 20));
    EXPECT_EQ(view->getContentOffset(), Vec2(-250, 0));
    AutoreleasePool::instance().drain();
}

TEST(ScrollViewDraw, ClipsTheContainerToTheView) {
    RefPtr<ScrollView> view = ScrollView::create(Size(100, 200));
    view->setPosition(Vec2(30, 40));
    RenderQueue queue;
    view->visit(queue, AffineTransform::identity());
    ASSERT_EQ(queue.getClipRects().size(), 1u);
    EXPECT_EQ(queue.getClipRects()[0], Rect(30, 40, 100, 200));
    AutoreleasePool::instance().drain();
}

using ScrollViewTouch = InputTest;

TEST_F(ScrollViewTouch, DragScrollsAndSmallMovesDoNot) {
    ScrollView* view = ScrollView::create(Size(100, 200));
    view->setPosition(Vec2(50, 50)); // spans 50..150 x 50..250
    view->setContainerSize(Size(100, 500));
    scene->addChild(view);
    scene->addChild(RecordingLayer::create("below", &journal, true));

    dispatcher().dispatchBegan(0, {100, 100});
    dispatcher().dispatchMoved(0, {100, 105}); // under the drag threshold
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
    // The whole distance from the first touch counts, including the 5 points below the threshold:
    // -300 + 60 = -240.
    dispatcher().dispatchMoved(0, {100, 160});
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -240));
    dispatcher().dispatchMoved(0, {100, 130});
    // The end point moves the content too: the move to 130 gives -270, and ending at 120 gives
    // -280.
    dispatcher().dispatchEnded(0, {100, 120});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -280));
    EXPECT_TRUE(journal.empty());

    tap({20, 100}); // outside the view
    EXPECT_EQ(journal, (Journal{"below:began", "below:ended"}));
}

// Cells of 50x40, as many as `count`; counts how many cells it had to make.
class Cells : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return {50, 40}; }
    size_t numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, size_t idx) override {
        // Null means that no cell is waiting for reuse, so only then is one created and counted.
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            ++made;
        }
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    size_t count = 20;
    int made = 0;
    std::vector<size_t> touched;
};

using TableViewTest = InputTest;

TEST_F(TableViewTest, ShowsTheVisibleCellsAndReusesTheOthers) {
    Cells cells;
    TableView* table = TableView::create(&cells, Size(120, 40)); // 2.4 cells wide: 0, 1, 2 show
    table->setTableDelegate(&cells);
    scene->addChild(table);
    EXPECT_EQ(table->getVisibleCellCount(), 3u);
    ASSERT_NE(table->cellAtIndex(2), nullptr);
    EXPECT_EQ(table->cellAtIndex(2)->getPosition(), Vec2(100, 0));
    EXPECT_EQ(table->cellAtIndex(3), nullptr);

    // None of these indexes was showing before, so cells 0 to 2 must be given back before the new
    // ones are requested, or made would exceed 3.
    table->setContentOffset(Vec2(-400, 0)); // 400..520: cells 8, 9, 10
    EXPECT_EQ(table->getVisibleCellCount(), 3u);
    EXPECT_NE(table->cellAtIndex(8), nullptr);
    EXPECT_NE(table->cellAtIndex(10), nullptr);
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    EXPECT_EQ(cells.made, 3); // every cell after the first three came back from the pool

    table->setContentOffset(Vec2(-5000, 0)); // clamped to the last cells
    // Twenty cells of 50 are 1000 wide, and 120 - 1000 = -880.
    EXPECT_EQ(table->getContentOffset(), Vec2(-880, 0));
    EXPECT_NE(table->cellAtIndex(19), nullptr);

    cells.count = 1;
    // One cell is narrower than the table, so the old offset of -880 must not survive the reload.
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(table->getVisibleCellCount(), 1u);
    cells.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getVisibleCellCount(), 0u);
}

TEST_F(TableViewTest, TapReportsTheCellAndADragDoesNot) {
    Cells cells;
    TableView* table = TableView::create(&cells, Size(120, 40));
    table->setTableDelegate(&cells);
    table->setPosition(Vec2(100, 100));
    scene->addChild(table);
    // 160 - 100 = 60 inside the table, which falls in 50..100, index 1.
    tap({160, 120}); // the second cell
    // The content follows the finger, so the touch starts and ends over index 2; it goes
    // unreported because it was a drag.
    dispatcher().dispatchBegan(0, {210, 120});
    dispatcher().dispatchMoved(0, {160, 120});
    dispatcher().dispatchEnded(0, {160, 120});
    EXPECT_EQ(table->getContentOffset(), Vec2(-50, 0));
    // 105 - 100 + 50 = 55 in the content, index 1 again.
    tap({105, 120}); // now the second cell again, scrolled under the left edge
    EXPECT_EQ(cells.touched, (std::vector<size_t>{1, 1}));
}

} // namespace
} // namespace eng::testing
