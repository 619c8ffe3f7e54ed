// The battle clock: spawning and its timing, walking the path, escapes, the outcome and what is saved.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/model/BattleTables.h"
#include "battle/view/Monster.h"
#include "battle_test_support.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "core/StateDump.h"
#include "engine/animation_manager.h"
#include "engine/director.h"
#include "engine/label_atlas.h"
#include "engine/menu.h"
#include "engine/settings_store.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

using battletest::enemyCount;
using battletest::tick;

std::string waveLabel(GameLayer* battle) {
    auto* label = dynamic_cast<eng::LabelAtlas*>(battle->sp_bo->getParent()->getChildByTag(110));
    return label ? label->getString() : "<none>";
}

TEST(BattleFlow, EnemiesComeOnTheFirstTickThenEverySecond) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    tick(battle);
    ASSERT_EQ(enemyCount(), 1) << "the first enemy comes on the first tick";
    battletest::UnitRef first = battletest::unitAt(0);
    EXPECT_GE(first->kind, 7);
    EXPECT_LE(first->kind, 10) << "stage 0 sends sky enemies";
    EXPECT_EQ(first->mId, 0);
    // lifeValue is indexed by the kind just drawn, so the check holds whichever kind the generator
    // picks.
    EXPECT_EQ(first->hp, lifeValue[first->kind]) << "wave 1 of stage 0 adds nothing";
    // The life bar carries the unit's id as its tag, here 0. The escape test below looks it up the
    // same way to see that it went with its enemy.
    EXPECT_NE(battle->layer_lifebar->getChildByTag(0), nullptr);
    // The spawn interval is 20 ticks: 1 + 19 ends on tick 20 with still one enemy, and the next
    // tick, 21, brings the second.
    tick(battle, 19);
    EXPECT_EQ(enemyCount(), 1);
    tick(battle);
    EXPECT_EQ(enemyCount(), 2) << "tick 21";
    // start_mId is the id the next spawn gets: ids 0 and 1 are taken, so it stands at 2.
    EXPECT_EQ(GameLayer::current()->state().start_mId, 2);
}

TEST(BattleFlow, TheFirstEnemyTurnsAtItsFirstWaypointOnTick174) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    // Tick 173 is the last one before the corner. The enemy steps 6 a tick, so from x = 998 the
    // next step would reach 1004, past the waypoint at 1000.
    tick(battle, 173);
    battletest::UnitRef first = battletest::unitAt(0);
    EXPECT_EQ(first.view()->body->getPosition(), eng::Vec2(998, 600));
    EXPECT_EQ(first->dir, 1);
    tick(battle);
    EXPECT_EQ(first.view()->body->getPosition(), eng::Vec2(1000, 600)) << "the overshoot to 1004 is dropped";
    EXPECT_EQ(first->dir, 3) << "down towards (12, 5)";
    EXPECT_EQ(first->pathIndex, 1);
    // Nothing of the 4 lost at the corner is carried over: the first step in the new direction is
    // a full 6, from y = 600 to 594.
    tick(battle);
    EXPECT_EQ(first.view()->body->getPosition(), eng::Vec2(1000, 594));
}

TEST(BattleFlow, AnEscapeCostsALifeAndPaysTheBountyInTheSameTick) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    // tickUntil returns the number of ticks it ran until the condition held, and a positive result
    // means it was met within the limit. The limit keeps a broken path from hanging the test.
    int escapeTick = battletest::tickUntil(
        battle, [&] { return value->life < 20; }, 4000);
    ASSERT_GT(escapeTick, 0);
    EXPECT_EQ(value->life, 19);
    // A battle starts with 300 coins and the escaped enemy pays 30. The loop stopped on the very
    // tick the life was lost, so a bounty paid later would still read 300 here.
    EXPECT_EQ(value->money, 330) << "the same tick";
    EXPECT_EQ(GameLayer::current()->world().units.front().mId, 1) << "the first enemy has left the array";
    EXPECT_EQ(battle->layer_lifebar->getChildByTag(0), nullptr);
}

