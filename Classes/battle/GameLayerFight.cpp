// GameLayer: the unit pass (walking, target choice, volleys) and the bullet pass (hits, area effects,
// slow-down, kills and bounty), and the one-shot effects they show.
#include "battle/BattleGlobals.h"
#include "battle/BattleReport.h"
#include "battle/BattleRules.h"
#include "battle/BattleScenes.h"
#include "battle/BattleTags.h"
#include "battle/Bullet.h"
#include "battle/GameLayer.h"
#include "battle/HitEffects.h"
#include "battle/Monster.h"
#include "battle/model/BattleTables.h"
#include "battle/model/ShotFlight.h"
#include "battle/model/ShotHits.h"
#include "engine/action_instant.h"
#include "engine/action_interval.h"
#include "engine/animation_manager.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "state/GameValue.h"

namespace {
// Shown on an enemy while it is slowed down; its trees are kept and reused like the hit effects.
constexpr const char* kSlowMarkerFile = "game/jiansuxiaoguo";

void playSound(const char* file) {
    if (GameValue::shareGameValue()->soundOn)
        eng::AudioEngine::instance().playEffect(file);
}
} // namespace

Monster* GameLayer::getMonsterById(int id) {
    if (!mon_Array)
        return nullptr;
    for (Monster* m : *mon_Array)
        if (m->mId == id)
            return m;
    return nullptr;
}

bool GameLayer::checkCllision(Monster* tower) {
    for (Monster* m : *mon_Array) {
        if (m->isTower || !m->isAlive)
            continue;
        if (rules::inReach(tower->body->getPosition(), m->body->getPosition(), tower->range)) {
            tower->targetId = m->mId;
            return true;
        }
    }
    return false;
}

bool GameLayer::checkCllision1(Monster* tower, int n) {
    for (Monster* m : *mon_Array) {
        if (m->isTower || !m->isAlive)
            continue;
        if (!rules::inReach(tower->body->getPosition(), m->body->getPosition(), tower->range))
            continue;
        if (tower->kind != 3 || n == 0) {
            tower->targetId = m->mId;
            return true;
        }
        if (n == 1 && m->mId != tower->targetId) {
            tower->targetId2 = m->mId;
            return true;
        }
        if (n == 2 && m->mId != tower->targetId && m->mId != tower->targetId2) {
            tower->targetId3 = m->mId;
            return true;
        }
    }
    return false;
}

void GameLayer::set_Mon_Rotate(Monster* tower) {
    if (tower->kind != 2 && tower->kind != 3)
        return;
    Monster* target = getMonsterById(tower->targetId);
    if (!target)
        return;
    eng::Node* aim = target->body;
    float dx = aim->getPositionX() - tower->body->getPositionX();
    float dy = aim->getPositionY() - tower->body->getPositionY() + aim->getContentSize().height / 2;
    if (eng::Node* turret = tower->body->getChildByTag(battletag::kTurret))
        turret->setRotation(rules::bearing(dx, dy, tower->kind));
}

namespace {
// The end of a slow-down: the speed back, the marker off (kept for the next enemy slowed down when this
// battle put it there).
void tickSlowDown(Monster* unit) {
    if (!shots::tickSlowDown(*unit))
        return;
    eng::RefPtr<eng::Node> marker(unit->body->getChildByTag(battletag::kSlowMarker));
    unit->body->removeChildByTag(battletag::kSlowMarker);
    if (marker && marker == unit->slowMarker)
        HitEffects::instance().giveBack(kSlowMarkerFile, marker.get());
    unit->slowMarker = nullptr;
}

// The target of a volley's k-th shot: the first is the one chosen, the others are chosen now.
Monster* volleyTarget(GameLayer& battle, Monster* tower, int k) {
    if (k == 0)
        return battle.getMonsterById(tower->targetId);
    if (k == 1) {
        battle.checkCllision1(tower, 1);
        return battle.getMonsterById(tower->targetId2);
    }
    battle.checkCllision1(tower, 2);
    return battle.getMonsterById(tower->targetId3);
}

// A tower's attack at the end of its attack cycle: one shot, or one per level for the lightning tower.
void fireVolley(GameLayer& battle, Monster* tower) {
    const GameValue* value = GameValue::shareGameValue();
    int shots = 1;
    if (tower->kind == 3) {
        shots = tower->level;
        playSound("music/shandian.mp3");
    } else if (tower->kind == 2) {
        playSound("music/jian.mp3");
    }
    for (int k = 0; k < shots; ++k) {
        Monster* target = volleyTarget(battle, tower, k);
        if (!target)
            break;
        Bullet* b = Bullet::create();
        b->initValue(tower->bulletType, 1, tower, target, 0);
        b->damage = rules::bulletDamage(tower->attack, value->openMagic[1]);
        bullet_Array->pushBack(b);
        if (eng::Node* batch = battle.bulletBatch())
            batch->addChild(b->sprite);
    }
    tower->targetId = tower->targetId2 = tower->targetId3 = -1;
    tower->gotoState(0);
}
} // namespace

