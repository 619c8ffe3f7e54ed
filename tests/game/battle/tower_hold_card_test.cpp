// The tower card before buying: its figures against the unit tables and against the tower really built
// (at every level, with and without the shop's items), and the hold itself: shown after 0.3 s, not before;
// lifting on the icon builds, sliding off does not.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnits.h"
#include "battle/view/TowerHoldCard.h"
#include "battle/view/TowerInfo.h"
#include "battle/view/UpgradePreview.h"
#include "battle_test_support.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/touch_dispatcher.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

void finger(eng::host::TouchPhase phase, eng::Vec2 at) {
    eng::host::touchAtDesignPoint(phase, at);
}

eng::Vec2 worldOf(const eng::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

} // namespace

TEST(TowerCard, TheFiguresAreTheTowerBuiltAtEveryLevel) {
    GameLayer* battle = battletest::startBattle(1);
    ASSERT_NE(battle, nullptr);
    for (int kind = 0; kind < kTowerKinds; ++kind) {
        SCOPED_TRACE(kind);
        battletest::UnitRef tower = battletest::placeTower(battle, kind, eng::Vec2(200, 200));
        ASSERT_TRUE(tower.present());
        for (int level = 1; level <= 3; ++level) {
            if (level > 1)
                battlemodel::levelUp(*tower, level, battle->setup().body(kind, level)); // as the upgrade does
            for (bool items : {false, true}) {
                const TowerFacts f = towerinfo::facts(kind, level, items, items);
                EXPECT_EQ(f.range, tower->range) << "level " << level;
                EXPECT_EQ(f.damage, -rules::bulletDamage(tower->attack, items)) << "level " << level;
                EXPECT_EQ(f.range, att_range[kind] + 30 * level);
                EXPECT_EQ(f.damage, attackValue[kind] + 5 * level + (items ? rules::kBonusDamage : 0));
                EXPECT_EQ(f.targets, kind == 3 ? level : 1);
                EXPECT_GT(f.secondsPerShot, 0.0f);
            }
        }
        EXPECT_EQ(towerinfo::facts(kind, 1, false, true).price, rules::buildPrice(kind, true));
        EXPECT_EQ(towerinfo::facts(kind, 1, false, false).price, need_Money[kind]);
        EXPECT_EQ(towerinfo::facts(kind, 2, false, true).price,
                  rules::upgradePrice(needMoney[kind], 1, true));
    }
}

TEST(TowerCard, HoldingAnIconShowsTheCardAndItsCircleAndSlidingOffBuildsNothing) {
    GameLayer* battle = battletest::startBattle(1);
    ASSERT_NE(battle, nullptr);
    battletest::tap(eng::Vec2(300, 300));
    gametest::frames(15);
    ASSERT_TRUE(GameLayer::current()->state().isInLan);
    TowerHoldCard* card = TowerHoldCard::current();
    ASSERT_NE(card, nullptr);
    const eng::Vec2 arrow = worldOf(battle->icon_2.get());
    const int money = GameValue::shareGameValue()->money;

    finger(eng::host::TouchPhase::Down, arrow);
    gametest::frames(15); // 0.25 s
    EXPECT_FALSE(card->dumpState()["shown"].asBool()) << "not before 0.3 s";
    gametest::frames(4);
    Json::Value shown = card->dumpState();
    ASSERT_TRUE(shown["shown"].asBool());
    EXPECT_EQ(shown["kind"].asInt(), 2);
    EXPECT_EQ(shown["range"].asInt(), att_range[2] + 30);
    EXPECT_FLOAT_EQ(shown["circle"]["radius"].asFloat(), static_cast<float>(att_range[2] + 30));
    // Sliding off the icon: the card goes, nothing is built.
    finger(eng::host::TouchPhase::Move, arrow + eng::Vec2(0, -200));
    gametest::frames(1);
    finger(eng::host::TouchPhase::Up, arrow + eng::Vec2(0, -200));
    gametest::frames(2);
    EXPECT_FALSE(card->dumpState()["shown"].asBool());
    EXPECT_EQ(GameValue::shareGameValue()->money, money);
    ASSERT_TRUE(GameLayer::current()->state().isInLan) << "the strip stays open";
}