// Coins near the most a player holds: the bounty stops there (before, a stored 2147483600 overflowed to a
// negative amount on the first bounty and that was saved), and the end of the battle saves the cap.
TEST(BattleFlow, TheBountyStopsAtTheMostCoinsAPlayerHolds) {
    battletest::Start start;
    // Ten below the cap is less than one bounty of 30, so the first escape already has to be cut:
    // 10 coins are added and 20 are dropped.
    start.money = GameValue::kMaxMoney - 10;
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    // Waiting for life below 19 means two escapes. The first reaches the cap from below, the
    // second pays a bounty to a player who already stands on it.
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return value->life < 19; }, 8000),
              0);
    EXPECT_EQ(value->money, GameValue::kMaxMoney);
    value->saveGame();
    // Clearing the field first makes the check depend on what was stored. Without it the capped
    // amount would still be in memory even if loadGame read nothing.
    value->money = 0;
    value->loadGame();
    EXPECT_EQ(value->money, GameValue::kMaxMoney);
}

TEST(BattleFlow, WithoutTowersStageZeroIsLostAfterTwentyEscapes) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    int ticks = battletest::tickUntil(
        battle, [&] { return GameLayer::current()->state().isInGameEnd; }, 20000);
    ASSERT_GT(ticks, 0);
    EXPECT_FALSE(GameLayer::current()->state().isWin);
    EXPECT_EQ(value->life, 0);
    // An escape pays its bounty even though it costs a life: 300 coins at the start plus 20 times
    // 30 gives 900.
    EXPECT_EQ(value->money, 300 + 20 * 30);
    EXPECT_NE(battle->getChildByTag(107), nullptr) << "the defeat animation plays";
    // Enemies that had not escaped may still be on the path. Their number must not change in the
    // next ticks, neither by new spawns nor by further escapes.
    int frozen = enemyCount();
    tick(battle, 10);
    EXPECT_EQ(enemyCount(), frozen) << "the battle stands still while it ends";
    // The end animation is the child with tag 107 and is removed when it has played, so its
    // absence marks the point where the outcome has been carried out.
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return !battle->getChildByTag(107); }, 400),
              0);
    EXPECT_EQ(value->curStage, 0) << "a defeat opens nothing";
    // The test itself never calls saveGame. If 900 comes back after the field was cleared, the
    // battle must have stored it.
    value->money = 0;
    value->loadGame();
    EXPECT_EQ(value->money, 900) << "saved when the battle ended";
}

TEST(BattleFlow, AClearedWaveWaitsFiveSecondsForTheNext) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    // Wave 1 spawns its 8 enemies on ticks 1, 21, ... 141; the wave is over one interval later.
    tick(battle, 161);
    // Eight enemies were sent and bo_end is set, but cur_bo does not move while enemies of the
    // wave are alive. The next wave needs both: spawning finished and nobody left alive.
    EXPECT_EQ(GameLayer::current()->state().cur_bo_m, 8);
    EXPECT_TRUE(GameLayer::current()->state().bo_end);
    for (BattleUnit* m : battletest::units())
        m->isAlive = false; // as if all were killed
    tick(battle);
    EXPECT_EQ(GameLayer::current()->state().cur_bo, 2);
    EXPECT_FALSE(GameLayer::current()->state().bo_end);
    // The pause is made by setting the spawn counter back. It counts up by one a tick and spawns
    // at 20, so from -80 it takes 100 ticks, which at 0.05 seconds a tick is five seconds.
    EXPECT_EQ(GameLayer::current()->state().create_mon_frame_cur, -80);
    EXPECT_EQ(waveLabel(battle), "2/5");
    // Empties the array so that enemyCount below counts wave 2 alone. The front is read again on
    // every pass because a removal shifts the array.
    while (!GameLayer::current()->world().units.empty())
        battletest::removeUnit(battle, GameLayer::current()->world().units.front().mId);
    // After 99 ticks the counter has gone from -80 to 19, one short of a spawn. The tick after it
    // reaches 20.
    tick(battle, 99);
    EXPECT_EQ(enemyCount(), 0);
    tick(battle);
    EXPECT_EQ(enemyCount(), 1) << "100 ticks after the wave was cleared";
}

