// The battle clock: spawning and its timing, walking the path, escapes, the outcome and what is saved.
#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/StateDump.h"
#include "battle/BattleGlobals.h"
#include "battle/BattleTables.h"
#include "battle/Bullet.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle_test_support.h"
#include "engine/label_atlas.h"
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
    Monster* first = (*mon_Array)[0];
    EXPECT_GE(first->kind, 7);
    EXPECT_LE(first->kind, 10) << "stage 0 sends sky enemies";
    EXPECT_EQ(first->mId, 0);
    EXPECT_EQ(first->hp, lifeValue[first->kind]) << "wave 1 of stage 0 adds nothing";
    EXPECT_NE(battle->layer_lifebar->getChildByTag(0), nullptr);
    tick(battle, 19);
    EXPECT_EQ(enemyCount(), 1);
    tick(battle);
    EXPECT_EQ(enemyCount(), 2) << "tick 21";
    EXPECT_EQ(start_mId, 2);
}

TEST(BattleFlow, TheFirstEnemyTurnsAtItsFirstWaypointOnTick174) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    tick(battle, 173);
    Monster* first = (*mon_Array)[0];
    EXPECT_EQ(first->body->getPosition(), eng::Vec2(998, 600));
    EXPECT_EQ(first->dir, 1);
    tick(battle);
    EXPECT_EQ(first->body->getPosition(), eng::Vec2(1000, 600)) << "the overshoot to 1004 is dropped";
    EXPECT_EQ(first->dir, 3) << "down towards (12, 5)";
    EXPECT_EQ(first->pathIndex, 1);
    tick(battle);
    EXPECT_EQ(first->body->getPosition(), eng::Vec2(1000, 594));
}

TEST(BattleFlow, AnEscapeCostsALifeAndPaysTheBountyInTheSameTick) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    int escapeTick = battletest::tickUntil(
        battle, [&] { return value->life < 20; }, 4000);
    ASSERT_GT(escapeTick, 0);
    EXPECT_EQ(value->life, 19);
    EXPECT_EQ(value->money, 330) << "the same tick";
    EXPECT_EQ(mon_Array->front()->mId, 1) << "the first enemy has left the array";
    EXPECT_EQ(battle->layer_lifebar->getChildByTag(0), nullptr);
}

TEST(BattleFlow, WithoutTowersStageZeroIsLostAfterTwentyEscapes) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    GameValue* value = GameValue::shareGameValue();
    int ticks = battletest::tickUntil(
        battle, [&] { return isInGameEnd; }, 20000);
    ASSERT_GT(ticks, 0);
    EXPECT_FALSE(isWin);
    EXPECT_EQ(value->life, 0);
    EXPECT_EQ(value->money, 300 + 20 * 30);
    EXPECT_NE(battle->getChildByTag(107), nullptr) << "the defeat animation plays";
    int frozen = enemyCount();
    tick(battle, 10);
    EXPECT_EQ(enemyCount(), frozen) << "the battle stands still while it ends";
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return !battle->getChildByTag(107); }, 400),
              0);
    EXPECT_EQ(value->curStage, 0) << "a defeat opens nothing";
    value->money = 0;
    value->loadGame();
    EXPECT_EQ(value->money, 900) << "saved when the battle ended";
}

TEST(BattleFlow, AClearedWaveWaitsFiveSecondsForTheNext) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    // Wave 1 spawns its 8 enemies on ticks 1, 21, ... 141; the wave is over one interval later.
    tick(battle, 161);
    EXPECT_EQ(cur_bo_m, 8);
    EXPECT_TRUE(bo_end);
    for (Monster* m : *mon_Array)
        m->isAlive = false; // as if all were killed
    tick(battle);
    EXPECT_EQ(cur_bo, 2);
    EXPECT_FALSE(bo_end);
    EXPECT_EQ(create_mon_frame_cur, -80);
    EXPECT_EQ(waveLabel(battle), "2/5");
    while (!mon_Array->empty())
        battle->removeMonster(mon_Array->front());
    tick(battle, 99);
    EXPECT_EQ(enemyCount(), 0);
    tick(battle);
    EXPECT_EQ(enemyCount(), 1) << "100 ticks after the wave was cleared";
}

