// The enemies by cells: placed once per unit pass by a counting sort (so each cell lists its enemies in
// unit order), asked about by the cells a reach overlaps.
#include "battle/model/BattleGrid.h"

#include <algorithm>

namespace battlemodel {

namespace {
constexpr float kCell = 64;                // points: about a tower's smallest reach
constexpr int kMostCells = 128;            // a side; a wider field takes larger cells
constexpr size_t kRoomCells = 40 * 24 + 1; // a 2,560 x 1,536-point field's cells and the end mark
constexpr int kWideBox = 16; // cells a hit box may be listed in; a larger one is tried by every shot

// The columns (or rows) a span from `a` to `b` (either way round) covers; false when it is not a number.
template <typename Cell> bool span(float a, float b, Cell cell, int& first, int& last) {
    if (std::isnan(a) || std::isnan(b))
        return false;
    first = cell(std::min(a, b));
    last = cell(std::max(a, b));
    return true;
}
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

BattleGrid::BattleGrid() {
    cellStart_.reserve(kRoomCells);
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

// ---- the hit index ----
//
// A projectile's box touches an enemy's when their spans overlap on both axes (edges included). Two
// overlapping spans share a point, and a point's cell is found by the same rising function for both, so
// the cells of the shot's span and those of the enemy's share one: listing each box in every cell its
// span covers (from its lower to its upper edge, whichever way round they are) loses no touch, on cell
// borders included. A box with an edge that is not a number touches every shot: it is tried by every one.

HitIndex::HitIndex() {
    boxStart_.reserve(kRoomCells);
    midStart_.reserve(kRoomCells);
}

void HitIndex::begin(size_t units) {
    built_ = true;
    given_.clear();
    everywhere_.clear();
    left_.clear();
    boxes_.resize(units);
    middles_.resize(units);
    gone_.assign(units, 1);
}

void HitIndex::add(size_t index, const shots::BattleRect& box, BattlePoint middle) {
    if (index >= boxes_.size())
        return;
    given_.push_back(static_cast<uint32_t>(index));
    boxes_[index] = box;
    middles_[index] = middle;
    gone_[index] = 0;
}

void HitIndex::frame() {
    // The field the finite edges and middles span; what lies beyond goes to the edge cells.
    bool any = false;
    float maxX = 0, maxY = 0;
    auto extend = [&](float x, float y) {
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        if (!any) {
            minX_ = maxX = x, minY_ = maxY = y, any = true;
            return;
        }
        minX_ = std::min(minX_, x), maxX = std::max(maxX, x);
        minY_ = std::min(minY_, y), maxY = std::max(maxY, y);
    };
    minX_ = minY_ = 0;
    for (uint32_t i : given_) {
        const shots::BattleRect& b = boxes_[i];
        extend(b.minX(), b.minY());
        extend(b.maxX(), b.maxY());
        extend(middles_[i].x, middles_[i].y);
    }
    cell_ = std::max({kCell, (maxX - minX_) / kMostCells, (maxY - minY_) / kMostCells});
    columns_ = std::clamp(static_cast<int>((maxX - minX_) / cell_) + 1, 1, kMostCells + 1);
    rows_ = std::clamp(static_cast<int>((maxY - minY_) / cell_) + 1, 1, kMostCells + 1);
}

bool HitIndex::boxCells(uint32_t i, int& c0, int& c1, int& r0, int& r1) const {
    const shots::BattleRect& b = boxes_[i];
    auto col = [this](float x) { return column(x); };
    auto rw = [this](float y) { return row(y); };
    return span(b.minX(), b.maxX(), col, c0, c1) && span(b.minY(), b.maxY(), rw, r0, r1) &&
           (c1 - c0 + 1) * (r1 - r0 + 1) <= kWideBox;
}

int64_t HitIndex::midCell(uint32_t i) const {
    const BattlePoint m = middles_[i];
    if (!std::isfinite(m.x) || !std::isfinite(m.y))
        return -1; // never strictly nearer than any reach
    return static_cast<int64_t>(row(m.y)) * columns_ + column(m.x);
}

void HitIndex::finish() {
    frame();
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // Counting sorts by cell, in list order, so each cell lists its enemies in list order. Each enemy's
    // cells are found once, for the count, and kept for the filling.
    boxStart_.assign(cells + 1, 0);
    midStart_.assign(cells + 1, 0);
    placed_.resize(given_.size());
    auto eachBoxCell = [&](const Placed& p, auto&& visit) {
        for (int r = p.r0; r <= p.r1; ++r)
            for (int c = p.c0; c <= p.c1; ++c)
                visit(static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c));
    };
    for (size_t k = 0; k < given_.size(); ++k) {
        Placed& p = placed_[k];
        p.listed = boxCells(given_[k], p.c0, p.c1, p.r0, p.r1);
        if (p.listed)
            eachBoxCell(p, [&](size_t cell) { ++boxStart_[cell + 1]; });
        else
            everywhere_.push_back(given_[k]);
        p.mid = midCell(given_[k]);
        if (p.mid >= 0)
            ++midStart_[static_cast<size_t>(p.mid) + 1];
    }
    for (size_t c = 1; c <= cells; ++c) {
        boxStart_[c] += boxStart_[c - 1];
        midStart_[c] += midStart_[c - 1];
    }
    boxEntries_.resize(boxStart_[cells]);
    midEntries_.resize(midStart_[cells]);
    // Filled through the starts, which move on by each cell's count; set back after.
    for (size_t k = 0; k < given_.size(); ++k) {
        const Placed& p = placed_[k];
        const uint32_t i = given_[k];
        if (p.listed)
            eachBoxCell(p, [&](size_t cell) { boxEntries_[boxStart_[cell]++] = i; });
        if (p.mid >= 0)
            midEntries_[midStart_[static_cast<size_t>(p.mid)]++] = i;
    }
    for (size_t c = cells; c > 0; --c) {
        boxStart_[c] = boxStart_[c - 1];
        midStart_[c] = midStart_[c - 1];
    }
    boxStart_[0] = midStart_[0] = 0;
}

uint32_t HitIndex::firstTouchedBy(BattlePoint at) const {
    const shots::BattleRect shot = shots::projectileBox(at);
    auto touches = [&](uint32_t i) { return alive(i) && boxes_[i].intersects(shot); };
    uint32_t best = kNone;
    int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    auto col = [this](float x) { return column(x); };
    auto rw = [this](float y) { return row(y); };
    if (!span(shot.minX(), shot.maxX(), col, c0, c1) || !span(shot.minY(), shot.maxY(), rw, r0, r1)) {
        // A box that is not a number touches every enemy: the first one standing.
        for (uint32_t i : given_)
            if (touches(i))
                return i;
        return kNone;
    }
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t cell =
                static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
            for (uint32_t k = boxStart_[cell]; k < boxStart_[cell + 1] && boxEntries_[k] < best; ++k) {
                if (touches(boxEntries_[k])) {
                    best = boxEntries_[k];
                    break;
                }
            }
        }
    }
    for (uint32_t i : everywhere_)
        if (i < best && touches(i))
            best = i;
    return best;
}

