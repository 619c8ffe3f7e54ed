// What a battle's player did and what came of it, kept when the battle ends for the stage list's report
// (state/StageReport): won or lost, waves survived, enemies stopped and escaped by kind, coins earned and
// spent, and each tower's kills. A watcher beside the battle collects it; the kills are credited by the
// hits themselves. It reads the battle and changes nothing in it.
#pragma once

#include <map>

#include <json/value.h>

#include "battle/model/BattleSnapshotRecord.h"
#include "engine/node.h"
#include "state/StageReport.h"

class GameLayer;

class BattleReport : public eng::Node {
public:
    static void attach(GameLayer* battle);
    // The report of the last battle that ended (valid false before any, and once a battle began).
    static StageReport& last() { return StageReport::last(); }
    static Json::Value toJson(const StageReport& r);
    // A hit of the tower numbered `shooter` (-1: none known) left enemy `enemyId` without life.
    static void killed(int shooter, int enemyId);
    // The running battle's counts so far, for its snapshot (empty counts when no battle runs), and their
    // return into the battle just resumed, whose report then goes on from them.
    static SavedReport save();
    static void restore(const SavedReport& saved);

    BattleReport() = default; // public for createNode; use attach()
    ~BattleReport() override;

private:
    void watch(float dt);
    void finish();

    GameLayer* battle_ = nullptr;
    StageReport now_;
    int money_ = 0;
    bool finished_ = false;
    std::map<int, int> alive_; // enemy id -> kind, as last seen
    std::map<int, bool> killedIds_;
};