TEST(BattleFlow, DefeatIsTestedBeforeVictory) {
    struct Case {
        int life;
        bool win;
    } cases[] = {{0, false}, {5, true}};
    for (const Case& c : cases) {
        GameLayer* battle = battletest::startBattle(0);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        cur_bo = need_bo;
        bo_end = true;
        GameValue::shareGameValue()->life = c.life;
        tick(battle);
        EXPECT_TRUE(isInGameEnd);
        EXPECT_EQ(isWin, c.win) << c.life;
        EXPECT_EQ(waveLabel(battle), "6/5") << "the wave counter moves on before the victory test";
    }
}

TEST(BattleFlow, VictoryOpensTheNextStageAndIsSaved) {
    struct Case {
        int stage, limitBefore, curAfter, limitAfter;
    } cases[] = {{0, 0, 1, 1}, {7, 3, 8, 8}, {23, 23, 24, 24}, {2, 9, 3, 9}};
    for (const Case& c : cases) {
        GameValue* value = GameValue::shareGameValue();
        value->limitStage = c.limitBefore;
        GameLayer* battle = battletest::startBattle(c.stage);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        cur_bo = need_bo;
        bo_end = true;
        tick(battle);
        ASSERT_TRUE(isWin);
        GameValue::shareGameValue()->life = 0;
        tick(battle);
        EXPECT_TRUE(isWin) << "lives lost while the victory plays change nothing";
        ASSERT_GT(battletest::tickUntil(
                      battle, [&] { return !battle->getChildByTag(107); }, 400),
                  0);
        EXPECT_EQ(value->curStage, c.curAfter) << c.stage;
        EXPECT_EQ(value->limitStage, c.limitAfter) << c.stage;
        EXPECT_EQ(eng::SettingsStore::instance().getIntegerForKey("cur_limit_guan_0", -1), c.limitAfter);
    }
}

TEST(BattleFlow, ThePausePanelFreezesTheBattleAndLeavingGoesToTheMenu) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    tick(battle, 30);
    Monster* first = (*mon_Array)[0];
    eng::Vec2 at = first->body->getPosition();
    int spawnCounter = create_mon_frame_cur;
    battle->pressSys(nullptr);
    tick(battle, 50);
    EXPECT_EQ(first->body->getPosition(), at);
    EXPECT_EQ(create_mon_frame_cur, spawnCounter);
    GameValue::shareGameValue()->leaveBattle = true;
    tick(battle);
    EXPECT_FALSE(GameValue::shareGameValue()->leaveBattle);
    EXPECT_EQ(Game::peekGame()->curSceneId, 2);
}

TEST(BattleFlow, TheStateDumpHoldsTheGlobalsUnitsAndBullets) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    battletest::placeTower(battle, 2, {440, 520});
    ASSERT_GT(battletest::tickUntil(
                  battle, [] { return !bullet_Array->empty(); }, 400),
              0);
    Json::Value dump = StateDump::collect();
    ASSERT_TRUE(dump.isMember("battle"));
    const Json::Value& b = dump["battle"];
    EXPECT_EQ(b["tick"].asInt64(), battle->ticks());
    forEachBattleGlobal([&](const char* name, const auto&) { EXPECT_TRUE(b.isMember(name)) << name; });
    EXPECT_EQ(b["cur_bo"].asInt(), cur_bo);
    EXPECT_EQ(b["mainPos"][1].asFloat(), battle->main->getPositionY());
    ASSERT_EQ(b["units"].size(), mon_Array->size());
    EXPECT_TRUE(b["units"][0]["isTower"].asBool()) << "array order";
    for (const char* key :
         {"mId", "kind", "isTower", "level", "hp", "maxHp", "attack", "range", "x", "y", "width", "height",
          "pathIndex", "dir", "speed", "slowFrames", "state", "targetId"})
        EXPECT_TRUE(b["units"][1].isMember(key)) << key;
    ASSERT_EQ(b["bullets"].size(), bullet_Array->size());
    EXPECT_EQ(b["bullets"][0]["type"].asInt(), 2);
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
    gametest::resetToStandIn();
    EXPECT_FALSE(StateDump::collect()["battle"].isMember("units")) << "units only in a battle";
}

} // namespace
