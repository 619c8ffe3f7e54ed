// The unit rules and the unit pass on plain records: cycles by frame time, targets, volleys, the path
// step and escapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/model/BattlePath.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnitPass.h"
#include "battle/model/BattleUnits.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// What the pass told, in order, as short words ("fired 2->5").
struct Told {
    std::vector<std::string> lines;
    void slowEnded(BattleUnit& u) { lines.push_back("slowEnded " + std::to_string(u.mId)); }
    void moved(BattleUnit&) {}
    void escaped(BattleUnit& u) { lines.push_back("escaped " + std::to_string(u.mId)); }
    void cycleStarted(BattleUnit& u) {
        lines.push_back("cycle " + std::to_string(u.mId) + ":" + std::to_string(u.state));
    }
    void turned(BattleUnit& t, BattleUnit& e) {
        lines.push_back("turned " + std::to_string(t.mId) + "->" + std::to_string(e.mId));
    }
    void volley(BattleUnit& t) { lines.push_back("volley " + std::to_string(t.mId)); }
    void fired(BattleUnit& t, BattleUnit& e) {
        lines.push_back("fired " + std::to_string(t.mId) + "->" + std::to_string(e.mId));
    }
};

BodyFacts body(float stand, float attack) {
    BodyFacts f;
    f.size = {60, 80};
    f.standLength = stand;
    f.attackLength = attack;
    return f;
}

BattleUnit tower(int id, int kind, int level, BattlePoint at) {
    BattleUnit t = battlemodel::newUnit(id, kind, true, at);
    for (int l = 1; l <= level; ++l)
        battlemodel::levelUp(t, l, body(0.5f, 0.25f));
    return t;
}

BattleUnit enemy(int id, BattlePoint at) {
    BattleUnit e = battlemodel::newUnit(id, kTowerKinds, false, at);
    battlemodel::levelUp(e, 1, body(1, -1));
    e.speed = 0;
    return e;
}

// Frames of `dt` until the cycle ends (at most `limit`).
int framesToEnd(BattleUnit& u, float dt, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame)
        if (battlemodel::advanceCycle(u, dt))
            return frame;
    return -1;
}

// A cycle ends on the frame whose summed time reaches its length, once; it starts again only when told;
// a body without the sequence never ends it; a frame that is longer ends it at once.
TEST(BattleUnitCycle, EndsOnTheFrameItsLengthIsReached) {
    struct Case {
        float stand, attack, dt;
        int state, frames;
    } cases[] = {
        {0.5f, 0.25f, kFrame, 0, 30}, {0.5f, 0.25f, kFrame, 1, 15}, {0.5f, 0.25f, 0.5f, 0, 1},
        {0.5f, 0.25f, 1.0f, 1, 1},    {-1, 0.25f, kFrame, 0, -1},   {0.5f, -1, kFrame, 1, -1},
        {0, 0, kFrame, 0, 1},
    };
    for (const Case& c : cases) {
        BattleUnit u = battlemodel::newUnit(1, 0, true, {});
        battlemodel::levelUp(u, 1, body(c.stand, c.attack));
        battlemodel::startCycle(u, c.state);
        const int frames = framesToEnd(u, c.dt);
        EXPECT_EQ(frames, c.frames) << c.stand << " " << c.attack << " state " << c.state;
        EXPECT_EQ(u.actionDone, frames > 0);
        EXPECT_FALSE(battlemodel::advanceCycle(u, c.dt)) << "an ended cycle ends once";
    }
}

TEST(BattleUnitCycle, StandingAgainForgetsTheTargetAndRestarts) {
    BattleUnit t = tower(1, 0, 1, {});
    t.targetId = 5;
    battlemodel::startCycle(t, 1);
    EXPECT_EQ(t.targetId, 5) << "the attack keeps its target";
    ASSERT_EQ(framesToEnd(t, kFrame), 15);
    battlemodel::startCycle(t, 0);
    EXPECT_EQ(t.targetId, -1);
    EXPECT_FALSE(t.actionDone);
    EXPECT_EQ(t.cycleTime, 0);
    EXPECT_EQ(framesToEnd(t, kFrame), 30);
}

// A level's gains and a hit's.
TEST(BattleUnitRules, LevelsAndHits) {
    BattleUnit t = tower(1, 2, 3, {100, 100});
    EXPECT_EQ(t.attack, attackValue[2] + 15);
    EXPECT_EQ(t.range, att_range[2] + 90);
    EXPECT_EQ(t.level, 3);
    EXPECT_EQ(t.price, needMoney[2]);

    BattleUnit e = enemy(2, {0, 0});
    e.hp = 10;
    EXPECT_FALSE(battlemodel::hit(e, -9));
    EXPECT_TRUE(e.isAlive);
    EXPECT_EQ(e.hurtFrames, battlemodel::kHurtFrames);
    EXPECT_TRUE(battlemodel::hit(e, -1)) << "no life left at 0";
    EXPECT_FALSE(e.isAlive);
}

