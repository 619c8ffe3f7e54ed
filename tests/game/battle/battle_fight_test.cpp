// Units, targeting, volleys and hits in a real battle: target order, lightning volleys, the snow
// slow-down, the flame explosion, shop item 1, stray and lost projectiles, kills and their bounty.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/GameLayer.h"
#include "battle/model/BattleStep.h"
#include "battle/model/ContentFiles.h"
#include "battle/model/ShotFlight.h"
#include "battle/model/ShotHits.h"
#include "battle/view/BattleScenes.h"
#include "battle/view/HitEffectLayer.h"
#include "battle/view/HitEffects.h"
#include "battle/view/Monster.h"
#include "battle/view/ProjectileSprites.h"
#include "battle_test_support.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/action_manager.h"
#include "engine/animation_manager.h"
#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/menu.h"
#include "engine/render_queue.h"
#include "engine/slider.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "state/GameValue.h"

namespace {

using battletest::addEnemy;
using battletest::bulletCount;
using battletest::placeTower;

class BattleFight : public ::testing::Test {
protected:
    void SetUp() override {
        battletest::Start start;
        start.stage = 3;
        start.money = 5000;
        battle = battletest::startBattle(start);
        ASSERT_NE(battle, nullptr);
        battletest::stopSpawning();
        GameValue::shareGameValue()->soundOn = false;
    }
    // Lets a tower's attack complete at once: its volley is fired on the next unit pass.
    void readyToFire(const battletest::UnitRef& tower, int target) {
        tower->state = 1;
        tower->targetId = target;
        tower->actionDone = true;
    }
    // An area effect of `kind` at `at` whose animation has just ended (it acts in the next bullet pass).
    BattleShot& effect(int kind, eng::Vec2 at, int damage) {
        BattleShot shot = shots::areaEffect(kind, {at.x, at.y}, 0.35f);
        shot.damage = damage;
        shot.isOver = true;
        return shots()[battle->placeEffect(shot)];
    }
    std::vector<BattleShot>& shots() { return battle->world().shots; }
    // The tower's shot at `target`, fired by the unit pass as its attack ends; the shot's index.
    size_t fire(const battletest::UnitRef& tower, const battletest::UnitRef& target) {
        readyToFire(tower, target->mId);
        battletest::unitPass(battle);
        return shots().size() - 1;
    }
    GameLayer* battle = nullptr;
    eng::Vec2 towerAt{400, 300};
};

TEST_F(BattleFight, UnitsFromTheTables) {
    battletest::UnitRef tower = placeTower(battle, 3, towerAt);
    EXPECT_EQ(tower->targetId, -1);
    EXPECT_EQ(tower->targetId2, -1);
    EXPECT_EQ(tower->targetId3, -1);
    EXPECT_EQ(tower->attack, 20);
    EXPECT_EQ(tower->range, 190);
    EXPECT_EQ(tower->price, 280);
    EXPECT_EQ(tower->bulletType, 3);
    EXPECT_EQ(tower.view()->body->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // Upgraded twice through the tower menu: the level-3 body, +10 attack, +60 range, the same price.
    GameLayer::current()->state().cur_sel_monId = tower->mId;
    battle->pressSheng(nullptr);
    battle->pressSheng(nullptr);
    EXPECT_EQ(tower->level, 3);
    EXPECT_EQ(tower->attack, 30);
    EXPECT_EQ(tower->range, 250);
    EXPECT_EQ(tower->price, 280);
    EXPECT_EQ(tower.view()->body->getParent(), battle->unitBatch());
    EXPECT_EQ(tower.view()->body->getPosition(), towerAt);
    EXPECT_EQ(GameValue::shareGameValue()->money, 5000 - 280 - 560);

    battletest::UnitRef enemy = addEnemy(battle, 8, {0, 0}, 10);
    EXPECT_TRUE(battlemodel::hit(*enemy, -10)) << "no life left";
    EXPECT_EQ(enemy->hp, 0);
    EXPECT_EQ(enemy->hurtFrames, 40);
    EXPECT_EQ(enemy->range, 30) << "enemies get the +30 too";
}

TEST_F(BattleFight, TheFirstCreatedEnemyInReachIsTheTarget) {
    battletest::UnitRef tower = placeTower(battle, 0, towerAt);
    battletest::UnitRef far = addEnemy(battle, 7, towerAt + eng::Vec2(170, 0), 100);
    addEnemy(battle, 7, towerAt + eng::Vec2(20, 0), 100);
    addEnemy(battle, 7, towerAt + eng::Vec2(500, 0), 100);
    ASSERT_TRUE(battletest::chooseTarget(battle, tower));
    EXPECT_EQ(tower->targetId, far->mId) << "older enemies come first, not nearer ones";
    far->pos.x = towerAt.x + 180; // exactly at the reach: out
    ASSERT_TRUE(battletest::chooseTarget(battle, tower));
    EXPECT_NE(tower->targetId, far->mId);
}

TEST_F(BattleFight, LightningVolleysHitDistinctTargets) {
    for (int enemies : {1, 2, 3}) {
        SetUp();
        battletest::UnitRef tower = placeTower(battle, 3, towerAt);
        GameLayer::current()->state().cur_sel_monId = tower->mId;
        battle->pressSheng(nullptr);
        battle->pressSheng(nullptr);
        ASSERT_EQ(tower->level, 3);
        int first = -1;
        for (int i = 0; i < enemies; ++i) {
            battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(30.0f * (i + 1), 0), 500);
            if (i == 0)
                first = e->mId;
        }
        readyToFire(tower, first);
        battletest::unitPass(battle);
        EXPECT_EQ(bulletCount(3), enemies) << enemies << " in reach";
        EXPECT_EQ(tower->targetId, -1);
        EXPECT_EQ(tower->state, 0);
    }
    // The primary target left the battle before the attack ended: the whole volley is lost.
    SetUp();
    battletest::UnitRef tower = placeTower(battle, 3, towerAt);
    battletest::UnitRef gone = addEnemy(battle, 9, towerAt + eng::Vec2(30, 0), 500);
    addEnemy(battle, 9, towerAt + eng::Vec2(60, 0), 500);
    readyToFire(tower, gone->mId);
    battletest::removeUnit(battle, gone.mId);
    battletest::unitPass(battle);
    EXPECT_EQ(bulletCount(), 0);
}

TEST_F(BattleFight, ShopItemOneAddsFiveDamageToEveryShot) {
    for (bool item1 : {false, true}) {
        SetUp();
        GameValue::shareGameValue()->openMagic[1] = item1;
        battletest::UnitRef tower = placeTower(battle, 2, towerAt);
        battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(0, 100), 100);
        readyToFire(tower, e->mId);
        battletest::unitPass(battle);
        ASSERT_EQ(bulletCount(2), 1);
        EXPECT_EQ(shots().front().damage, item1 ? -15 : -10);
    }
    GameValue::shareGameValue()->openMagic[1] = false;
}

