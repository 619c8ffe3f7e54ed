// The battle's snapshot: what is taken from the battle on screen, and how a fresh battle takes it back.
#include "battle/BattleSnapshot.h"

#include <algorithm>

#include "battle/GameLayer.h"
#include "battle/SavedCounters.h"
#include "battle/model/SnapshotCodec.h"
#include "battle/view/BattleScenes.h"
#include "battle/view/BattleTags.h"
#include "battle/view/HitEffects.h"
#include "battle/view/Monster.h"
#include "core/Game.h"
#include "engine/animation_manager.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/slider.h"
#include "state/GameValue.h"
#include "state/SavedBattle.h"

namespace {
constexpr const char* kSlowMarkerFile = "game/jiansuxiaoguo";

BattlePoint point(eng::Vec2 v) {
    return {v.x, v.y};
}

eng::Vec2 vec(BattlePoint p) {
    return {p.x, p.y};
}

float turretTurnOf(const Monster* view) {
    if (view && view->body)
        if (const eng::Node* turret = view->body->getChildByTag(battletag::kTurret))
            return turret->getRotation();
    return 0;
}

// A unit of the world back on screen: its body of its level where it stands, its turret turned as it
// was, its cycle's animation as far on as the cycle's clock stands, its marker and life bar.
void restoreUnit(GameLayer& battle, const BattleUnit& unit, float turretTurn) {
    Monster* m = battle.showUnit(unit);
    if (eng::Node* turret = m->body->getChildByTag(battletag::kTurret))
        turret->setRotation(turretTurn);
    if (eng::AnimationManager* manager = m->animManager.get(); manager && unit.cycleTime > 0)
        manager->update(unit.cycleTime);
    if (!unit.isTower && unit.slowFrames > 0)
        if (eng::Node* marker = HitEffects::instance().take(kSlowMarkerFile)) {
            const eng::Size size = marker->getContentSize();
            marker->setPosition(size.width / 2, size.height / 2);
            m->body->addChild(marker, 0, battletag::kSlowMarker);
            m->slowMarker = marker;
        }
    if (eng::Node* bar = m->lifeBar.get()) {
        bar->setPosition(m->body->getPosition() + eng::Vec2(0, m->body->getContentSize().height + 20));
        bar->setVisible(unit.hurtFrames > 0);
    }
}

// A shot back in flight: its look for its kind (and its tower's level), its record as saved, its sprite
// where the record says and turned as it was; an area effect's animation as far on as its clock.
void restoreShot(GameLayer& battle, const BattleShot& shot, float turn) {
    const size_t index = battle.showShot(shot, battle.unitById(shot.shooterId));
    if (eng::Node* sprite = battle.shotSprite(index)) {
        sprite->setRotation(turn);
        if (eng::AnimationManager* manager = animationOf(sprite); manager && shot.elapsed > 0)
            manager->update(shot.elapsed);
    }
}

eng::Scheduler& scheduler() {
    return eng::Director::instance().getScheduler();
}

SavedBattleHeader headerOf(const BattleSnapshotRecord& r) {
    SavedBattleHeader h;
    h.build = SavedBattle::build();
    h.stage = r.world.stage;
    h.mapSet = r.mapSet;
    h.wave = r.world.state.cur_bo;
    h.waves = r.world.state.need_bo;
    return h;
}

void refuse(const std::string& why) {
    eng::log("saved battle: the snapshot's battle is refused: %s; it is deleted", why.c_str());
    SavedBattle::drop();
}
} // namespace

