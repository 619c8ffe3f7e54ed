// The stages as the content sees them: the path of every stage (a copy of the battle's path table), which
// map number shows which stage, and the cell layout of each map (path, scenery, free) that both the tile
// maps and the background pictures are made from, so the two always agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cg {

constexpr int kStageCount = 24;
constexpr int kCellPx = 80;  // one map cell
constexpr int kMapRows = 10; // cells from bottom to top
// The stage's picture covers the whole grid (tile row 0 at its top): the battle shows its top 768 px as
// the map's picture, which the map hangs 32 px below, and the rest as the picture's foot under it.
constexpr int kPictureH = kMapRows * kCellPx;

struct Waypoint {
    int col, row; // row counted from the bottom
};

// The waypoints of a stage (without the (0, 0) padding).
const std::vector<Waypoint>& stagePath(int stage);

// Map number n of a stage, and back: map sets run in the opposite order of the stage numbers.
int mapForStage(int stage);
int stageForMap(int map);
// Map set 0 (sky), 1 (grassland) or 2 (sea floor) of the stage that shows map n.
int mapSetOfMap(int map);

enum class Cell : uint8_t { Free, Path, Scenery };

struct MapLayout {
    int map = 0;
    int cols = 0;
    int widthPx = 0;         // the picture's width; the grid may reach past it by less than a cell
    std::vector<Cell> cells; // kMapRows x cols, row 0 = the top row (tile addressing)
    Cell at(int col, int tileRow) const { return cells[static_cast<size_t>(tileRow) * cols + col]; }
};

// Deterministic: the same layout on every call.
MapLayout mapLayout(int map);

} // namespace cg