TEST_F(BattleFight, AKillRemovesTheEnemyAndPaysThirty) {
    battletest::UnitRef tower = placeTower(battle, 0, towerAt);
    battletest::UnitRef e = addEnemy(battle, 8, towerAt + eng::Vec2(60, 0), 10);
    int id = e->mId;
    readyToFire(tower, id);
    battletest::unitPass(battle);
    ASSERT_EQ(bulletCount(0), 1);
    int money = GameValue::shareGameValue()->money;
    int ticks = battletest::tickUntil(
        battle, [&] { return !battle->unitById(id); }, 40);
    ASSERT_GT(ticks, 0) << "the windmill's 15 damage kills 10 life points";
    EXPECT_EQ(GameValue::shareGameValue()->money, money + 30);
    EXPECT_EQ(bulletCount(0), 0) << "a projectile hits one enemy and is gone";
    EXPECT_EQ(battle->layer_lifebar->getChildByTag(id), nullptr);
}

TEST_F(BattleFight, AHitShowsTheLifeBarAboveTheEnemyForFortyTicks) {
    battletest::UnitRef e = addEnemy(battle, 8, towerAt, 100, 6);
    auto* bar = dynamic_cast<eng::Slider*>(battle->layer_lifebar->getChildByTag(e->mId));
    ASSERT_NE(bar, nullptr);
    battletest::hit(e, -10);
    battletest::tick(battle, 39);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getValue(), 90);
    EXPECT_EQ(bar->getPosition(),
              e.view()->body->getPosition() + eng::Vec2(0, e.view()->body->getContentSize().height + 20))
        << "the bar follows the walking enemy";
    battletest::tick(battle);
    EXPECT_FALSE(bar->isVisible()) << "40 ticks after the hit";
    // A second hit while the bar shows starts the 40 ticks again.
    battletest::hit(e, -10);
    battletest::tick(battle, 20);
    battletest::hit(e, -10);
    battletest::tick(battle, 39);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getValue(), 70);
    battletest::tick(battle);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(BattleFight, AProjectileWhoseTargetDiedFliesOnAndIsRemovedAfterItsFlight) {
    battletest::UnitRef tower = placeTower(battle, 4, towerAt);
    battletest::UnitRef e = addEnemy(battle, 8, towerAt + eng::Vec2(0, 150), 100);
    readyToFire(tower, e->mId);
    battletest::unitPass(battle);
    ASSERT_EQ(bulletCount(4), 1);
    const BattleShot& b = shots().front();
    battletest::removeUnit(battle, e.mId);
    battletest::tick(battle, 2);
    EXPECT_EQ(bulletCount(4), 1) << "still flying";
    EXPECT_FALSE(b.isOver);
    int ticks = battletest::tickUntil(
        battle, [&] { return bulletCount(4) == 0; }, 40);
    ASSERT_GT(ticks, 0);
}

