// Where the enemies stand, by square cells of the map, so that a tower's choice of target looks at the
// few cells around its reach instead of at every unit. It answers exactly what the scan in unit order
// answers: the cells give every enemy that may be in reach, and they are tried in unit order with the
// same test.
//
// It is built over a list of units at the start of the unit pass and stays good while the list keeps
// its units: an enemy that walks out of its cell is told (moved) and is asked about wherever it is, a
// unit that leaves the list has the grid built again at the next question. Its lists keep their room,
// so once the battle has grown the pass allocates nothing.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/model/BattlePoint.h"
#include "battle/model/BattleUnit.h"

namespace battlemodel {

class BattleGrid {
public:
    // The enemies of `units` (any list with size() and unit(i)) where they stand now.
    template <typename Units> void build(Units& units) {
        begin(units.size());
        for (size_t i = 0; i < units.size(); ++i) {
            const BattleUnit& u = units.unit(i);
            if (!u.isTower)
                take(i, u);
        }
        finish();
    }
    // Built over this list as it stands (no unit has left it since).
    template <typename Units> bool fits(Units& units) const { return built_ && units.size() == units_; }
    // The enemy at list position `index` now stands at `now`.
    void moved(size_t index, BattlePoint now);

    // The first list position, in unit order, of an enemy that may be within `reach` of `at` and passes
    // `test` (test(i) tells it of the unit at list position i); SIZE_MAX when there is none. Each cell
    // lists its enemies in unit order, so a cell is only read up to the best one found so far.
    template <typename Test> size_t firstAround(BattlePoint at, float reach, Test&& test) const {
        size_t best = SIZE_MAX;
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        if (!cellsAround(at, reach, c0, c1, r0, r1))
            return best;
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const size_t cell =
                    static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c);
                for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1] && entries_[k] < best; ++k) {
                    if (test(static_cast<size_t>(entries_[k]))) {
                        best = entries_[k];
                        break;
                    }
                }
            }
        }
        for (uint32_t i : strayed_)
            if (i < best && test(static_cast<size_t>(i)))
                best = i;
        return best;
    }

private:
    void begin(size_t units);
    void take(size_t index, const BattleUnit& enemy);
    void finish();
    int column(float x) const;
    int row(float y) const;
    int cellOf(BattlePoint p) const { return row(p.y) * columns_ + column(p.x); }
    // The cells a reach around `at` overlaps; false when none can hold an enemy in reach.
    bool cellsAround(BattlePoint at, float reach, int& c0, int& c1, int& r0, int& r1) const;

    bool built_ = false;
    size_t units_ = 0;
    float cell_ = 1, minX_ = 0, minY_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<uint32_t> taken_;     // list positions of the enemies placed (finite positions)
    std::vector<BattlePoint> at_;     // ... where they stood
    std::vector<int32_t> cellAt_;     // per list position, its cell (-1: not placed)
    std::vector<uint32_t> cellStart_; // per cell, where its enemies begin in entries_ (and one past)
    std::vector<uint32_t> entries_;   // list positions, by cell, each cell's in unit order
    std::vector<uint32_t> strayed_;   // enemies that walked out of their cell, asked about everywhere
};

} // namespace battlemodel