// What the plates show of a tower at a level (its attack and reach) is what a tower built and raised to
// that level has, for every kind and level (the volley's size is the pass's, tested below).
TEST(BattleUnitRules, TheFiguresOfALevelAreThoseOfATowerRaisedToIt) {
    for (int kind = 0; kind < kTowerKinds; ++kind)
        for (int level = 1; level <= 3; ++level) {
            const BattleUnit t = tower(0, kind, level, {100, 100});
            EXPECT_EQ(battlemodel::attackAt(kind, level), t.attack) << kind << " at " << level;
            EXPECT_EQ(battlemodel::reachAt(kind, level), t.range) << kind << " at " << level;
        }
}

// Every tower takes the first enemy alive in reach in unit order; the lightning tower's volley has one
// shot a level, each at another enemy; the turret of the arrow and lightning towers turns to the first.
TEST(BattleUnitPass, VolleysByKindAndLevel) {
    struct Case {
        int kind, level;
        std::vector<std::string> told;
    } cases[] = {
        {0, 1, {"cycle 0:1", "volley 0", "fired 0->2", "cycle 0:0"}},
        {2, 1, {"cycle 0:1", "turned 0->2", "turned 0->2", "volley 0", "fired 0->2", "cycle 0:0"}},
        {3, 1, {"cycle 0:1", "turned 0->2", "turned 0->2", "volley 0", "fired 0->2", "cycle 0:0"}},
        {3,
         3,
         {"cycle 0:1", "turned 0->2", "turned 0->2", "volley 0", "fired 0->2", "fired 0->3", "fired 0->5",
          "cycle 0:0"}},
    };
    for (const Case& c : cases) {
        std::vector<BattleUnit> units{tower(0, c.kind, c.level, {400, 400})};
        units.push_back(enemy(1, {400 + 1000, 400})); // out of reach
        units.push_back(enemy(2, {400 + 60, 400}));   // the oldest in reach, not the nearest
        units.push_back(enemy(3, {400 + 10, 400}));
        units.push_back(enemy(4, {400 + 20, 400}));
        units.back().isAlive = false; // killed this tick: never a target
        units.push_back(enemy(5, {400, 400 + 30}));
        battlemodel::UnitVector list{units};
        battlemodel::UnitPassContext context{0, 5000, nullptr}; // the base far away
        Told told;
        units[0].actionDone = true; // the stand cycle has ended: it looks for a target
        battlemodel::tickUnits(list, context, told);
        EXPECT_EQ(units[0].state, 1);
        EXPECT_EQ(units[0].targetId, 2);
        units[0].actionDone = true; // the attack cycle has ended: it fires
        battlemodel::tickUnits(list, context, told);
        EXPECT_EQ(told.lines, c.told) << "kind " << c.kind << " level " << c.level;
        EXPECT_EQ(units[0].state, 0);
        EXPECT_EQ(units[0].targetId, -1);
        EXPECT_EQ(units[0].targetId2, -1);
    }
}

// A tower whose target has left the battle before its attack ended fires nothing; without an enemy in
// reach a tower only stands again.
TEST(BattleUnitPass, NoTargetNoShot) {
    std::vector<BattleUnit> units{tower(0, 0, 1, {400, 400}), enemy(1, {410, 400})};
    battlemodel::UnitVector list{units};
    battlemodel::UnitPassContext context{0, 5000, nullptr};
    Told told;
    units[0].actionDone = true;
    battlemodel::tickUnits(list, context, told);
    list.remove(1);
    units[0].actionDone = true;
    battlemodel::tickUnits(list, context, told);
    units[0].actionDone = true;
    battlemodel::tickUnits(list, context, told);
    EXPECT_EQ(told.lines, (std::vector<std::string>{"cycle 0:1", "volley 0", "cycle 0:0", "cycle 0:0"}));
}

// Enemies walk the stage's path on their own speed, stand exactly on a waypoint they pass, and leave the
// battle past the picture's right edge, a life each while any is left.
TEST(BattleUnitPass, EnemiesWalkThePathAndEscapeWithALifeEach) {
    const int stage = 0;
    std::vector<BattleUnit> units;
    for (int id = 0; id < 3; ++id) {
        units.push_back(enemy(id, rules::waypoint(stage, 0)));
        units.back().speed = 6;
    }
    int lives = 2;
    battlemodel::UnitVector list{units};
    battlemodel::UnitPassContext context{stage, 1200, &lives};
    Told told;
    int tick = 0;
    for (; tick < 100000 && !units.empty(); ++tick) {
        battlemodel::tickUnits(list, context, told);
        if (tick == 173) {
            EXPECT_EQ(units[0].pos, rules::waypoint(stage, 1)) << "the overshoot is dropped";
            EXPECT_EQ(units[0].pathIndex, 1);
            EXPECT_EQ(units[0].dir, 3) << "down to the next waypoint";
        }
    }
    EXPECT_TRUE(units.empty());
    EXPECT_EQ(lives, 0) << "three escapes from two lives stop at 0";
    EXPECT_EQ(told.lines, (std::vector<std::string>{"escaped 0", "escaped 1", "escaped 2"}));
    EXPECT_GT(tick, 174);
}

} // namespace