// With life 0 and the last wave cleared, both endings are due in the same tick, and the defeat
// must win. The second case has the same wave state with lives left, which shows that the set-up
// does lead to a victory.
TEST(BattleFlow, DefeatIsTestedBeforeVictory) {
    struct Case {
        int life;
        bool win;
    } cases[] = {{0, false}, {5, true}};
    for (const Case& c : cases) {
        GameLayer* battle = battletest::startBattle(0);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        // Puts the battle on its last wave with spawning finished and no enemies, so a single tick
        // is enough to decide the outcome.
        GameLayer::current()->state().cur_bo = GameLayer::current()->state().need_bo;
        GameLayer::current()->state().bo_end = true;
        GameValue::shareGameValue()->life = c.life;
        tick(battle);
        EXPECT_TRUE(GameLayer::current()->state().isInGameEnd);
        EXPECT_EQ(GameLayer::current()->state().isWin, c.win) << c.life;
        // need_bo is 5 for stage 0, so clearing the last wave takes cur_bo to 6. The label is held
        // to 5 separately; code that reads cur_bo after the end has to expect one more than the
        // stage has.
        EXPECT_EQ(GameLayer::current()->state().cur_bo, 6)
            << "the wave counter moves on before the victory test";
        EXPECT_EQ(waveLabel(battle), "5/5") << "but never shows more waves than the stage has";
    }
}

// The cases cover a first win (0 opens 1), a win above the stored limit (stage 7 with limit 3
// raises it to 8), the step from 23 to 24, and a replay: winning stage 2 with limit 9 moves
// curStage to 3 and leaves the limit at 9.
TEST(BattleFlow, VictoryOpensTheNextStageAndIsSaved) {
    struct Case {
        int stage, limitBefore, curAfter, limitAfter;
    } cases[] = {{0, 0, 1, 1}, {7, 3, 8, 8}, {23, 23, 24, 24}, {2, 9, 3, 9}};
    for (const Case& c : cases) {
        GameValue* value = GameValue::shareGameValue();
        // Set before the battle starts, so the start must keep the limit as it is.
        value->limitStage = c.limitBefore;
        GameLayer* battle = battletest::startBattle(c.stage);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        GameLayer::current()->state().cur_bo = GameLayer::current()->state().need_bo;
        GameLayer::current()->state().bo_end = true;
        tick(battle);
        ASSERT_TRUE(GameLayer::current()->state().isWin);
        // Had the outcome been tested again during the animation, life 0 would now turn the win
        // into a defeat, as defeat is tested first. The first decision has to stand.
        GameValue::shareGameValue()->life = 0;
        tick(battle);
        EXPECT_TRUE(GameLayer::current()->state().isWin)
            << "lives lost while the victory plays change nothing";
        ASSERT_GT(battletest::tickUntil(
                      battle, [&] { return !battle->getChildByTag(107); }, 400),
                  0);
        EXPECT_EQ(value->curStage, c.curAfter) << c.stage;
        EXPECT_EQ(value->limitStage, c.limitAfter) << c.stage;
        // Reads the store directly, not the field, to show that the limit was written. The default
        // of -1 cannot be mistaken for a stored limit.
        EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("cur_limit_guan_0", -1), c.limitAfter);
    }
}

TEST(BattleFlow, ThePausePanelFreezesTheBattleAndLeavingGoesToTheMenu) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    tick(battle, 30);
    battletest::UnitRef first = battletest::unitAt(0);
    eng::Vec2 at = first.view()->body->getPosition();
    // The spawn counter is compared as well as the position: a counter that ran on during the
    // pause would send the next enemy too early after resuming.
    int spawnCounter = GameLayer::current()->state().create_mon_frame_cur;
    battle->pressSys(nullptr);
    tick(battle, 50);
    EXPECT_EQ(first.view()->body->getPosition(), at);
    EXPECT_EQ(GameLayer::current()->state().create_mon_frame_cur, spawnCounter);
    // The flag is a request that the battle picks up in its tick, even while paused. It is cleared
    // when taken, so that it cannot end the next battle as well.
    GameValue::shareGameValue()->leaveBattle = true;
    tick(battle);
    EXPECT_FALSE(GameValue::shareGameValue()->leaveBattle);
    EXPECT_EQ(Game::peekGame()->curSceneId, 2);
}

