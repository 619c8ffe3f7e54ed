// The whole battle stepped by the model alone (no 2D layer, no files): a 20-wave stage played to its
// end with towers built, upgraded and sold by commands, a pause, and the frame time between ticks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "battle/model/BattlePath.h"
#include "battle/model/BattlePrices.h"
#include "battle/model/BattleStep.h"
#include "battle/model/BattleWaves.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFramesPerTick = 3;

// Bodies and effects as their files might give them: towers stand 1 s and attack 0.5 s, enemies run
// 0.8 s; every body 60 x 80, towers anchored at their centre, enemies at their foot.
BattleSetup setupFor(int stage) {
    BattleSetup s;
    for (int kind = 0; kind < kUnitKinds; ++kind) {
        for (int level = 0; level < 3; ++level) {
            BodyFacts& f = s.bodies[kind][level];
            f.size = {60, 80};
            f.standLength = kind < kTowerKinds ? 1.0f : 0.8f;
            f.attackLength = kind < kTowerKinds ? 0.5f : -1;
        }
        s.anchors[kind] = kind < kTowerKinds ? BattlePoint{0.5f, 0.5f} : BattlePoint{0.5f, 0};
    }
    for (int kind = 6; kind < kBulletKinds; ++kind) {
        shots::AreaEffectShape& e = s.effects[kind];
        e.found = true;
        e.seconds = 0.6f;
        e.width = 160;
        e.height = 160;
    }
    int lastCol = 0;
    for (int i = 0; i <= rules::lastWaypoint(stage); ++i)
        lastCol = std::max(lastCol, map_point[stage][i].col);
    s.columns = lastCol + 1;
    s.pictureWidth = static_cast<float>(s.columns * rules::kCell);
    s.liveArea = {{-200, -200}, s.pictureWidth + 400, 1200};
    return s;
}

// Free cells beside the stage's path, in path order, for the towers.
std::vector<MapCell> cellsBesideThePath(int stage, const BattleSetup& s) {
    std::vector<MapCell> cells;
    for (int i = 1; i <= rules::lastWaypoint(stage); ++i) {
        const MapCell w = map_point[stage][i];
        for (MapCell c :
             {MapCell{w.col, w.row + 1}, MapCell{w.col, w.row - 1}, MapCell{w.col - 1, w.row + 1}}) {
            const bool inside = c.col >= 0 && c.row >= 0 && c.col < s.columns && c.row < s.rows;
            const bool taken = std::any_of(cells.begin(), cells.end(),
                                           [&](MapCell o) { return o.col == c.col && o.row == c.row; });
            if (inside && !taken && !rules::onPath(stage, c, s.columns, s.rows))
                cells.push_back(c);
        }
    }
    return cells;
}

struct Played {
    BattleWorld world;
    std::map<BattleEventKind, int> told;
    int chainVolleyShots = 0; // the most shots one volley of a lightning tower fired
    long ticks = 0;
};

// Plays the stage to its end: towers of every kind on the cells beside the path, the lightning and
// frost towers to level 3 once the coins allow, a sale, and a pause of 40 ticks at tick 500.
Played play(int stage, bool towers, unsigned seed) {
    const BattleSetup setup = setupFor(stage);
    Played p{battlemodel::newWorld(stage, 3000, 20, seed), {}, 0, 0};
    BattleWorld& w = p.world;
    BattleEvents events;
    const std::vector<MapCell> cells = cellsBesideThePath(stage, setup);
    size_t nextCell = 0;
    for (; p.ticks < 200000 && !w.state.isInGameEnd; ++p.ticks) {
        events.clear();
        if (towers && nextCell < cells.size() && p.ticks % 40 == 0) {
            const MapCell c = cells[nextCell];
            if (battlemodel::apply(
                    w, BattleCommand::build(static_cast<int>(nextCell % kTowerKinds), c.col, c.row), setup,
                    events))
                ++nextCell;
        }
        if (towers && p.ticks % 100 == 50)
            for (const BattleUnit& u : std::vector<BattleUnit>(w.units))
                if (u.isTower && (u.kind == 3 || u.kind == 5))
                    battlemodel::apply(w, BattleCommand::upgrade(u.mId), setup, events);
        if (towers && p.ticks == 300)
            for (const BattleUnit& u : w.units)
                if (u.isTower && u.kind == 0) {
                    EXPECT_TRUE(battlemodel::apply(w, BattleCommand::sell(u.mId), setup, events));
                    break;
                }
        if (p.ticks == 500) {
            EXPECT_TRUE(battlemodel::apply(w, BattleCommand::pause(), setup, events));
        }
        if (p.ticks == 540) {
            EXPECT_TRUE(battlemodel::apply(w, BattleCommand::resume(), setup, events));
        }
        battlemodel::step(w, setup, events);
        for (int f = 0; f < kFramesPerTick; ++f)
            battlemodel::advanceFrame(w, kFrame);
        int volley = 0;
        int volleyTower = -1;
        for (const BattleEvent& e : events.list) {
            ++p.told[e.kind];
            if (e.kind == BattleEventKind::Volley) {
                volleyTower = e.unit;
                volley = 0;
            }
            if (e.kind == BattleEventKind::Fired && e.unit == volleyTower) {
                const auto it = std::find_if(w.units.begin(), w.units.end(),
                                             [&](const BattleUnit& u) { return u.mId == e.unit; });
                if (it != w.units.end() && it->kind == 3)
                    p.chainVolleyShots = std::max(p.chainVolleyShots, ++volley);
            }
        }
    }
    return p;
}

