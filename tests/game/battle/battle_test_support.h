// Driving a real battle in tests: set up a stage through the dispatcher's builder and the real scene
// files, then advance it tick by tick (the clock and the animations, no drawing).
#pragma once

#include <cstdint>

#include "engine/geometry.h"

class GameLayer;
class Monster;

namespace battletest {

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
Monster* addEnemy(GameLayer* battle, int kind, eng::Vec2 at, int hp, int speed = 0);
// A level-1 tower of `kind` standing at `at`, as the build step makes them (not paid for).
Monster* placeTower(GameLayer* battle, int kind, eng::Vec2 at);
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
