// Driving a real battle in tests: set up a stage through the dispatcher's builder and the real scene
// files, then advance it tick by tick (the clock and the animations, no drawing).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry.h"

#include "battle/model/BattleUnit.h"

class GameLayer;
class Monster;

namespace battletest {

// A unit of the battle on screen by its id: its record in the world, looked up at each use (the world's
// list moves as units come and go; a unit gone is a test failure), and its look.
struct UnitRef {
    int mId = -1;
    BattleUnit* operator->() const { return &**this; }
    BattleUnit& operator*() const;
    // Still in the world.
    bool present() const;
    explicit operator bool() const { return present(); }
    Monster* view() const;
};

struct Start {
    int stage = 0;
    int money = 0;
    bool items[4] = {false, false, false, false};
    uint64_t seed = 1;
};

// A fresh director showing the battle of that stage (GameValue set as given), entered and set up.
GameLayer* startBattle(const Start& start);
GameLayer* startBattle(int stage);
// One battle tick: the clock's callback and 0.05 s of actions and animations.
void tick(GameLayer* battle, int n = 1);
// Ticks until `done()` or the limit; the ticks it took, or -1 past the limit.
template <typename Done> int tickUntil(GameLayer* battle, Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return i;
        tick(battle);
    }
    return done() ? limit : -1;
}

// An enemy of `kind` standing at `at` with `hp` life points and no speed (unless given), as the spawn
// step makes them.
UnitRef addEnemy(GameLayer* battle, int kind, eng::Vec2 at, int hp, int speed = 0);
// A level-1 tower of `kind` standing at `at`, as the build step makes them (not paid for).
UnitRef placeTower(GameLayer* battle, int kind, eng::Vec2 at);
// The towers of the battle on screen, in unit order.
std::vector<UnitRef> towers();
// The unit at `index` in the unit order of the battle on screen.
UnitRef unitAt(size_t index);
// The units of the battle on screen, in unit order (good until the world's units change).
std::vector<BattleUnit*> units();
// The unit leaves the battle's world with its look, as a kill or an escape takes it (no bounty).
void removeUnit(GameLayer* battle, int id);
// The parts of a battle tick on their own, on the battle on screen as its tick runs them (its purse,
// its setup now, what they did shown): every unit's slow-down, step, target and volley; every shot's end
// and hit.
void unitPass(GameLayer* battle);
void shotPass(GameLayer* battle);
// The tower's choice of a target for shot `n` of its volley, as the unit pass makes it.
bool chooseTarget(GameLayer* battle, const UnitRef& tower, int n = 0);
// A hit of `damage` (negative) on the unit's record, as a shot deals it (no kill is taken away).
void hit(const UnitRef& unit, int damage);
// Where a unit's middle is (shots aim there, area effects reach it).
eng::Vec2 midOf(const UnitRef& unit);
// No more spawns: for tests that set their own enemies.
void stopSpawning();
// A finger on the screen (design points): down at `from`, `moves` moves, up at `to`.
void touch(eng::Vec2 from, eng::Vec2 to, int moves = 1);
void tap(eng::Vec2 at);
// Where a map point of the battle is on screen now.
eng::Vec2 onScreen(GameLayer* battle, eng::Vec2 mapPoint);
int enemyCount();
int bulletCount(int type = -1);

} // namespace battletest