TEST(TowerCard, AHoldLiftedOnTheIconBuildsAsATapDoes) {
    GameLayer* battle = battletest::startBattle(1);
    ASSERT_NE(battle, nullptr);
    battletest::tap(eng::Vec2(300, 300));
    gametest::frames(15);
    ASSERT_TRUE(GameLayer::current()->state().isInLan);
    TowerHoldCard* card = TowerHoldCard::current();
    ASSERT_NE(card, nullptr);
    const eng::Vec2 arrow = worldOf(battle->icon_2.get());
    const int money = GameValue::shareGameValue()->money;
    finger(eng::host::TouchPhase::Down, arrow);
    gametest::frames(20);
    EXPECT_TRUE(battle->icon_2->isSelected()) << "held";
    EXPECT_TRUE(GameLayer::current()->state().isInLan);
    EXPECT_TRUE(card->dumpState()["shown"].asBool());
    finger(eng::host::TouchPhase::Up, arrow);
    gametest::frames(2);
    EXPECT_EQ(GameValue::shareGameValue()->money, money - towerinfo::factsNow(2, 1).price);
    EXPECT_FALSE(card->dumpState()["shown"].asBool());
    EXPECT_EQ(card->dumpState()["timesShown"].asInt(), 1);
}

// The tower menu's second ring and the gain over the upgrade button, level by level, against the tower the
// upgrade then makes; nothing at level 3.
TEST(TowerCard, TheTowerMenuShowsTheNextLevelsRingAndWhatTheUpgradeAdds) {
    for (int kind : {2, 3}) {
        SCOPED_TRACE(kind);
        battletest::Start start;
        start.stage = 1;
        start.money = 5000;
        GameLayer* battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        const eng::Vec2 cell(300, 300);
        battletest::tap(cell);
        gametest::frames(15);
        ASSERT_TRUE(GameLayer::current()->state().isInLan);
        eng::Node* icon = battle->menu_lan->getChildByTag(kind);
        battletest::tap(worldOf(icon));
        gametest::frames(15);
        battletest::UnitRef tower;
        for (BattleUnit* m : battletest::units())
            if (m->isTower)
                tower = battletest::UnitRef{m->mId};
        ASSERT_TRUE(tower.present());
        UpgradePreview* preview = UpgradePreview::current();
        ASSERT_NE(preview, nullptr);
        for (int level = 1; level <= 3; ++level) {
            battletest::tap(cell);
            gametest::frames(15);
            ASSERT_EQ(GameLayer::current()->state().cur_sel_monId, tower->mId) << "the tower menu is open";
            const Json::Value shown = preview->dumpState();
            if (level == 3) {
                EXPECT_FALSE(shown["shown"].asBool()) << "nothing past the last level";
                break;
            }
            ASSERT_TRUE(shown["shown"].asBool()) << level;
            EXPECT_EQ(shown["range"].asInt(), tower->range);
            const int attack = tower->attack;
            const int range = tower->range;
            battle->pressSheng(nullptr);
            ASSERT_EQ(tower->level, level + 1);
            EXPECT_EQ(shown["nextRange"].asInt(), tower->range) << "the ring is the upgraded tower's reach";
            EXPECT_FLOAT_EQ(shown["ringRadius"].asFloat(), static_cast<float>(tower->range));
            EXPECT_EQ(shown["damageGain"].asInt(), tower->attack - attack);
            EXPECT_EQ(shown["rangeGain"].asInt(), tower->range - range);
            EXPECT_EQ(shown["targetsGain"].asInt(), kind == 3 ? 1 : 0);
            EXPECT_FALSE(preview->dumpState()["shown"].asBool()) << "closed with the menu";
        }
    }
}

