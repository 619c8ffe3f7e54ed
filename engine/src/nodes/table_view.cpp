// TableView: which cells are in view, recycling the others, and taps on cells.
#include "engine/table_view.h"

#include <cmath>
#include <cstddef>

#include "engine/log.h"
#include "engine/touch.h"

namespace eng {

TableViewCell* TableViewCell::create() {
    return createNode<TableViewCell>();
}

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    return createNode<TableView>(dataSource, viewSize);
}

// Order matters: ready_ goes up only once the data source and direction are set, so a didScroll()
// or reloadData() reached earlier lays out no cells.
bool TableView::init(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!ScrollView::init(viewSize, nullptr))
        return false;
    dataSource_ = dataSource;
    setDirection(Direction::Horizontal);
    ready_ = true;
    reloadData();
    return true;
}

// One object serves both roles: it hears of taps here and is also passed on as the scroll view's
// delegate.
void TableView::setTableDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
}

// Leaves used_ alone, so the caller must drop the entry itself; this lets reloadData() recycle
// while iterating over the map.
void TableView::recycle(TableViewCell* cell) {
    // Removal from the parent may release the last other reference, and the cell is still needed
    // below.
    RefPtr<TableViewCell> keep(cell);
    cell->removeFromParentAndCleanup(true);
    cell->setIdx(TableViewCell::kNoIndex);
    // A data source that never dequeues would otherwise grow the pool without end.
    constexpr size_t kMaxFreeCells = 16;
    if (free_.size() < kMaxFreeCells)
        free_.pushBack(cell);
}

void TableView::reloadData() {
    if (!ready_)
        return;
    for (auto& [idx, cell] : used_)
        recycle(cell);
    used_.clear();
    count_ = dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0;
    cellSize_ = dataSource_ ? dataSource_->cellSizeForTable(this) : Size();
    if (dataSource_ && count_ > 0 && (cellSize_.width <= 0 || cellSize_.height <= 0)) {
        log("TableView: the data source gave a cell size of %gx%g; nothing shown", cellSize_.width,
            cellSize_.height);
        // With no cells counted, layoutCells() returns before it divides by the cell width.
        count_ = 0;
    }
    container_->setContentSize(Size(cellSize_.width * static_cast<float>(count_), cellSize_.height));
    Vec2 before = getContentOffset();
    setContentOffset(before); // clamps to the new size (and lays out when it moved)
    // Needed when the offset did not move; if it did, indices already in used_ are skipped.
    layoutCells();
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty())
        return nullptr;
    TableViewCell* cell = free_.back();
    // Taken before the erase, which drops the pool's reference; autoreleased() then takes this one
    // over.
    cell->retain();
    free_.erase(free_.size() - 1);
    return autoreleased(cell);
}

// Null also for a valid index whose cell is out of view.
TableViewCell* TableView::cellAtIndex(size_t idx) const {
    auto it = used_.find(idx);
    return it == used_.end() ? nullptr : it->second;
}

void TableView::didScroll() {
    ScrollView::didScroll();
    if (ready_)
        layoutCells();
}

void TableView::layoutCells() {
    if (!dataSource_ || count_ == 0)
        return;
    float left = -getContentOffset().x; // the visible span in container space
    float right = left + size_.width;
    // With cells 100 wide, a view of 250 and an offset of -130, the span is 130 to 380, so first
    // is 1 and last is 3. A right edge at exactly 400 still gives 3.
    auto first = static_cast<size_t>(std::max(0.0f, std::floor(left / cellSize_.width)));
    auto last = static_cast<size_t>(std::max(0.0f, std::ceil(right / cellSize_.width) - 1));
    if (last >= count_)
        last = count_ - 1;
    // Runs before new cells are requested, so the data source can dequeue those that just left the
    // view.
    for (auto it = used_.begin(); it != used_.end();) {
        if (it->first < first || it->first > last) {
            recycle(it->second);
            it = used_.erase(it);
        } else {
            ++it;
        }
    }
    for (size_t idx = first; idx <= last; ++idx) {
        if (used_.count(idx))
            continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
        if (!cell) {
            log("TableView: the data source gave no cell for index %zu", idx);
            // The index stays out of used_, so the next layout asks for it again.
            continue;
        }
        cell->setIdx(idx);
        cell->setAnchorPoint(Vec2(0, 0));
        cell->setContentSize(cellSize_);
        cell->setPosition(Vec2(cellSize_.width * static_cast<float>(idx), 0));
        if (cell->getParent() != container_)
            container_->addChild(cell);
        used_[idx] = cell;
    }
}

void TableView::onTouchEnded(Touch* touch) {
    ScrollView::onTouchEnded(touch);
    if (isDragging() || !tableDelegate_ || !touchInView(touch))
        return;
    Vec2 local = container_->convertTouchToNodeSpace(touch);
    // Checked before the cast, as a negative float has no valid size_t value.
    if (local.x < 0 || cellSize_.width <= 0)
        return;
    auto idx = static_cast<size_t>(local.x / cellSize_.width);
    if (TableViewCell* cell = cellAtIndex(idx)) {
        // The callback may release the table.
        RefPtr<TableView> keep(this);
        tableDelegate_->tableCellTouched(this, cell);
    }
}

} // namespace eng
