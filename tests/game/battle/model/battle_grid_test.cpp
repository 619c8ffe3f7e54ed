// The grid of enemies by cells picks the very target the scan in unit order picks, on fields of every
// density, with dead enemies, enemies standing nowhere, enemies that walked (far) since it was built and
// units that left the list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "battle/model/BattleGrid.h"
#include "battle/model/BattleUnitPass.h"

namespace {

struct Field {
    const char* name;
    int units;
    float width, height; // where they stand
    int range;           // the towers' reach
};

BattleUnit unitAt(int id, bool tower, BattlePoint at, int kind, int range) {
    BattleUnit u;
    u.mId = id;
    u.isTower = tower;
    u.isAlive = true;
    u.pos = at;
    u.kind = kind;
    u.range = range;
    return u;
}

// Every tower's choice of each shot of its volley, by the scan and by the grid.
void expectSameChoices(std::vector<BattleUnit>& units, battlemodel::BattleGrid& grid, const char* when) {
    battlemodel::UnitVector list{units};
    int towers = 0, found = 0;
    for (const BattleUnit& u : units) {
        if (!u.isTower)
            continue;
        ++towers;
        BattleUnit byScan = u, byGrid = u;
        for (int n = 0; n < 3; ++n) {
            const bool scanned = battlemodel::chooseTarget(list, byScan, n);
            const bool gridded = battlemodel::chooseTarget(list, byGrid, n, &grid);
            ASSERT_EQ(scanned, gridded) << when << ", tower " << u.mId << " shot " << n;
            found += scanned;
        }
        ASSERT_EQ(byScan.targetId, byGrid.targetId) << when << ", tower " << u.mId;
        ASSERT_EQ(byScan.targetId2, byGrid.targetId2) << when << ", tower " << u.mId;
        ASSERT_EQ(byScan.targetId3, byGrid.targetId3) << when << ", tower " << u.mId;
    }
    EXPECT_GT(towers, 0) << when;
    EXPECT_GT(found, 0) << when << ": some tower must find a target, or the field shows nothing";
}

TEST(BattleGrid, PicksTheTargetTheScanInUnitOrderPicks) {
    const Field fields[] = {
        {"sparse", 60, 3000, 2000, 150},    {"dense", 2000, 840, 480, 200},
        {"on one spot", 300, 1, 1, 50},     {"a long line", 500, 20000, 10, 120},
        {"short reach", 1000, 900, 600, 1},
    };
    std::mt19937 random(7);
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        std::uniform_real_distribution<float> x(0, f.width), y(0, f.height);
        std::vector<BattleUnit> units;
        for (int i = 0; i < f.units; ++i) {
            const bool tower = random() % 3 == 0;
            // Lightning towers (kind 3) shoot three different enemies.
            units.push_back(unitAt(i, tower, {x(random), y(random)},
                                   tower ? static_cast<int>(random() % 4) : 9,
                                   f.range + static_cast<int>(random() % 40)));
            if (!tower && random() % 10 == 0)
                units.back().isAlive = false;
        }
        // Enemies standing nowhere are never in reach.
        units[1].isTower = false;
        units[1].pos = {std::numeric_limits<float>::quiet_NaN(), 10};
        units[2].isTower = false;
        units[2].pos = {std::numeric_limits<float>::infinity(), 10};
        battlemodel::UnitVector list{units};
        battlemodel::BattleGrid grid;
        grid.build(list);
        expectSameChoices(units, grid, "as built");

        // A third of the enemies walk, some a step, some across the field; the grid is told.
        std::uniform_real_distribution<float> step(-8, 8);
        for (size_t i = 0; i < units.size(); ++i) {
            if (units[i].isTower || i % 3 != 0)
                continue;
            units[i].pos = i % 2 ? BattlePoint{units[i].pos.x + step(random), units[i].pos.y + step(random)}
                                 : BattlePoint{x(random), y(random)};
            grid.moved(i, units[i].pos);
        }
        expectSameChoices(units, grid, "after walking");

        // A unit leaves the list: the grid no longer fits it and is built again when asked.
        units.erase(units.begin() + 5);
        EXPECT_FALSE(grid.fits(list));
        expectSameChoices(units, grid, "after a unit left");
    }
}

// Through the unit pass: towers between walking enemies take the same targets with the grid and without.
TEST(BattleGrid, TheUnitPassTakesTheSameTargetsWithIt) {
    std::vector<BattleUnit> withGrid, withScan;
    for (int i = 0; i < 400; ++i) {
        const bool tower = i % 4 == 0;
        BattleUnit u =
            unitAt(i, tower, {static_cast<float>((i * 37) % 900), static_cast<float>((i * 53) % 500)},
                   tower ? i % 7 : 9, 90);
        u.actionDone = tower; // every tower looks for a target now
        u.dir = i % 4;
        u.speed = i % 5;
        withGrid.push_back(u);
    }
    withScan = withGrid;
    struct Quiet {
        void slowEnded(BattleUnit&) {}
        void moved(BattleUnit&) {}
        void escaped(BattleUnit&) {}
        void cycleStarted(BattleUnit&) {}
        void turned(BattleUnit&, BattleUnit&) {}
        void volley(BattleUnit&) {}
        void fired(BattleUnit&, BattleUnit&) {}
    } quiet;
    battlemodel::BattleGrid grid;
    battlemodel::UnitVector a{withGrid}, b{withScan};
    battlemodel::UnitPassContext gridded{0, 1e9f, nullptr, &grid}, scanned{0, 1e9f, nullptr, nullptr};
    int targeted = 0;
    for (int tick = 0; tick < 30; ++tick) {
        for (auto* units : {&withGrid, &withScan})
            for (BattleUnit& u : *units)
                u.actionDone = u.isTower;
        battlemodel::tickUnits(a, gridded, quiet);
        battlemodel::tickUnits(b, scanned, quiet);
        ASSERT_EQ(withGrid, withScan) << "tick " << tick;
        for (const BattleUnit& u : withGrid)
            targeted += u.isTower && u.state == 1;
    }
    EXPECT_GT(targeted, 100); // towers took targets, tick after tick
}

} // namespace
