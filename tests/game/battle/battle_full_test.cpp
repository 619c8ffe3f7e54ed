// Whole battles of every stage, simulated at full speed with towers placed by a fixed plan: each ends
// within a bounded number of ticks, leaves no unit or bullet behind, and repeats exactly with its seed.
#include <gtest/gtest.h>

#include <json/value.h>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/view/Bullet.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "engine/autorelease_pool.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

// Bounds each battle, so one that never reaches its end fails the test instead of hanging it.
constexpr int kTickLimit = 20000;

// Towers on free cells beside the path, in path order, cycling through the kinds.
int placeByPlan(GameLayer* battle, int stage, int towers) {
    // The index follows the towers built, not the cells tried, so a refused cell leaves the same
    // kind for the next one; an eighth tower starts again at kind 2.
    const int kinds[] = {2, 0, 5, 1, 3, 4, 6};
    int built = 0;
    for (int i = 0; i + 1 < kPathPoints && built < towers; ++i) {
        MapCell a = map_point[stage][i], b = map_point[stage][i + 1];
        // A next waypoint of (0,0) marks the end of a path shorter than the table row.
        if (b.col == 0 && b.row == 0)
            break;
        // Legs run straight along a row or column, so one term is zero. From (2,5) to (6,5) steps
        // is 4, and s = 0, 2, 4 visits columns 2, 4 and 6.
        int steps = std::abs(b.col - a.col) + std::abs(b.row - a.row);
        for (int s = 0; s <= steps && built < towers; s += 2) {
            int col = a.col + (b.col > a.col ? s : b.col < a.col ? -s : 0);
            int row = a.row + (b.row > a.row ? s : b.row < a.row ? -s : 0);
            // Either side of the leg.
            for (int side : {1, -1}) {
                int c = a.row == b.row ? col : col + side;
                int r = a.row == b.row ? row + side : row;
                // The count is checked again because the first side may have built the last tower
                // allowed.
                if (built < towers && battle->buildAt(kinds[built % 7], c, r))
                    ++built;
            }
        }
    }
    return built;
}

struct Outcome {
    bool won = false;
    int ticks = -1;
    int towers = 0;
    Json::Value dump;
};

// If no battle starts, the outcome keeps ticks at -1, which the callers' checks reject. The scene
// is left standing for the caller to inspect or reset.
Outcome playStage(int stage, uint64_t seed) {
    battletest::Start start;
    start.stage = stage;
    start.money = 4000;
    start.seed = seed;
    GameLayer* battle = battletest::startBattle(start);
    Outcome out;
    if (!battle)
        return out;
    GameValue::shareGameValue()->soundOn = false;
    out.towers = placeByPlan(battle, stage, 12);
    out.ticks = battletest::tickUntil(
        battle, [] { return GameLayer::current()->state().isInGameEnd; }, kTickLimit);
    out.won = GameLayer::current()->state().isWin;
    // Taken before the extra ticks below, so the dump compared between runs shows the battle as it
    // ended.
    out.dump = battle->dumpState();
    battletest::tickUntil(
        battle, [&] { return !battle->getChildByTag(107); }, 400);
    return out;
}

TEST(BattleFull, EveryStageEndsAndLeavesNothingBehind) {
    int wins = 0;
    for (int stage = 0; stage < kStageCount; ++stage) {
        Outcome out = playStage(stage, 42);
        EXPECT_GE(out.towers, 6) << "stage " << stage << " has room beside its path";
        ASSERT_GT(out.ticks, 0) << "stage " << stage << " ended within " << kTickLimit << " ticks";
        wins += out.won ? 1 : 0;
        if (out.won) {
            // A win leaves the wave counter one past the last wave: with need_bo 20, cur_bo is 21.
            EXPECT_EQ(GameLayer::current()->state().cur_bo, GameLayer::current()->state().need_bo + 1)
                << stage;
        }
        gametest::resetToStandIn(); // the battle scene goes
        // Must come before the counts, since objects the pool still holds would show up as live.
        eng::AutoreleasePool::instance().drain();
        EXPECT_EQ(Monster::liveCount(), 0) << "stage " << stage;
        EXPECT_EQ(Bullet::liveCount(), 0) << "stage " << stage;
        EXPECT_EQ(GameLayer::current(), nullptr);
    }
    EXPECT_GT(wins, 0) << "the plan wins some stages";
}

TEST(BattleFull, TheSameSeedGivesTheSameBattle) {
    for (int stage : {0, 12, 23}) {
        Outcome first = playStage(stage, 7);
        Outcome second = playStage(stage, 7);
        // Two battles that failed to start would also match, both with -1 ticks and an empty dump,
        // so this rules that out first.
        ASSERT_GT(first.ticks, 0);
        EXPECT_EQ(first.ticks, second.ticks) << stage;
        EXPECT_EQ(first.dump, second.dump) << stage;
    }
}

} // namespace