TEST_F(BattleFight, BulletsLiveOnTheScreenAndAreDroppedOffIt) {
    // At the default pan the screen shows map y 160..800 (the map hangs 160 below the screen's foot).
    const float left = -battle->main->getPositionX();
    struct Case {
        eng::Vec2 at;
        bool kept;
        const char* where;
    } cases[] = {{{left - 10, 300}, false, "left of the screen"},
                 {{left + 10, 3}, false, "below the screen"},
                 {{left + 10, 150}, false, "below the screen's foot"},
                 {{left + 10, 700}, true, "the band under the HUD, on screen"},
                 {{left + 10, 795}, true, "the top row"},
                 {{left + 10, 810}, false, "above the screen"}};
    for (const Case& c : cases) {
        effect(6, c.at, -20).isOver = false;
        battletest::shotPass(battle);
        EXPECT_EQ(bulletCount(), c.kept ? 1 : 0) << c.where;
        if (c.kept)
            battle->removeShot(0);
    }
    // Panned fully up (to the picture's foot) the screen shows 0..640: the live area follows the map.
    battletest::touch({400, 300}, {400, 500}, 4);
    ASSERT_FLOAT_EQ(battle->main->getPositionY(), battle->main->getContentSize().height + 32);
    for (float y : {3.0f, 40.0f, 630.0f, 660.0f}) {
        effect(6, {left + 10, y}, -20).isOver = false;
        battletest::shotPass(battle);
        EXPECT_EQ(bulletCount(), y < 640 ? 1 : 0) << y;
        if (y < 640)
            battle->removeShot(0);
    }
}

// Shots of towers on the rows under the HUD reach the enemies of the path's top row (stage 0 walks its
// first enemies along row 7): the whole screen is the shots' live area, not only its lower 480 points.
TEST(BattleShots, TowersOnRowEightOfStageZeroHitTheEnemiesBelow) {
    battletest::Start start;
    start.stage = 0;
    start.money = 300;
    start.seed = 1;
    GameLayer* battle = battletest::startBattle(start);
    ASSERT_NE(battle, nullptr);
    GameValue::shareGameValue()->soundOn = false;
    ASSERT_TRUE(battle->buildAt(2, 5, 8));
    ASSERT_TRUE(battle->buildAt(0, 8, 8));
    GameValue* value = GameValue::shareGameValue();
    int money = value->money;
    battletest::tick(battle, 200);
    // No escape in 200 ticks, so every 30 coins more is a kill.
    EXPECT_EQ(value->life, 20);
    EXPECT_GE(value->money - money, 5 * 30) << "the first enemies are killed by the row-8 towers";
}

// The pause panel freezes the battlefield: a shot in flight stands where it was (and the enemies'
// animations with it) and, resumed, hits the same enemy for the same damage after the same flight as
// without the pause.
TEST_F(BattleFight, AShotInFlightAtThePauseHitsAsItWouldHaveAfterResuming) {
    struct Result {
        int hp = 0;
        int flightTicks = 0;
    };
    auto shoot = [&](bool pause) {
        SetUp();
        battletest::UnitRef tower = placeTower(battle, 4, towerAt);
        battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(0, 150), 100);
        readyToFire(tower, e->mId);
        battletest::unitPass(battle);
        EXPECT_EQ(bulletCount(4), 1);
        int flight = 0;
        battletest::tick(battle, 2);
        flight += 2;
        if (pause) {
            eng::Node* resume = nullptr;
            for (eng::Node* child : battle->sys_bg->getChildren())
                if (auto* menu = dynamic_cast<eng::Menu*>(child))
                    resume = menu->getChildByTag(0);
            EXPECT_NE(resume, nullptr);
            eng::Node* shot = battle->shotSprite(0);
            eng::Vec2 at = shot->getPosition();
            float rotation = shot->getRotation();
            auto* running = eng::AnimationManager::fromNode(e.view()->body);
            EXPECT_NE(running, nullptr) << "enemies walk by their body's animation";
            float elapsed = running ? running->getElapsedTime() : 0;
            battle->pressSys(nullptr);
            battletest::tick(battle, 60);
            EXPECT_EQ(shot->getPosition(), at) << "the shot stands still while paused";
            EXPECT_EQ(shot->getRotation(), rotation);
            if (running) {
                EXPECT_FLOAT_EQ(running->getElapsedTime(), elapsed) << "so does the enemy's animation";
            }
            EXPECT_EQ(e->hp, 100);
            if (resume)
                battle->pressSysItem(resume);
        }
        int rest = battletest::tickUntil(
            battle, [&] { return e->hp < 100 || bulletCount(4) == 0; }, 100);
        EXPECT_GT(rest, 0);
        return Result{e->hp, flight + rest};
    };
    Result plain = shoot(false);
    Result paused = shoot(true);
    EXPECT_LT(plain.hp, 100) << "the shot hits";
    EXPECT_EQ(paused.hp, plain.hp);
    EXPECT_EQ(paused.flightTicks, plain.flightTicks);
}