int enemiesOfTheStage(int stage) {
    int n = 0;
    for (int wave = 1; wave <= rules::waveCount(stage); ++wave)
        n += rules::waveSize(wave);
    return n;
}

// With towers the last stage's 20 waves are played to the victory: every enemy of every wave came, and
// each one left the battle killed or escaped, each paying its bounty; the lightning tower's volley
// reached three enemies, the frost slowed enemies down; the towers' prices and the coins add up.
TEST(BattleModelStep, TowersWinATwentyWaveStage) {
    const int stage = 23;
    Played p = play(stage, true, 11);
    const BattleWorld& w = p.world;
    ASSERT_TRUE(w.state.isInGameEnd);
    EXPECT_TRUE(w.state.isWin);
    EXPECT_EQ(p.told[BattleEventKind::Won], 1);
    EXPECT_EQ(p.told[BattleEventKind::Lost], 0);
    EXPECT_EQ(w.state.cur_bo, 21);
    EXPECT_EQ(p.told[BattleEventKind::WaveCleared], 20);
    const int enemies = enemiesOfTheStage(stage);
    EXPECT_EQ(p.told[BattleEventKind::Spawned], enemies);
    EXPECT_EQ(p.told[BattleEventKind::Killed] + p.told[BattleEventKind::Escaped], enemies);
    EXPECT_GT(p.told[BattleEventKind::Killed], p.told[BattleEventKind::Escaped]);
    EXPECT_EQ(w.lives, 20 - p.told[BattleEventKind::Escaped]);
    EXPECT_EQ(w.state.starsWon, rules::victoryStars(w.lives, 20));
    EXPECT_FALSE(battlemodel::enemyLeft(w));
    EXPECT_EQ(p.chainVolleyShots, 3);
    EXPECT_GT(p.told[BattleEventKind::Slowed], 0);
    EXPECT_GT(p.told[BattleEventKind::Upgraded], 0);
    EXPECT_EQ(p.told[BattleEventKind::Sold], 1);
    EXPECT_EQ(p.told[BattleEventKind::Paused], 1);
    EXPECT_EQ(p.told[BattleEventKind::Resumed], 1);
    for (const BattleUnit& u : w.units)
        EXPECT_TRUE(u.isTower);
    EXPECT_GE(w.money, 0);
}

// Without towers every enemy walks through: the defeat comes once the 20 lives are gone, and then the
// world stands still.
TEST(BattleModelStep, WithoutTowersTheLivesRunOut) {
    Played p = play(23, false, 11);
    const BattleWorld& w = p.world;
    ASSERT_TRUE(w.state.isInGameEnd);
    EXPECT_FALSE(w.state.isWin);
    EXPECT_EQ(p.told[BattleEventKind::Lost], 1);
    EXPECT_EQ(w.lives, 0);
    EXPECT_EQ(p.told[BattleEventKind::Escaped], 20);
    EXPECT_EQ(p.told[BattleEventKind::Killed], 0);
    EXPECT_EQ(w.money, 3000 + 20 * rules::kBounty) << "an escaped enemy pays its bounty too";
    BattleWorld after = w;
    BattleEvents events;
    const BattleSetup setup = setupFor(23);
    battlemodel::step(after, setup, events);
    EXPECT_TRUE(events.list.empty());
    EXPECT_EQ(after.state.tick, w.state.tick + 1);
    after.state.tick = w.state.tick;
    EXPECT_TRUE(after == w);
}