namespace battlesnapshot {

void install() {
    SavedBattle::setBuild(battlemodel::snapshotBuild());
    // At start: a snapshot this build cannot resume is refused now, not when the player asks for it.
    (void)load();
}

BattleSnapshotRecord capture(const GameLayer& battle) {
    const GameValue* value = GameValue::shareGameValue();
    BattleSnapshotRecord r;
    r.world = battle.world();
    r.world.stage = value->curStage;
    r.world.money = value->money; // the purse between ticks (the world's is the same)
    r.world.lives = value->life;
    r.mapSet = value->curMode;
    r.tutorialShown = value->tutorialShown;
    r.speed = battle.speed();
    if (battle.main)
        r.mainPos = point(battle.main->getPosition());
    r.tickPhase = std::max(0.0, scheduler().getPhase(&battle, eng::handler(&GameLayer::updateFrame)));
    for (const BattleUnit& u : r.world.units)
        r.turretTurns.push_back(turretTurnOf(battle.viewOf(u.mId)));
    for (size_t i = 0; i < r.world.shots.size(); ++i) {
        const eng::Node* sprite = battle.shotSprite(i);
        r.shotTurns.push_back(sprite ? sprite->getRotation() : 0);
    }
    r.report = savedcounters::report();
    r.waveCall = savedcounters::waveCall();
    return r;
}

bool write(const GameLayer& battle, const char* why) {
    if (battle.state().isInGameEnd)
        return false;
    const BattleSnapshotRecord r = capture(battle);
    const bool ok = SavedBattle::write(headerOf(r), snapshot::encode(r));
    if (!ok)
        eng::log("saved battle: the snapshot at %s was not kept", why);
    return ok;
}

std::optional<BattleSnapshotRecord> load() {
    std::optional<SavedBattleRecord> stored = SavedBattle::read();
    if (!stored)
        return std::nullopt;
    BattleSnapshotRecord r;
    std::string why;
    if (!snapshot::decode(stored->payload, r, why)) {
        refuse(why);
        return std::nullopt;
    }
    why = battlemodel::checkRanges(r);
    if (why.empty() && (r.world.stage != stored->header.stage || r.mapSet != stored->header.mapSet))
        why = "its stage differs from its header's";
    if (!why.empty()) {
        refuse(why);
        return std::nullopt;
    }
    return r;
}

void restore(GameLayer& battle, const BattleSnapshotRecord& r) {
    GameValue* value = GameValue::shareGameValue();
    const BattleWorld& saved = r.world;
    value->money = saved.money;
    value->life = saved.lives;
    battle.world().money = saved.money;
    battle.world().lives = saved.lives;
    value->tutorialShown = r.tutorialShown;
    battle.setSpeed(r.speed); // before the state: a paused battle refuses a new speed
    battle.state() = saved.state;
    battle.world().units = saved.units;
    battle.world().undo = saved.undo;
    for (size_t i = 0; i < saved.units.size(); ++i)
        restoreUnit(battle, saved.units[i], r.turretTurns[i]);
    for (size_t i = 0; i < saved.shots.size(); ++i)
        restoreShot(battle, saved.shots[i], r.shotTurns[i]);
    // The next tick comes when it would have: the clock stands where it stood between two ticks.
    scheduler().setPhase(&battle, eng::handler(&GameLayer::updateFrame), r.tickPhase);
    if (battle.main)
        battle.main->setPosition(vec(r.mainPos));
    // The tutorial's hint as its step shows it: the first one at the start, none while the strip is open,
    // the second one over the strip after the first tower.
    if (battle.sp_teach) {
        const int step = saved.state.teach_state;
        battle.sp_teach->setVisible(step == 0 || step == 2);
        if (step == 2 && battle.sp_lan)
            battle.sp_teach->setPosition(battle.sp_lan->getPosition());
        auto* text = dynamic_cast<eng::Label*>(battle.sp_teach->getChildByTag(battletag::kHintText));
        const std::string hint = Game::getStringFromRes(step == 2 ? "teach1" : "teach0");
        if (text && (step == 0 || step == 2) && !hint.empty())
            text->setString(hint);
    }
    savedcounters::restoreReport(r.report);
    savedcounters::restoreWaveCall(r.waveCall);
    battle.doValue(false, battletag::kMoneyLabel);
    battle.doValue(false, battletag::kLivesLabel);
    battle.doValue(false, battletag::kWaveLabel);
    // Kept while paused: the panel drops in again and the field stands still under it.
    if (saved.state.inSys) {
        battle.state().inSys = false;
        battle.pressSys(nullptr);
    }
    eng::log("saved battle: stage %d resumed at wave %d, tick %ld, with %zu units and %zu shots", saved.stage,
             saved.state.cur_bo, saved.state.tick, saved.units.size(), saved.shots.size());
}

} // namespace battlesnapshot
