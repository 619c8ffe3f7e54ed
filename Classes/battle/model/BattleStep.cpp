// A battle tick of the world in the order the battle has always run it: the spawn clock, the unit pass
// (slow-downs, steps and escapes, targets, volleys), the shot pass (shots off the live area or ended go,
// projectiles strike the first enemy they touch, area effects every enemy in reach once they have
// played), then the defeat and the end of the wave.
#include "battle/model/BattleStep.h"

#include <cstddef>
#include <optional>

#include "battle/model/BattleGrid.h"
#include "battle/model/BattlePath.h"
#include "battle/model/BattlePrices.h"
#include "battle/model/BattleUnitPass.h"
#include "battle/model/BattleWaves.h"
#include "battle/model/ShotFlight.h"

namespace battlemodel {

namespace {

constexpr int kTopLevel = 3;

bool isEnemy(const BattleUnit& u) {
    return !u.isTower;
}

size_t indexOf(const std::vector<BattleUnit>& units, int id) {
    for (size_t i = 0; i < units.size(); ++i)
        if (units[i].mId == id)
            return i;
    return units.size();
}

// The unit pass told into the world and its events: a volley's shots join the world's shots.
struct StepOut {
    BattleWorld& world;
    const BattleSetup& setup;
    BattleEvents& events;