TEST(BattleFlow, TheStateDumpHoldsTheGlobalsUnitsAndBullets) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    battletest::placeTower(battle, 2, {440, 520});
    // The dump needs a bullet in flight for its bullet checks, so the battle runs until the tower
    // has fired at an enemy.
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return !battle->world().shots.empty(); }, 400),
              0);
    Json::Value dump = StateDump::collect();
    ASSERT_TRUE(dump.isMember("battle"));
    const Json::Value& b = dump["battle"];
    EXPECT_EQ(b["tick"].asInt64(), battle->ticks());
    // The default-built BattleState serves only to list the field names. A field added to
    // forEachField is thereby required in the dump without any change to this test.
    BattleState{}.forEachField([&](const char* name, const auto&) { EXPECT_TRUE(b.isMember(name)) << name; });
    EXPECT_EQ(b["cur_bo"].asInt(), GameLayer::current()->state().cur_bo);
    EXPECT_EQ(b["mainPos"][1].asFloat(), battle->main->getPositionY());
    ASSERT_EQ(b["units"].size(), GameLayer::current()->world().units.size());
    // The tower was placed before the first tick, so it stands ahead of every enemy in the array.
    // Index 1 below is therefore an enemy.
    EXPECT_TRUE(b["units"][0]["isTower"].asBool()) << "array order";
    for (const char* key :
         {"mId", "kind", "isTower", "level", "hp", "maxHp", "attack", "range", "x", "y", "width", "height",
          "pathIndex", "dir", "speed", "slowFrames", "state", "targetId"})
        EXPECT_TRUE(b["units"][1].isMember(key)) << key;
    ASSERT_EQ(b["bullets"].size(), battle->world().shots.size());
    EXPECT_EQ(b["bullets"][0]["type"].asInt(), 2);
    // Damage is stored as a negative change of life, so this bullet takes 10.
    EXPECT_EQ(b["bullets"][0]["damage"].asInt(), -10);
    // The buttons a script can tap: the pause button where it is drawn, the tower menu's not (hidden).
    bool pause = false, sell = false;
    for (const Json::Value& button : dump["buttons"]) {
        if (button["handler"].asString() == "press_sys") {
            pause = true;
            const Json::Value& r = button["rect"];
            EXPECT_GT(r[0].asFloat(), 800);
            EXPECT_GT(r[1].asFloat(), 540);
            EXPECT_GT(r[2].asFloat(), 20);
            EXPECT_TRUE(button["enabled"].asBool());
        }
        sell = sell || button["handler"].asString() == "press_chai";
    }
    EXPECT_TRUE(pause);
    EXPECT_FALSE(sell) << "the tower menu is hidden";
    EXPECT_EQ(b["layer_sheng"]["visible"].asBool(), false);
    EXPECT_EQ(b["isInLan"].asBool(), false);
    // Ends the battle, so the battle pointer must not be used after this. The dump taken earlier
    // is a separate value and stays readable.
    gametest::resetToStandIn();
    EXPECT_FALSE(StateDump::collect()["battle"].isMember("units")) << "units only in a battle";
}

} // namespace