// The firing rate the card shows is the battle's own: a tower in front of an enemy that cannot die fires
// once every `secondsPerShot`, measured in steps of the real game loop, for every kind and level.
TEST(TowerCard, TheShownRateIsHowOftenTheTowerReallyFires) {
    for (int kind = 0; kind < kTowerKinds; ++kind) {
        battletest::Start start;
        start.stage = 1;
        start.money = 100000;
        GameLayer* battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        const MapCell cell{5, 5};
        ASSERT_TRUE(battle->buildAt(kind, cell.col, cell.row));
        battletest::UnitRef tower = battletest::unitAt(GameLayer::current()->world().units.size() - 1);
        const eng::Vec2 spot = rules::cellCentre(cell) + eng::Vec2(10, 0);
        battletest::UnitRef enemy = battletest::addEnemy(battle, kTowerKinds, spot, 1000000000);
        enemy->pathIndex = rules::lastWaypoint(1); // off the path's turns
        for (int level = 1; level <= 3; ++level) {
            SCOPED_TRACE(::testing::Message() << "kind " << kind << " level " << level);
            if (level > 1) {
                battle->state().cur_sel_monId = tower->mId;
                battle->pressSheng(nullptr);
            }
            ASSERT_EQ(tower->level, level);
            std::vector<uint64_t> fired; // the step of each volley
            int state = tower->state;
            const uint64_t first = eng::Director::instance().getTotalSteps();
            for (int f = 0; f < 600 && fired.size() < 4; ++f) {
                gametest::frames(1);
                enemy->pos = {spot.x, spot.y}; // kept in reach (the frost's slow-down would walk it away)
                if (state == 1 && tower->state == 0)
                    fired.push_back(eng::Director::instance().getTotalSteps() - first);
                state = tower->state;
            }
            ASSERT_EQ(fired.size(), 4u) << "the tower kept firing";
            const float shown = towerinfo::facts(kind, level, false, false).secondsPerShot;
            for (size_t i = 1; i < fired.size(); ++i)
                EXPECT_NEAR(shown * 60, static_cast<double>(fired[i] - fired[i - 1]), 1e-3) << "volley " << i;
        }
    }
}

namespace {
// A battle of stage 1 down to 150 coins (the arrow tower affordable, the sunlight tower too dear) with its
// build strip open.
GameLayer* battleWithStripOpen(int speed = 1) {
    GameLayer* battle = battletest::startBattle(1);
    if (!battle)
        return nullptr;
    battletest::stopSpawning();
    GameValue::shareGameValue()->money = 150;
    battle->update_Icon_Money();
    battle->setSpeed(speed);
    battletest::tap(eng::Vec2(300, 300));
    gametest::frames(40); // the strip's drop-in is over
    return battle->state().isInLan ? battle : nullptr;
}

bool cardShown() {
    return TowerHoldCard::current()->dumpState()["shown"].asBool();
}
} // namespace

// The hold is real time: at x3 a frame of the game runs three steps, and the card still waits 0.3 s of
// frames (it came after 0.1 s when it counted steps).
TEST(TowerCard, TheHoldLastsAsLongAtEverySpeed) {
    for (int speed : {1, 3}) {
        SCOPED_TRACE(speed);
        GameLayer* battle = battleWithStripOpen(speed);
        ASSERT_NE(battle, nullptr);
        ASSERT_EQ(battle->speed(), speed);
        finger(eng::host::TouchPhase::Down, worldOf(battle->icon_2.get()));
        gametest::frames(15);
        EXPECT_FALSE(cardShown()) << "0.25 s of real time";
        gametest::frames(4);
        EXPECT_TRUE(cardShown());
        finger(eng::host::TouchPhase::Up, worldOf(battle->icon_2.get()) + eng::Vec2(0, -200));
        gametest::frames(1);
    }
}