void GameLayer::updateMonster() {
    for (size_t i = 0; i < mon_Array->size();) {
        Monster* unit = (*mon_Array)[i];
        tickSlowDown(unit);
        if (unit->state == 0) {
            if (setMove(unit))
                continue; // it left the battle; the next unit moved up to index i
            if (unit->actionDone) {
                if (unit->isTower && checkCllision(unit)) {
                    unit->gotoState(1);
                    set_Mon_Rotate(unit);
                } else {
                    unit->gotoState(0);
                }
            }
        } else if (unit->state == 1) {
            set_Mon_Rotate(unit);
            if (unit->actionDone)
                fireVolley(*this, unit);
        }
        ++i;
    }
}

namespace {
BattlePoint toPoint(eng::Vec2 v) {
    return {v.x, v.y};
}

// The area effect a hit leaves where the enemy stands (the flame's explosion, the frost shot's cloud).
void leaveEffect(const Bullet* b, const shots::HitEffect& hit, eng::Vec2 at, eng::Node* batch) {
    Bullet* effect = Bullet::create();
    effect->initValue(hit.leaves, 1, nullptr, nullptr, 0);
    static_cast<BattleShot&>(*effect) = shots::leftEffect(*b, hit, toPoint(at), effect->seconds);
    effect->placeAt(at);
    bullet_Array->pushBack(effect);
    if (batch)
        batch->addChild(effect->sprite);
}

// How a shot finds what it touches: a projectile by its box, an area effect by its reach (from its look
// at its end; an effect whose file gave none touches nothing).
struct Touch {
    explicit Touch(const Bullet& b) : shot(b) {
        if (!shots::isArea(b.type))
            return;
        const shots::AreaEffectShape& shape = HitEffects::instance().shapeOf(bulletNames[b.type]);
        reaches = shape.found;
        reach = shots::areaReach(shape, b.position);
    }
    bool operator()(const Monster* enemy) const {
        if (!shots::isArea(shot.type)) {
            const eng::Rect box = enemy->getBeHitRect();
            return shots::projectileTouches(shot.position,
                                            {toPoint(box.origin), box.size.width, box.size.height});
        }
        return reaches && shots::areaTouches(shot.position, reach, toPoint(enemy->getMidPos()));
    }
    const Bullet& shot;
    bool reaches = false;
    float reach = 0;
};

// The slow-down effect's touch: a slowed enemy stays slowed for longer, another one slows down (with the
// marker when one can be had).
void slowDown(Monster* enemy) {
    if (!shots::slowDown(*enemy))
        return;
    if (eng::Node* marker = HitEffects::instance().take(kSlowMarkerFile)) {
        eng::Size size = marker->getContentSize();
        marker->setPosition(size.width / 2, size.height / 2);
        enemy->body->addChild(marker, 0, battletag::kSlowMarker);
        enemy->slowMarker = marker;
    } // else no marker to show (logged by the reader): the slow-down still applies
}

// What a touch does by the shot's kind: the effect it leaves (the flame's blast with its sound, the frost
// shot's cloud), the cloud's slow-down, then the damage.
void strike(GameLayer& battle, const Bullet* b, const shots::HitEffect& hit, Monster* enemy) {
    if (hit.leaves >= 0) {
        if (b->type == 1)
            playSound("music/baozha.mp3");
        leaveEffect(b, hit, enemy->getMidPos(), battle.bulletBatch());
    }
    if (hit.slows)
        slowDown(enemy);
    if (hit.damages) {
        battle.bulletCllisionMon(enemy, b->damage);
        if (!enemy->isAlive)
            BattleReport::killed(b->shooterId, enemy->mId);
    }
}

// The shot against every enemy in array order; true when a projectile hit one and is gone.
bool strikeEnemies(GameLayer& battle, Bullet* b) {
    const Touch touches(*b);
    const shots::HitEffect hit = shots::hitEffectOf(b->type);
    for (size_t j = 0; j < mon_Array->size();) {
        eng::RefPtr<Monster> enemy((*mon_Array)[j]);
        if (enemy->isTower || !touches(enemy.get())) {
            ++j;
            continue;
        }
        strike(battle, b, hit, enemy.get());
        if (hit.endsShot) {
            battle.removeBullet(b, false);
            return true;
        }
        // An effect reaches every enemy in reach; the one just killed has left the array.
        if (j < mon_Array->size() && (*mon_Array)[j] == enemy.get())
            ++j;
    }
    return false;
}
} // namespace