namespace {

// The kinds of the first `count` enemies a battle of `stage` spawns under `seed` (no towers: each is
// recorded as it appears).
std::vector<int> spawnedKinds(int stage, uint64_t seed, size_t count) {
    battletest::Start start;
    start.stage = stage;
    start.seed = seed;
    GameLayer* battle = battletest::startBattle(start);
    std::vector<int> kinds;
    if (!battle)
        return kinds;
    // Ids are handed out in spawn order from 0, so waiting for id next records an enemy once,
    // although it stays in the array for many ticks. If the battle stops sending enemies, the tick
    // limit ends the loop and the list is shorter than count.
    int next = 0;
    for (int t = 0; t < 4000 && kinds.size() < count; ++t) {
        tick(battle);
        for (BattleUnit* m : battletest::units())
            if (!m->isTower && m->mId == next) {
                kinds.push_back(m->kind);
                ++next;
            }
    }
    return kinds;
}

TEST(BattleFlow, DistinctSeedsSendDistinctEnemiesOverTheWholeFamily) {
    // 42, 50 and 1000002 are equal modulo 8: the generator's lowest bits alone cannot tell them apart.
    std::vector<int> a = spawnedKinds(0, 42, 24);
    std::vector<int> b = spawnedKinds(0, 50, 24);
    std::vector<int> c = spawnedKinds(0, 1000002, 24);
    ASSERT_EQ(a.size(), 24u);
    ASSERT_EQ(b.size(), 24u);
    ASSERT_EQ(c.size(), 24u);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    int seen[4] = {0, 0, 0, 0};
    for (const std::vector<int>* kinds : {&a, &b, &c})
        for (int k : *kinds) {
            // The range is asserted before the count because k - 7 is used as an index: a kind
            // outside 7 to 10 would write past the four counters.
            ASSERT_GE(k, 7);
            ASSERT_LE(k, 10) << "stage 0 sends its own family";
            seen[k - 7] += 1;
        }
    // 72 draws over four kinds average 18 each; 6 is a loose floor that still catches a kind that
    // is hardly ever drawn. The seeds are fixed, so the counts are the same on every run.
    for (int r = 0; r < 4; ++r)
        EXPECT_GE(seen[r], 6) << "kind " << 7 + r << " of 72 draws";
    EXPECT_EQ(spawnedKinds(0, 42, 24), a) << "a seed repeats its battle";
}

// With one life left, two escapes in the same tick would take the count to -1 if it were not held
// at 0.
TEST(BattleFlow, TwoEscapesInOneTickFromTheLastLifeStopAtZero) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    // The first enemy walks to the tick before it would escape; a twin stands beside it.
    int escape = battletest::tickUntil(
        battle, [&] { return value->life < 20; }, 4000);
    ASSERT_GT(escape, 0);
    battle = battletest::startBattle(0);
    tick(battle, escape - 1);
    battletest::stopSpawning();
    battletest::UnitRef first = battletest::unitAt(0);
    ASSERT_EQ(first->mId, 0);
    battletest::UnitRef twin =
        battletest::addEnemy(battle, first->kind, first.view()->body->getPosition(), first->hp, first->speed);
    // A newly added enemy has no progress along the path. Copying the waypoint index and direction
    // makes the twin head for the exit and leave in the same tick as the first.
    twin->pathIndex = first->pathIndex;
    twin->dir = first->dir;
    // Read before the tick: an enemy that escapes is released with it.
    const int twinId = twin->mId;
    value->life = 1;
    tick(battle);
    EXPECT_EQ(value->life, 0) << "never below 0";
    auto* lives = dynamic_cast<eng::LabelAtlas*>(battle->sp_life->getChildByTag(104));
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->getString(), "0");
    EXPECT_TRUE(GameLayer::current()->state().isInGameEnd);
    EXPECT_FALSE(GameLayer::current()->state().isWin) << "defeat at 0";
    // The twin is looked up by id, since its pointer may no longer be valid after the escape.
    EXPECT_EQ(battle->unitById(twinId), nullptr) << "both escaped";
}

// The victory of stage 0 decided (the last wave cleared) and its animation playing under the open
// pause panel; the pause panel's leave item, and the animation's length in ticks.
struct EndingBattle {
    // The defaults mean "not found": a failed start or a missing node leaves null or 0, and the
    // caller asserts on each field before using it.
    GameLayer* battle = nullptr;
    eng::Node* leave = nullptr;
    int ticksLeft = 0;
};