// A too-dear icon takes no press, but holding it shows its card (the price in red); lifting then leaves
// the strip open, also after sliding off, and builds nothing; a short tap on it closes the strip as before.
TEST(TowerCard, ATooDearIconShowsItsCardAndATapStillClosesTheStrip) {
    struct Case {
        const char* name;
        int holdFrames;
        eng::Vec2 liftOffset;
        bool cardSeen, stripStaysOpen;
    };
    const Case cases[] = {
        {"held, lifted on it", 20, {0, 0}, true, true},
        {"held, slid off, lifted", 20, {0, -200}, true, true},
        {"a short tap", 2, {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* battle = battleWithStripOpen();
        ASSERT_NE(battle, nullptr);
        ASSERT_FALSE(battle->icon_6->isEnabled()) << "300 coins, 150 there";
        const eng::Vec2 sun = worldOf(battle->icon_6.get());
        const eng::Vec2 map = battle->main->getPosition();
        finger(eng::host::TouchPhase::Down, sun);
        gametest::frames(c.holdFrames);
        EXPECT_EQ(cardShown(), c.cardSeen);
        if (c.cardSeen) {
            const Json::Value card = TowerHoldCard::current()->dumpState();
            EXPECT_EQ(card["kind"].asInt(), 6);
            EXPECT_EQ(card["price"].asInt(), need_Money[6]);
            EXPECT_FALSE(card["affordable"].asBool());
        }
        if (c.liftOffset != eng::Vec2()) {
            finger(eng::host::TouchPhase::Move, sun + c.liftOffset);
            gametest::frames(1);
            EXPECT_FALSE(cardShown()) << "off the icon";
        }
        finger(eng::host::TouchPhase::Up, sun + c.liftOffset);
        gametest::frames(2);
        EXPECT_FALSE(cardShown());
        EXPECT_EQ(battle->state().isInLan, c.stripStaysOpen);
        EXPECT_EQ(GameValue::shareGameValue()->money, 150) << "nothing built";
        EXPECT_EQ(battle->main->getPosition(), map) << "the look did not pan the map";
        int towers = 0;
        for (BattleUnit* m : battletest::units())
            towers += m->isTower ? 1 : 0;
        EXPECT_EQ(towers, 0);
    }
}

// The desktop's mouse resting on an icon shows its card after the same 0.3 s, too-dear or not; moving off,
// leaving the window or pressing elsewhere takes it away; a hover while the button is down is the drag's.
TEST(TowerCard, TheMouseRestingOnAnIconShowsItsCard) {
    GameLayer* battle = battleWithStripOpen();
    ASSERT_NE(battle, nullptr);
    const eng::Vec2 arrow = worldOf(battle->icon_2.get());
    const eng::Vec2 sun = worldOf(battle->icon_6.get());
    auto hover = [](eng::Vec2 at) { eng::host::hoverAtDesignPoint(true, at); };

    hover(arrow);
    ASSERT_TRUE(eng::Director::instance().getTouchDispatcher().hasHoverPoint());
    gametest::frames(15);
    EXPECT_FALSE(cardShown());
    hover(arrow + eng::Vec2(2, 1)); // still on it: the wait goes on
    gametest::frames(4);
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(TowerHoldCard::current()->dumpState()["kind"].asInt(), 2);
    EXPECT_TRUE(TowerHoldCard::current()->dumpState()["affordable"].asBool());

    hover(sun);
    gametest::frames(1);
    EXPECT_FALSE(cardShown()) << "another icon waits its own 0.3 s";
    gametest::frames(19);
    ASSERT_TRUE(cardShown());
    EXPECT_EQ(TowerHoldCard::current()->dumpState()["kind"].asInt(), 6);

    hover(sun + eng::Vec2(0, -200));
    gametest::frames(1);
    EXPECT_FALSE(cardShown()) << "off the strip";

    hover(arrow);
    gametest::frames(20);
    ASSERT_TRUE(cardShown());
    eng::host::hoverAtDesignPoint(false, {});
    gametest::frames(1);
    EXPECT_FALSE(cardShown()) << "the pointer left the window";

    // With the button down the mouse is a finger: a hover then is dropped.
    finger(eng::host::TouchPhase::Down, arrow + eng::Vec2(0, -200));
    hover(arrow);
    EXPECT_FALSE(eng::Director::instance().getTouchDispatcher().hasHoverPoint());
    finger(eng::host::TouchPhase::Up, arrow + eng::Vec2(0, -200));
    gametest::frames(1);
}
