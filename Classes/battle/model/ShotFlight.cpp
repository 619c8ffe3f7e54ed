// Shot flight. A projectile's course is the engine's timed move inside a sequence with the end call after
// it, step by step: the sequence's time is the running sum of the frame times, its progress that sum over
// the length, turned back into time and then into the move's own progress, each rounded as the engine
// rounds it; the move adds the vector times that progress to its start.
#include "battle/model/ShotFlight.h"

#include <algorithm>
#include <cmath>

namespace shots {

BattlePoint flightVector(BattlePoint start, BattlePoint target, float targetHeight) {
    // The target's middle, the way there, half as far again: each step rounded on its own.
    BattlePoint middle{target.x + 0.0f, target.y + targetHeight / 2};
    return {(middle.x - start.x) * 1.5f, (middle.y - start.y) * 1.5f};
}

float flightSeconds(BattlePoint vector, int speed) {
    if (speed <= 0)
        return 0;
    const float length = std::sqrt(vector.x * vector.x + vector.y * vector.y);
    return std::sqrt(length) / static_cast<float>(speed);
}

BattleShot projectile(int type, int speed, BattlePoint start, BattlePoint vector) {
    BattleShot shot;
    shot.type = type;
    shot.speed = speed;
    shot.position = start;
    shot.start = start;
    shot.vector = vector;
    shot.seconds = flightSeconds(vector, speed);
    return shot;
}

BattleShot areaEffect(int type, BattlePoint at, float seconds) {
    BattleShot shot;
    shot.type = type;
    shot.position = at;
    shot.start = at;
    shot.seconds = std::max(0.0f, seconds);
    return shot;
}

namespace {
// The move at `progress` (0..1) of its vector. The engine's move first adds what moved the node since its
// last step, which is exactly nothing; adding that zero is kept, as it turns a -0 start into +0.
BattlePoint along(const BattleShot& shot, float progress) {
    const float x = shot.start.x + 0.0f;
    const float y = shot.start.y + 0.0f;
    return {x + shot.vector.x * progress, y + shot.vector.y * progress};
}

void fly(BattleShot& shot, float dt) {
    shot.elapsed += std::max(0.0f, dt);
    const float length = shot.seconds;
    if (shot.elapsed + kEndSlack >= length) {
        shot.position = along(shot, 1);
        shot.isOver = true;
        return;
    }
    const float progress = shot.elapsed / length;
    const float time = progress * length;
    if (time + kEndSlack >= length) { // the rounded time reaches the end before the sum does
        shot.position = along(shot, 1);
        shot.isOver = true;
        return;
    }
    shot.position = along(shot, std::clamp((time - 0.0f) / length, 0.0f, 1.0f));
}
} // namespace

void advance(BattleShot& shot, float dt) {
    if (shot.isOver)
        return;
    if (!isArea(shot.type)) {
        fly(shot, dt);
        return;
    }
    // An effect's animation adds the frame time as it comes and ends once the sum reaches its length.
    shot.elapsed += dt;
    if (!(shot.elapsed < shot.seconds))
        shot.isOver = true;
}

} // namespace shots