EndingBattle winStageZeroAndPause() {
    EndingBattle e;
    GameValue* value = GameValue::shareGameValue();
    // The lowest limit makes the save visible: the victory must raise it from 0 to 1.
    value->limitStage = 0;
    e.battle = battletest::startBattle(0);
    if (!e.battle)
        return e;
    battletest::stopSpawning();
    GameLayer::current()->state().cur_bo = GameLayer::current()->state().need_bo;
    GameLayer::current()->state().bo_end = true;
    tick(e.battle);
    // The order matters: the victory is decided in the tick above, and then the panel opens. A
    // battle paused first would not have reached its decision.
    e.battle->pressSys(nullptr);
    for (eng::Node* child : e.battle->sys_bg->getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            e.leave = menu->getChildByTag(1);
    eng::Node* end = e.battle->getChildByTag(107);
    eng::AnimationManager* manager = end ? eng::AnimationManager::fromNode(end) : nullptr;
    if (manager) {
        float rest =
            manager->getSequenceDuration(manager->getRunningSequenceName()) - manager->getElapsedTime();
        // Converts the remaining seconds to ticks of 0.05, rounded up: 1.02 seconds is 20.4 and
        // gives 21. The small subtraction absorbs float error, so that 1 second computed as
        // 20.00001 gives 20 and not 21.
        e.ticksLeft = static_cast<int>(std::ceil(rest / 0.05f - 1e-3f));
    }
    return e;
}

TEST(BattleFlow, AWonBattleIsSavedWhenDecidedAndALeaveThenGoesToTheStageList) {
    // 0: the leave pressed in the tick the victory animation ends; 1: half way through the animation;
    // 2: the exit dialog's yes (the flag it sets) during the animation.
    for (int when : {0, 1, 2}) {
        // Stands in for the exit dialog and counts how often it is built. It is created anew for
        // each case, so the counts do not add up.
        gametest::FakeScreen dialog(SceneId::ExitBattle);
        EndingBattle e = winStageZeroAndPause();
        ASSERT_NE(e.battle, nullptr);
        ASSERT_TRUE(GameLayer::current()->state().isInGameEnd && GameLayer::current()->state().isWin);
        ASSERT_NE(e.leave, nullptr);
        ASSERT_GT(e.ticksLeft, 2);
        EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("cur_limit_guan_0", -1), 1)
            << "saved as soon as it is won";
        // For case 0 one tick of the animation is left, so the leave and the end of the animation
        // meet in the next tick. With 40 ticks left, that is 39 ticks here, and 20 for the other
        // two cases.
        tick(e.battle, when == 0 ? e.ticksLeft - 1 : e.ticksLeft / 2);
        ASSERT_NE(e.battle->getChildByTag(107), nullptr) << "the animation still plays";
        if (when == 2)
            GameValue::shareGameValue()->leaveBattle = true;
        else
            e.battle->pressSysItem(e.leave);
        tick(e.battle); // the animation may end in this tick too: still one scene change
        // Lets the scene change finish before the screens are checked. From here on the checks go
        // through the globals and not through e.battle, which has been replaced.
        gametest::runSeconds(1.5f);
        EXPECT_EQ(dialog.builds(), 0) << when << ": no dialog races the end of the battle";
        EXPECT_EQ(Game::peekGame()->curSceneId, SceneId::StageSelect) << when;
        EXPECT_EQ(StateDump::collect()["screen"].asString(), "StageLayer") << when;
        // A depth of 1 rules out a second scene pushed by the leave on top of the one the victory
        // opened.
        EXPECT_EQ(eng::Director::instance().getSceneStackDepth(), 1u) << when << ": the battle is gone";
        EXPECT_EQ(GameValue::shareGameValue()->limitStage, 1) << when;
        EXPECT_EQ(GameValue::shareGameValue()->curStage, 1) << when;
    }
}

} // namespace

namespace {

// Spawned enemies in real battles: the stage's family (the sky family only on the first map set), a kind
// drawn anew for each, and the life bonus of the wave and the stage place on top of the kind's life.
TEST(BattleFlow, SpawnedEnemiesHaveTheirStagesFamilyAndTheWavesLifeBonus) {
    // The four kinds from firstKind on form the family. The bonuses fit 3 per wave after the first
    // and 10 per place within a set of eight stages: stage 7 in wave 3 gives 70 + 6 = 76, while
    // stage 8 starts a new set and gets 0 + 6.
    struct Case {
        int stage, wave, firstKind, bonus;
    } cases[] = {{7, 1, 7, 70}, {7, 3, 7, 76}, {8, 1, 11, 0}, {8, 3, 11, 6}, {16, 1, 15, 0}, {16, 3, 15, 6}};
    for (const Case& c : cases) {
        GameLayer* battle = battletest::startBattle(c.stage);
        ASSERT_NE(battle, nullptr);
        // Set before the first tick, because the bonus is fixed when an enemy spawns. maxHp is
        // checked, since it does not drop with damage.
        GameLayer::current()->state().cur_bo = c.wave;
        std::set<int> kinds;
        // 160 ticks cover eight spawn intervals of 20, with spawns due on ticks 1, 21 and so on up
        // to 141.
        for (int t = 0; t < 8 * 20; ++t) {
            tick(battle);
            for (BattleUnit* m : battletest::units()) {
                if (m->isTower)
                    continue;
                EXPECT_GE(m->kind, c.firstKind) << "stage " << c.stage;
                EXPECT_LE(m->kind, c.firstKind + 3) << "stage " << c.stage;
                EXPECT_EQ(m->maxHp, lifeValue[m->kind] + c.bonus)
                    << "stage " << c.stage << " wave " << c.wave;
                kinds.insert(m->kind);
            }
        }
        EXPECT_GE(kinds.size(), 2u) << "stage " << c.stage << ": the kind is drawn for each enemy";
    }
}

// Leaving the array in the unit pass moves the next unit into the leaver's place: it still takes its
// step in the same tick.
TEST(BattleFlow, AnEscapeLetsTheNextEnemyWalkInTheSameTick) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    int escape = battletest::tickUntil(
        battle, [&] { return value->life < 20; }, 4000);
    ASSERT_GT(escape, 0);
    battle = battletest::startBattle(0);
    tick(battle, escape - 1);
    ASSERT_EQ(battletest::unitAt(0)->mId, 0) << "the first enemy is about to escape";
    battletest::UnitRef next = battletest::unitAt(1);
    // Taken one tick before the escape. If the unit pass stepped over the enemy that moved into
    // index 0, its distance from here would be 0 instead of its speed.
    eng::Vec2 before = next.view()->body->getPosition();
    tick(battle);
    ASSERT_EQ(value->life, 19);
    EXPECT_EQ(battletest::unitAt(0).mId, next.mId);
    EXPECT_EQ(next.view()->body->getPosition().distance(before), static_cast<float>(next->speed))
        << "the next enemy took its step";
}