TEST_F(BattleFight, SnowSlowsOnceRestartsAndEnds) {
    battletest::UnitRef e = addEnemy(battle, 9, towerAt, 1000, 6);
    effect(7, battletest::midOf(e), -1);
    battletest::shotPass(battle);
    EXPECT_EQ(e->slowFrames, 40);
    EXPECT_EQ(e->speed, 4);
    ASSERT_NE(e.view()->body->getChildByTag(1), nullptr) << "the slow-down marker";
    EXPECT_EQ(e->hp, 999);
    EXPECT_EQ(bulletCount(), 0) << "an effect acts on one tick";
    for (int i = 0; i < 20; ++i)
        battletest::unitPass(battle);
    effect(7, battletest::midOf(e), -1);
    battletest::shotPass(battle);
    EXPECT_EQ(e->slowFrames, 40) << "restarted";
    EXPECT_EQ(e->speed, 4) << "not slowed twice";
    for (int i = 0; i < 39; ++i)
        battletest::unitPass(battle);
    EXPECT_EQ(e->speed, 4);
    battletest::unitPass(battle);
    EXPECT_EQ(e->slowFrames, 0);
    EXPECT_EQ(e->speed, 6);
    EXPECT_EQ(e.view()->body->getChildByTag(1), nullptr);
}

TEST_F(BattleFight, TheSlowDownMarkerIsKeptWhenTheSlowEndsAndShownOnTheNextEnemy) {
    battletest::UnitRef first = addEnemy(battle, 9, towerAt, 1000, 6);
    effect(7, battletest::midOf(first), -1);
    battletest::shotPass(battle);
    eng::RefPtr<eng::Node> marker(first.view()->body->getChildByTag(1));
    ASSERT_NE(marker, nullptr);
    const eng::Vec2 at = marker->getPosition();
    for (int i = 0; i < 40; ++i)
        battletest::unitPass(battle);
    ASSERT_EQ(first->slowFrames, 0);
    EXPECT_EQ(marker->getParent(), nullptr);
    EXPECT_EQ(marker->numberOfRunningActions(), 0);

    battletest::UnitRef second = addEnemy(battle, 10, towerAt + eng::Vec2(0, 300), 1000, 6);
    effect(7, battletest::midOf(second), -1);
    battletest::shotPass(battle);
    EXPECT_EQ(second.view()->body->getChildByTag(1), marker.get()) << "the kept tree, none read";
    EXPECT_EQ(marker->getPosition(), at);
    EXPECT_EQ(second->slowFrames, 40);
    EXPECT_EQ(second->speed, 4);
}

TEST_F(BattleFight, AProjectilesSpriteIsKeptWhenItEndsAndShownAgainAsAFreshOne) {
    // The keep outlives a battle and has a cap that the battles run before in this process may have
    // reached: start from an empty one (pictures removed from the cache drop every kept sprite).
    eng::TextureCache::instance().removeAllTextures();
    SetUp();
    // Kinds 0 (spinning) and 2 (turned towards the target), each shot twice from the same tower.
    for (int kind : {0, 2}) {
        battletest::UnitRef tower = placeTower(battle, kind, towerAt);
        battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(120, 40), 1000);
        ProjectileSprites& sprites = ProjectileSprites::instance();
        auto shoot = [&] { return battle->shotSprite(fire(tower, e)); };
        auto values = [](eng::Node* n) {
            return std::vector<float>{n->getPositionX(),          n->getPositionY(),
                                      n->getRotation(),           n->getContentSize().width,
                                      n->getContentSize().height, float(n->numberOfRunningActions())};
        };
        auto step = [](int n) {
            for (int i = 0; i < n; ++i) {
                eng::Director::instance().getActionManager().update(0.05f);
                eng::AutoreleasePool::instance().drain();
            }
        };
        eng::RefPtr<eng::Node> b(shoot());
        const std::vector<float> fresh = values(b.get());
        step(3);
        ASSERT_NE(values(b.get()), fresh) << "kind " << kind << ": it flew";
        const size_t kept = sprites.keptCount();
        b = nullptr;
        battle->removeShot(0);
        step(1);
        ASSERT_EQ(sprites.keptCount(), kept + 1) << "kind " << kind << ": kept once the projectile is gone";

        eng::Node* again = shoot();
        EXPECT_EQ(sprites.keptCount(), kept) << "kind " << kind << ": the kept sprite, none made";
        EXPECT_EQ(values(again), fresh) << "kind " << kind << ": as a fresh one";
        battle->removeShot(0);
        battletest::removeUnit(battle, e.mId);
        battletest::removeUnit(battle, tower.mId);
        step(1);
    }
}

