// The battle's rules as plain functions of numbers: content numbering, waves, enemy kinds and life, prices,
// cells, the path step, reach, hit boxes, flight and bearings. No nodes, so each is checked as a table.
#pragma once

#include <string>

#include "battle/model/BattlePath.h"
#include "battle/model/BattlePrices.h"
#include "battle/model/BattleTables.h"
#include "battle/model/BattleUnits.h"
#include "battle/model/BattleWaves.h"
#include "battle/model/ContentFiles.h"
#include "battle/model/ShotHits.h"
#include "engine/geometry.h"

namespace rules {

constexpr int kHitBox = shots::kHitBox; // edge of a flying bullet's hit box
constexpr int kSlowFrames = shots::kSlowFrames;
constexpr int kSlowDown = shots::kSlowDown;
constexpr int kHurtFrames = battlemodel::kHurtFrames;
constexpr int kLastStage = kStageCount - 1;

// The picture and tile-map number of a stage: the map sets count the other way round.
int mapNumber(int curMode, int curStage);
// "game/changjing (n+1).png" and "game/map<n>.tmx".
std::string backgroundPicture(int mapNumber);
std::string tileMapFile(int mapNumber);

// The waves' numbers (waveCount, waveSize, enemyKind, enemyDraw, enemyLifeBonus) are the model's
// (battle/model/BattleWaves.h).

// The prices, coins, lives and stars (startingMoney, startingLives, victoryStars, buildPrice,
// upgradePrice, sellValue, bulletDamage, kBounty, kBonusDamage) are the model's
// (battle/model/BattlePrices.h).

// The content's file names (bodyFile, bulletFrame) are the model's (battle/model/ContentFiles.h).

// Centre of a cell in map coordinates.
eng::Vec2 cellCentre(MapCell cell);
// Centre of waypoint i of a stage.
eng::Vec2 waypointCentre(int stage, int i);
// The lives icon's place: one cell left of the first waypoint beyond the picture, 20 left, 104 up.
eng::Vec2 lifeIconPosition(int stage, float pictureWidth);

// The path's rules (clampStage, lastWaypoint, stepAlong, passedWaypoint, directionTowards, reachedBase,
// inReach, bearing) are the model's (battle/model/BattlePath.h).

// ---- touches on the map ----
// A screen point in map coordinates, with the picture's top-left corner at mainPos, its height mainHeight,
// the map at mapY inside it; and back.
eng::Vec2 pointInMain(eng::Vec2 p, eng::Vec2 mainPos, float mainHeight, float mapY);
eng::Vec2 pointInView(eng::Vec2 q, eng::Vec2 mainPos, float mainHeight, float mapY);
// The centre of the cell under a map point (each coordinate truncated towards zero first).
eng::Vec2 correctPos(eng::Vec2 q);
// The tile (column, row from the top of ten rows) under a map point.
MapCell posInTiled(eng::Vec2 q);
// The build strip's x: centred on the cell, kept fully inside the screen's visible rectangle.
float stripX(float cellX, float stripWidth, const eng::Rect& screen);
// The build strip's resting y: 100 units above the cell's centre; below the cell when it does not fit
// above, and kept fully inside the screen when it fits neither way.
float stripY(float cellY, float stripHeight, const eng::Rect& screen);
// How far to move a box vertically so that it lies inside the screen (0 when it does; its top stays
// inside when it is taller than the screen).
float shiftInsideY(const eng::Rect& box, const eng::Rect& screen);
// The same sideways: a tower whose cell is partly past a side edge of the screen would have a button
// there cut off. A box wider than the screen keeps its left edge inside.
float shiftInsideX(const eng::Rect& box, const eng::Rect& screen);
// Where a panel rests and at what scale in the band [bottom, top]: `box` is what it shows (with what
// hangs off it) in its own unscaled points, relative to its position. At the band's middle scale 1 where it
// fits there, else shrunk (to no less than half) to fill the band's height.
struct BandFit {
    float y = 0;
    float scale = 1;
};
BandFit fitInBand(float boxMinY, float boxMaxY, float preferredY, float bottom, float top);
// The part of the map on screen (the visible rectangle), inset for the tower menu's buttons.
eng::Rect menuLayoutRect(eng::Vec2 mainPos, float mainHeight, float mapY, const eng::Rect& screen);
// Which of the five tower-menu layouts a cell centre gets, and the offsets of its sell and upgrade
// buttons from the cell centre.
int menuLayout(eng::Vec2 q, const eng::Rect& r);
eng::Vec2 sellOffset(int layout);
eng::Vec2 upgradeOffset(int layout);

// The 40 x 40 box of a flying bullet.
eng::Rect projectileHitBox(eng::Vec2 bulletPosition);
// How far an area effect reaches from its position (to an enemy's middle).
float areaReach(const eng::Rect& effectBox);
// The part of the map under the screen, where bullets live: the screen's rectangle in map coordinates,
// with the picture's top-left corner at mainPos, its height mainHeight and the map at mapY inside it
// (the map is drawn lower than the screen's bottom edge by however far it is panned).
eng::Rect liveArea(eng::Vec2 mainPos, float mainHeight, float mapY, float screenWidth, float screenHeight);
// Where a unit is hit: a tower's 10-high strip at its foot, an enemy's box above its middle.
eng::Rect beHitRect(bool isTower, const eng::Rect& bodyBox, float bodyY);

// A projectile's vector: to the target's middle and half as far again.
eng::Vec2 flightVector(eng::Vec2 start, eng::Vec2 targetPosition, float targetHeight);
// Seconds of flight: the square root of the length over the speed.
float flightTime(eng::Vec2 vector, int speed);

} // namespace rules
