// The path's rules in single precision, step for step as the battle has always computed them.
#include "battle/model/BattlePath.h"

#include <algorithm>
#include <cmath>

namespace rules {

int clampStage(int stage) {
    return stage < 0 ? 0 : stage > kStageCount - 1 ? kStageCount - 1 : stage;
}

BattlePoint cellPoint(MapCell cell) {
    const int x = cell.col * kCell + kCell / 2;
    const int y = cell.row * kCell + kCell / 2;
    return {static_cast<float>(x), static_cast<float>(y)};
}

// An index past the table gives its last slot, not the last filled one, so lastWaypoint is the
// bound for walking a stage's path.
BattlePoint waypoint(int stage, int i) {
    stage = clampStage(stage);
    if (i < 0)
        i = 0;
    if (i >= kPathPoints)
        i = kPathPoints - 1;
    return cellPoint(map_point[stage][i]);
}

// A (0, 0) slot counts as unfilled, but the scan runs on, so one lying between filled slots does
// not end the path.
int lastWaypoint(int stage) {
    stage = clampStage(stage);
    int last = 0;
    for (int j = 1; j < kPathPoints; ++j)
        if (map_point[stage][j].col != 0 || map_point[stage][j].row != 0)
            last = j;
    return last;
}

// The direction codes are shared with passedWaypoint and directionTowards: 0 left, 1 right, 2 up,
// 3 down.
BattlePoint stepAlong(int dir, BattlePoint p, int speed) {
    float s = static_cast<float>(speed);
    switch (dir) {
    case 0:
        return {p.x - s, p.y};
    case 1:
        return {p.x + s, p.y};
    case 2:
        return {p.x, p.y + s};
    case 3:
        return {p.x, p.y - s};
    default:
        return p;
    }
}

// Strict, so a unit exactly on the waypoint has not passed it: going right towards x = 96 in steps
// of 4, 92 leads to 96 (not passed), then 100 (passed).
bool passedWaypoint(int dir, BattlePoint p, BattlePoint t) {
    switch (dir) {
    case 0:
        return p.x < t.x;
    case 1:
        return p.x > t.x;
    case 2:
        return p.y > t.y;
    case 3:
        return p.y < t.y;
    default:
        return false;
    }
}

// x is settled before y, the same order in which onPath lays out each leg; on the point itself the
// old direction stays.
int directionTowards(BattlePoint n, BattlePoint p, int dir) {
    if (n.x > p.x)
        return 1;
    if (n.x < p.x)
        return 0;
    if (n.y > p.y)
        return 2;
    if (n.y < p.y)
        return 3;
    return dir;
}

namespace {
bool within(int v, int a, int b) {
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// On past the last waypoint, the way the last run went, to the map's edge.
bool onPathPastEnd(int stage, int last, MapCell cell, int columns, int rows) {
    // With a single waypoint both cells are the same, so dx and dy are 0 and nothing lies past the
    // end.
    const MapCell end = map_point[stage][last], before = map_point[stage][last > 0 ? last - 1 : 0];
    const int dx = end.col > before.col ? 1 : end.col < before.col ? -1 : 0;
    const int dy = dx != 0 ? 0 : end.row > before.row ? 1 : end.row < before.row ? -1 : 0;
    if (dx != 0)
        return cell.row == end.row &&
               (dx > 0 ? cell.col >= end.col && cell.col < columns : cell.col <= end.col && cell.col >= 0);
    if (dy != 0)
        return cell.col == end.col &&
               (dy > 0 ? cell.row >= end.row && cell.row < rows : cell.row <= end.row && cell.row >= 0);
    return false;
}
} // namespace

bool onPath(int stage, MapCell cell, int columns, int rows) {
    stage = clampStage(stage);
    const int last = lastWaypoint(stage);
    for (int i = 0; i < last; ++i) {
        // From (2, 3) to (5, 6) this covers row 3, columns 2 to 5, then column 5, rows 3 to 6.
        const MapCell from = map_point[stage][i], to = map_point[stage][i + 1];
        // Along x on the row it starts from, then along y on the column it reaches.
        if (cell.row == from.row && within(cell.col, from.col, to.col))
            return true;
        if (cell.col == to.col && within(cell.row, from.row, to.row))
            return true;
    }
    return onPathPastEnd(stage, last, cell, columns, rows);
}

bool reachedBase(float x, float pictureWidth, float bodyWidth) {
    return x > pictureWidth + bodyWidth / 2;
}

bool inReach(BattlePoint tower, BattlePoint enemy, int range) {
    const float dx = tower.x - enemy.x, dy = tower.y - enemy.y;
    return std::sqrt(dx * dx + dy * dy) < static_cast<float>(range);
}

// Degrees clockwise from straight up, before the per-kind offset. atan only covers -90 to 90, so
// targets below are folded on: (1, -1) gives 180 - 45 = 135, (-1, -1) gives 45 + 180 = 225. With
// dy 0 the division is infinite and atan yields 90 or -90.
float bearing(float dx, float dy, int shooterKind) {
    // A target exactly on the shooter has no bearing; the picture's own orientation is kept.
    float a = dx == 0 && dy == 0 ? 0.0f : std::atan(dx / dy) * 57.29578f;
    if (dy < 0)
        a = dx < 0 ? std::fabs(a) + 180 : 180 - std::fabs(a);
    // Taken off last and not wrapped: straight up becomes -90 for kind 2 and -150 for kind 3.
    if (shooterKind == 2)
        a -= 90;
    else if (shooterKind == 3)
        a -= 150;
    return a;
}

} // namespace rules