// A battle that ends with shots in flight gives their sprites back: the next battle shows its first
// shots with them, none made.
TEST_F(BattleFight, TheSpritesOfShotsInFlightAsABattleEndsAreKeptForTheNext) {
    eng::TextureCache::instance().removeAllTextures(); // an empty keep, below its cap
    SetUp();
    ProjectileSprites& sprites = ProjectileSprites::instance();
    battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(300, 40), 1000);
    std::vector<eng::Node*> flying;
    for (int i = 0; i < 3; ++i)
        flying.push_back(
            battle->shotSprite(fire(placeTower(battle, 0, towerAt + eng::Vec2(0, 90.0f * i)), e)));
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(shots().size(), 3u);
    const size_t before = sprites.keptCount();

    SetUp(); // the next battle: the last one is torn down
    EXPECT_EQ(sprites.keptCount(), before + 3) << "the sprites of the shots in flight";
    battletest::UnitRef tower = placeTower(battle, 0, towerAt);
    battletest::UnitRef target = addEnemy(battle, 9, towerAt + eng::Vec2(300, 40), 1000);
    eng::Node* shown = battle->shotSprite(fire(tower, target));
    EXPECT_NE(std::find(flying.begin(), flying.end(), shown), flying.end()) << "a kept one, none made";
    EXPECT_EQ(sprites.keptCount(), before + 2);
}

// A projectile that hits in the tick it was fired shows a sprite made this frame, which the frame's pool
// still holds as the shot goes: it is kept for the next shot once the pool has let go (the next tick),
// not dropped, so a busy battle makes no sprite per shot.
TEST_F(BattleFight, TheSpriteOfAShotGoneAtOnceIsKeptFromTheNextTick) {
    battletest::UnitRef tower = placeTower(battle, 0, towerAt);
    battletest::UnitRef e = addEnemy(battle, 9, towerAt, 1000);
    // Moved so that its hit box is around the tower: touched where it starts.
    const shots::BattleRect box = battlemodel::hitBox(*e, battle->setup());
    e->pos = {e->pos.x + towerAt.x - box.midX(), e->pos.y + towerAt.y - (box.minY() + box.maxY()) / 2};
    ProjectileSprites& sprites = ProjectileSprites::instance();
    // The keep emptied (the battle's setup stocked it), so the shot's sprite is a new one.
    std::vector<ProjectileSprites::Look> taken;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().spriteFrameByName(rules::bulletFrame(0, 1));
    ASSERT_NE(frame, nullptr);
    while (sprites.keptCount() > 0)
        taken.push_back(sprites.take(frame));
    const int damage = shots()[fire(tower, e)].damage;
    const size_t kept = sprites.keptCount(); // none, or the spares a keep that ran dry made
    battletest::shotPass(battle);
    ASSERT_EQ(e->hp, 1000 + damage) << "hit where it started";
    ASSERT_EQ(bulletCount(), 0);
    EXPECT_EQ(sprites.keptCount(), kept) << "still held by the frame's pool";
    eng::AutoreleasePool::instance().drain();
    battletest::shotPass(battle);
    EXPECT_EQ(sprites.keptCount(), kept + 1) << "kept from the next tick";
    fire(tower, e);
    EXPECT_EQ(sprites.keptCount(), kept) << "and shown for the next shot";
}

TEST_F(BattleFight, AreaEffectsReachEveryEnemyNearTheirMiddle) {
    battletest::UnitRef nearA = addEnemy(battle, 9, towerAt, 100);
    battletest::UnitRef nearB = addEnemy(battle, 9, towerAt + eng::Vec2(10, 0), 100);
    battletest::UnitRef far = addEnemy(battle, 9, towerAt + eng::Vec2(600, 0), 100);
    effect(6, battletest::midOf(nearA), -20);
    const shots::AreaEffectShape& sun = HitEffects::instance().shapeOf("game/yangguanggongji");
    float reach = shots::areaReach(sun, {0, 0});
    ASSERT_LT(reach, 600.0f);
    battletest::shotPass(battle);
    EXPECT_EQ(nearA->hp, 80);
    EXPECT_EQ(nearB->hp, 80);
    EXPECT_EQ(far->hp, 100);
    // The flame explosion is only shown.
    effect(8, battletest::midOf(nearA), -20);
    battletest::shotPass(battle);
    EXPECT_EQ(nearA->hp, 80);
    EXPECT_EQ(bulletCount(), 0);
}

TEST_F(BattleFight, AFlameHitDamagesAndLeavesAHarmlessExplosion) {
    battletest::UnitRef tower = placeTower(battle, 1, towerAt);
    battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(50, 0), 100);
    readyToFire(tower, e->mId);
    battletest::unitPass(battle);
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return e->hp < 100; }, 40),
              0);
    EXPECT_EQ(e->hp, 85);
    EXPECT_EQ(bulletCount(8), 1) << "the explosion";
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return bulletCount(8) == 0; }, 200),
              0);
    EXPECT_EQ(e->hp, 85);
}

