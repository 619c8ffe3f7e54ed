// The stage content against the battle's own path table: every stage's map (numbered in the opposite order
// of the map sets) marks each cell of the path in its tile layer "layer_0", its background picture draws
// the path on those cells, and every picture is narrow enough that enemies leave it before the last
// waypoint.
#include "battle/model/BattleTables.h"
#include "engine/tmx.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kGame = fs::path(TD_RES_DIR) / "640X960" / "game";
constexpr int kCell = 80;
constexpr int kRows = 10;
constexpr int kWidestEnemy = 80;

int mapNumber(int stage) {
    int mode = stage / 8;
    return mode == 0 ? stage + 16 : mode == 2 ? stage - 16 : stage;
}

std::vector<MapCell> waypoints(int stage) {
    std::vector<MapCell> out;
    for (int i = 0; i < kPathPoints; ++i) {
        const MapCell& c = map_point[stage][i];
        if (i > 0 && c.col == 0 && c.row == 0) {
            break; // padding
        }
        out.push_back(c);
    }
    return out;
}

// Every cell an enemy stands on: legs are walked along x first, at the row of their start.
std::set<std::pair<int, int>> walkedCells(int stage) {
    std::set<std::pair<int, int>> cells;
    std::vector<MapCell> path = waypoints(stage);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        MapCell a = path[i], b = path[i + 1];
        for (int c = std::min(a.col, b.col); c <= std::max(a.col, b.col); ++c) {
            cells.insert({c, a.row});
        }
        if (a.col == b.col) {
            for (int r = std::min(a.row, b.row); r <= std::max(a.row, b.row); ++r) {
                cells.insert({b.col, r});
            }
        }
    }
    return cells;
}

std::optional<eng::TmxMap> readMap(int n) {
    fs::path file = kGame / ("map" + std::to_string(n) + ".tmx");
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return eng::parseTmx(bytes, file.string());
}

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const fs::path& p) {
        if (SDL_Surface* loaded = IMG_Load(p.c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(s); }
    const uint8_t* at(int x, int y) const {
        return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    }
};

} // namespace

TEST(BattleMaps, LayerZeroHoldsEveryPathCellOfTheStageThatShowsTheMap) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        std::optional<eng::TmxMap> map = readMap(mapNumber(stage));
        ASSERT_TRUE(map);
        EXPECT_EQ(map->tileWidth, kCell);
        EXPECT_EQ(map->tileHeight, kCell);
        ASSERT_EQ(map->height, kRows);
        const eng::TmxLayer* layer = map->layer("layer_0");
        ASSERT_NE(layer, nullptr);
        int inside = 0;
        for (auto [col, row] : walkedCells(stage)) {
            if (col < 0 || col >= map->width) {
                continue; // the first and last waypoints lie off the picture
            }
            ++inside;
            EXPECT_NE(layer->gidAt(col, kRows - 1 - row), 0u) << "path cell (" << col << ", " << row << ")";
        }
        EXPECT_GT(inside, 10);
        // Some cells must stay buildable: beside the path at least.
        int free = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < map->width; ++col) {
                free += layer->gidAt(col, row) == 0;
            }
        }
        EXPECT_GT(free, map->width * kRows / 3);
    }
}

TEST(BattleMaps, PicturesDrawThePathOnItsCellsAndEndBeforeTheLastWaypoint) {
    for (int stage = 0; stage < kStageCount; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        int n = mapNumber(stage);
        Picture pic(kGame / ("changjing (" + std::to_string(n + 1) + ").png"));
        ASSERT_NE(pic.s, nullptr);
        std::optional<eng::TmxMap> map = readMap(n);
        ASSERT_TRUE(map);
        // The picture covers the whole grid, its top row at the picture's top edge (the battle shows the
        // last 32 px as the picture's foot, under the map's hang).
        EXPECT_EQ(pic.s->h, kRows * kCell);
        EXPECT_GE(pic.s->w, 960); // at least the screen, so the map never has to be right-aligned
        EXPECT_GT(map->width * kCell, pic.s->w - kCell); // the grid covers the picture
        std::vector<MapCell> path = waypoints(stage);
        int lastCentre = path.back().col * kCell + kCell / 2;
        EXPECT_LT(pic.s->w + kWidestEnemy / 2, lastCentre);
        // The path is sand-coloured (more red than green); the ground of every map set is not.
        std::set<std::pair<int, int>> walked = walkedCells(stage);
        int groundLike = 0, free = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col * kCell + kCell / 2 < pic.s->w; ++col) {
                const uint8_t* px = pic.at(col * kCell + kCell / 2, (kRows - 1 - row) * kCell + kCell / 2);
                if (walked.count({col, row})) {
                    EXPECT_GT(px[0], px[1]) << "no path drawn at (" << col << ", " << row << ")";
                } else if (map->layer("layer_0")->gidAt(col, kRows - 1 - row) == 0) {
                    ++free;
                    groundLike += px[0] < px[1];
                }
            }
        }
        EXPECT_GT(groundLike, free * 9 / 10) << "path drawn off its cells";
    }
}