// The world is the whole battle: a copy taken mid-battle and stepped as the original is stepped stays
// equal to it to the end; the same seed plays the same battle, another seed another one.
TEST(BattleModelStep, ACopiedWorldPlaysOnAsTheOriginal) {
    const int stage = 5;
    const BattleSetup setup = setupFor(stage);
    BattleWorld a = battlemodel::newWorld(stage, 3000, 20, 3);
    BattleEvents events;
    const std::vector<MapCell> cells = cellsBesideThePath(stage, setup);
    for (size_t i = 0; i < 6 && i < cells.size(); ++i)
        ASSERT_TRUE(battlemodel::apply(
            a, BattleCommand::build(static_cast<int>(i), cells[i].col, cells[i].row), setup, events));
    auto tick = [&](BattleWorld& w) {
        events.clear();
        battlemodel::step(w, setup, events);
        for (int f = 0; f < kFramesPerTick; ++f)
            battlemodel::advanceFrame(w, kFrame);
    };
    for (int t = 0; t < 700; ++t)
        tick(a);
    ASSERT_FALSE(a.shots.empty() && a.units.size() <= 6) << "the copy is taken with the battle under way";
    BattleWorld b = a;
    while (!a.state.isInGameEnd && a.state.tick < 50000) {
        tick(a);
        tick(b);
        ASSERT_TRUE(a == b) << "tick " << a.state.tick;
    }
    EXPECT_TRUE(a.state.isInGameEnd);

    EXPECT_TRUE(play(stage, true, 3).world == play(stage, true, 3).world);
    EXPECT_FALSE(play(stage, true, 3).world == play(stage, true, 4).world);
}

// Commands the battle refuses leave the world as it was and say so.
TEST(BattleModelStep, RefusedCommandsChangeNothing) {
    const int stage = 0;
    const BattleSetup setup = setupFor(stage);
    BattleWorld w = battlemodel::newWorld(stage, 260, 20, 1); // 100 left after the first tower
    BattleEvents events;
    const MapCell free = cellsBesideThePath(stage, setup).front();
    const MapCell onPath = map_point[stage][1];
    ASSERT_TRUE(battlemodel::apply(w, BattleCommand::build(0, free.col, free.row), setup, events));
    const BattleWorld before = w;
    events.clear();
    const int tower = w.units[0].mId;
    ASSERT_GT(rules::upgradePrice(w.units[0].price, 1, false), w.money) << "the upgrade is too dear";
    const struct {
        BattleCommand command;
        BattleRefusal why;
    } refused[] = {
        {BattleCommand::build(0, free.col, free.row), BattleRefusal::CellTaken},
        {BattleCommand::build(0, onPath.col, onPath.row), BattleRefusal::Unbuildable},
        {BattleCommand::build(0, -1, 3), BattleRefusal::Unbuildable}, // off the map
        {BattleCommand::build(9, free.col + 1, free.row), BattleRefusal::NoSuchKind},
        {BattleCommand::build(6, free.col + 1, free.row), BattleRefusal::TooDear},
        {BattleCommand::upgrade(99), BattleRefusal::NoTower},
        {BattleCommand::upgrade(tower), BattleRefusal::TooDear},
        {BattleCommand::sell(99), BattleRefusal::NoTower},
        {BattleCommand::resume(), BattleRefusal::NotPaused},
        {BattleCommand::setSpeed(7), BattleRefusal::NoSuchSpeed},
    };
    for (const auto& r : refused) {
        events.clear();
        EXPECT_FALSE(battlemodel::apply(w, r.command, setup, events)) << battleCommandName(r.command.kind);
        ASSERT_EQ(events.list.size(), 1u);
        EXPECT_EQ(events.list[0].kind, BattleEventKind::Refused);
        EXPECT_EQ(events.list[0].other, static_cast<int>(r.why)) << battleCommandName(r.command.kind);
        EXPECT_EQ(events.list[0].value, static_cast<int>(r.command.kind));
    }
    EXPECT_TRUE(w == before);

    w.money = 100000; // enough for anything: the pause is what refuses
    ASSERT_TRUE(battlemodel::apply(w, BattleCommand::pause(), setup, events));
    const struct {
        BattleCommand command;
        BattleRefusal why;
    } whilePaused[] = {
        {BattleCommand::sell(tower), BattleRefusal::Paused},
        {BattleCommand::upgrade(tower), BattleRefusal::Paused},
        {BattleCommand::pause(), BattleRefusal::Paused},
        {BattleCommand::setSpeed(2), BattleRefusal::Paused},
        {BattleCommand::build(0, free.col + 1, free.row), BattleRefusal::PausedOrOver},
        {BattleCommand::undo(), BattleRefusal::NothingToUndo}, // the build's undo waits for the resume
    };
    for (const auto& r : whilePaused) {
        events.clear();
        EXPECT_FALSE(battlemodel::apply(w, r.command, setup, events)) << battleCommandName(r.command.kind);
        ASSERT_EQ(events.list.size(), 1u);
        EXPECT_EQ(events.list[0].other, static_cast<int>(r.why)) << battleCommandName(r.command.kind);
    }
    const BattleWorld paused = w;
    battlemodel::advanceFrame(w, 1);
    EXPECT_TRUE(w == paused) << "no frame time passes while paused";
}