    void slowEnded(BattleUnit& u) { events.add(BattleEventKind::SlowEnded, u.mId); }
    void moved(BattleUnit& u) {
        // The life bar is shown for a while after a hit: its clock runs with the enemy's steps.
        if (u.hurtFrames > 0)
            u.hurtFrames -= 1;
        events.add(BattleEventKind::Moved, u.mId);
    }
    void escaped(BattleUnit& u) {
        // Every enemy that leaves the battle pays its bounty, an escaped one too.
        world.money = rules::credit(world.money, rules::kBounty);
        events.add(BattleEventKind::Escaped, u.mId);
    }
    void cycleStarted(BattleUnit& u) { events.add(BattleEventKind::CycleStarted, u.mId, -1, u.state); }
    void turned(BattleUnit& tower, BattleUnit& target) {
        events.add(BattleEventKind::Turned, tower.mId, target.mId, 0, turretBearing(tower, target));
    }
    void volley(BattleUnit& tower) { events.add(BattleEventKind::Volley, tower.mId); }
    void fired(BattleUnit& tower, BattleUnit& target) {
        const int type = tower.bulletType;
        BattleShot shot;
        if (shots::isArea(type)) {
            shot = shots::areaEffect(type, tower.pos, setup.effects[type].seconds);
        } else {
            const BattlePoint vector = shots::flightVector(tower.pos, target.pos, target.size.height);
            shot = shots::projectile(type, bullet_speed[type], tower.pos, vector);
        }
        shot.speed = bullet_speed[type];
        shot.damage = rules::bulletDamage(tower.attack, setup.extraDamage);
        shot.shooterId = tower.mId;
        shot.targetId = target.mId;
        world.shots.push_back(shot);
        events.add(BattleEventKind::Fired, tower.mId, target.mId, static_cast<int>(world.shots.size() - 1),
                   turretBearing(tower, target));
    }
};

void spawn(BattleWorld& world, const BattleSetup& setup, BattleEvents& events) {
    const Spawn due = tickSpawnClock(world.state, world.stage);
    if (!due.due)
        return;
    BattleUnit enemy = newUnit(due.id, due.kind, false, rules::waypoint(world.stage, 0));
    levelUp(enemy, 1, setup.body(due.kind, 1));
    enemy.hp += due.lifeBonus;
    enemy.maxHp += due.lifeBonus;
    world.units.push_back(enemy);
    events.add(BattleEventKind::Spawned, enemy.mId, -1, due.opensWave ? 1 : 0);
}

void removeShot(BattleWorld& world, size_t s, BattleEvents& events) {
    world.shots.erase(world.shots.begin() + static_cast<std::ptrdiff_t>(s));
    events.add(BattleEventKind::ShotGone, -1, -1, static_cast<int>(s));
}

// What a touch of shot `s` does to the enemy at `j`; true when the enemy died and has left the list.
bool strike(BattleWorld& world, size_t s, size_t j, const BattleSetup& setup, BattleEvents& events) {
    const shots::HitEffect effect = shots::hitEffectOf(world.shots[s].type);
    BattleUnit& enemy = world.units[j];
    if (effect.leaves >= 0) {
        const float seconds = setup.effects[effect.leaves].seconds;
        world.shots.push_back(shots::leftEffect(world.shots[s], effect, midPoint(enemy), seconds));
        events.add(BattleEventKind::EffectLeft, enemy.mId, world.shots[s].type,
                   static_cast<int>(world.shots.size() - 1));
    }
    if (effect.slows && shots::slowDown(enemy))
        events.add(BattleEventKind::Slowed, enemy.mId);
    if (!effect.damages)
        return false;
    const BattleShot& shot = world.shots[s];
    events.add(BattleEventKind::Hit, enemy.mId, shot.shooterId, shot.damage);
    if (!hit(enemy, shot.damage))
        return false;
    world.money = rules::credit(world.money, rules::kBounty);
    events.add(BattleEventKind::Killed, enemy.mId, shot.shooterId);
    world.units.erase(world.units.begin() + static_cast<std::ptrdiff_t>(j));
    return true;
}

HitIndex& passIndex() {
    static HitIndex index; // its lists keep their room from tick to tick
    return index;
}

// The enemies where they stand for this pass's hits, built at its first shot that may strike.
HitIndex& hitIndex(const BattleWorld& world, const BattleSetup& setup) {
    HitIndex& index = passIndex();
    if (index.built())
        return index;
    index.begin(world.units.size());
    for (size_t j = 0; j < world.units.size(); ++j)
        if (isEnemy(world.units[j]))
            index.add(j, hitBox(world.units[j], setup), midPoint(world.units[j]));
    index.finish();
    return index;
}

// The shot against the enemies in unit order (the first one a projectile touches, every one an area
// effect reaches); true when a projectile hit one and is gone.
bool strikeEnemies(BattleWorld& world, size_t s, const BattleSetup& setup, BattleEvents& events) {
    HitIndex& index = hitIndex(world, setup);
    // Read before any strike: the effects a hit leaves join the shots behind it.
    const int type = world.shots[s].type;
    const BattlePoint at = world.shots[s].position;
    if (!shots::isArea(type)) {
        const uint32_t first = index.firstTouchedBy(at);
        if (first == HitIndex::kNone)
            return false;
        if (strike(world, s, index.now(first), setup, events))
            index.gone(first);
        removeShot(world, s, events);
        return true;
    }
    // An effect whose file gave no look touches nothing.
    const shots::AreaEffectShape& shape = setup.effects[type];
    if (!shape.found)
        return false;
    for (uint32_t reached : index.reachedBy(at, shots::areaReach(shape, at)))
        if (strike(world, s, index.now(reached), setup, events))
            index.gone(reached); // the ones behind it in the list move up a place
    return false;
}

} // namespace

void shotPass(BattleWorld& world, const BattleSetup& setup, BattleEvents& events) {
    passIndex().clear(); // the units have moved since the last pass
    for (size_t s = 0; s < world.shots.size();) {
        const BattleShot& shot = world.shots[s];
        const bool area = shots::isArea(shot.type);
        if (!setup.liveArea.contains(shot.position) || (shot.isOver && !area)) {
            removeShot(world, s, events);
            continue;
        }
        if (!shot.isOver && area) {
            ++s;
            continue;
        }
        if (strikeEnemies(world, s, setup, events))
            continue;
        if (world.shots[s].isOver && area) {
            removeShot(world, s, events);
            continue;
        }
        ++s;
    }
}

namespace {

void decide(BattleWorld& world, BattleEvents& events) {
    BattleState& state = world.state;
    if (tickDefeat(state, world.lives)) {
        state.isInGameEnd = true;
        events.add(BattleEventKind::Lost);
    }
    const WaveEnd end = tickWaveEnd(state, state.bo_end && enemyLeft(world));
    if (end.nextWave)
        events.add(BattleEventKind::WaveCleared);
    if (end.won) {
        state.isInGameEnd = true;
        state.starsWon = rules::victoryStars(world.lives, state.livesAtStart);
        events.add(BattleEventKind::Won, -1, -1, state.starsWon);
    }
}

bool refuse(BattleEvents& events, const BattleCommand& command, BattleRefusal why) {
    events.add(BattleEventKind::Refused, command.unitId, static_cast<int>(why),
               static_cast<int>(command.kind));
    return false;
}

bool buildable(const BattleWorld& world, const BattleCommand& c, const BattleSetup& setup) {
    const bool inside = c.col >= 0 && c.row >= 0 && c.col < setup.columns && c.row < setup.rows;
    if (!inside || rules::onPath(world.stage, MapCell{c.col, c.row}, setup.columns, setup.rows))
        return false;
    const size_t cell =
        static_cast<size_t>(c.row) * static_cast<size_t>(setup.columns) + static_cast<size_t>(c.col);
    return cell >= setup.blocked.size() || !setup.blocked[cell];
}

bool build(BattleWorld& world, const BattleCommand& c, const BattleSetup& setup, BattleEvents& events) {
    BattleState& state = world.state;
    if (c.towerKind < 0 || c.towerKind >= kTowerKinds)
        return refuse(events, c, BattleRefusal::NoSuchKind);
    if (!buildable(world, c, setup))
        return refuse(events, c, BattleRefusal::Unbuildable);
    const BattlePoint at = rules::cellPoint({c.col, c.row});
    for (const BattleUnit& u : world.units)
        if (u.isTower && u.pos == at)
            return refuse(events, c, BattleRefusal::CellTaken);
    const int price = rules::buildPrice(c.towerKind, setup.discount);
    if (world.money < price)
        return refuse(events, c, BattleRefusal::TooDear);
    if (state.inSys || state.isInGameEnd)
        return refuse(events, c, BattleRefusal::PausedOrOver);
    world.money -= price;
    BattleUnit tower = newUnit(state.start_mId, c.towerKind, true, at);
    state.start_mId += 1;
    levelUp(tower, 1, setup.body(c.towerKind, 1));
    world.units.push_back(tower);
    keepUndo(world, UndoAction::Build, tower, price, world.units.size() - 1);
    events.add(BattleEventKind::Built, tower.mId, -1, price);
    return true;
}

// Why a command on the tower it names is refused before the tower is looked at (none: it is there, at
// `index`).
std::optional<BattleRefusal> towerFor(const BattleWorld& world, const BattleCommand& c, size_t& index) {
    index = indexOf(world.units, c.unitId);
    if (world.state.inSys)
        return BattleRefusal::Paused;
    if (index == world.units.size() || !world.units[index].isTower)
        return BattleRefusal::NoTower;
    return std::nullopt;
}

bool upgrade(BattleWorld& world, const BattleCommand& c, const BattleSetup& setup, BattleEvents& events) {
    size_t i = 0;
    if (const std::optional<BattleRefusal> why = towerFor(world, c, i))
        return refuse(events, c, *why);
    BattleUnit& tower = world.units[i];
    if (tower.level >= kTopLevel)
        return refuse(events, c, BattleRefusal::TopLevel);
    const int cost = rules::upgradePrice(tower.price, tower.level, setup.discount);
    if (world.money < cost)
        return refuse(events, c, BattleRefusal::TooDear);
    world.money -= cost;
    const BattleUnit before = tower;
    levelUp(tower, tower.level + 1, setup.body(tower.kind, tower.level + 1));
    keepUndo(world, UndoAction::Upgrade, before, cost, i);
    events.add(BattleEventKind::Upgraded, before.mId, -1, before.level + 1);
    return true;
}

bool sell(BattleWorld& world, const BattleCommand& c, BattleEvents& events) {
    size_t i = 0;
    if (const std::optional<BattleRefusal> why = towerFor(world, c, i))
        return refuse(events, c, *why);
    const int before = world.money;
    const BattleUnit tower = world.units[i];
    world.money = rules::credit(world.money, rules::sellValue(tower.price, tower.level));
    world.units.erase(world.units.begin() + static_cast<std::ptrdiff_t>(i));
    keepUndo(world, UndoAction::Sale, tower, world.money - before, i);
    events.add(BattleEventKind::Sold, c.unitId, -1, world.money - before);
    return true;
}

bool pauseOrResume(BattleWorld& world, const BattleCommand& c, BattleEvents& events) {
    const bool pause = c.kind == BattleCommandKind::Pause;
    if (world.state.inSys == pause)
        return refuse(events, c, pause ? BattleRefusal::Paused : BattleRefusal::NotPaused);
    world.state.inSys = pause;
    events.add(pause ? BattleEventKind::Paused : BattleEventKind::Resumed);
    return true;
}

bool applyCommand(BattleWorld& world, const BattleCommand& command, const BattleSetup& setup,
                  BattleEvents& events) {
    switch (command.kind) {
    case BattleCommandKind::Build:
        return build(world, command, setup, events);
    case BattleCommandKind::Upgrade:
        return upgrade(world, command, setup, events);
    case BattleCommandKind::Sell:
        return sell(world, command, events);
    case BattleCommandKind::Pause:
    case BattleCommandKind::Resume:
        return pauseOrResume(world, command, events);
    case BattleCommandKind::Leave:
        events.add(BattleEventKind::Left);
        return true;
    case BattleCommandKind::Speed:
        // Fast-forward is how many steps a frame runs (the view's); it is not changed while paused.
        if (command.speed < 1 || command.speed > 3)
            return refuse(events, command, BattleRefusal::NoSuchSpeed);
        return world.state.inSys ? refuse(events, command, BattleRefusal::Paused) : true;
    case BattleCommandKind::Undo: {
        const int tower = world.undo.towerId;
        const UndoAction action = world.undo.action;
        if (!undo(world, setup))
            return refuse(events, command, BattleRefusal::NothingToUndo);
        events.add(BattleEventKind::Undone, tower, -1, static_cast<int>(action));
        return true;
    }
    }
    return refuse(events, command, BattleRefusal::NothingToUndo);
}

} // namespace

BattleWorld newWorld(int stage, int money, int lives, unsigned seed) {
    BattleWorld world;
    world.stage = rules::clampStage(stage);
    world.money = money;
    world.lives = lives;
    world.state.oneh = rules::kCell;
    world.state.need_bo = rules::waveCount(world.stage);
    world.state.livesAtStart = lives;
    world.state.random.seed(seed);
    return world;
}

shots::BattleRect hitBox(const BattleUnit& unit, const BattleSetup& setup) {
    const BattlePoint anchor = setup.anchors[unit.kind];
    const float minX = unit.pos.x - anchor.x * unit.size.width;
    const float minY = unit.pos.y - anchor.y * unit.size.height;
    if (unit.isTower)
        return {{minX, unit.pos.y - 5}, unit.size.width, 10};
    return {{minX, minY + unit.size.height / 2}, unit.size.width, unit.size.height};
}

bool enemyLeft(const BattleWorld& world) {
    for (const BattleUnit& u : world.units)
        if (isEnemy(u) && u.isAlive)
            return true;
    return false;
}

void step(BattleWorld& world, const BattleSetup& setup, BattleEvents& events) {
    ++world.state.tick;
    if (!world.state.inSys && !world.state.isInGameEnd) {
        spawn(world, setup, events);
        unitPass(world, setup, events);
        shotPass(world, setup, events);
        decide(world, events);
    }
    watchUndo(world); // the kept tower action's window runs on (paused too: it is kept through the pause)
}

void unitPass(BattleWorld& world, const BattleSetup& setup, BattleEvents& events) {
    UnitVector units{world.units};
    StepOut out{world, setup, events};
    static BattleGrid grid; // its lists keep their room from tick to tick
    const UnitPassContext context{world.stage, setup.pictureWidth, &world.lives, &grid};
    tickUnits(units, context, out);
}

void advanceFrame(BattleWorld& world, float dt) {
    if (world.state.inSys)
        return;
    for (BattleUnit& u : world.units)
        advanceCycle(u, dt);
    for (BattleShot& shot : world.shots)
        shots::advance(shot, dt);
}

bool apply(BattleWorld& world, const BattleCommand& command, const BattleSetup& setup, BattleEvents& events) {
    const bool done = applyCommand(world, command, setup, events);
    watchUndo(world);
    return done;
}

} // namespace battlemodel
