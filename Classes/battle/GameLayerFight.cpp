// GameLayer: what a step of the battle's model did, shown. The rules ran in battlemodel::step on the
// world; here its events make, move, animate and remove the units' looks and the shots' looks (index for
// index with the world's shots), and play the effects and sounds. Nothing here decides a rule.
#include <algorithm>

#include "battle/BattleReport.h"
#include "battle/GameLayer.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnitPass.h"
#include "battle/view/BattleTags.h"
#include "battle/view/Bullet.h"
#include "battle/view/HitEffects.h"
#include "battle/view/Monster.h"
#include "core/GameSounds.h"
#include "engine/audio_engine.h"
#include "engine/slider.h"
#include "state/GameValue.h"

namespace {
// Shown on an enemy while it is slowed down; its trees are kept and reused like the hit effects.
constexpr const char* kSlowMarkerFile = "game/jiansuxiaoguo";
constexpr int kFlameShot = 1; // its hit's blast comes with a sound

void playSound(const char* file) {
    if (GameValue::shareGameValue()->soundOn)
        eng::AudioEngine::instance().playEffect(file);
}
} // namespace

const BattleUnit* GameLayer::unitById(int id) const {
    // Units keep their creation order, which is their ids' order: found by halves (a list out of that
    // order, which no battle makes, is still searched whole).
    const std::vector<BattleUnit>& units = world_.units;
    auto it = std::lower_bound(units.begin(), units.end(), id,
                               [](const BattleUnit& u, int wanted) { return u.mId < wanted; });
    if (it != units.end() && it->mId == id)
        return &*it;
    for (const BattleUnit& u : units)
        if (u.mId == id)
            return &u;
    return nullptr;
}

BattleUnit* GameLayer::unitById(int id) {
    return const_cast<BattleUnit*>(static_cast<const GameLayer*>(this)->unitById(id));
}

namespace {
// Ids the model gives out count from 0, one a unit: the looks are a list at their ids. An id past this
// (which no battle reaches) is looked up by hash, so no id can make the list huge.
constexpr int kIndexedIds = 1 << 20;
bool indexed(int id) {
    return id >= 0 && id < kIndexedIds;
}
} // namespace

Monster* GameLayer::viewOf(int id) const {
    if (!indexed(id)) {
        auto it = strayViews_.find(id);
        return it == strayViews_.end() ? nullptr : it->second.get();
    }
    return static_cast<size_t>(id) < views_.size() ? views_[static_cast<size_t>(id)].get() : nullptr;
}

Monster* GameLayer::showUnit(const BattleUnit& unit) {
    dropView(unit.mId);
    eng::RefPtr<Monster> view(Monster::create());
    view->show(unit);
    if (eng::Node* batch = unitBatch())
        batch->addChild(view->body);
    if (!indexed(unit.mId)) {
        strayViews_[unit.mId] = view;
    } else {
        const auto slot = static_cast<size_t>(unit.mId);
        if (slot >= views_.size())
            views_.resize(std::max(slot + 1, views_.size() * 2));
        views_[slot] = view;
    }
    if (unit.isTower || !layer_lifebar)
        return view.get();
    eng::Slider* bar = eng::Slider::create("xue1.png", "xue2.png", "xue3.png");
    if (!bar)
        return view.get(); // the frames are missing (logged): no life bar
    bar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    bar->setMinimumValue(0);
    bar->setMaximumValue(static_cast<float>(unit.maxHp));
    bar->setValue(static_cast<float>(unit.hp));
    bar->setEnabled(false);
    bar->setVisible(false);
    layer_lifebar->addChild(bar, 0, unit.mId);
    view->lifeBar = bar;
    return view.get();
}

void GameLayer::dropView(int id) {
    if (!viewOf(id))
        return;
    eng::RefPtr<Monster> view;
    if (indexed(id)) {
        view = std::move(views_[static_cast<size_t>(id)]);
    } else {
        view = strayViews_[id];
        strayViews_.erase(id);
    }
    if (view->lifeBar)
        view->lifeBar->removeFromParentAndCleanup(true);
    if (eng::Node* batch = unitBatch())
        batch->removeChild(view->body, true);
}