// Kept effect trees show the pictures of the cache they were read from: once those were removed (a
// reload, another size's folder), a new battle's batch is made over new pictures and would refuse an old
// tree, leaving an effect that never plays. The kept trees go with the pictures.
TEST_F(BattleFight, KeptEffectsGoWithThePicturesTheyShow) {
    battletest::UnitRef tower = placeTower(battle, 1, towerAt);
    battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(50, 0), 1000);
    readyToFire(tower, e->mId);
    battletest::unitPass(battle);
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return bulletCount(8) == 1; }, 40),
              0);
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return bulletCount() == 0; }, 200),
              0);
    ASSERT_GT(HitEffects::instance().keptCount(), 0u) << "the explosion's tree is kept";

    eng::TextureCache::instance().removeAllTextures();
    SetUp();
    tower = placeTower(battle, 1, towerAt);
    e = addEnemy(battle, 9, towerAt + eng::Vec2(50, 0), 1000);
    readyToFire(tower, e->mId);
    battletest::unitPass(battle);
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return bulletCount(8) == 1; }, 40),
              0);
    eng::Node* explosion = nullptr;
    for (size_t i = 0; i < shots().size(); ++i)
        if (shots()[i].type == 8)
            explosion = battle->shotSprite(i);
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->getParent(), battle->bulletBatch()) << "shown in the new batch";
    EXPECT_GT(battletest::tickUntil(
                  battle, [&] { return bulletCount(8) == 0; }, 200),
              0)
        << "and it plays to its end";
}

// A snowflake tower in the battle: its shot bursts into the snow effect, which both slows the enemy down
// and costs it life.
TEST_F(BattleFight, ASnowflakeTowersShotSlowsAndDamages) {
    battletest::UnitRef tower = placeTower(battle, 5, towerAt);
    battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(60, 0), 100, 6);
    readyToFire(tower, e->mId);
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return e->slowFrames > 0; }, 60),
              0)
        << "slowed";
    EXPECT_EQ(e->speed, 4);
    EXPECT_EQ(e->hp, 80) << "hurt by the shot (10) and by the snow (10)";
    EXPECT_NE(e.view()->body->getChildByTag(1), nullptr) << "the slow-down marker";
}

// The sunlight tower's area effect kills the first enemy in the array and still reaches the one after
// it in the same pass (the kill moves it into the dead one's place).
TEST_F(BattleFight, ASunlightKillStillHitsTheNextEnemyInTheSameTick) {
    battletest::UnitRef tower = placeTower(battle, 6, towerAt);
    battletest::UnitRef weak = addEnemy(battle, 9, towerAt + eng::Vec2(20, 0), 1);
    battletest::UnitRef next = addEnemy(battle, 9, towerAt + eng::Vec2(30, 0), 100);
    const int weakId = weak->mId;
    readyToFire(tower, weakId);
    ASSERT_GT(battletest::tickUntil(
                  battle, [&] { return !battle->unitById(weakId); }, 100),
              0)
        << "the weak enemy is killed";
    EXPECT_LT(next->hp, 100) << "the next enemy was hit in the same tick";
}

TEST_F(BattleFight, TurretsTurnTowardsTheTarget) {
    battletest::UnitRef tower = placeTower(battle, 2, towerAt);
    battletest::UnitRef e = addEnemy(battle, 9, towerAt + eng::Vec2(0, 100), 100);
    tower->targetId = e->mId;
    tower->state = 1; // attacking: the turret follows the target at every unit pass
    battletest::unitPass(battle);
    eng::Node* turret = tower.view()->body->getChildByTag(0);
    ASSERT_NE(turret, nullptr) << "arrow towers have a turret";
    EXPECT_FLOAT_EQ(turret->getRotation(), -90);
}

namespace {
eng::Node* takeEffectTree(const char* file) {
    return HitEffects::instance().take(file);
}

// The quads and their pictures a visit draws, field for field.
struct Drawn {
    std::vector<float> numbers;
    std::vector<const eng::Texture2D*> pictures;
    bool operator==(const Drawn&) const = default;
};
Drawn drawnBy(const std::function<void(eng::RenderQueue&)>& visit) {
    eng::RenderQueue queue;
    visit(queue);
    Drawn d;
    for (const eng::Quad& q : queue.getQuads())
        for (const eng::Vertex& v : {q.bl, q.br, q.tl, q.tr})
            d.numbers.insert(d.numbers.end(), {v.position.x, v.position.y, float(v.color.r), float(v.color.g),
                                               float(v.color.b), float(v.color.a), v.u, v.v});
    for (const eng::RenderQueue::Run& r : queue.getRuns())
        d.pictures.insert(d.pictures.end(), r.quadCount, r.texture);
    return d;
}
} // namespace

