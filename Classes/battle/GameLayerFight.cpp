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
#include "battle/model/BattleGrid.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnitPass.h"
#include "battle/model/ShotFlight.h"
#include "battle/model/ShotHits.h"
#include "core/GameSounds.h"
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

// The pass's list of units: the battle's units, each leaving with its body and life bar (and bounty).
struct GameLayer::UnitList {
    GameLayer& battle;
    size_t size() const { return battle.units_.size(); }
    BattleUnit& unit(size_t i) { return *battle.units_[i]; }
    void remove(size_t i) { battle.removeMonster(battle.units_[i]); }
};

namespace {
// The end of a slow-down: the marker off (kept for the next enemy slowed down when this battle put it
// there).
void takeSlowMarkerOff(Monster* unit) {
    eng::RefPtr<eng::Node> marker(unit->body->getChildByTag(battletag::kSlowMarker));
    unit->body->removeChildByTag(battletag::kSlowMarker);
    if (marker && marker == unit->slowMarker)
        HitEffects::instance().giveBack(kSlowMarkerFile, marker.get());
    unit->slowMarker = nullptr;
}
} // namespace

// What the unit pass did, shown: bodies moved and animated, turrets turned, shots fired, escapes.
struct GameLayer::UnitPassView {
    GameLayer& battle;
    static Monster& of(BattleUnit& u) { return static_cast<Monster&>(u); }

    void slowEnded(BattleUnit& u) { takeSlowMarkerOff(&of(u)); }
    void moved(BattleUnit& u) { battle.showStep(&of(u)); }
    void escaped(BattleUnit&) {
        battle.doValue(true, battletag::kLivesLabel);
        GameSounds::play(GameSounds::kEscape);
    }
    void cycleStarted(BattleUnit& u) { of(u).showCycle(); }
    void turned(BattleUnit& tower, BattleUnit& target) {
        if (eng::Node* turret = of(tower).body->getChildByTag(battletag::kTurret))
            turret->setRotation(battlemodel::turretBearing(tower, target));
    }
    void volley(BattleUnit& tower) {
        if (tower.kind == battlemodel::kChainTower)
            playSound("music/shandian.mp3");
        else if (tower.kind == battlemodel::kArrowTower)
            playSound("music/jian.mp3");
    }
    void fired(BattleUnit& tower, BattleUnit& target) {
        const GameValue* value = GameValue::shareGameValue();
        battle.fire(tower.bulletType, &of(tower), &of(target),
                    rules::bulletDamage(tower.attack, value->openMagic[1]));
    }
};

Monster* GameLayer::getMonsterById(int id) {
    UnitList list{*this};
    return static_cast<Monster*>(battlemodel::findUnit(list, id));
}

bool GameLayer::checkCllision(Monster* tower) {
    return checkCllision1(tower, 0);
}

bool GameLayer::checkCllision1(Monster* tower, int n) {
    UnitList list{*this};
    return battlemodel::chooseTarget(list, *tower, n);
}

void GameLayer::set_Mon_Rotate(Monster* tower) {
    UnitList list{*this};
    UnitPassView view{*this};
    battlemodel::turnTurret(list, *tower, view);
}

void GameLayer::updateMonster() {
    UnitList list{*this};
    UnitPassView view{*this};
    battlemodel::UnitPassContext context;
    context.stage = world_.stage;
    context.pictureWidth = main ? main->getContentSize().width : 0;
    context.lives = &GameValue::shareGameValue()->life;
    static battlemodel::BattleGrid grid; // its lists keep their room from tick to tick
    context.grid = &grid;
    battlemodel::tickUnits(list, context, view);
}

