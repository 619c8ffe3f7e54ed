// BattleReport: money, enemies and towers compared step by step with what was seen before; an enemy gone
// without a killing hit walked out.
#include "battle/BattleReport.h"

#include <algorithm>

#include "battle/GameLayer.h"
#include "battle/SavedCounters.h"
#include "core/StateDump.h"
#include "state/GameValue.h"

namespace {
// Keeps the tally of one battle: money earned and spent, enemies stopped or escaped, and kills for
// each tower. A node added to the battle compares the world with its previous look at every
// scheduled step, while killing hits are reported to it separately through the current-report
// pointer. When the battle ends, the tally is copied to the last report, which outlives the node.
// Saving and restoring work on the current report, so it must be attached before a saved battle is
// restored.
BattleReport* g_current = nullptr;
} // namespace

void BattleReport::attach(GameLayer* battle) {
    if (!battle)
        return;
    BattleReport* report = eng::createNode<BattleReport>();
    report->battle_ = battle;
    report->now_.stage = GameValue::shareGameValue()->curStage;
    report->now_.waves = battle->state().need_bo;
    // The starting money is the baseline; without it the first step would count the whole purse as
    // earned.
    report->money_ = GameValue::shareGameValue()->money;
    battle->addChild(report);
    g_current = report;
    last().shown = true; // a new battle: the last report is not offered any more
    last().valid = false;
    report->schedule(&BattleReport::watch);
}

BattleReport::~BattleReport() {
    // Another battle's report may have become current before this one is destroyed, and that
    // pointer must stay.
    if (g_current == this)
        g_current = nullptr;
}

// The enemy is marked even if no listed tower has the shooter's id; it then counts as stopped, but
// no tower gets the kill.
void BattleReport::killed(int shooter, int enemyId) {
    if (!g_current || g_current->finished_)
        return;
    g_current->killedIds_[enemyId] = true;
    for (StageReport::TowerKills& t : g_current->now_.towers)
        if (t.id == shooter)
            ++t.kills;
}

SavedReport BattleReport::save() {
    SavedReport s;
    const BattleReport* r = g_current;
    if (!r)
        return s;
    s.earned = r->now_.earned;
    s.spent = r->now_.spent;
    s.moneySeen = r->money_;
    for (const auto& [kind, n] : r->now_.stopped)
        s.stopped.push_back({kind, n});
    for (const auto& [kind, n] : r->now_.escaped)
        s.escaped.push_back({kind, n});
    for (const StageReport::TowerKills& t : r->now_.towers)
        s.towers.push_back({t.id, t.kind, t.kills});
    // Here the pair holds an enemy's id and its kind, not a number of enemies; restore reads it
    // back the same way.
    for (const auto& [id, kind] : r->alive_)
        s.alive.push_back({id, kind});
    for (const auto& [id, killed] : r->killedIds_)
        if (killed)
            s.killedIds.push_back(id);
    return s;
}

void BattleReport::restore(const SavedReport& s) {
    BattleReport* r = g_current;
    if (!r)
        return;
    r->now_.earned = s.earned;
    r->now_.spent = s.spent;
    // Must come back together with the totals, or the next step would book the gap between
    // attach's baseline and the battle's money as earned or spent.
    r->money_ = s.moneySeen;
    r->now_.stopped.clear();
    r->now_.escaped.clear();
    for (const SavedCount& c : s.stopped)
        r->now_.stopped[c.key] = c.count;
    for (const SavedCount& c : s.escaped)
        r->now_.escaped[c.key] = c.count;
    r->now_.towers.clear();
    for (const SavedTowerKills& t : s.towers)
        r->now_.towers.push_back({t.id, t.kind, t.kills});
    r->alive_.clear();
    for (const SavedCount& c : s.alive)
        r->alive_[c.key] = c.count;
    r->killedIds_.clear();
    for (int id : s.killedIds)
        r->killedIds_[id] = true;
}

void BattleReport::watch(float) {
    if (finished_)
        return;
    const int money = GameValue::shareGameValue()->money;
    // Only the net change of a step is seen: from 100 to 80 adds 20 to spent, and a gain of 30
    // with a cost of 50 in the same step gives the same result.
    if (money > money_)
        now_.earned += money - money_;
    else
        now_.spent += money_ - money;
    money_ = money;

    std::map<int, int> alive;
    for (const BattleUnit& unit : battle_->world().units) {
        const BattleUnit* m = &unit;
        if (!m->isTower) {
            alive[m->mId] = m->kind;
            continue;
        }
        bool known = false;
        for (const StageReport::TowerKills& t : now_.towers)
            known = known || t.id == m->mId;
        if (!known)
            now_.towers.push_back({m->mId, m->kind, 0});
    }
    // An id seen last step and missing now has left the battle. Its mark from killed decides the
    // side, so the mark must be set before this step runs. Marks are kept for the whole battle, so
    // an id must not be used again for another enemy.
    for (const auto& [id, kind] : alive_)
        if (!alive.count(id))
            ++(killedIds_.count(id) ? now_.stopped : now_.escaped)[kind];
    alive_ = std::move(alive);
    // Checked after the counting, so that the money and enemies of the final step are still in the
    // report.
    if (battle_->state().isInGameEnd)
        finish();
}

void BattleReport::finish() {
    finished_ = true;
    const bool won = battle_->state().isWin;
    now_.won = won;
    // A lost battle does not count the wave in progress: losing in wave 5 gives 4, and losing at 0
    // is held at 0 instead of -1.
    now_.wavesSurvived = won ? now_.waves : std::max(0, battle_->state().cur_bo - 1);
    now_.valid = true;
    now_.shown = false;
    last() = now_;
    // From the first battle that ended on: the report in every dump, for scripts to check.
    StateDump::setSection("stageReport", [] { return toJson(last()); });
}

Json::Value BattleReport::toJson(const StageReport& r) {
    Json::Value v(Json::objectValue);
    v["valid"] = r.valid;
    v["shown"] = r.shown;
    v["won"] = r.won;
    v["stage"] = r.stage;
    v["waves"] = r.waves;
    v["wavesSurvived"] = r.wavesSurvived;
    v["earned"] = r.earned;
    v["spent"] = r.spent;
    // Comparing the address tells which map is being written. Kinds become text because JSON
    // object keys are strings.
    for (const auto* side : {&r.stopped, &r.escaped}) {
        Json::Value byKind(Json::objectValue);
        for (const auto& [kind, n] : *side)
            byKind[std::to_string(kind)] = n;
        v[side == &r.stopped ? "stopped" : "escaped"] = byKind;
    }
    Json::Value towers(Json::arrayValue);
    for (const StageReport::TowerKills& t : r.towers) {
        Json::Value tj(Json::objectValue);
        tj["id"] = t.id;
        tj["kind"] = t.kind;
        tj["kills"] = t.kills;
        towers.append(tj);
    }
    v["towers"] = towers;
    return v;
}

SavedReport savedcounters::report() {
    return BattleReport::save();
}

void savedcounters::restoreReport(const SavedReport& saved) {
    BattleReport::restore(saved);
}