void GameLayer::updateBullet() {
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Rect live = rules::liveArea(main->getPosition(), main->getContentSize().height,
                                     tmx_map->getPositionY(), win.width, win.height);
    for (size_t i = 0; i < bullet_Array->size();) {
        Bullet* b = (*bullet_Array)[i];
        const bool area = shots::isArea(b->type);
        if (!live.containsPoint(eng::Vec2(b->position.x, b->position.y)) || (b->isOver && !area)) {
            removeBullet(b, false);
            continue;
        }
        if (!b->isOver && area) { // an area effect acts once, as its animation ends
            ++i;
            continue;
        }
        eng::RefPtr<Bullet> keep(b);
        if (strikeEnemies(*this, b))
            continue;
        if (b->isOver && area) {
            removeBullet(b, false);
            continue;
        }
        ++i;
    }
}

void GameLayer::bulletCllisionMon(Monster* enemy, int damage) {
    if (!enemy->doLife(damage))
        enemy->isAlive = false;
    if (enemy->isAlive) {
        runCCBI_Hit(enemy->body->getPosition(), "game/jizhongxiaoguo");
        return;
    }
    runCCBI_Hit(enemy->body->getPosition(), "game/siwangxiaoguo");
    playSound("music/dead.mp3");
    removeMonster(enemy);
}

void GameLayer::removeMonster(Monster* unit) {
    eng::RefPtr<Monster> keep(unit);
    if (!unit->isTower) {
        layer_lifebar->removeChildByTag(unit->mId);
        GameValue::shareGameValue()->addMoney(rules::kBounty);
        doValue(true, battletag::kMoneyLabel);
    }
    if (eng::Node* batch = unitBatch())
        batch->removeChild(unit->body, true);
    mon_Array->eraseObject(unit);
}

void GameLayer::removeBullet(Bullet* b, bool) {
    eng::RefPtr<Bullet> keep(b);
    if (eng::Node* batch = bulletBatch())
        batch->removeChild(b->sprite, true);
    bullet_Array->eraseObject(b);
}

void GameLayer::runCCBI_Hit(eng::Vec2 p, const char* file) {
    // Removed when its animation has played (at once when it plays none); the tree is kept for the next.
    if (main)
        HitEffects::instance().show(file, p, main);
}

void GameLayer::afterHit(eng::Ref* sender) {
    auto* effect = dynamic_cast<eng::Node*>(sender);
    if (!effect)
        return;
    // Called from the effect's own action: it lives on until the frame is over.
    effect->retain();
    effect->autorelease();
    effect->removeFromParentAndCleanup(true);
}