void GameLayer::showLevel(const BattleUnit& tower) {
    Monster* view = viewOf(tower.mId);
    eng::Node* batch = unitBatch();
    if (view && batch)
        batch->removeChild(view->body, false);
    if (!view) {
        showUnit(tower);
        return;
    }
    view->show(tower);
    if (batch)
        batch->addChild(view->body);
}

// An enemy's step shown: its body where the model put it, its life bar while its hurt clock runs.
void GameLayer::showStep(const BattleUnit& unit) {
    Monster* view = viewOf(unit.mId);
    if (!view)
        return;
    view->follow(unit);
    auto* bar = static_cast<eng::Slider*>(view->lifeBar.get());
    if (!bar)
        return;
    if (unit.hurtFrames <= 0) {
        if (bar->isVisible())
            bar->setVisible(false);
        return;
    }
    bar->setPosition(view->body->getPosition() + eng::Vec2(0, view->body->getContentSize().height + 20));
    bar->setVisible(true);
    bar->setValue(static_cast<float>(unit.hp));
}

namespace {
void putSlowMarker(Monster* view) {
    if (!view || !view->body)
        return;
    if (eng::Node* marker = HitEffects::instance().take(kSlowMarkerFile)) {
        eng::Size size = marker->getContentSize();
        marker->setPosition(size.width / 2, size.height / 2);
        view->body->addChild(marker, 0, battletag::kSlowMarker);
        view->slowMarker = marker;
    } // else no marker to show (logged by the reader): the slow-down still applies
}

// The end of a slow-down: the marker off (kept for the next enemy slowed down when this battle put it
// there).
void takeSlowMarkerOff(Monster* view) {
    if (!view || !view->body)
        return;
    eng::RefPtr<eng::Node> marker(view->body->getChildByTag(battletag::kSlowMarker));
    view->body->removeChildByTag(battletag::kSlowMarker);
    if (marker && marker == view->slowMarker)
        HitEffects::instance().giveBack(kSlowMarkerFile, marker.get());
    view->slowMarker = nullptr;
}

bool killedNext(const BattleEvents& events, size_t i) {
    return i + 1 < events.list.size() && events.list[i + 1].kind == BattleEventKind::Killed &&
           events.list[i + 1].unit == events.list[i].unit;
}
} // namespace

void GameLayer::showUnitEvent(const BattleEvent& e) {
    Monster* view = viewOf(e.unit);
    const BattleUnit* unit = unitById(e.unit);
    switch (e.kind) {
    case BattleEventKind::Spawned:
        if (e.value == 1)
            GameSounds::play(GameSounds::kWaveStart);
        if (unit)
            showUnit(*unit);
        break;
    case BattleEventKind::Moved:
        if (unit)
            showStep(*unit);
        break;
    case BattleEventKind::CycleStarted:
        if (view && unit)
            view->showCycle(*unit);
        break;
    case BattleEventKind::Turned:
        if (eng::Node* turret = view && view->body ? view->body->getChildByTag(battletag::kTurret) : nullptr)
            turret->setRotation(e.angle);
        break;
    case BattleEventKind::Volley:
        if (unit && unit->kind == battlemodel::kChainTower)
            playSound("music/shandian.mp3");
        else if (unit && unit->kind == battlemodel::kArrowTower)
            playSound("music/jian.mp3");
        break;
    case BattleEventKind::Slowed:
        putSlowMarker(view);
        break;
    case BattleEventKind::SlowEnded:
        takeSlowMarkerOff(view);
        break;
    default:
        break;
    }
}

// The shots' looks follow the world's shots index for index: a shot fired or left by a hit gets a
// place where it joined the list, a shot gone loses its own. The looks of the new ones are made once
// the step's events are all told, from their records where they stand then (one fired and gone in the
// same step is never shown).
void GameLayer::showShotEvent(const BattleEvent& e) {
    const auto index = static_cast<size_t>(e.value);
    switch (e.kind) {
    case BattleEventKind::Fired: {
        const BattleUnit* shooter = unitById(e.unit);
        planLook(index, {true, shooter ? shooter->level : 1, true, e.angle});
        break;
    }
    case BattleEventKind::EffectLeft:
        if (e.other == kFlameShot)
            playSound("music/baozha.mp3");
        planLook(index, {true, 1, false, 0});
        break;
    case BattleEventKind::ShotGone:
        dropShotLook(index);
        break;
    default:
        break;
    }
}