const std::vector<uint32_t>& HitIndex::reachedBy(BattlePoint at, float reach) {
    found_.clear();
    // Strictly nearer than the reach: none when the reach is no more than 0 or not a number, or the effect
    // stands nowhere (its distance to anything is not a number, or infinite).
    if (!(reach > 0) || !std::isfinite(at.x) || !std::isfinite(at.y))
        return found_;
    // The distance as the float square root rounds it may be a hair under the reach along an axis:
    // a little more is searched, and each candidate is tried with the very test.
    const float wide = reach * 1.001f + 1;
    const int c0 = column(at.x - wide), c1 = column(at.x + wide);
    const int r0 = row(at.y - wide), r1 = row(at.y + wide);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const size_t cell =
                static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
            for (uint32_t k = midStart_[cell]; k < midStart_[cell + 1]; ++k) {
                const uint32_t i = midEntries_[k];
                if (alive(i) && shots::areaTouches(at, reach, middles_[i]))
                    found_.push_back(i);
            }
        }
    }
    std::sort(found_.begin(), found_.end()); // the cells' lists, each in order, merged into list order
    return found_;
}

size_t HitIndex::now(uint32_t given) const {
    return given - static_cast<size_t>(std::lower_bound(left_.begin(), left_.end(), given) - left_.begin());
}

void HitIndex::gone(uint32_t given) {
    if (!alive(given))
        return;
    gone_[given] = 1;
    left_.insert(std::upper_bound(left_.begin(), left_.end(), given), given);
}

} // namespace battlemodel
