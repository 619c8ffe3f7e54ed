// The helpers of battle_test_support.h.
#include "battle_test_support.h"

#include <gtest/gtest.h>

#include "battle/GameLayer.h"
#include "battle/model/BattleRandom.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleUnitPass.h"
#include "battle/model/BattleUnits.h"
#include "battle/view/Monster.h"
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

// The shared values are written before the scene is built, so the battle is set up from them.
// Returns null when the scene table builds no scene, which callers check with ASSERT_NE.
GameLayer* startBattle(const Start& start) {
    gametest::resetToStandIn();
    GameValue* value = GameValue::shareGameValue();
    value->curStage = start.stage;
    // Eight stages make a mode: stage 7 gives 0, stage 8 gives 1 and stage 23 gives 2. A stage
    // outside 0 to 23 also gets mode 2.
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

// Steps the battle and the actions by hand, without a director frame, at 20 ticks to the second.
// The pool is drained after each tick, so an autoreleased object nobody retains does not outlive
// it.
void tick(GameLayer* battle, int n) {
    eng::Director& director = eng::Director::instance();
    for (int i = 0; i < n; ++i) {
        battle->updateFrame(0.05f);
        director.getActionManager().update(0.05f);
        eng::AutoreleasePool::instance().drain();
    }
}

// The unit is looked up by id at each use, because adding or erasing units can move the others
// within the world's vector. If it is gone, the test is marked failed but runs on with a blank
// unit, reset each time so that earlier writes to it do not linger.
BattleUnit& UnitRef::operator*() const {
    if (BattleUnit* unit = GameLayer::current() ? GameLayer::current()->unitById(mId) : nullptr)
        return *unit;
    ADD_FAILURE() << "unit " << mId << " is not in the battle's world";
    static BattleUnit gone;
    gone = BattleUnit{};
    return gone;
}

// Asks whether the unit is still there without failing the test, unlike dereferencing.
bool UnitRef::present() const {
    return GameLayer::current() && GameLayer::current()->unitById(mId);
}

Monster* UnitRef::view() const {
    return GameLayer::current() ? GameLayer::current()->viewOf(mId) : nullptr;
}

namespace {
// A unit of `kind` at `at` as the model sets one up at its level 1 (its body's size and cycles), put
// into the world and shown.
UnitRef addUnit(GameLayer* battle, int kind, bool tower, eng::Vec2 at, int hp, int speed) {
    // The id comes from the battle's own counter, which moves on, so later units do not repeat it.
    BattleUnit unit = battlemodel::newUnit(battle->state().start_mId++, kind, tower, {at.x, at.y});
    battlemodel::levelUp(unit, 1, battle->setup().body(kind, 1));
    // Written after levelUp so that the test's values have the last word. A tower keeps what the
    // model gave it, and the zeros passed by placeTower go unused.
    if (!tower) {
        unit.hp = unit.maxHp = hp;
        unit.speed = speed;
    }
    battle->world().units.push_back(unit);
    battle->showUnit(unit);
    return UnitRef{unit.mId};
}
} // namespace

UnitRef addEnemy(GameLayer* battle, int kind, eng::Vec2 at, int hp, int speed) {
    return addUnit(battle, kind, false, at, hp, speed);
}

UnitRef placeTower(GameLayer* battle, int kind, eng::Vec2 at) {
    return addUnit(battle, kind, true, at, 0, 0);
}

std::vector<UnitRef> towers() {
    std::vector<UnitRef> out;
    for (const BattleUnit& u : GameLayer::current()->world().units)
        if (u.isTower)
            out.push_back(UnitRef{u.mId});
    return out;
}

// The index counts towers and enemies together, in the world's order.
UnitRef unitAt(size_t index) {
    const std::vector<BattleUnit>& all = GameLayer::current()->world().units;
    if (index >= all.size()) {
        ADD_FAILURE() << "the battle has no unit at " << index;
        return {};
    }
    return UnitRef{all[index].mId};
}

// These pointers lead into the world's vector and hold only until a unit is added or removed; keep
// a UnitRef for anything longer.
std::vector<BattleUnit*> units() {
    std::vector<BattleUnit*> out;
    for (BattleUnit& u : GameLayer::current()->world().units)
        out.push_back(&u);
    return out;
}

// Takes the unit out of the world and its view off the screen together. The view is dropped even
// when no unit has the id.
void removeUnit(GameLayer* battle, int id) {
    std::vector<BattleUnit>& all = battle->world().units;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].mId == id) {
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    battle->dropView(id);
}

// Runs this one pass of the model alone, without the rest of a tick.
void unitPass(GameLayer* battle) {
    battle->runPass(battlemodel::unitPass);
}

void shotPass(GameLayer* battle) {
    battle->runPass(battlemodel::shotPass);
}

bool chooseTarget(GameLayer* battle, const UnitRef& tower, int n) {
    battlemodel::UnitVector list{battle->world().units};
    return battlemodel::chooseTarget(list, *tower, n);
}

void hit(const UnitRef& unit, int damage) {
    battlemodel::hit(*unit, damage);
}

eng::Vec2 midOf(const UnitRef& unit) {
    const BattlePoint p = battlemodel::midPoint(*unit);
    return {p.x, p.y};
}

// Starts the spawn counter so far below zero that a test's few thousand ticks do not bring it up.
// It acts on the current battle's state, so each new battle needs its own call.
void stopSpawning() {
    GameLayer::current()->state().create_mon_frame_cur = -1000000;
}

// Points are given in design coordinates and converted for the host. No tick runs between the
// events, so the whole gesture falls between two ticks.
void touch(eng::Vec2 from, eng::Vec2 to, int moves) {
    eng::RenderView* view = eng::RenderView::instance();
    auto px = [&](eng::Vec2 p) { return view->designToScreen(p); };
    eng::Vec2 a = px(from);
    eng::host::touchDown(0, a.x, a.y);
    for (int i = 1; i <= moves; ++i) {
        // With 4 moves from x 0 to x 100 the finger passes 25, 50, 75 and 100. With 0 moves the
        // loop is skipped, so nothing is divided by zero and the touch is a plain tap.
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
    for (const BattleUnit& u : GameLayer::current()->world().units)
        n += u.isTower ? 0 : 1;
    return n;
}

int bulletCount(int type) {
    int n = 0;
    // A negative type counts shots of every type.
    for (const BattleShot& b : GameLayer::current()->world().shots)
        n += type < 0 || b.type == type ? 1 : 0;
    return n;
}

} // namespace battletest