void GameLayer::planLook(size_t index, const LookToMake& plan) {
    const auto at = static_cast<std::ptrdiff_t>(std::min(index, looks_.size()));
    looks_.insert(looks_.begin() + at, Bullet());
    lookPlans_.insert(lookPlans_.begin() + at, plan);
}

void GameLayer::makePlannedLooks() {
    for (size_t i = 0; i < lookPlans_.size() && i < looks_.size() && i < world_.shots.size(); ++i) {
        const LookToMake& plan = lookPlans_[i];
        if (!plan.make)
            continue;
        looks_[i].show(world_.shots[i], plan.level, plan.turned ? &plan.bearing : nullptr);
        if (eng::Node* batch = bulletBatch())
            batch->addChild(looks_[i].sprite);
    }
    lookPlans_.assign(looks_.size(), LookToMake{});
}

// A hit on a unit shown where its body stands; a kill with its sound and bounty, the body and bar gone.
void GameLayer::showHit(const BattleEvent& e, bool killed) {
    Monster* view = viewOf(e.unit);
    const eng::Vec2 at = view && view->body ? view->body->getPosition() : eng::Vec2();
    if (!killed) {
        runCCBI_Hit(at, "game/jizhongxiaoguo");
        return;
    }
    runCCBI_Hit(at, "game/siwangxiaoguo");
    playSound("music/dead.mp3");
}

void GameLayer::showEvents(const BattleEvents& events) {
    for (size_t i = 0; i < events.list.size(); ++i) {
        const BattleEvent& e = events.list[i];
        switch (e.kind) {
        case BattleEventKind::Fired:
        case BattleEventKind::EffectLeft:
        case BattleEventKind::ShotGone:
            showShotEvent(e);
            break;
        case BattleEventKind::Hit:
            showHit(e, killedNext(events, i));
            break;
        case BattleEventKind::Killed:
            dropView(e.unit);
            doValue(true, battletag::kMoneyLabel);
            BattleReport::killed(e.other, e.unit);
            break;
        case BattleEventKind::Escaped:
            doValue(true, battletag::kLivesLabel);
            GameSounds::play(GameSounds::kEscape);
            dropView(e.unit);
            doValue(true, battletag::kMoneyLabel);
            break;
        default:
            showUnitEvent(e);
            break;
        }
    }
    makePlannedLooks();
}

size_t GameLayer::placeEffect(const BattleShot& effect) {
    return showShot(effect, nullptr);
}

size_t GameLayer::showShot(const BattleShot& shot, const BattleUnit* shooter) {
    world_.shots.push_back(shot);
    const size_t index = world_.shots.size() - 1;
    planLook(index, {true, shooter ? shooter->level : 1, false, 0});
    makePlannedLooks();
    return index;
}

void GameLayer::removeShot(size_t index) {
    if (index >= world_.shots.size())
        return;
    world_.shots.erase(world_.shots.begin() + static_cast<std::ptrdiff_t>(index));
    dropShotLook(index);
}

void GameLayer::dropShotLook(size_t index) {
    if (index >= looks_.size())
        return;
    // Kept for the next shot of its kind as the look goes; a sprite made this frame is still held by the
    // frame's pool too, and waits for the next tick.
    Bullet& look = looks_[index];
    look.leaveBatch();
    if (look.sprite && look.sprite->referenceCount() > 1)
        retired_.push_back(std::move(look));
    looks_.erase(looks_.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < lookPlans_.size())
        lookPlans_.erase(lookPlans_.begin() + static_cast<std::ptrdiff_t>(index));
}

eng::Node* GameLayer::shotSprite(size_t index) const {
    return index < looks_.size() ? looks_[index].sprite.get() : nullptr;
}

void GameLayer::runCCBI_Hit(eng::Vec2 p, const char* file) {
    // Gone when its animation has played (at once when it plays none).
    if (hitEffects_)
        hitEffects_->show(file, p);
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