// The last tower action is taken back exactly: the world as it stood before it (the coins, the units in
// their order, the next id), except the undo's own count; once the tower has fired, the time is over or
// the undo was used, it is refused.
TEST(BattleModelStep, TheLastTowerActionIsTakenBackExactly) {
    const int stage = 0;
    const BattleSetup setup = setupFor(stage);
    const std::vector<MapCell> cells = cellsBesideThePath(stage, setup);
    auto fresh = [&] {
        BattleWorld w = battlemodel::newWorld(stage, 5000, 20, 1);
        BattleEvents events;
        EXPECT_TRUE(
            battlemodel::apply(w, BattleCommand::build(0, cells[0].col, cells[0].row), setup, events));
        for (int i = 0; i < 30; ++i) // enemies come, the first tower stands
            battlemodel::step(w, setup, events);
        w.undo = BattleUndo{}; // nothing kept: each case starts from its own action
        return w;
    };
    const int first = fresh().units.front().mId;
    const BattleCommand actions[] = {
        BattleCommand::build(2, cells[1].col, cells[1].row),
        BattleCommand::upgrade(first),
        BattleCommand::sell(first),
    };
    for (const BattleCommand& action : actions) {
        BattleWorld w = fresh();
        const BattleWorld before = w;
        BattleEvents events;
        ASSERT_TRUE(battlemodel::apply(w, action, setup, events)) << battleCommandName(action.kind);
        ASSERT_FALSE(w.units == before.units && w.money == before.money);
        EXPECT_TRUE(battlemodel::undoAvailable(w));
        events.clear();
        ASSERT_TRUE(battlemodel::apply(w, BattleCommand::undo(), setup, events))
            << battleCommandName(action.kind);
        EXPECT_EQ(events.count(BattleEventKind::Undone), 1);
        EXPECT_EQ(w.money, before.money) << battleCommandName(action.kind);
        EXPECT_EQ(w.state.start_mId, before.state.start_mId);
        // The tower as before; a sold one back in its place with its cycle begun again.
        ASSERT_EQ(w.units.size(), before.units.size());
        for (size_t i = 0; i < w.units.size(); ++i) {
            EXPECT_EQ(w.units[i].mId, before.units[i].mId);
            EXPECT_EQ(w.units[i].level, before.units[i].level);
            EXPECT_EQ(w.units[i].attack, before.units[i].attack);
            EXPECT_EQ(w.units[i].range, before.units[i].range);
            EXPECT_EQ(w.units[i].price, before.units[i].price);
        }
        EXPECT_EQ(w.undo.undone, 1);
        EXPECT_FALSE(battlemodel::apply(w, BattleCommand::undo(), setup, events)) << "one level only";
    }
    // Refused once its 60 ticks are over (no enemy near: the tower does not fire).
    BattleWorld w = battlemodel::newWorld(stage, 5000, 20, 1);
    w.state.create_mon_frame_cur = -1000000; // no enemies
    BattleEvents events;
    ASSERT_TRUE(battlemodel::apply(w, BattleCommand::build(0, cells[0].col, cells[0].row), setup, events));
    for (int i = 0; i < BattleUndo::kWindowTicks - 1; ++i)
        battlemodel::step(w, setup, events);
    EXPECT_TRUE(battlemodel::undoAvailable(w)) << "within the 60 ticks";
    battlemodel::step(w, setup, events);
    EXPECT_FALSE(battlemodel::undoAvailable(w));
    EXPECT_EQ(w.undo.ended, UndoEnd::TimeOver);
    EXPECT_FALSE(battlemodel::apply(w, BattleCommand::undo(), setup, events));
}

} // namespace
