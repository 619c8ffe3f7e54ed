// The enemies by cells: placed once per unit pass by a counting sort (so each cell lists its enemies in
// unit order), asked about by the cells a reach overlaps.
#include "battle/model/BattleGrid.h"

#include <algorithm>

namespace battlemodel {

namespace {
constexpr float kCell = 64;     // points: about a tower's smallest reach
constexpr int kMostCells = 128; // a side; a wider field takes larger cells
} // namespace

void BattleGrid::begin(size_t units) {
    built_ = true;
    units_ = units;
    taken_.clear();
    at_.clear();
    strayed_.clear();
    cellAt_.assign(units, -1);
}

void BattleGrid::take(size_t index, const BattleUnit& enemy) {
    // An enemy standing nowhere (not a finite place) is never in reach: it is not placed.
    if (!std::isfinite(enemy.pos.x) || !std::isfinite(enemy.pos.y))
        return;
    taken_.push_back(static_cast<uint32_t>(index));
    at_.push_back(enemy.pos);
}

int BattleGrid::column(float x) const {
    const float c = std::floor((x - minX_) / cell_);
    return c <= 0 ? 0 : c >= static_cast<float>(columns_ - 1) ? columns_ - 1 : static_cast<int>(c);
}

int BattleGrid::row(float y) const {
    const float r = std::floor((y - minY_) / cell_);
    return r <= 0 ? 0 : r >= static_cast<float>(rows_ - 1) ? rows_ - 1 : static_cast<int>(r);
}

void BattleGrid::finish() {
    float maxX = 0, maxY = 0;
    minX_ = minY_ = 0;
    if (!at_.empty()) {
        minX_ = maxX = at_[0].x;
        minY_ = maxY = at_[0].y;
    }
    for (const BattlePoint& p : at_) {
        minX_ = std::min(minX_, p.x), maxX = std::max(maxX, p.x);
        minY_ = std::min(minY_, p.y), maxY = std::max(maxY, p.y);
    }
    cell_ = std::max({kCell, (maxX - minX_) / kMostCells, (maxY - minY_) / kMostCells});
    columns_ = static_cast<int>((maxX - minX_) / cell_) + 1;
    rows_ = static_cast<int>((maxY - minY_) / cell_) + 1;
    columns_ = std::clamp(columns_, 1, kMostCells + 1);
    rows_ = std::clamp(rows_, 1, kMostCells + 1);
    // Counting sort by cell: each cell's enemies stay in unit order.
    cellStart_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    for (size_t k = 0; k < taken_.size(); ++k) {
        const int cell = cellOf(at_[k]);
        cellAt_[taken_[k]] = cell;
        ++cellStart_[static_cast<size_t>(cell) + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c)
        cellStart_[c] += cellStart_[c - 1];
    entries_.resize(taken_.size());
    for (uint32_t index : taken_)
        entries_[cellStart_[static_cast<size_t>(cellAt_[index])]++] = index;
    // The starts moved on by one cell each: put them back.
    for (size_t c = cellStart_.size() - 1; c > 0; --c)
        cellStart_[c] = cellStart_[c - 1];
    cellStart_[0] = 0;
}

void BattleGrid::moved(size_t index, BattlePoint now) {
    if (index >= cellAt_.size())
        return;
    const bool finite = std::isfinite(now.x) && std::isfinite(now.y);
    if (cellAt_[index] >= 0 && finite && cellOf(now) == cellAt_[index])
        return;
    strayed_.push_back(static_cast<uint32_t>(index)); // asked about wherever it went
}

bool BattleGrid::cellsAround(BattlePoint at, float reach, int& c0, int& c1, int& r0, int& r1) const {
    // A tower standing nowhere has nothing in reach (the distance to it is not a number).
    if (!built_ || taken_.empty() || !std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(reach))
        return false;
    // In reach means the distance is under `reach` as the float square root rounds it: a hair more
    // along either axis is searched, so no enemy in reach is left out.
    const float wide = std::fabs(reach) * 1.001f + 1;
    c0 = column(at.x - wide), c1 = column(at.x + wide);
    r0 = row(at.y - wide), r1 = row(at.y + wide);
    return true;
}

} // namespace battlemodel
