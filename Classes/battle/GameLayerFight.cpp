// GameLayer: the unit pass (walking, target choice, volleys) and the bullet pass (hits, area effects,
// slow-down, kills and bounty), and the one-shot effects they show.
#include "battle/BattleGlobals.h"
#include "battle/BattleRules.h"
#include "battle/BattleScenes.h"
#include "battle/BattleTags.h"
#include "battle/Bullet.h"
#include "battle/GameLayer.h"
#include "battle/HitEffects.h"
#include "battle/Monster.h"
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

// Long: the rules and their looks in one pass, to be split when the rules move into the battle's model.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void GameLayer::updateMonster() {
    GameValue* value = GameValue::shareGameValue();
    for (size_t i = 0; i < mon_Array->size();) {
        Monster* unit = (*mon_Array)[i];
        if (unit->slowFrames > 0) {
            unit->slowFrames -= 1;
            if (unit->slowFrames == 0) {
                unit->speed += rules::kSlowDown;
                eng::RefPtr<eng::Node> marker(unit->body->getChildByTag(battletag::kSlowMarker));
                unit->body->removeChildByTag(battletag::kSlowMarker);
                // The marker this battle put there is kept for the next enemy slowed down.
                if (marker && marker == unit->slowMarker)
                    HitEffects::instance().giveBack(kSlowMarkerFile, marker.get());
                unit->slowMarker = nullptr;
            }
        }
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
            if (unit->actionDone) {
                int shots = 1;
                if (unit->kind == 3) {
                    shots = unit->level;
                    playSound("music/shandian.mp3");
                } else if (unit->kind == 2) {
                    playSound("music/jian.mp3");
                }
                for (int k = 0; k < shots; ++k) {
                    Monster* target = nullptr;
                    if (k == 0) {
                        target = getMonsterById(unit->targetId);
                    } else if (k == 1) {
                        checkCllision1(unit, 1);
                        target = getMonsterById(unit->targetId2);
                    } else {
                        checkCllision1(unit, 2);
                        target = getMonsterById(unit->targetId3);
                    }
                    if (!target)
                        break;
                    Bullet* b = Bullet::create();
                    b->initValue(unit->bulletType, 1, unit, target, 0);
                    b->damage = rules::bulletDamage(unit->attack, value->openMagic[1]);
                    bullet_Array->pushBack(b);
                    if (eng::Node* batch = bulletBatch())
                        batch->addChild(b->sprite);
                }
                unit->targetId = unit->targetId2 = unit->targetId3 = -1;
                unit->gotoState(0);
            }
        }
        ++i;
    }
}

namespace {
// An effect bullet (kinds 7, 8) put where a projectile hit.
Bullet* makeHitEffect(int kind, eng::Vec2 at, eng::Node* batch) {
    Bullet* effect = Bullet::create();
    effect->initValue(kind, 1, nullptr, nullptr, 0);
    effect->sprite->setPosition(at);
    bullet_Array->pushBack(effect);
    if (batch)
        batch->addChild(effect->sprite);
    return effect;
}
} // namespace

// Long: as updateMonster.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void GameLayer::updateBullet() {
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Rect live = rules::liveArea(main->getPosition(), main->getContentSize().height,
                                     tmx_map->getPositionY(), win.width, win.height);
    for (size_t i = 0; i < bullet_Array->size();) {
        Bullet* b = (*bullet_Array)[i];
        if (!live.containsPoint(b->sprite->getPosition()) || (b->isOver && b->type <= 5)) {
            removeBullet(b, false);
            continue;
        }
        if (!b->isOver && b->type >= 6) {
            ++i;
            continue;
        }
        eng::RefPtr<Bullet> keep(b);
        bool removed = false;
        for (size_t j = 0; j < mon_Array->size();) {
            eng::RefPtr<Monster> enemy((*mon_Array)[j]);
            if (enemy->isTower) {
                ++j;
                continue;
            }
            bool hit = false;
            if (b->type <= 5) {
                hit = enemy->getBeHitRect().intersects(rules::projectileHitBox(b->sprite->getPosition()));
            } else {
                float reach = rules::areaReach(b->sprite->boundingBox());
                hit = b->sprite->getPosition().distance(enemy->getMidPos()) < reach;
            }
            if (!hit) {
                ++j;
                continue;
            }
            if (b->type == 1) {
                playSound("music/baozha.mp3");
                makeHitEffect(8, enemy->getMidPos(), bulletBatch());
            } else if (b->type == 5) {
                makeHitEffect(7, enemy->getMidPos(), bulletBatch())->damage = b->damage;
            } else if (b->type == 7) {
                if (enemy->slowFrames > 0) {
                    enemy->slowFrames = rules::kSlowFrames;
                } else if (eng::Node* marker = HitEffects::instance().take(kSlowMarkerFile)) {
                    eng::Size size = marker->getContentSize();
                    marker->setPosition(size.width / 2, size.height / 2);
                    enemy->body->addChild(marker, 0, battletag::kSlowMarker);
                    enemy->slowMarker = marker;
                    enemy->slowFrames = rules::kSlowFrames;
                    enemy->speed -= rules::kSlowDown;
                } else {
                    // No marker to show (logged by the reader): the slow-down still applies.
                    enemy->slowFrames = rules::kSlowFrames;
                    enemy->speed -= rules::kSlowDown;
                }
            }
            if (b->type <= 5 || b->type == 6 || b->type == 7)
                bulletCllisionMon(enemy, b->damage);
            if (b->type <= 5) {
                removeBullet(b, false);
                removed = true;
                break;
            }
            // An effect reaches every enemy in reach; the one just killed has left the array.
            if (j < mon_Array->size() && (*mon_Array)[j] == enemy.get())
                ++j;
        }
        if (removed)
            continue;
        if (b->isOver && b->type >= 6) {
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
