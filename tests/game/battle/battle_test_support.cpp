// The helpers of battle_test_support.h.
#include "battle_test_support.h"

#include "battle/BattleGlobals.h"
#include "battle/GameLayer.h"
#include "battle/Monster.h"
#include "battle/model/BattleRandom.h"
#include "core/SceneIds.h"
#include "core/SceneTable.h"
#include "engine/action_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/host_platform.h"
#include "engine/render_view.h"
#include "engine/scene.h"
#include "engine/slider.h"
#include "game/game_test_support.h"
#include "state/GameValue.h"

namespace battletest {

GameLayer* startBattle(const Start& start) {
    gametest::resetToStandIn();
    GameValue* value = GameValue::shareGameValue();
    value->curStage = start.stage;
    value->curMode = start.stage >= 0 && start.stage < 24 ? start.stage / 8 : 2;
    value->money = start.money;
    for (int i = 0; i < 4; ++i)
        value->openMagic[i] = start.items[i];
    value->leaveBattle = false;
    value->moneyChanged = false;
    setBattleSeed(start.seed);
    eng::Scene* scene = SceneTable::build(SceneId::Battle);
    if (!scene)
        return nullptr;
    eng::Director::instance().replaceScene(scene);
    gametest::frames(1);
    return GameLayer::current();
}

GameLayer* startBattle(int stage) {
    Start start;
    start.stage = stage;
    return startBattle(start);
}

void tick(GameLayer* battle, int n) {
    eng::Director& director = eng::Director::instance();
    for (int i = 0; i < n; ++i) {
        battle->updateFrame(0.05f);
        director.getActionManager().update(0.05f);
        eng::AutoreleasePool::instance().drain();
    }
}

Monster* addEnemy(GameLayer* battle, int kind, eng::Vec2 at, int hp, int speed) {
    Monster* enemy = Monster::create();
    enemy->initValue(GameLayer::current()->state().start_mId++, kind, false, at);
    enemy->hp = enemy->maxHp = hp;
    enemy->speed = speed;
    mon_Array->pushBack(enemy);
    battle->unitBatch()->addChild(enemy->body);
    eng::Slider* bar = eng::Slider::create("xue1.png", "xue2.png", "xue3.png");
    if (bar) {
        bar->setMinimumValue(0);
        bar->setMaximumValue(static_cast<float>(hp));
        bar->setValue(static_cast<float>(hp));
        bar->setVisible(false);
        battle->layer_lifebar->addChild(bar, 0, enemy->mId);
    }
    return enemy;
}

Monster* placeTower(GameLayer* battle, int kind, eng::Vec2 at) {
    Monster* tower = Monster::create();
    tower->initValue(GameLayer::current()->state().start_mId++, kind, true, at);
    mon_Array->pushBack(tower);
    battle->unitBatch()->addChild(tower->body);
    return tower;
}

void stopSpawning() {
    GameLayer::current()->state().create_mon_frame_cur = -1000000;
}

void touch(eng::Vec2 from, eng::Vec2 to, int moves) {
    eng::RenderView* view = eng::RenderView::instance();
    auto px = [&](eng::Vec2 p) { return view->designToScreen(p); };
    eng::Vec2 a = px(from);
    eng::host::touchDown(0, a.x, a.y);
    for (int i = 1; i <= moves; ++i) {
        eng::Vec2 p = px(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
        eng::host::touchMove(0, p.x, p.y);
    }
    eng::Vec2 b = px(to);
    eng::host::touchUp(0, b.x, b.y);
}

void tap(eng::Vec2 at) {
    touch(at, at, 0);
}

eng::Vec2 onScreen(GameLayer* battle, eng::Vec2 q) {
    return battle->getPointInView(q);
}

int enemyCount() {
    int n = 0;
    for (Monster* m : *mon_Array)
        n += m->isTower ? 0 : 1;
    return n;
}

int bulletCount(int type) {
    int n = 0;
    for (const BattleShot& b : GameLayer::current()->world().shots)
        n += type < 0 || b.type == type ? 1 : 0;
    return n;
}

} // namespace battletest
