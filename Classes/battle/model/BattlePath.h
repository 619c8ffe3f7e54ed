// The path and the geometry the unit rules use, on the model's own points: the stage's waypoints, a step
// along the path, the turns at the waypoints, the base at the map's right edge, a tower's reach and its
// turret's bearing.
#pragma once

#include "battle/model/BattlePoint.h"
#include "battle/model/BattleTables.h"

namespace rules {

constexpr int kCell = 80; // oneh: a cell's side in points

// A stage number that the path table holds (0..23).
int clampStage(int stage);
// The centre of a cell in map coordinates.
BattlePoint cellPoint(MapCell cell);
// The centre of waypoint i of a stage (i kept inside the table).
BattlePoint waypoint(int stage, int i);
// Index of the stage's last real waypoint: the (0, 0) entries after it only fill the table.
int lastWaypoint(int stage);

// One path step along dir (0 left, 1 right, 2 up, 3 down); true when it passes `target` on that axis.
BattlePoint stepAlong(int dir, BattlePoint position, int speed);
bool passedWaypoint(int dir, BattlePoint position, BattlePoint target);
// The direction towards the next waypoint, x first; `dir` when it is where we stand.
int directionTowards(BattlePoint next, BattlePoint position, int dir);
// Whether a cell (column, row from the bottom) is on the stage's path: the runs between its waypoints (x
// first, as enemies walk them) and, past the last one, on the way the path leaves, to the edge of a map of
// `columns` x `rows`. Towers are never built there, whatever the map's own blocked layer says.
bool onPath(int stage, MapCell cell, int columns, int rows);
// The enemy has walked off the picture's right edge.
bool reachedBase(float x, float pictureWidth, float bodyWidth);

// Straight-line distance strictly below the reach.
bool inReach(BattlePoint tower, BattlePoint enemy, int range);
// Clockwise degrees (0 = up) towards a target dx, dy away, turned by the picture of the shooter kind.
float bearing(float dx, float dy, int shooterKind);

} // namespace rules
