// Stage paths and map layouts.
#include "battle_stages.h"

#include <algorithm>
#include <cstdlib>

namespace cg {

namespace {

// A copy of the battle's path table (column, row from the bottom), one row per stage.
const std::vector<Waypoint> kPaths[kStageCount] = {
    {{-1, 7}, {12, 7}, {12, 5}, {3, 5}, {3, 3}, {15, 3}},
    {{-1, 6}, {1, 6}, {1, 3}, {4, 3}, {4, 6}, {7, 6}, {7, 3}, {10, 3}, {10, 6}, {15, 6}},
    {{-1, 6}, {4, 6}, {4, 3}, {6, 3}, {6, 5}, {9, 5}, {9, 3}, {12, 3}, {12, 7}, {15, 7}},
    {{-1, 6}, {9, 6}, {9, 4}, {5, 4}, {5, 2}, {11, 2}, {11, 5}, {15, 5}},
    {{-1, 6}, {6, 6}, {6, 4}, {9, 4}, {9, 3}, {11, 3}, {11, 6}, {15, 6}},
    {{-1, 6}, {9, 6}, {9, 4}, {5, 4}, {5, 2}, {15, 2}},
    {{-1, 5}, {3, 5}, {3, 2}, {7, 2}, {7, 6}, {10, 6}, {10, 4}, {15, 4}},
    {{-1, 6}, {3, 6}, {3, 5}, {6, 5}, {6, 3}, {9, 3}, {9, 6}, {15, 6}},
    {{-1, 7}, {10, 7}, {10, 5}, {2, 5}, {2, 3}, {15, 3}},
    {{-1, 6}, {3, 6}, {3, 2}, {10, 2}, {10, 6}, {15, 6}},
    {{-1, 2}, {1, 2}, {1, 5}, {4, 5}, {4, 6}, {9, 6}, {9, 3}, {15, 3}},
    {{-1, 7}, {1, 7}, {1, 3}, {5, 3}, {5, 6}, {9, 6}, {9, 3}, {12, 3}, {12, 6}, {15, 6}},
    {{-1, 3}, {3, 3}, {3, 6}, {8, 6}, {8, 3}, {11, 3}, {11, 6}, {15, 3}},
    {{-1, 7}, {5, 7}, {5, 4}, {9, 4}, {9, 3}, {12, 3}, {12, 6}, {15, 6}},
    {{-1, 4}, {5, 4}, {5, 6}, {9, 6}, {9, 3}, {12, 3}, {12, 5}, {15, 5}},
    {{-1, 6}, {1, 6}, {1, 5}, {3, 5}, {3, 3}, {10, 3}, {10, 6}, {15, 6}},
    {{-1, 3}, {7, 3}, {7, 6}, {13, 6}},
    {{-1, 6}, {5, 6}, {5, 3}, {9, 3}, {9, 6}, {13, 6}},
    {{-1, 6}, {4, 6}, {4, 5}, {10, 5}, {10, 3}, {13, 3}},
    {{-1, 6}, {2, 6}, {2, 3}, {4, 3}, {4, 4}, {9, 4}, {9, 2}, {13, 2}},
    {{-1, 6}, {3, 6}, {3, 3}, {7, 3}, {7, 6}, {13, 6}},
    {{-1, 6}, {3, 6}, {3, 3}, {7, 3}, {7, 6}, {9, 6}, {9, 2}, {13, 2}},
    {{-1, 3}, {2, 3}, {2, 6}, {9, 6}, {9, 4}, {7, 4}, {7, 2}, {13, 2}},
    {{-1, 6}, {3, 6}, {3, 3}, {5, 3}, {5, 5}, {7, 5}, {7, 7}, {11, 7}, {11, 3}, {13, 3}},
};

struct Scatter {
    uint32_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
};

} // namespace

const std::vector<Waypoint>& stagePath(int stage) {
    return kPaths[std::clamp(stage, 0, kStageCount - 1)];
}

int mapForStage(int stage) {
    int mode = stage / 8;
    return mode == 0 ? stage + 16 : mode == 2 ? stage - 16 : stage;
}

int stageForMap(int map) {
    return map >= 16 ? map - 16 : map < 8 ? map + 16 : map;
}

int mapSetOfMap(int map) {
    return stageForMap(map) / 8;
}

MapLayout mapLayout(int map) {
    MapLayout m;
    m.map = map;
    int stage = stageForMap(map);
    // Every picture ends a cell before its path's last waypoint centre, so an enemy walks off the picture
    // before it could reach that waypoint, and wide enough that the lives icon (one cell left of that
    // waypoint, 20 px further) stands fully on it. The last 40 px are outside the grid: nothing is built
    // there.
    m.widthPx = stage < 16 ? 1160 : 1000;
    m.cols = m.widthPx / kCellPx;
    m.cells.assign(static_cast<size_t>(kMapRows) * m.cols, Cell::Free);
    auto mark = [&](int col, int row, Cell c) {
        if (col >= 0 && col < m.cols && row >= 0 && row < kMapRows) {
            m.cells[static_cast<size_t>(kMapRows - 1 - row) * m.cols + col] = c;
        }
    };
    // The cells an enemy walks: along each leg, x first; a leg that changes both coordinates is walked along
    // x at the start row and then jumps to the waypoint's row, whose cell is marked too.
    const std::vector<Waypoint>& path = stagePath(stage);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        Waypoint a = path[i], b = path[i + 1];
        int step = a.col <= b.col ? 1 : -1;
        for (int c = a.col;; c += step) {
            mark(c, a.row, Cell::Path);
            if (c == b.col) {
                break;
            }
        }
        step = a.row <= b.row ? 1 : -1;
        if (a.col == b.col) {
            for (int r = a.row;; r += step) {
                mark(b.col, r, Cell::Path);
                if (r == b.row) {
                    break;
                }
            }
        } else {
            mark(b.col, b.row, Cell::Path);
        }
    }
    // Scenery on some free cells that do not touch the path, so the cells beside the path stay buildable.
    Scatter rng{0x2545f491u ^ static_cast<uint32_t>(map * 0x9e3779b9u)};
    for (int row = 0; row < kMapRows; ++row) {
        for (int col = 0; col < m.cols; ++col) {
            if (m.at(col, row) != Cell::Free) {
                continue;
            }
            bool nearPath = false;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    int c = col + dc, r = row + dr;
                    if (c >= 0 && c < m.cols && r >= 0 && r < kMapRows && m.at(c, r) == Cell::Path) {
                        nearPath = true;
                    }
                }
            }
            uint32_t roll = rng.next() % 100;
            // The top row lies under the battle's coin and wave bars at the start: no scenery there.
            if (!nearPath && roll < 22 && row > 0) {
                m.cells[static_cast<size_t>(row) * m.cols + col] = Cell::Scenery;
            }
        }
    }
    return m;
}

} // namespace cg