// The layer draws each effect as a tree of its own did when every hit put one on the map, its animation
// run by its action and a delay and a call taking it off: effects of both files shown at different frames
// (and two in the same one), at two frame times, give the same quads in the same order at every frame
// until the last has gone.
TEST_F(BattleFight, TheEffectLayerDrawsEachEffectAsATreeOfItsOwnDid) {
    eng::ActionManager& actions = eng::Director::instance().getActionManager();
    struct Shown {
        int frame;
        const char* file;
        eng::Vec2 at;
    };
    const std::vector<Shown> plan = {
        {0, "game/jizhongxiaoguo", {100, 100}}, {0, "game/siwangxiaoguo", {140, 90}},
        {0, "game/jizhongxiaoguo", {180, 120}}, {2, "game/jizhongxiaoguo", {60, 300}},
        {5, "game/siwangxiaoguo", {400, 200}},  {9, "game/jizhongxiaoguo", {10, 20}}};
    for (const float dt : {1 / 60.0f, 0.05f}) {
        // Both under one parent, which stands for the map (its opacity and colour cascade to both).
        eng::RefPtr<eng::Node> map(eng::Node::create());
        battle->main->addChild(map.get());
        map->setOpacity(200);
        eng::RefPtr<HitEffectLayer> layer(HitEffectLayer::create(takeEffectTree, 4));
        eng::RefPtr<eng::Node> trees(eng::Node::create());
        map->addChild(layer.get());
        map->addChild(trees.get());
        const eng::AffineTransform at{1.5f, 0, 0, 1.5f, 30, -12};
        int framesCompared = 0, mostLive = 0;
        for (int frame = 0; frame < 200; ++frame) {
            for (const Shown& s : plan) {
                if (s.frame != frame)
                    continue;
                ASSERT_TRUE(layer->show(s.file, s.at)) << s.file;
                eng::Node* tree = readBattleScene(s.file);
                ASSERT_NE(tree, nullptr);
                tree->setPosition(s.at);
                trees->addChild(tree);
                eng::AnimationManager* manager = animationOf(tree);
                ASSERT_NE(manager, nullptr);
                tree->runAction(eng::Sequence::create(
                    eng::DelayTime::create(manager->getSequenceDuration(manager->getRunningSequenceName())),
                    eng::CallFuncN::create([](eng::Node* n) { n->removeFromParentAndCleanup(true); })));
            }
            const Drawn byLayer = drawnBy([&](eng::RenderQueue& q) { layer->visit(q, at); });
            const Drawn byTrees = drawnBy([&](eng::RenderQueue& q) {
                for (eng::Node* tree : trees->getChildren())
                    tree->visit(q, at);
            });
            ASSERT_EQ(layer->liveCount(), trees->getChildrenCount()) << dt << " s, frame " << frame;
            ASSERT_EQ(byLayer, byTrees) << dt << " s, frame " << frame;
            mostLive = std::max(mostLive, static_cast<int>(layer->liveCount()));
            framesCompared += layer->liveCount() > 0;
            if (frame > 9 && layer->liveCount() == 0)
                break;
            actions.update(dt);
            eng::AutoreleasePool::instance().drain();
        }
        EXPECT_EQ(layer->liveCount(), 0u) << dt << " s: every effect has gone";
        EXPECT_GE(mostLive, 4) << dt << ": effects shown at different frames were drawn together";
        EXPECT_GT(framesCompared, 5) << dt;
        map->removeFromParentAndCleanup(true);
    }
}

// A kept projectile sprite serves the next shot of any frame: shown with another frame (turned before,
// as a shot's is) it draws as a fresh sprite of that frame, for frames of different sizes both ways.
TEST_F(BattleFight, AKeptProjectileSpriteShowsAnotherFrameAsAFreshOne) {
    ProjectileSprites& sprites = ProjectileSprites::instance();
    std::vector<ProjectileSprites::Look> held; // the keep emptied, so each take below gets the one stocked
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    const std::vector<eng::SpriteFrame*> frames = {cache.spriteFrameByName(rules::bulletFrame(0, 1)),
                                                   cache.spriteFrameByName(rules::bulletFrame(3, 3)),
                                                   cache.spriteFrameByName(rules::bulletFrame(5, 2))};
    for (eng::SpriteFrame* f : frames)
        ASSERT_NE(f, nullptr);
    ASSERT_NE(frames[0]->getRectInPixels().size, frames[1]->getRectInPixels().size)
        << "frames of other sizes";
    for (eng::SpriteFrame* from : frames) {
        for (eng::SpriteFrame* to : frames) {
            while (sprites.keptCount() > 0)
                held.push_back(sprites.take(from));
            sprites.stock(from, 1, nullptr);
            eng::AutoreleasePool::instance().drain(); // the new sprite held by the keep alone
            ASSERT_EQ(sprites.keptCount(), 1u);
            {
                ProjectileSprites::Look turned = sprites.take(from);
                turned.sprite->setRotation(75);
                sprites.giveBack(std::move(turned));
            }
            ASSERT_EQ(sprites.keptCount(), 1u);
            ProjectileSprites::Look look = sprites.take(to);
            EXPECT_EQ(sprites.keptCount(), 0u) << "the kept one, none made";
            eng::RefPtr<eng::Sprite> fresh(eng::Sprite::createWithSpriteFrame(to));
            for (eng::Sprite* s : {look.sprite.get(), fresh.get()})
                s->setPosition(120, 80);
            auto drawn = [](eng::Sprite* s) {
                return drawnBy([&](eng::RenderQueue& q) { s->visit(q, eng::AffineTransform::identity()); });
            };
            EXPECT_EQ(look.sprite->getContentSize(), fresh->getContentSize());
            EXPECT_EQ(drawn(look.sprite.get()), drawn(fresh.get()));
            EXPECT_EQ(look.sprite->getBlendMode(), fresh->getBlendMode());
        }
    }
}

