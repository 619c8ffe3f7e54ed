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
#include "battle/model/ShotHits.h"

namespace battlemodel {

class BattleGrid {
public:
    BattleGrid(); // with room for a large field's cells, so a crowd spreading wider allocates nothing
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

// Where the enemies can be hit, by square cells of the map, so that a shot looks at the few enemies near
// it instead of at every unit. It answers exactly what the scan in unit order answers with the same
// tests: a projectile hits the first enemy (in list order) whose hit box its own box touches, an area
// effect reaches every enemy whose middle is strictly nearer than its reach, in list order.
//
// Built over the enemies at the start of a shot pass (each given with its list position, hit box and
// middle, in list order), it stays good while enemies only leave the list, as kills make them do: each
// one that leaves is told (gone), and the list positions given out are those of the list as it is then.
// Each hit box is listed in every cell it overlaps (a box over very many cells is tried by every shot
// instead), each middle in its one cell. Its lists keep their room, so once the battle has grown the
// pass allocates nothing.
class HitIndex {
public:
    HitIndex(); // with room for a large field's cells
    void begin(size_t units);
    void add(size_t index, const shots::BattleRect& box, BattlePoint middle);
    void finish();
    bool built() const { return built_; }
    void clear() { built_ = false; }

    static constexpr uint32_t kNone = UINT32_MAX;
    // The first enemy (in list order) a projectile at `at` touches, as it was given (its list position at
    // the build); kNone when none does.
    uint32_t firstTouchedBy(BattlePoint at) const;
    // The enemies an area effect at `at` with `reach` reaches, as they were given (list positions at the
    // build), in list order; now() gives each one's place as the list stands.
    const std::vector<uint32_t>& reachedBy(BattlePoint at, float reach);
    // Where the enemy given at `given` stands in the list now (it has not gone).
    size_t now(uint32_t given) const;
    // The enemy given at `given` has left the list; the ones behind it moved up a place.
    void gone(uint32_t given);

private:
    // A place's column and row, held to the grid (asked for at every edge and middle: inline).
    int column(float x) const {
        const float c = std::floor((x - minX_) / cell_);
        return c <= 0 ? 0 : c >= static_cast<float>(columns_ - 1) ? columns_ - 1 : static_cast<int>(c);
    }
    int row(float y) const {
        const float r = std::floor((y - minY_) / cell_);
        return r <= 0 ? 0 : r >= static_cast<float>(rows_ - 1) ? rows_ - 1 : static_cast<int>(r);
    }
    void frame(); // the cells over the field the enemies span
    // The cells the box of the enemy given at `i` is listed in; false when it is tried by every shot.
    bool boxCells(uint32_t i, int& c0, int& c1, int& r0, int& r1) const;
    int64_t midCell(uint32_t i) const; // -1: a middle at no finite place, reached by no effect
    bool alive(uint32_t given) const { return given < gone_.size() && !gone_[given]; }

    bool built_ = false;
    float cell_ = 1, minX_ = 0, minY_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<uint32_t> given_;                 // list positions of the enemies, in list order
    std::vector<shots::BattleRect> boxes_;        // per list position at the build (of enemies given)
    std::vector<BattlePoint> middles_;            // ...
    std::vector<uint8_t> gone_;                   // ... 1 once it has left the list
    std::vector<uint32_t> left_;                  // the list positions gone, sorted
    std::vector<uint32_t> boxStart_, boxEntries_; // per cell, the enemies whose box overlaps it
    std::vector<uint32_t> midStart_, midEntries_; // per cell, the enemies whose middle lies in it
    std::vector<uint32_t> everywhere_;            // boxes over too many cells, or not a number
    std::vector<uint32_t> found_;                 // the answer of reachedBy
    struct Placed {                               // an enemy's cells, found once per build
        int c0 = 0, c1 = 0, r0 = 0, r1 = 0;       // its box's (when listed)
        bool listed = false;                      // false: tried by every shot
        int64_t mid = -1;                         // its middle's (-1: none)
    };
    std::vector<Placed> placed_; // in the order given
};

} // namespace battlemodel
