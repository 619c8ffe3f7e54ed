// The snapshot record's build mark and the ranges a decoded record must keep to.
#include "battle/model/BattleSnapshotRecord.h"

#include <cmath>
#include <set>

#include "battle/model/BattleTables.h"
#include "battle/model/BattleWaves.h"
#include "battle/model/SnapshotCodec.h"

namespace {
constexpr int kMostMoney = 99'999'999; // as GameValue::kMaxMoney
constexpr int kMostLives = 40;
constexpr int kMostSpeed = 3;
constexpr int kMostEffectTicks = 1000; // slow-down and life-bar clocks run 40 ticks
// The battlefield's pictures are at most a few thousand points across: a place far past them is no place
// a unit or shot of this game stood.
constexpr float kFarthest = 20000;
constexpr int kMostLevel = 3;
constexpr int kShotKinds = 9;
constexpr int kMostCallBonus = 50; // half a coin for each of the 100 ticks between two waves
constexpr int kFormatMark = 2;     // bump with a change of meaning the layout does not show

bool inField(BattlePoint p) {
    return std::fabs(p.x) <= kFarthest && std::fabs(p.y) <= kFarthest;
}

std::string outOf(const std::string& what, long value) {
    return what + " " + std::to_string(value) + " is out of range";
}
// The screen's values: stage, map set, coins, lives, speed, pan.
std::string checkScreen(const BattleSnapshotRecord& r) {
    const BattleWorld& w = r.world;
    if (w.stage < 0 || w.stage >= kStageCount)
        return outOf("the stage", w.stage);
    if (r.mapSet < 0 || r.mapSet > 2)
        return outOf("the map set", r.mapSet);
    if (w.money < 0 || w.money > kMostMoney)
        return outOf("the coins", w.money);
    if (w.lives < 0 || w.lives > kMostLives || w.state.livesAtStart < 0 || w.state.livesAtStart > kMostLives)
        return outOf("the lives", w.lives);
    if (r.speed < 1 || r.speed > kMostSpeed)
        return outOf("the speed", r.speed);
    if (!inField(r.mainPos))
        return "the map's pan is out of range";
    if (r.tickPhase < 0 || r.tickPhase > 0.05 + 1e-6)
        return "the clock's phase is out of range";
    return {};
}

// The clock, waves and modes, for the stage's waves.
std::string checkState(const BattleState& s, int stage) {
    if (s.need_bo != rules::waveCount(stage))
        return outOf("the stage's waves", s.need_bo);
    if (s.cur_bo < 1 || s.cur_bo > s.need_bo + 1)
        return outOf("the wave", s.cur_bo);
    if (s.cur_bo_m < 0 || s.cur_bo_m > rules::waveSize(s.cur_bo))
        return outOf("the wave's enemies", s.cur_bo_m);
    if (s.create_mon_frame < 1 || s.create_mon_frame > 1000 ||
        s.create_mon_frame_cur < rules::kWavePauseStart || s.create_mon_frame_cur > s.create_mon_frame)
        return outOf("the spawn clock", s.create_mon_frame_cur);
    if (s.tick < 0 || s.start_mId < 0 || s.oneh <= 0 || s.oneh > 1000 || !inField(s.start_pos))
        return outOf("the clock", s.tick);
    if (s.teach_state < -1 || s.teach_state > 2)
        return outOf("the tutorial's step", s.teach_state);
    if (s.starsWon < 0 || s.starsWon > 3)
        return outOf("the stars", s.starsWon);
    if (s.isInGameEnd)
        return "the battle has ended";
    return {};
}

// Towers have no life (0 of 0); an enemy has some, at most its full life.
bool lifeInRange(const BattleUnit& u) {
    if (u.level < 1 || u.level > kMostLevel || u.maxHp > 10000000 || u.state < 0 || u.state > 1)
        return false;
    return u.isTower ? u.maxHp >= 0 && u.hp >= 0 && u.hp <= u.maxHp
                     : u.maxHp >= 1 && u.hp <= u.maxHp && u.hp > -1000000;
}

bool numbersInRange(const BattleUnit& u) {
    return u.range >= 0 && u.range <= 100000 && u.attack >= 0 && u.attack <= 100000 && u.price >= 0 &&
           u.price <= kMostMoney && u.speed >= -1000 && u.speed <= 1000 && u.bulletType >= 0 &&
           u.bulletType < kShotKinds;
}

std::string checkUnit(const BattleUnit& u, int nextId, std::set<int>& ids, std::set<int>& towers) {
    if (u.kind < 0 || u.kind >= kUnitKinds || u.isTower != (u.kind < kTowerKinds))
        return outOf("a unit's kind", u.kind);
    if (u.mId < 0 || u.mId >= nextId || !ids.insert(u.mId).second)
        return outOf("a unit's id", u.mId);
    if (!lifeInRange(u))
        return outOf("a unit's level or life", u.level);
    if (u.pathIndex < 0 || u.pathIndex >= kPathPoints || u.dir < 0 || u.dir > 3)
        return outOf("a unit's way", u.pathIndex);
    if (u.slowFrames < 0 || u.slowFrames > kMostEffectTicks || u.hurtFrames < 0 ||
        u.hurtFrames > kMostEffectTicks)
        return outOf("a unit's effect clock", u.slowFrames);
    if (!numbersInRange(u))
        return outOf("a unit's numbers", u.mId);
    if (!inField(u.pos) || u.cycleTime < 0 || u.cycleTime > 60 || u.standLength > 60 || u.attackLength > 60)
        return outOf("a unit's place", u.mId);
    if (u.isTower)
        towers.insert(u.mId);
    return {};
}

std::string checkShot(const BattleShot& s) {
    if (s.type < 0 || s.type >= kShotKinds || s.damage < -100000 || s.damage > 100000)
        return outOf("a shot's kind or hit", s.type);
    if (!inField(s.position) || !inField(s.start) || !inField(s.vector) || s.seconds < 0 || s.seconds > 60 ||
        s.elapsed < 0 || s.elapsed > 60 || s.shooterId < -1 || s.targetId < -1)
        return "a shot's place or flight is out of range";
    return {};
}
// The undo of the last tower action: a known action on an id given out, within its window, a sold
// tower a tower of this game. (A sold tower's place may lie past the units left since: the undo puts it
// back at the end then.)
std::string checkUndo(const BattleUndo& u, const BattleWorld& w) {
    const int action = static_cast<int>(u.action), ended = static_cast<int>(u.ended);
    if (action < 0 || action > static_cast<int>(UndoAction::Sale) || ended < 0 ||
        ended > static_cast<int>(UndoEnd::Undone) || u.undone < 0)
        return outOf("the undo's action", action);
    if (u.towerId < -1 || u.towerId >= w.state.start_mId || u.startIdBefore < 0 ||
        u.startIdBefore > w.state.start_mId || u.index < 0 ||
        u.index > static_cast<int>(snapshot::kMaxListItems))
        return outOf("the undo's tower", u.towerId);
    if (u.coins < 0 || u.coins > kMostMoney || u.tickDone < 0 || u.tickDone > w.state.tick || u.level < 0 ||
        u.level > kMostLevel)
        return outOf("the undo's coins or figures", u.coins);
    if (u.action == UndoAction::Sale) {
        std::set<int> ids, towers;
        if (!u.sold.isTower || !checkUnit(u.sold, w.state.start_mId, ids, towers).empty())
            return outOf("the undo's sold tower", u.sold.kind);
    }
    return {};
}

bool isEnemyKind(int kind) {
    return kind >= kTowerKinds && kind < kUnitKinds;
}

// Keys rising (each once), each an enemy kind when `kinds`, else an id below `nextId`; counts from 0 to
// `most`.
bool countsInRange(const std::vector<SavedCount>& counts, bool kinds, int nextId, int most) {
    for (size_t i = 0; i < counts.size(); ++i) {
        const SavedCount& c = counts[i];
        if ((i > 0 && c.key <= counts[i - 1].key) || c.count < 0 || c.count > most)
            return false;
        if (kinds ? !isEnemyKind(c.key) : c.key < 0 || c.key >= nextId)
            return false;
    }
    return true;
}

// Every enemy is counted once, stopped or escaped, and every id given out was one unit: no count passes
// the ids given out.
std::string checkReport(const SavedReport& r, int nextId) {
    if (r.earned < 0 || r.spent < 0 || r.moneySeen < 0 || r.moneySeen > kMostMoney)
        return outOf("the report's coins", r.moneySeen);
    if (!countsInRange(r.stopped, true, nextId, nextId) || !countsInRange(r.escaped, true, nextId, nextId))
        return "the report's enemies are out of range";
    for (const SavedTowerKills& t : r.towers)
        if (t.id < 0 || t.id >= nextId || t.kind < 0 || t.kind >= kTowerKinds || t.kills < 0 ||
            t.kills > nextId)
            return outOf("the report's tower", t.id);
    if (!countsInRange(r.alive, false, nextId, kUnitKinds - 1))
        return "the report's enemies alive are out of range";
    for (const SavedCount& c : r.alive)
        if (!isEnemyKind(c.count))
            return outOf("the report's enemy kind", c.count);
    for (size_t i = 0; i < r.killedIds.size(); ++i)
        if (r.killedIds[i] < 0 || r.killedIds[i] >= nextId || (i > 0 && r.killedIds[i] <= r.killedIds[i - 1]))
            return outOf("the report's stopped enemy", r.killedIds[i]);
    return {};
}

std::string checkWaveCall(const SavedWaveCall& c, int waves) {
    if (c.calls < 0 || c.calls > waves || c.lastBonus < 0 || c.lastBonus > kMostCallBonus)
        return outOf("the count of next-wave calls", c.calls);
    return {};
}
} // namespace