namespace {
BattlePoint toPoint(eng::Vec2 v) {
    return {v.x, v.y};
}

// The area effect a hit leaves where the enemy stands (the flame's explosion, the frost shot's cloud).
void leaveEffect(GameLayer& battle, const BattleShot& shot, const shots::HitEffect& hit, eng::Vec2 at) {
    const float seconds = HitEffects::instance().shapeOf(bulletNames[hit.leaves]).seconds;
    battle.placeEffect(shots::leftEffect(shot, hit, toPoint(at), seconds));
}

// The enemies where a shot can touch them (a projectile by their hit box, an area effect by their middle),
// built at the pass's first shot that may strike: the units stand still until the next unit pass.
battlemodel::HitIndex& passIndex() {
    static battlemodel::HitIndex index; // its lists keep their room from tick to tick
    return index;
}

battlemodel::HitIndex& hitIndex() {
    battlemodel::HitIndex& index = passIndex();
    if (index.built())
        return index;
    index.begin(mon_Array->size());
    for (size_t j = 0; j < mon_Array->size(); ++j) {
        const Monster* unit = (*mon_Array)[j];
        if (unit->isTower)
            continue;
        const eng::Rect box = unit->getBeHitRect();
        index.add(j, {toPoint(box.origin), box.size.width, box.size.height}, toPoint(unit->getMidPos()));
    }
    index.finish();
    return index;
}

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
void strike(GameLayer& battle, const BattleShot& shot, const shots::HitEffect& hit, Monster* enemy) {
    if (hit.leaves >= 0) {
        if (shot.type == 1)
            playSound("music/baozha.mp3");
        leaveEffect(battle, shot, hit, enemy->getMidPos());
    }
    if (hit.slows)
        slowDown(enemy);
    if (hit.damages) {
        battle.bulletCllisionMon(enemy, shot.damage);
        if (!enemy->isAlive)
            BattleReport::killed(shot.shooterId, enemy->mId);
    }
}

// A strike of the enemy the index gave as `given`; true when it left the array (killed).
bool strikeGiven(GameLayer& battle, const BattleShot& shot, const shots::HitEffect& hit, uint32_t given) {
    battlemodel::HitIndex& index = passIndex();
    const size_t j = index.now(given);
    eng::RefPtr<Monster> enemy((*mon_Array)[j]);
    strike(battle, shot, hit, enemy.get());
    if (j < mon_Array->size() && (*mon_Array)[j] == enemy.get())
        return false;
    index.gone(given); // the ones behind it in the array moved up a place
    return true;
}

// Shot `index` against the enemies in array order (the first one a projectile touches, every one an
// area effect reaches); true when a projectile hit one and is gone. The shot is read from a copy: the
// effects a hit leaves join the list behind it.
bool strikeEnemies(GameLayer& battle, size_t index) {
    const BattleShot shot = battle.world().shots[index];
    const shots::HitEffect hit = shots::hitEffectOf(shot.type);
    battlemodel::HitIndex& enemies = hitIndex();
    if (!shots::isArea(shot.type)) {
        const uint32_t first = enemies.firstTouchedBy(shot.position);
        if (first == battlemodel::HitIndex::kNone)
            return false;
        strikeGiven(battle, shot, hit, first);
        battle.removeShot(index);
        return true;
    }
    // An area effect reaches by its look at its end; one whose file gave none touches nothing.
    const shots::AreaEffectShape& shape = HitEffects::instance().shapeOf(bulletNames[shot.type]);
    if (!shape.found)
        return false;
    for (uint32_t reached : enemies.reachedBy(shot.position, shots::areaReach(shape, shot.position)))
        strikeGiven(battle, shot, hit, reached);
    return false;
}
} // namespace

void GameLayer::updateBullet() {
    eng::Size win = eng::Director::instance().getWinSize();
    eng::Rect live = rules::liveArea(main->getPosition(), main->getContentSize().height,
                                     tmx_map->getPositionY(), win.width, win.height);
    // The looks of the shots gone in the last tick are kept for new shots now that the frame's pool has
    // let go of the sprites made for them (a sprite held twice is not kept).
    retired_.clear();
    passIndex().clear(); // the units have moved since the last pass
    std::vector<BattleShot>& shots = world_.shots;
    for (size_t i = 0; i < shots.size();) {
        const BattleShot& b = shots[i];
        const bool area = shots::isArea(b.type);
        if (!live.containsPoint(eng::Vec2(b.position.x, b.position.y)) || (b.isOver && !area)) {
            removeShot(i);
            continue;
        }
        if (!b.isOver && area) { // an area effect acts once, as its animation ends
            ++i;
            continue;
        }
        if (strikeEnemies(*this, i))
            continue;
        if (shots[i].isOver && area) {
            removeShot(i);
            continue;
        }
        ++i;
    }
}

size_t GameLayer::addShot(const BattleShot& shot, Bullet look) {
    world_.shots.push_back(shot);
    looks_.push_back(std::move(look));
    if (eng::Node* batch = bulletBatch())
        batch->addChild(looks_.back().sprite);
    return world_.shots.size() - 1;
}

size_t GameLayer::fire(int kind, Monster* shooter, Monster* target, int damage) {
    Bullet look;
    BattleShot shot = look.initValue(kind, 1, shooter, target, 0);
    shot.damage = damage;
    return addShot(shot, std::move(look));
}

size_t GameLayer::placeEffect(const BattleShot& effect) {
    return showShot(effect, nullptr);
}

size_t GameLayer::showShot(const BattleShot& shot, const Monster* shooter) {
    Bullet look;
    look.initValue(shot.type, 1, shooter, nullptr, 0);
    look.follow(shot);
    return addShot(shot, std::move(look));
}

void GameLayer::removeShot(size_t index) {
    if (index >= world_.shots.size())
        return;
    world_.shots.erase(world_.shots.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < looks_.size()) {
        // Kept for the next shot of its kind as the look goes; a sprite made this frame is still held by
        // the frame's pool too, and waits for the next tick.
        Bullet& look = looks_[index];
        look.leaveBatch();
        if (look.sprite && look.sprite->referenceCount() > 1)
            retired_.push_back(std::move(look));
        looks_.erase(looks_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

eng::Node* GameLayer::shotSprite(size_t index) const {
    return index < looks_.size() ? looks_[index].sprite.get() : nullptr;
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