// Every item of the pause panel in a real battle: resume closes it, leave asks about leaving the battle
// (not the game), sound and help open their own screens.
TEST(BattleFlow, EachPauseItemOpensItsOwnScreen) {
    struct Case {
        int tag;
        int screen; // -1: none
    } cases[] = {{0, -1}, {1, SceneId::ExitBattle}, {2, SceneId::SoundSettings}, {3, SceneId::Help}};
    // ExitGame and About belong to no item of the panel. They are watched so that an item opening
    // the wrong screen is caught, above all leave asking about the whole game.
    const int watched[] = {SceneId::ExitBattle, SceneId::ExitGame, SceneId::SoundSettings, SceneId::Help,
                           SceneId::About};
    for (const Case& c : cases) {
        // The fakes stand in the same order as watched, so one index serves both in the check
        // below. They are in place before the battle starts and are replaced for each case.
        std::vector<std::unique_ptr<gametest::FakeScreen>> fakes;
        for (int id : watched)
            fakes.push_back(std::make_unique<gametest::FakeScreen>(id));
        GameLayer* battle = battletest::startBattle(0);
        ASSERT_NE(battle, nullptr);
        battle->pressSys(nullptr);
        gametest::runSeconds(0.6f);
        eng::Node* item = nullptr;
        for (eng::Node* child : battle->sys_bg->getChildren())
            if (auto* menu = dynamic_cast<eng::Menu*>(child))
                item = menu->getChildByTag(c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        battle->pressSysItem(item);
        gametest::runSeconds(1.2f);
        for (size_t i = 0; i < fakes.size(); ++i)
            EXPECT_EQ(fakes[i]->builds(), watched[i] == c.screen ? 1 : 0)
                << "item " << c.tag << ", screen " << watched[i];
        // Resume alone ends the pause. The other items leave inSys set, so the battle stays frozen
        // while their screen is open.
        EXPECT_EQ(GameLayer::current()->state().inSys, c.tag != 0) << "item " << c.tag;
    }
}

// While paused nothing changes the battle: no build (by the strip or a script), no shop, and the
// tutorial waits at its step.
TEST(BattleFlow, WhilePausedNothingIsBuiltTheShopStaysShutAndTheTutorialWaits) {
    gametest::FakeScreen shop(SceneId::Shop);
    battletest::Start start;
    start.stage = 0;
    // Enough coins that a purchase would show as a drop below 1000 at the end.
    start.money = 1000;
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    // Without spawns the unit count can change only through a build, which makes it a fair witness
    // below.
    battletest::stopSpawning();
    battle->pressSys(nullptr);
    const size_t units = GameLayer::current()->world().units.size();
    EXPECT_FALSE(battle->buildAt(2, 5, 6));
    // The tap aims at the same cell (5, 6) that buildAt was just refused for, this time by way of
    // the touch input. Neither teach_state nor isInLan may react.
    battletest::tap(battletest::onScreen(battle, rules::cellCentre({5, 6})));
    EXPECT_EQ(GameLayer::current()->state().teach_state, 0) << "the tap reached no cell";
    EXPECT_FALSE(GameLayer::current()->state().isInLan);
    battle->pressIcon(battle->icon_2);
    battle->pressShang(nullptr);
    // Gives a shop screen time to open before its builds are counted; checked at once, a delayed
    // scene change would go unnoticed.
    gametest::runSeconds(1.2f);
    EXPECT_EQ(GameLayer::current()->world().units.size(), units);
    EXPECT_EQ(GameValue::shareGameValue()->money, 1000);
    EXPECT_EQ(shop.builds(), 0);
}

} // namespace
