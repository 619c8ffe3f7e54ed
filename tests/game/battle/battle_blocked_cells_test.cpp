// Where towers may stand: the path table's cells never, whatever the map's blocked layer ("layer_0") says;
// a map without that layer, or with a smaller one, is named in the log once and its path still kept free.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "battle/BattleRules.h"
#include "battle/GameLayer.h"
#include "battle_test_support.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/tile_map.h"
#include "engine/tile_map_layer.h"
#include "game/game_test_support.h"

namespace {

namespace fs = std::filesystem;

TEST(BlockedCells, ThePathRunsBetweenTheWaypointsAndOnToTheEdge) {
    // Stage 0: (-1,7) (12,7) (12,5) (3,5) (3,3) (15,3), rows from the bottom, on a 16 x 10 map.
    const struct {
        int col, row;
        bool onPath;
    } cells[] = {
        {0, 7, true},   {12, 7, true}, {12, 6, true}, {12, 5, true},  {7, 5, true},
        {3, 4, true},   {3, 3, true},  {15, 3, true}, {13, 7, false}, {2, 5, false},
        {12, 4, false}, {3, 6, false}, {0, 0, false}, {4, 4, false},
    };
    for (const auto& c : cells)
        EXPECT_EQ(rules::onPath(0, MapCell{c.col, c.row}, 16, 10), c.onPath) << c.col << "," << c.row;
    // A map wider than its path: the last run (to the right) goes on to the edge, and no further.
    EXPECT_TRUE(rules::onPath(0, MapCell{19, 3}, 20, 10));
    EXPECT_FALSE(rules::onPath(0, MapCell{20, 3}, 20, 10));
}

// Every shipped map blocks at least the path, so keeping the path free changes nothing for them.
TEST(BlockedCells, EveryShippedMapBlocksItsWholePath) {
    for (int stage = 0; stage < 24; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        GameLayer* battle = battletest::startBattle(stage);
        ASSERT_NE(battle, nullptr);
        eng::TileMapLayer* blocked = battle->tmx_map->layerNamed("layer_0");
        ASSERT_NE(blocked, nullptr);
        const eng::Size grid = battle->tmx_map->getMapSize();
        int pathCells = 0;
        for (int col = 0; col < static_cast<int>(grid.width); ++col) {
            for (int row = 0; row < 10; ++row) {
                if (!rules::onPath(stage, MapCell{col, 9 - row}, static_cast<int>(grid.width), 10))
                    continue;
                ++pathCells;
                EXPECT_NE(blocked->tileGIDAt(col, row), 0u)
                    << "cell " << col << "," << row << " from the top";
            }
        }
        EXPECT_GT(pathCells, 10);
    }
}

class HostileMap : public ::testing::Test {
protected:
    void SetUp() override {
        gametest::startGame(); // the search paths of the running game
        folder = gametest::makeTempDir();
        saved = eng::FileUtils::instance().getSearchPaths();
        shipped = eng::FileUtils::instance().fullPathForFilename(rules::tileMapFile(rules::mapNumber(0, 0)));
        std::vector<std::string> paths = saved;
        paths.insert(paths.begin(), folder);
        eng::FileUtils::instance().setSearchPaths(paths);
    }
    void TearDown() override { eng::FileUtils::instance().setSearchPaths(saved); }
    // Stage 0's shipped map with its blocked layer replaced by `layer` (the text of a <layer> element).
    void writeMap(const std::string& layer) {
        const std::string name = rules::tileMapFile(rules::mapNumber(0, 0));
        std::ifstream in(shipped);
        std::stringstream text;
        text << in.rdbuf();
        std::string map = std::regex_replace(text.str(), std::regex(R"(<layer[\s\S]*</layer>)"), layer);
        fs::create_directories(fs::path(folder + name).parent_path());
        std::ofstream(folder + name) << map;
        // The map's tileset picture sits beside it.
        for (const auto& entry : fs::directory_iterator(fs::path(shipped).parent_path())) {
            if (entry.path().extension() == ".png" &&
                entry.path().filename().string().find("tile") != std::string::npos)
                fs::copy_file(entry.path(), fs::path(folder + name).parent_path() / entry.path().filename(),
                              fs::copy_options::skip_existing);
        }
    }
    std::string folder, shipped;
    std::vector<std::string> saved;
};

TEST_F(HostileMap, WithoutItsBlockedLayerThePathIsStillNoPlaceForATower) {
    const struct {
        const char* name;
        std::string layer;
        const char* logged;
    } cases[] = {
        {"no layer_0", "", "has no \"layer_0\""},
        {"a 2x2 layer_0",
         R"(<layer id="1" name="layer_0" width="2" height="2"><data encoding="csv">0,0,0,0</data></layer>)",
         "has a \"layer_0\" of 2x2 cells"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMap(c.layer);
        eng::clearLogLines();
        GameLayer* battle = battletest::startBattle(0);
        ASSERT_NE(battle, nullptr);
        EXPECT_TRUE(eng::logContains(c.logged)) << (eng::logLines().empty() ? "" : eng::logLines().back());
        EXPECT_TRUE(eng::logContains(rules::tileMapFile(rules::mapNumber(0, 0))));
        const eng::Size grid = battle->tmx_map->getMapSize();
        int free = 0;
        for (int col = 0; col < static_cast<int>(grid.width); ++col) {
            for (int row = 0; row < 10; ++row) {
                const bool path = rules::onPath(0, MapCell{col, 9 - row}, static_cast<int>(grid.width), 10);
                if (path) {
                    EXPECT_TRUE(battle->isBlockedTile(col, row)) << col << "," << row << " is on the path";
                }
                free += !battle->isBlockedTile(col, row);
            }
        }
        EXPECT_GT(free, 0) << "cells off the path are free";
    }
}

} // namespace
