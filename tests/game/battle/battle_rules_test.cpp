// The battle's rules as tables of cases: numbering, waves, kinds, life, prices, cells, the path step,
// reach and hit boxes, flight and bearings.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/BattleRules.h"
#include "battle/model/BattleTables.h"

namespace {

// Three sets of eight stages share 24 maps, and the set's mode reverses their order: the map
// number is stage + 16 - 16 * mode. Stage 0 in mode 0 gives 16, stage 8 in mode 1 stays 8, and
// stage 16 in mode 2 gives 0.
TEST(BattleRules, MapNumbersRunAgainstTheMapSets) {
    struct Case {
        int mode, stage, n;
    } cases[] = {{0, 0, 16}, {0, 7, 23}, {1, 8, 8}, {1, 15, 15}, {2, 16, 0}, {2, 23, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(rules::mapNumber(c.mode, c.stage), c.n) << c.mode << "/" << c.stage;
    // The picture files count from 1 and the tile maps from 0, so map 16 pairs picture 17 with
    // map16.tmx.
    EXPECT_EQ(rules::backgroundPicture(16), "game/changjing (17).png");
    EXPECT_EQ(rules::tileMapFile(16), "game/map16.tmx");
}

TEST(BattleRules, StagesOutsideThePathTableAreClamped) {
    EXPECT_EQ(rules::clampStage(24), 23);
    EXPECT_EQ(rules::clampStage(-1), 0);
    EXPECT_EQ(rules::clampStage(12), 12);
}

TEST(BattleRules, WavePlan) {
    // The count is stage + 5, capped at 20: stage 14 gives 19, stage 15 reaches the cap and stage
    // 23 stays on it.
    struct Case {
        int stage, waves;
    } counts[] = {{0, 5}, {1, 6}, {14, 19}, {15, 20}, {23, 20}};
    for (const Case& c : counts)
        EXPECT_EQ(rules::waveCount(c.stage), c.waves) << c.stage;
    // Waves count from 1, so entry 0 is padding. The size is 8 + 2 * (w / 5) in whole numbers,
    // stepping up at waves 5, 10, 15 and 20.
    int sizes[21] = {0, 8, 8, 8, 8, 10, 10, 10, 10, 10, 12, 12, 12, 12, 12, 14, 14, 14, 14, 14, 16};
    for (int w = 1; w <= 20; ++w)
        EXPECT_EQ(rules::waveSize(w), sizes[w]) << w;
    auto total = [](int stage) {
        int sum = 0;
        for (int w = 1; w <= rules::waveCount(stage); ++w)
            sum += rules::waveSize(w);
        return sum;
    };
    // Stage 0 has four waves of 8 and one of 10, so 42. Stage 23 adds 32 + 50 + 60 + 70 + 16 =
    // 228.
    EXPECT_EQ(total(0), 42);
    EXPECT_EQ(total(23), 228);
}

TEST(BattleRules, EnemyFamilyAndLifeByStageAndWave) {
    struct Case {
        // Kinds 0 to 6 are towers, so enemies start at 7, with four kinds to a group of eight
        // stages: 7 + 4 * (stage / 8) + r. Stage 15 with r = 3 gives 7 + 4 + 3 = 14.
        int stage, r, kind;
    } kinds[] = {{0, 0, 7}, {7, 3, 10}, {8, 0, 11}, {15, 3, 14}, {16, 0, 15}, {23, 3, 18}};
    for (const Case& c : kinds)
        EXPECT_EQ(rules::enemyKind(c.stage, c.r), c.kind) << c.stage << "/" << c.r;
    EXPECT_EQ(lifeValue[8] + rules::enemyLifeBonus(1, 0), 10) << "kind 8 in wave 1 of stage 0";
    // The two parts add up: 3 for each wave after the first, and 10 for each stage within its
    // group of eight. Wave 5 gives 12 and stage 7 gives 70; stage 23 is also the eighth of its
    // group, so it gives 70 again.
    EXPECT_EQ(rules::enemyLifeBonus(5, 7), 12 + 70);
    EXPECT_EQ(rules::enemyLifeBonus(20, 23), 57 + 70);
}

TEST(BattleRules, StartingMoneyAndLives) {
    // Savings below 300 are raised to 300, and item 0 adds its 1000 in that case alone. From 300
    // upwards the savings stand as they are, so a player with 299 and the item starts richer than
    // one with 300.
    struct Case {
        int saved;
        bool item0;
        int money;
    } cases[] = {{0, false, 300}, {299, false, 300}, {299, true, 1300}, {300, true, 300}, {5000, true, 5000}};
    for (const Case& c : cases)
        EXPECT_EQ(rules::startingMoney(c.saved, c.item0), c.money) << c.saved << " " << c.item0;
    EXPECT_EQ(rules::startingLives(false), 20);
    EXPECT_EQ(rules::startingLives(true), 40);
}

TEST(BattleRules, PricesWithAndWithoutTheDiscount) {
    int full[] = {160, 180, 100, 280, 120, 130, 300};
    int discounted[] = {128, 144, 80, 224, 96, 104, 240};
    for (int k = 0; k < kTowerKinds; ++k) {
        EXPECT_EQ(rules::buildPrice(k, false), full[k]) << k;
        EXPECT_EQ(rules::buildPrice(k, true), discounted[k]) << k;
        EXPECT_EQ(need_Money[k], needMoney[k]) << "both price tables agree";
    }
    // Both values grow with price * level. Selling returns a third, rounded down: 160 * 2 / 3 =
    // 106. Upgrading costs the full product, 320, or four fifths of it with the discount, 256.
    struct Case {
        int price, level, sell, upgrade, upgradeDiscounted;
    } towers[] = {
        {100, 1, 33, 100, 80}, {160, 2, 106, 320, 256}, {300, 3, 300, 900, 720}, {130, 1, 43, 130, 104}};
    for (const Case& c : towers) {
        EXPECT_EQ(rules::sellValue(c.price, c.level), c.sell) << c.price;
        EXPECT_EQ(rules::upgradePrice(c.price, c.level, false), c.upgrade) << c.price;
        EXPECT_EQ(rules::upgradePrice(c.price, c.level, true), c.upgradeDiscounted) << c.price;
    }
    // Damage is negative because it is a change to life, and the flag makes it half as large
    // again: -10 becomes -15.
    EXPECT_EQ(rules::bulletDamage(10, false), -10);
    EXPECT_EQ(rules::bulletDamage(10, true), -15);
}

TEST(BattleRules, BodyAndBulletNames) {
    // Tower pictures run in blocks of seven per level: kind + 1 + 7 * (level - 1), so kind 3 at
    // level 3 is 3 + 1 + 14 = 18. Enemy pictures restart at 1 in each group of four kinds, so 13
    // is the third of the group that starts at 11.
    struct Case {
        int kind, level;
        const char* file;
    } bodies[] = {{0, 1, "game/paota1"},      {2, 2, "game/paota10"},       {3, 3, "game/paota18"},
                  {6, 3, "game/paota21"},     {7, 1, "game/tiankongguai1"}, {13, 1, "game/caodiguai3"},
                  {14, 1, "game/caodiguai4"}, {18, 1, "game/haidiguai4"}};
    for (const Case& c : bodies)
        EXPECT_EQ(rules::bodyFile(c.kind, c.level), c.file);
    // The level is not part of every frame name: type 1 has no number and type 3 still uses frame
    // 1 at level 3, while types 2 and 4 carry the level as their suffix.
    struct Frame {
        int type, level;
        const char* frame;
    } frames[] = {{0, 1, "fengche1.png"},  {1, 3, "huoyan.png"},    {2, 2, "jian2.png"},
                  {3, 3, "shandian1.png"}, {4, 3, "xuanfeng3.png"}, {5, 1, "xuehua1.png"}};
    for (const Frame& f : frames)
        EXPECT_EQ(rules::bulletFrame(f.type, f.level), f.frame);
}

TEST(BattleRules, LivesIconStandsByTheFirstWaypointBeyondThePicture) {
    // The icon stands 140 left of the chosen waypoint and 64 above it. Waypoint 0 is at (-40,
    // 600), which gives (-180, 664) below; the same offset puts the waypoint chosen here at (1240,
    // 280), column 15, row 3.
    EXPECT_EQ(rules::lifeIconPosition(0, 1100), eng::Vec2(1100, 344));
    // A picture wider than every waypoint: k = 0, the first waypoint (-1, 7) of stage 0.
    EXPECT_EQ(rules::lifeIconPosition(0, 5000), eng::Vec2(-180, 664));
}

TEST(BattleRules, PathsTurnOnOneAxisAndLeaveOnTheRight) {
    for (int s = 0; s < kStageCount; ++s) {
        EXPECT_EQ(map_point[s][0].col, -1) << s;
        // A path shorter than its table row ends at the first (0, 0) entry, so that cell cannot
        // serve as a waypoint after the first. The bound on last + 1 keeps the scan inside a row
        // that is completely filled.
        int last = 0;
        while (last + 1 < kPathPoints && (map_point[s][last + 1].col || map_point[s][last + 1].row))
            ++last;
        EXPECT_GE(map_point[s][last].col, 13) << s;
        for (int i = 0; i < last; ++i) {
            // Exactly one coordinate may stay the same on a leg. EXPECT_NE on the two flags
            // therefore rejects a diagonal, where both change, and also a repeated waypoint, where
            // neither does.
            bool sameCol = map_point[s][i].col == map_point[s][i + 1].col;
            bool sameRow = map_point[s][i].row == map_point[s][i + 1].row;
            if (s == 12 && i == last - 1)
                EXPECT_FALSE(sameCol || sameRow) << "stage 12's last leg changes both";
            else
                EXPECT_NE(sameCol, sameRow) << "stage " << s << " leg " << i;
        }
    }
}

TEST(BattleRules, TheFirstEnemyOfStageZeroPassesItsFirstTurnOnTick174) {
    BattlePoint p = rules::waypoint(0, 0);
    EXPECT_EQ(p, (BattlePoint{-40, 600}));
    BattlePoint target = rules::waypoint(0, 1);
    int tick = 0;
    // The step comes before the test, as passing needs a position strictly beyond the target. From
    // -40 to 1000 is 1040 points: 173 steps of 6 reach 998, and the 174th reaches 1004, 4 past the
    // corner.
    do {
        p = rules::stepAlong(1, p, 6);
        ++tick;
    } while (!rules::passedWaypoint(1, p, target));
    EXPECT_EQ(tick, 174);
    EXPECT_EQ(p.x, 1004);
    EXPECT_EQ(rules::directionTowards(rules::waypoint(0, 2), target, 1), 3) << "down to (12, 5)";
}

TEST(BattleRules, PassingIsTestedOnTheWalkingAxisOnly) {
    // Directions are 0 left, 1 right, 2 up and 3 down, with y growing upwards. Standing exactly on
    // the target does not count as passed, and the other axis may differ by hundreds of points
    // without effect.
    struct Case {
        int dir;
        BattlePoint at, target;
        bool passed;
    } cases[] = {
        {1, {1001, 0}, {1000, 900}, true}, {1, {1000, 0}, {1000, 0}, false}, {0, {39, 5}, {40, 600}, true},
        {2, {0, 441}, {900, 440}, true},   {3, {7, 439}, {7, 440}, true},    {3, {7, 440}, {7, 440}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::passedWaypoint(c.dir, c.at, c.target), c.passed) << c.dir << " " << c.at.x;
    // A difference in x decides before one in y, so (-5, 9) turns left rather than up. When both
    // points coincide there is nothing to turn towards and the current direction is kept.
    struct Turn {
        BattlePoint next, at;
        int dir, expected;
    } turns[] = {{{5, 0}, {0, 0}, 3, 1},
                 {{-5, 9}, {0, 0}, 1, 0},
                 {{0, 9}, {0, 0}, 1, 2},
                 {{0, -9}, {0, 0}, 1, 3},
                 {{0, 0}, {0, 0}, 2, 2}};
    for (const Turn& t : turns)
        EXPECT_EQ(rules::directionTowards(t.next, t.at, t.dir), t.expected);
    // The limit is the 1100 edge plus half of 60, and it must be exceeded: 1130 is still short of
    // the base.
    EXPECT_TRUE(rules::reachedBase(1131, 1100, 60));
    EXPECT_FALSE(rules::reachedBase(1130, 1100, 60));
}

TEST(BattleRules, ReachHitBoxesAndTheLiveArea) {
    EXPECT_TRUE(rules::inReach({0, 0}, {0, 179.9f}, 180));
    EXPECT_FALSE(rules::inReach({0, 0}, {0, 180}, 180)) << "strictly inside";
    EXPECT_EQ(rules::projectileHitBox({100, 50}), eng::Rect(80, 30, 40, 40));
    EXPECT_EQ(rules::areaReach(eng::Rect(10, 10, 100, 40)), 60);
    // The screen in map coordinates: at the default pan the map's lowest 160 points are below the screen
    // and its top reaches 800; panned fully up and 200 to the left it shows 32..672.
    EXPECT_EQ(rules::liveArea({0, 640}, 768, -32, 960, 640), eng::Rect(0, 160, 960, 640));
    // The map's origin lies at 768 - 768 - 32 = -32 on the screen, so the screen's bottom is y =
    // 32 in the map. A pan of -200 makes its left edge x = 200.
    EXPECT_EQ(rules::liveArea({-200, 768}, 768, -32, 960, 640), eng::Rect(200, 32, 960, 640));
    // With true the box shrinks to a strip 10 high around y = 60, keeping its left edge and width.
    // With false it keeps its size and moves up by 40, half its height.
    EXPECT_EQ(rules::beHitRect(true, eng::Rect(10, 20, 60, 80), 60), eng::Rect(10, 55, 60, 10));
    EXPECT_EQ(rules::beHitRect(false, eng::Rect(10, 20, 60, 80), 20), eng::Rect(10, 60, 60, 80));
}

TEST(BattleRules, FlightVectorsAndTimes) {
    EXPECT_EQ(rules::flightVector({0, 0}, {100, -20}, 40), eng::Vec2(150, 0))
        << "to the middle, and half again";
    // The time is the square root of the flight vector's length divided by the speed. The vector
    // is half as long again as the distance, so 100 at speed 70 gives sqrt(150) / 70 = 0.175.
    struct Case {
        float distance;
        int speed;
        float seconds;
    } cases[] = {{100, 70, 0.175f}, {150, 100, 0.15f}, {100, 30, 0.408f}};
    for (const Case& c : cases) {
        eng::Vec2 d = rules::flightVector({0, 0}, {0, c.distance}, 0);
        EXPECT_NEAR(rules::flightTime(d, c.speed), c.seconds, 0.001f) << c.distance << " at " << c.speed;
    }
}

TEST(BattleRules, Bearings) {
    // Angles grow clockwise, so straight up is -90. Kind 3 is turned a further -60 and kind 0 a
    // further +90, as in -(-45) + 90 = 135. Two coinciding points give the same answer as straight
    // up.
    struct Case {
        float dx, dy;
        int kind;
        float degrees;
    } cases[] = {{0, 100, 2, -90},  {0, -100, 2, 90},    {100, 100, 2, -45}, {-100, -100, 2, 135},
                 {0, 100, 3, -150}, {100, -100, 0, 135}, {100, 0, 2, 0},     {0, 0, 2, -90}};
    for (const Case& c : cases)
        EXPECT_NEAR(rules::bearing(c.dx, c.dy, c.kind), c.degrees, 0.01f) << c.dx << "," << c.dy;
}

TEST(BattleRules, CellsUnderTheFinger) {
    // Cells are 80 points wide and rows count down from the top of ten: y = 521 lies in the
    // seventh cell from below, which is row 3. A point left of the map is pulled into column 0.
    struct Case {
        eng::Vec2 q, centre;
        int col, row;
    } cases[] = {{{0, 0}, {40, 40}, 0, 9},
                 {{79.9f, 80}, {40, 120}, 0, 8},
                 {{445, 521}, {440, 520}, 5, 3},
                 {{-5, 799}, {40, 760}, 0, 0},
                 {{1119, 5}, {1080, 40}, 13, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(rules::correctPos(c.q), c.centre) << c.q.x << "," << c.q.y;
        MapCell tile = rules::posInTiled(c.q);
        EXPECT_EQ(tile.col, c.col) << c.q.x;
        EXPECT_EQ(tile.row, c.row) << c.q.y;
    }
    // The map hangs from the picture's top-left corner, 32 lower in it.
    eng::Vec2 main(-100, 700);
    // The map's origin is at (-100, 700 - 768 - 32) = (-100, -100) in the view, so 100 is added on
    // both axes. pointInView must undo this exactly.
    eng::Vec2 q = rules::pointInMain({300, 200}, main, 768, -32);
    EXPECT_EQ(q, eng::Vec2(400, 300));
    EXPECT_EQ(rules::pointInView(q, main, 768, -32), eng::Vec2(300, 200));
    const eng::Rect screen(0, 0, 960, 640);
    // The result is the strip's centre, held half a width from the edges: 300 on the left and 960
    // - 300 = 660 on the right.
    EXPECT_EQ(rules::stripX(10, 600, screen), 300);
    EXPECT_EQ(rules::stripX(950, 600, screen), 660);
    EXPECT_EQ(rules::stripX(480, 600, screen), 480);
    // On a cropped frame the limits are those of the visible rectangle.
    EXPECT_EQ(rules::stripX(950, 600, eng::Rect(40, 96, 900, 576)), 640);
    EXPECT_EQ(rules::stripX(10, 600, eng::Rect(40, 96, 900, 576)), 340);
    // The strip (150 high) rests 100 above the cell; below it when the top would be cut; inside the
    // screen when neither fits.
    struct Rest {
        // The expected y is the strip's centre, so its edges are 75 away. In the last case above
        // reaches 475 and below falls to 125, both outside 153.6 to 353.6, and the top edge
        // decides: 353.6 - 75 = 278.6.
        float cellY;
        eng::Rect screen;
        float y;
    } rests[] = {
        {440, screen, 540},                             // fits above
        {520, screen, 420},                             // above would reach 695: below
        {600, screen, 500},                             // the row under the HUD
        {600, eng::Rect(0, 96, 1024, 576), 500},        // a band: below fits (425 >= 96)
        {300, eng::Rect(0, 153.6f, 1024, 200), 278.6f}, // neither fits: kept inside, top at the edge
    };
    for (const Rest& r : rests)
        EXPECT_FLOAT_EQ(rules::stripY(r.cellY, 150, r.screen), r.y) << r.cellY;
    // The result is a shift to add, not a position: the top at 676 is 36 too high.
    EXPECT_FLOAT_EQ(rules::shiftInsideY(eng::Rect(0, 600, 10, 76), screen), -36);
    EXPECT_FLOAT_EQ(rules::shiftInsideY(eng::Rect(0, -30, 10, 76), screen), 30);
    EXPECT_FLOAT_EQ(rules::shiftInsideY(eng::Rect(0, 100, 10, 76), screen), 0);
    EXPECT_FLOAT_EQ(rules::shiftInsideY(eng::Rect(0, -100, 10, 900), screen), -160) << "taller: top inside";
    // Sideways, for a tower whose cell is partly past a side edge.
    EXPECT_FLOAT_EQ(rules::shiftInsideX(eng::Rect(924, 0, 76, 10), screen), -40);
    EXPECT_FLOAT_EQ(rules::shiftInsideX(eng::Rect(-20, 0, 76, 10), screen), 20);
    EXPECT_FLOAT_EQ(rules::shiftInsideX(eng::Rect(100, 0, 76, 10), screen), 0);
    EXPECT_FLOAT_EQ(rules::shiftInsideX(eng::Rect(100, 0, 1200, 10), screen), -100) << "wider: left inside";
}

TEST(BattleRules, TowerMenuLayouts) {
    // The live area here is (0, 160, 960, 640). It is inset by 181 on the left, 81 on the right
    // and 73 at top and bottom, which leaves x 181 to 879 and y 233 to 727.
    eng::Rect r = rules::menuLayoutRect({0, 640}, 768, -32, eng::Rect(0, 0, 960, 640));
    EXPECT_EQ(r, eng::Rect(181, 233, 698, 494));
    // A cropped frame insets the visible band instead: the picture's top at the band's top (672).
    EXPECT_EQ(rules::menuLayoutRect({0, 672}, 768, -32, eng::Rect(0, 96, 1024, 576)),
              eng::Rect(181, 297, 762, 430));
    // Outside the rectangle at a side, the buttons take the two directions that lead away from the
    // crossed edges. At the top left, sell goes below and upgrade to the right; with just the left
    // edge crossed, sell goes above instead.
    struct Case {
        eng::Vec2 q;
        int layout;
        eng::Vec2 sell, upgrade;
    } cases[] = {
        {{440, 520}, 0, {-108, 0}, {108, 0}},
        {{120, 760}, 1, {0, -108}, {108, 0}},
        {{120, 520}, 2, {0, 108}, {108, 0}},
        {{920, 760}, 4, {-108, 0}, {0, -108}},
        {{920, 520}, 3, {-108, 0}, {0, 108}},
        {{440, 760}, 0, {-108, 0}, {108, 0}}, // only above: none of them
        {{181, 233}, 0, {-108, 0}, {108, 0}}, // on the edge counts as inside
    };
    for (const Case& c : cases) {
        int layout = rules::menuLayout(c.q, r);
        EXPECT_EQ(layout, c.layout) << c.q.x << "," << c.q.y;
        EXPECT_EQ(rules::sellOffset(layout), c.sell) << layout;
        EXPECT_EQ(rules::upgradeOffset(layout), c.upgrade) << layout;
    }
}

} // namespace
