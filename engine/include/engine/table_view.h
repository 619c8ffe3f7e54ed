// A horizontal table: a scroll view whose content is a row of equal cells asked from a data source as
// they scroll into view. Cells that scroll out are kept for reuse (dequeueCell); a tap (not a drag) on
// a cell is reported to the delegate.
#pragma once

#include <cstddef>
#include <map>

#include "engine/ref_vector.h"
#include "engine/scroll_view.h"

namespace eng {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    // The index the cell shows, or kNoIndex while it waits for reuse.
    size_t getIdx() const { return idx_; }
    void setIdx(size_t idx) { idx_ = idx; }
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);

    TableViewCell() = default;

private:
    size_t idx_ = kNoIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForTable(TableView* table) = 0;
    virtual size_t numberOfCellsInTableView(TableView* table) = 0;
    // A cell for idx: table->dequeueCell() when one is free, else a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, size_t idx) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
};

class TableView : public ScrollView {
public:
    // The data source and delegate are not retained (they are usually the screen holding the table).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool init(TableViewDataSource* dataSource, const Size& viewSize);
    using ScrollView::init;

    void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
    void setTableDelegate(TableViewDelegate* delegate);
    // Asks the data source again for the count and the visible cells.
    void reloadData();
    // A cell that scrolled out, to be filled again; null when none is free.
    TableViewCell* dequeueCell();
    // The cell showing idx, or null when it is not in view.
    TableViewCell* cellAtIndex(size_t idx) const;
    size_t getVisibleCellCount() const { return used_.size(); }

    void onTouchEnded(Touch* touch) override;

    TableView() = default;

protected:
    void didScroll() override;

private:
    void layoutCells();
    void recycle(TableViewCell* cell);

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* tableDelegate_ = nullptr;
    std::map<size_t, TableViewCell*> used_; // children of the container
    RefVector<TableViewCell> free_;
    size_t count_ = 0;
    Size cellSize_;
    bool ready_ = false; // the scroll view's own setup scrolls before the table is set up
};

} // namespace eng