// An effect's file is read once: when every kept tree is on screen, the pool grows from the parsed file
// without looking for it on disk again (a busy battle looked for it at every new tree); the effect layer
// shows any number of effects of a file from its one tree. Shown here with the file gone from disk after
// its first tree, both for the layer's effects and for the trees taken.
TEST_F(BattleFight, APoolThatRunsDryGrowsWithoutTheDisk) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("td-effect-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "game");
    eng::FileUtils& files = eng::FileUtils::instance();
    const std::vector<std::string> searchPaths = files.getSearchPaths();
    std::vector<std::string> withCopy = searchPaths;
    withCopy.insert(withCopy.begin(), dir.string());
    files.setSearchPaths(withCopy);
    const std::string source = files.fullPathForFilename("game/jizhongxiaoguo.json");
    ASSERT_FALSE(source.empty());
    HitEffects& effects = HitEffects::instance();
    eng::Node* main = battle->main;
    auto copyAs = [&](const char* name) {
        const std::filesystem::path copy = dir / (std::string(name) + ".json");
        std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
        return copy;
    };
    auto goneFromDisk = [&](const char* name, const std::filesystem::path& copy) {
        std::filesystem::remove(copy);
        return files.fullPathForFilename(std::string(name) + ".json").empty();
    };
    {
        const char* name = "game/copied_hit";
        const std::filesystem::path copy = copyAs(name);
        HitEffectLayer* layer = battle->hitEffects();
        ASSERT_NE(layer, nullptr);
        const size_t live = layer->liveCount();
        ASSERT_TRUE(layer->show(name, {100, 100})) << name;
        ASSERT_TRUE(goneFromDisk(name, copy));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(layer->show(name, {100, 100})) << name << ": from the tree read before";
        EXPECT_EQ(layer->liveCount(), live + 4) << name;
    }
    {
        const char* name = "game/copied_look";
        const std::filesystem::path copy = copyAs(name);
        eng::Node* first = effects.take(name);
        ASSERT_NE(first, nullptr) << name;
        main->addChild(first);
        ASSERT_TRUE(goneFromDisk(name, copy));
        const size_t children = main->getChildrenCount();
        for (int i = 0; i < 3; ++i) {
            eng::Node* next = effects.take(name);
            ASSERT_NE(next, nullptr) << name << ": a new tree, from the file read before";
            main->addChild(next);
            EXPECT_NE(next, first) << name;
            EXPECT_NE(animationOf(next), nullptr) << name << ": with its sequence, as a read one";
        }
        EXPECT_EQ(main->getChildrenCount(), children + 3) << name;
    }
    files.setSearchPaths(searchPaths);
    std::filesystem::remove_all(dir);
}

// A shown effect ends on the very frame a delay of its sequence's length and a call would take it off,
// the first effect of a file and a later one alike, at frame times that round differently.
TEST_F(BattleFight, AnEffectLeavesOnTheFrameADelayAndACallWould) {
    eng::ActionManager& actions = eng::Director::instance().getActionManager();
    eng::Node* main = battle->main;
    HitEffectLayer* layer = battle->hitEffects();
    ASSERT_NE(layer, nullptr);
    for (const char* file : {"game/jizhongxiaoguo", "game/siwangxiaoguo"}) {
        for (const float dt : {1 / 60.0f, 0.05f, 1 / 30.0f, 0.0173f, 0.1f}) {
            const size_t before = layer->liveCount();
            ASSERT_TRUE(layer->show(file, {100, 100})) << file;
            eng::RefPtr<eng::Node> tree(readBattleScene(file));
            eng::AnimationManager* manager = animationOf(tree.get());
            ASSERT_NE(manager, nullptr);
            const float seconds = manager->getSequenceDuration(manager->getRunningSequenceName());
            ASSERT_GT(seconds, 0) << file;
            eng::RefPtr<eng::Node> probe(eng::Node::create());
            main->addChild(probe.get());
            bool called = false;
            probe->runAction(eng::Sequence::create(
                eng::DelayTime::create(seconds), eng::CallFuncN::create([&](eng::Node*) { called = true; })));
            int frame = 0;
            for (; frame < 1000 && !called; ++frame) {
                actions.update(dt);
                ASSERT_EQ(layer->liveCount() == before, called)
                    << file << " at " << dt << " s, frame " << frame;
            }
            EXPECT_TRUE(called) << file;
            EXPECT_GT(frame, 1) << file << " at " << dt << " s";
            probe->removeFromParentAndCleanup(true);
            eng::AutoreleasePool::instance().drain();
        }
    }
}

} // namespace
