// The battle's fixed tables: unit numbers by kind, build prices, body file prefixes, projectile speeds and
// names, and the path of every stage in map cells.
#pragma once

constexpr int kUnitKinds = 19;
constexpr int kTowerKinds = 7;
constexpr int kBulletKinds = 9;
constexpr int kStageCount = 24;
constexpr int kPathPoints = 20;
// The fixed width of the name tables (29 characters and the terminating zero).
constexpr int kNameSize = 30;

// Unit kinds 0..6 are towers, 7..18 enemies (three families of four).
extern const int speedValue[kUnitKinds];
extern const int lifeValue[kUnitKinds];
extern const int attackValue[kUnitKinds];
extern const int att_range[kUnitKinds];
// The seven tower prices followed by five zeros; only read for towers.
extern const int needMoney[12];
// The build strip's price table (the same seven prices).
extern const int need_Money[kTowerKinds];

// Body scene-file prefixes: towers, sky, grassland and sea-floor enemies.
extern const char unitFilePrefixes[4][kNameSize];

extern const int bullet_speed[kBulletKinds];
// Frame name (kinds 1, 3), frame stem to which the level is added (0, 2, 4, 5) or effect scene file (6..8).
extern const char bulletNames[kBulletKinds][kNameSize];

// One waypoint of a path, in cells; rows count from the bottom of the map.
struct MapCell {
    int col;
    int row;
};
// Per stage (curStage 0..23) its waypoints from the start, padded with (0, 0).
extern const MapCell map_point[kStageCount][kPathPoints];
