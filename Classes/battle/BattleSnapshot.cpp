// The battle's snapshot: what is taken from the battle on screen, and how a fresh battle takes it back.
#include "battle/BattleSnapshot.h"

#include <algorithm>

#include "battle/BattleScenes.h"
#include "battle/BattleTags.h"
#include "battle/GameLayer.h"
#include "battle/HitEffects.h"
#include "battle/Monster.h"
#include "battle/SavedCounters.h"
#include "battle/model/SnapshotCodec.h"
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

SavedUnit saveUnit(const BattleUnit& unit, const Monster* view) {
    SavedUnit s;
    s.unit = unit;
    s.at = unit.pos;
    if (view && view->body)
        if (const eng::Node* turret = view->body->getChildByTag(battletag::kTurret))
            s.turretTurn = turret->getRotation();
    return s;
}

SavedShot saveShot(const BattleShot& shot, const eng::Node* sprite) {
    SavedShot s;
    s.shot = shot;
    if (sprite)
        s.turn = sprite->getRotation();
    return s;
}

// A unit back in the world, with its look: its body of its level where it stood, its turret turned as
// it was, its cycle's animation as far on as the cycle's clock stands, its marker and life bar.
void restoreUnit(GameLayer& battle, const SavedUnit& s) {
    const BattleUnit& unit = s.unit;
    battle.world().units.push_back(unit);
    Monster* m = battle.showUnit(unit);
    m->body->setPosition(vec(s.at));
    if (eng::Node* turret = m->body->getChildByTag(battletag::kTurret))
        turret->setRotation(s.turretTurn);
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
void restoreShot(GameLayer& battle, const SavedShot& s) {
    const size_t index = battle.showShot(s.shot, battle.unitById(s.shot.shooterId));
    if (eng::Node* sprite = battle.shotSprite(index)) {
        sprite->setRotation(s.turn);
        if (eng::AnimationManager* manager = animationOf(sprite); manager && s.shot.elapsed > 0)
            manager->update(s.shot.elapsed);
    }
}

eng::Scheduler& scheduler() {
    return eng::Director::instance().getScheduler();
}

SavedBattleHeader headerOf(const BattleSnapshotRecord& r) {
    SavedBattleHeader h;
    h.build = SavedBattle::build();
    h.stage = r.stage;
    h.mapSet = r.mapSet;
    h.wave = r.state.cur_bo;
    h.waves = r.state.need_bo;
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
    r.stage = value->curStage;
    r.mapSet = value->curMode;
    r.state = battle.state();
    r.money = value->money;
    r.lives = value->life;
    r.tutorialShown = value->tutorialShown;
    r.speed = battle.speed();
    if (battle.main)
        r.mainPos = point(battle.main->getPosition());
    r.tickPhase = std::max(0.0, scheduler().getPhase(&battle, eng::handler(&GameLayer::updateFrame)));
    for (const BattleUnit& u : battle.world().units)
        r.units.push_back(saveUnit(u, battle.viewOf(u.mId)));
    const std::vector<BattleShot>& shots = battle.world().shots;
    for (size_t i = 0; i < shots.size(); ++i)
        r.shots.push_back(saveShot(shots[i], battle.shotSprite(i)));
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
    if (why.empty() && (r.stage != stored->header.stage || r.mapSet != stored->header.mapSet))
        why = "its stage differs from its header's";
    if (!why.empty()) {
        refuse(why);
        return std::nullopt;
    }
    return r;
}

void restore(GameLayer& battle, const BattleSnapshotRecord& r) {
    GameValue* value = GameValue::shareGameValue();
    value->money = r.money;
    value->life = r.lives;
    battle.world().money = r.money;
    battle.world().lives = r.lives;
    value->tutorialShown = r.tutorialShown;
    battle.setSpeed(r.speed); // before the state: a paused battle refuses a new speed
    battle.state() = r.state;
    for (const SavedUnit& s : r.units)
        restoreUnit(battle, s);
    for (const SavedShot& s : r.shots)
        restoreShot(battle, s);
    // The next tick comes when it would have: the clock stands where it stood between two ticks.
    scheduler().setPhase(&battle, eng::handler(&GameLayer::updateFrame), r.tickPhase);
    if (battle.main)
        battle.main->setPosition(vec(r.mainPos));
    // The tutorial's hint as its step shows it: the first one at the start, none while the strip is open,
    // the second one over the strip after the first tower.
    if (battle.sp_teach) {
        const int step = r.state.teach_state;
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
    if (r.state.inSys) {
        battle.state().inSys = false;
        battle.pressSys(nullptr);
    }
    eng::log("saved battle: stage %d resumed at wave %d, tick %ld, with %zu units and %zu shots", r.stage,
             r.state.cur_bo, r.state.tick, r.units.size(), r.shots.size());
}

} // namespace battlesnapshot