namespace battlemodel {

uint64_t snapshotBuild() {
    return snapshot::layoutOf<BattleSnapshotRecord>() ^ static_cast<uint64_t>(kFormatMark);
}

std::string checkRanges(const BattleSnapshotRecord& r) {
    const BattleWorld& w = r.world;
    if (std::string why = checkScreen(r); !why.empty())
        return why;
    if (std::string why = checkState(w.state, w.stage); !why.empty())
        return why;
    std::set<int> ids, towers;
    for (const BattleUnit& u : w.units)
        if (std::string why = checkUnit(u, w.state.start_mId, ids, towers); !why.empty())
            return why;
    if (w.state.cur_sel_monId != -1 && !towers.count(w.state.cur_sel_monId))
        return outOf("the chosen tower", w.state.cur_sel_monId);
    for (const BattleShot& s : w.shots)
        if (std::string why = checkShot(s); !why.empty())
            return why;
    if (r.turretTurns.size() != w.units.size() || r.shotTurns.size() != w.shots.size())
        return "the looks' turns are not one a unit and one a shot";
    if (std::string why = checkUndo(w.undo, w); !why.empty())
        return why;
    if (std::string why = checkReport(r.report, w.state.start_mId); !why.empty())
        return why;
    return checkWaveCall(r.waveCall, w.state.need_bo);
}

} // namespace battlemodel
