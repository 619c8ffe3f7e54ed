// The stage setup through the dispatcher and the real scene files: numbering, the node tree, money,
// lives, waves, the tutorial, the lives icon, and scene files that lack members.
#include <gtest/gtest.h>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "core/Game.h"
#include "core/SceneIds.h"
#include "core/SceneTable.h"
#include "engine/director.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "engine/tmx.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace {

std::string labelText(eng::Node* parent, int tag) {
    auto* label = parent ? dynamic_cast<eng::LabelAtlas*>(parent->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : "<none>";
}

// The battle shows the map whose "layer_0" it has.
bool showsMap(GameLayer* battle, int n) {
    // The file is read afresh, apart from the battle's own copy, and the two are compared cell by
    // cell. A missing file or layer on either side counts as not showing the map.
    auto map = eng::readTmxFile(rules::tileMapFile(n));
    const eng::TmxLayer* expected = map ? map->layer("layer_0") : nullptr;
    eng::TileMapLayer* shown = battle->tmx_map->layerNamed("layer_0");
    if (!expected || !shown)
        return false;
    for (int row = 0; row < map->height; ++row)
        for (int col = 0; col < map->width; ++col)
            if (map->gidAt("layer_0", col, row) != shown->tileGIDAt(col, row))
                return false;
    return true;
}

TEST(BattleSetup, TheDispatcherBuildsTheBattleFromItsSceneFile) {
    gametest::resetToStandIn();
    GameValue::shareGameValue()->curStage = 0;
    GameValue::shareGameValue()->curMode = 0;
    Game::shareGame()->runWithSceneId(SceneId::Battle, SceneSwitch::Replace);
    // At 20 ticks a second 1.2 seconds hold about 24 ticks, so the check for more than 15 below
    // leaves room for a late start of the clock.
    gametest::runSeconds(1.2f);
    EXPECT_EQ(SceneTable::runningScreenClass(), "GameLayer");
    ASSERT_NE(GameLayer::current(), nullptr);
    EXPECT_TRUE(GameLayer::current()->isRunning());
    EXPECT_GT(GameLayer::current()->ticks(), 15) << "the clock runs at 20 ticks a second";
}

TEST(BattleSetup, StageZeroAndStageTwentyThree) {
    // The map numbers follow rules::mapNumber and the waves stage + 5 up to 20. Stage 8 stands for
    // the middle set, where map and stage number agree. The tutorial state is 0 on stage 0 and -1
    // on the other two.
    struct Case {
        int stage, n, waves, teach;
        const char* waveLabel;
    } cases[] = {{0, 16, 5, 0, "1/5"}, {23, 7, 20, -1, "1/20"}, {8, 8, 13, -1, "1/13"}};
    for (const Case& c : cases) {
        GameLayer* battle = battletest::startBattle(c.stage);
        ASSERT_NE(battle, nullptr) << c.stage;
        EXPECT_EQ(battle->main->getTexture(),
                  eng::TextureCache::instance().addImage(rules::backgroundPicture(c.n)))
            << c.stage;
        EXPECT_TRUE(showsMap(battle, c.n)) << c.stage;
        EXPECT_EQ(GameLayer::current()->state().need_bo, c.waves) << c.stage;
        EXPECT_EQ(GameLayer::current()->state().teach_state, c.teach) << c.stage;
        EXPECT_EQ(battle->sp_teach->isVisible(), c.teach == 0) << c.stage;
        EXPECT_EQ(labelText(battle->sp_bo->getParent(), 110), c.waveLabel) << c.stage;
        // These values do not depend on the stage: a new battle is in wave 1 and has no units yet,
        // so enemies come from later ticks and not from the setup.
        EXPECT_EQ(GameLayer::current()->state().cur_bo, 1);
        EXPECT_EQ(GameLayer::current()->state().create_mon_frame_cur, 19);
        EXPECT_EQ(GameLayer::current()->state().start_mId, 0);
        EXPECT_TRUE(battle->world().units.empty());
    }
}

TEST(BattleSetup, TheNodeTreeHasItsTagsAndOrders) {
    GameLayer* battle = battletest::startBattle(0);
    ASSERT_NE(battle, nullptr);
    eng::Size win = eng::Director::instance().getWinSize();
    EXPECT_EQ(battle->main->getParent(), battle);
    EXPECT_EQ(battle->main->getZOrder(), -1);
    // The picture hangs from its top-left corner, so its position is that of its top edge. The
    // coordinate rules count on this, and on the map's offset of -32 checked below.
    EXPECT_EQ(battle->main->getAnchorPoint(), eng::Vec2(0, 1));
    EXPECT_EQ(battle->tmx_map->getParent(), battle->main);
    EXPECT_EQ(battle->tmx_map->getPosition(), eng::Vec2(0, -32));
    // These nodes are looked up by tag in the map. The assertion on each lookup ends the test
    // before a missing node could be dereferenced.
    struct Child {
        int tag, z;
        bool visible;
    } children[] = {{105, 1, false}, {10, 0, false}, {100, 1, true}, {99, 2, true}};
    for (const Child& c : children) {
        eng::Node* node = battle->tmx_map->getChildByTag(c.tag);
        ASSERT_NE(node, nullptr) << c.tag;
        EXPECT_EQ(node->getZOrder(), c.z) << c.tag;
        EXPECT_EQ(node->isVisible(), c.visible) << c.tag;
    }
    EXPECT_EQ(battle->layer_lifebar->getParent(), battle->tmx_map);
    EXPECT_EQ(battle->layer_sheng->getParent(), battle->tmx_map);
    EXPECT_EQ(battle->layer_sheng->getZOrder(), 2);
    EXPECT_FALSE(battle->layer_sheng->isVisible());
    EXPECT_EQ(battle->sp_life->getParent(), battle->tmx_map);
    // The money label is found through the parent of sp_money and the wave label through that of
    // sp_bo, so both sprites have to hang from the same node. The lives label differs: it is a
    // child of sp_life itself.
    EXPECT_EQ(battle->sp_money->getParent(), battle->sp_bo->getParent()) << "the scene file's promise";
    EXPECT_EQ(labelText(battle->sp_money->getParent(), 103), "300");
    EXPECT_EQ(labelText(battle->sp_life, 104), "20");
    EXPECT_EQ(battle->sp_life->getPosition(),
              rules::lifeIconPosition(0, battle->main->getContentSize().width));
    EXPECT_GT(battle->sp_lan->getPositionY(), win.height) << "the build strip waits above the screen";
}

TEST(BattleSetup, StartingMoneyAndLives) {
    // The last case shows that the items act separately: with 300 saved, item 0 adds nothing, yet
    // item 3 still doubles the lives to 40.
    struct Case {
        int saved;
        bool item0, item3;
        int money, life;
    } cases[] = {{299, false, false, 300, 20}, {299, true, false, 1300, 20}, {300, true, true, 300, 40}};
    for (const Case& c : cases) {
        // A new Start for each case keeps the items of one case from leaking into the next.
        battletest::Start start;
        start.money = c.saved;
        start.items[0] = c.item0;
        start.items[3] = c.item3;
        GameLayer* battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        // Money and lives are checked twice, in the shared GameValue and in the labels, because
        // the setup has to write the starting values back and also show them.
        EXPECT_EQ(GameValue::shareGameValue()->money, c.money) << c.saved;
        EXPECT_EQ(GameValue::shareGameValue()->life, c.life);
        EXPECT_EQ(labelText(battle->sp_life, 104), std::to_string(c.life));
        EXPECT_EQ(labelText(battle->sp_money->getParent(), 103), std::to_string(c.money));
    }
}

TEST(BattleSetup, AStageBeyondThePathTableIsClamped) {
    // The log is emptied first so that the message found below must come from this start.
    eng::clearLogLines();
    battletest::Start start;
    start.stage = 24; // after winning the last stage
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    // The clamped stage is stored back, so code that reads curStage later sees 23 and stays inside
    // the path table.
    EXPECT_EQ(GameValue::shareGameValue()->curStage, 23);
    EXPECT_TRUE(eng::logContains("stage 24 is not in the path table"));
    EXPECT_EQ(GameLayer::current()->state().need_bo, 20);
    // A stage that the map set does not hold plays in its own set.
    GameValue::shareGameValue()->curStage = 12;
    // Stage 12 belongs to the set of stages 8 to 15, so mode 0 contradicts it. The setup has to
    // correct the mode to 1 before it picks the map: mode 0 would ask for number 28, beyond the
    // last map, 23.
    GameValue::shareGameValue()->curMode = 0;
    eng::Director::instance().replaceScene(SceneTable::build(SceneId::Battle));
    // One frame has to run after replaceScene before the new battle is looked at through
    // GameLayer::current().
    gametest::frames(1);
    EXPECT_EQ(GameValue::shareGameValue()->curMode, 1);
    EXPECT_TRUE(showsMap(GameLayer::current(), 12));
}

TEST(BattleSetup, ASceneFileWithoutMembersLogsAndTheBattleGoesOn) {
    gametest::resetToStandIn();
    GameValue::shareGameValue()->curStage = 0;
    GameValue::shareGameValue()->curMode = 0;
    eng::clearLogLines();
    // The fixture goes through the same reader and loader as a real scene file, but it lacks some
    // members and has one of the wrong kind. Loading must still return a scene and log each gap.
    eng::Scene* scene = SceneTable::readScreen("GameLayer", TD_FIXTURES_DIR "/battle/bare_battle.json",
                                               GameLayerLoader::loader());
    ASSERT_NE(scene, nullptr);
    eng::Director::instance().replaceScene(scene);
    gametest::frames(1);
    GameLayer* battle = GameLayer::current();
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(eng::logContains("gives no sprite \"sp_money\""));
    EXPECT_TRUE(eng::logContains("gives no menu item \"icon_6\""));
    EXPECT_TRUE(eng::logContains("function:onAssignMember")) << "a member of the wrong kind";
    // 400 ticks are 20 seconds of play, long enough for enemies to appear, which shows that the
    // clock and the waves run without the absent sprites.
    battletest::tick(battle, 400);
    EXPECT_GT(battletest::enemyCount(), 0);
    // The handler is called without a sender, so it must not depend on one to open the system menu
    // state.
    battle->pressSys(nullptr);
    EXPECT_TRUE(GameLayer::current()->state().inSys);
}

} // namespace
