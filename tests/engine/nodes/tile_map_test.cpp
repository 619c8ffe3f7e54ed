// The tile map node: the fixture map's layers and lookups, its cells drawn in the right place with the
// right tile (row 0 at the top, margin and spacing skipped, flips applied) through the software device,
// its quads batched per picture through the null device, edits, and bad maps refused with one log line.
#include "engine/tile_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/autorelease_pool.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_test_support.h"
#include "engine/texture_cache.h"
#include "gfx/null/null_render_device.h"

namespace eng {
namespace {

const std::string kDir = std::string(TD_FIXTURES_DIR) + "/tilemap/";
constexpr int kScale = 2;                               // the map drawn twice its size
constexpr int kW = 4 * 8 * kScale, kH = 3 * 8 * kScale; // the device is exactly the map

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
const Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{128, 128, 128, 255};
const Color4B kClear{10, 20, 30, 255};

int linesMentioning(const std::string& needle) {
    int n = 0;
    for (const auto& line : logLines())
        n += line.find(needle) != std::string::npos;
    return n;
}

std::string readFixture(const std::string& name) {
    std::ifstream in(kDir + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        clearLogLines();
        TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
        Director::instance().setContentScaleFactor(1);
        setLogEcho(true);
    }

    TileMap* load() {
        TileMap* map = TileMap::create(kDir + "map.tmx");
        EXPECT_NE(map, nullptr) << (logLines().empty() ? "" : logLines().back());
        return map;
    }

    // The map drawn at twice its size through the software device; pixels top row first.
    std::vector<uint8_t> render(TileMap* map) {
        auto device = RenderDevice::createHeadless(kW, kH);
        EXPECT_NE(device, nullptr);
        map->setScale(kScale);
        RenderQueue queue;
        map->visit(queue, AffineTransform::identity());
        device->beginFrame(kClear);
        device->submit(queue, test::flipY(kH));
        return device->readPixels();
    }

    // The centre of one quarter (qx, qy: 0 = left/top) of cell (col, row), row 0 at the top.
    static Color4B quarter(const std::vector<uint8_t>& px, int col, int row, int qx, int qy) {
        const int x = (col * 8 + qx * 4 + 2) * kScale, y = (row * 8 + qy * 4 + 2) * kScale;
        return test::pixelAt(px, kW, x, y);
    }
};

#define EXPECT_QUARTERS(px, col, row, tl, tr, bl, br)                                                        \
    do {                                                                                                     \
        const Color4B want[4] = {tl, tr, bl, br};                                                            \
        for (int q = 0; q < 4; ++q) {                                                                        \
            Color4B got = quarter(px, col, row, q % 2, q / 2);                                               \
            EXPECT_TRUE(test::near(got, want[q]))                                                            \
                << "cell (" << (col) << "," << (row) << ") quarter " << q << ": " << test::show(got)         \
                << " want " << test::show(want[q]);                                                          \
        }                                                                                                    \
    } while (0)

TEST_F(TileMapTest, LayersSizesAndProperties) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(4, 3));
    EXPECT_EQ(map->getTileSize(), Size(8, 8));
    EXPECT_EQ(map->getContentSize(), Size(32, 24));
    const Value* title = map->getProperties().find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->asString(), "fixture");
    ASSERT_NE(map->objectGroupNamed("paths"), nullptr);

    // One child per tile layer, in file order, z = index, visibility and opacity from the file.
    ASSERT_EQ(map->getChildrenCount(), 3u);
    const char* names[] = {"ground", "top", "hidden"};
    const uint8_t opacity[] = {255, 128, 255};
    const bool visible[] = {true, true, false};
    for (int i = 0; i < 3; ++i) {
        auto* layer = dynamic_cast<TileMapLayer*>(map->getChildren().at(size_t(i)));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLayerName(), names[i]);
        EXPECT_EQ(layer->getZOrder(), i);
        EXPECT_EQ(layer->getOpacity(), opacity[i]) << names[i];
        EXPECT_EQ(layer->isVisible(), visible[i]) << names[i];
        EXPECT_EQ(layer->getLayerSize(), Size(4, 3));
        EXPECT_EQ(map->layerNamed(names[i]), layer);
    }
    EXPECT_EQ(map->layerNamed("Ground"), nullptr);
    EXPECT_EQ(map->layerNamed(""), nullptr);
}

TEST_F(TileMapTest, ContentSizeIsInPoints) {
    Director::instance().setContentScaleFactor(2);
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getContentSize(), Size(16, 12));
    EXPECT_EQ(map->layerNamed("ground")->getContentSize(), Size(16, 12));
}

TEST_F(TileMapTest, GidLookupsCountRowsFromTheTopAndNothingOutsideTheGrid) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    TileMapLayer* ground = map->layerNamed("ground");
    struct Case {
        int col, row;
        uint32_t gid, flips;
    } cases[] = {
        {0, 0, 1, 0},
        {3, 0, 4, 0},
        {0, 1, 1, kTmxFlipHorizontal},
        {1, 1, 1, kTmxFlipVertical},
        {3, 1, 1, kTmxFlipDiagonal | kTmxFlipHorizontal},
        {0, 2, 0, 0},
        {2, 2, 5, 0},
        {-1, 0, 0, 0},
        {4, 0, 0, 0},
        {0, 3, 0, 0},
        {0, -1, 0, 0},
        {INT_MAX, INT_MAX, 0, 0},
        {INT_MIN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ground->tileGIDAt(c.col, c.row), c.gid) << c.col << "," << c.row;
        EXPECT_EQ(ground->tileFlipsAt(c.col, c.row), c.flips) << c.col << "," << c.row;
    }
    EXPECT_EQ(map->layerNamed("top")->tileGIDAt(0, 2), 3u);
    EXPECT_EQ(map->layerNamed("top")->tileGIDAt(0, 0), 0u);
}

TEST_F(TileMapTest, CellsDrawTheirTilesWithRowZeroAtTheTop) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    auto px = render(map);
    ASSERT_EQ(px.size(), size_t(kW) * kH * 4);
    // Each tile: white top-left, black top-right, its colour below. Margin and spacing are magenta, so
    // a wrong cut shows up as magenta or a neighbour's colour.
    EXPECT_QUARTERS(px, 0, 0, kWhite, kBlack, kRed, kRed);
    EXPECT_QUARTERS(px, 1, 0, kWhite, kBlack, kGreen, kGreen);
    EXPECT_QUARTERS(px, 2, 0, kWhite, kBlack, kBlue, kBlue);
    EXPECT_QUARTERS(px, 3, 0, kWhite, kBlack, kYellow, kYellow);
    EXPECT_QUARTERS(px, 1, 2, kWhite, kBlack, kYellow, kYellow);
    EXPECT_QUARTERS(px, 3, 2, kWhite, kBlack, kGreen, kGreen);
    // The second tileset (firstgid 5) comes from its own picture.
    EXPECT_QUARTERS(px, 2, 2, kGrey, kGrey, kGrey, kGrey);
    // Cell (0,2) is empty on the ground; the half-opaque top layer puts blue at half strength over the clear
    // colour there. The hidden layer's tile at (3,2) is not drawn over the green one.
    const Color4B halfWhite{132, 137, 142, 255}, halfBlack{5, 10, 15, 255}, halfBlue{5, 10, 143, 255};
    EXPECT_QUARTERS(px, 0, 2, halfWhite, halfBlack, halfBlue, halfBlue);
}

TEST_F(TileMapTest, FlipBitsFlipTheTile) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    auto px = render(map);
    EXPECT_QUARTERS(px, 0, 1, kBlack, kWhite, kRed, kRed); // horizontal
    EXPECT_QUARTERS(px, 1, 1, kRed, kRed, kWhite, kBlack); // vertical
    EXPECT_QUARTERS(px, 2, 1, kWhite, kRed, kBlack, kRed); // diagonal: rows become columns
    EXPECT_QUARTERS(px, 3, 1, kRed, kWhite, kRed, kBlack); // diagonal + horizontal: a quarter turn clockwise
}

TEST_F(TileMapTest, QuadsAreBatchedPerPictureAndFollowTheNode) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    TileMapLayer* ground = map->layerNamed("ground");
    EXPECT_EQ(ground->getQuadCount(), 11u);
    EXPECT_EQ(map->layerNamed("hidden")->getQuadCount(), 1u);

    auto device = RenderDevice::createNull(kW, kH);
    auto* null = static_cast<NullRenderDevice*>(device.get());
    RenderQueue queue;
    map->setPosition(100, 50);
    map->visit(queue, AffineTransform::identity());
    null->submit(queue, test::flipY(kH));
    // Ground: 9 quads of tiles.png, the grey one, then the last green and the top layer's quad, which share
    // tiles.png and so one run.
    const auto& runs = null->getLastRuns();
    ASSERT_EQ(runs.size(), 3u);
    Texture2D* tiles = ground->getTexture();
    EXPECT_EQ(runs[0].texture, tiles);
    EXPECT_EQ(runs[0].quadCount, 9u);
    EXPECT_NE(runs[1].texture, tiles);
    EXPECT_EQ(runs[1].quadCount, 1u);
    EXPECT_EQ(runs[2].texture, tiles);
    EXPECT_EQ(runs[2].quadCount, 2u);
    EXPECT_EQ(queue.getQuads().size(), 12u);
    // Cell (0,0) is the top-left: x 0..8, y 16..24 in content space, moved with the node.
    const Quad& first = queue.getQuads()[0];
    EXPECT_EQ(first.bl.position, Vec2(100, 66));
    EXPECT_EQ(first.tr.position, Vec2(108, 74));
    // Fading the map fades the layers' vertices.
    map->setOpacity(100);
    RenderQueue faded;
    map->visit(faded, AffineTransform::identity());
    EXPECT_EQ(faded.getQuads()[0].bl.color.a, 100);
    EXPECT_EQ(faded.getQuads().back().bl.color.a, 50); // the top layer: half of that
}

TEST_F(TileMapTest, EditedCellsRedraw) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    TileMapLayer* ground = map->layerNamed("ground");
    EXPECT_TRUE(ground->setTileGID(4 | kTmxFlipHorizontal, 0, 0));
    ground->removeTileAt(1, 0);
    EXPECT_EQ(ground->tileGIDAt(0, 0), 4u);
    EXPECT_EQ(ground->tileFlipsAt(0, 0), kTmxFlipHorizontal);
    EXPECT_EQ(ground->tileGIDAt(1, 0), 0u);
    EXPECT_EQ(ground->getQuadCount(), 10u);
    auto px = render(map);
    EXPECT_QUARTERS(px, 0, 0, kBlack, kWhite, kYellow, kYellow);
    EXPECT_QUARTERS(px, 1, 0, kClear, kClear, kClear, kClear);

    // Refused edits change nothing.
    for (auto [gid, col, row] : {std::tuple{1u, 4, 0}, {1u, -1, 0}, {1u, 0, 3}, {9u, 0, 0}, {1000u, 0, 0}}) {
        clearLogLines();
        EXPECT_FALSE(ground->setTileGID(gid, col, row)) << gid << " at " << col << "," << row;
        EXPECT_EQ(linesMentioning("ground"), 1);
    }
    EXPECT_EQ(ground->tileGIDAt(0, 0), 4u);
    EXPECT_EQ(ground->getQuadCount(), 10u);
}

TEST_F(TileMapTest, ATilesetNoCellUsesYetCanBePaintedLater) {
    // The map without its one grey cell: nothing uses the second tileset until the game places it.
    const std::string scratch = test::scratchDir() + "tilemap_unused/";
    std::filesystem::create_directories(scratch);
    std::string tmx = readFixture("map.tmx");
    tmx.replace(tmx.find("0,4,5,2"), 7, "0,4,0,2");
    std::ofstream(scratch + "map.tmx") << tmx;
    for (const char* name : {"tiles.tsx", "tiles.png", "solid.png"})
        std::ofstream(scratch + name, std::ios::binary) << readFixture(name);

    TileMap* map = TileMap::create(scratch + "map.tmx");
    ASSERT_NE(map, nullptr) << (logLines().empty() ? "" : logLines().back());
    TileMapLayer* ground = map->layerNamed("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tileGIDAt(2, 2), 0u);
    EXPECT_TRUE(ground->setTileGID(5, 2, 2)) << (logLines().empty() ? "" : logLines().back());
    EXPECT_EQ(ground->tileGIDAt(2, 2), 5u);
    auto px = render(map);
    EXPECT_QUARTERS(px, 2, 2, kGrey, kGrey, kGrey, kGrey);
}

TEST_F(TileMapTest, SmoothFilteringReachesTheLayerTexture) {
    TileMap* map = load();
    ASSERT_NE(map, nullptr);
    Texture2D* texture = map->layerNamed("ground")->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, TextureCache::instance().textureForKey(kDir + "tiles.png"));
    EXPECT_FALSE(texture->isSmooth()); // tiles start crisp so neighbours never bleed in
    auto crisp = render(map);
    map->layerNamed("ground")->getTexture()->setAntiAliasTexParameters();
    EXPECT_TRUE(texture->isSmooth());
    // Drawn scaled, the white/black edge inside a tile is blended once the texture is smooth.
    auto smooth = render(map);
    const int x = 4 * kScale, y = 1 * kScale; // cell (0,0), on the white/black edge
    Color4B before = test::pixelAt(crisp, kW, x, y), after = test::pixelAt(smooth, kW, x, y);
    EXPECT_TRUE(before.r == 0 || before.r == 255) << test::show(before);
    EXPECT_GT(after.r, 20) << test::show(after);
    EXPECT_LT(after.r, 235) << test::show(after);
}

// 40000 cells of the largest tile a map may have: 2.6e9 pixels across, past the range of an int, so the
// sizes must be worked out in 64 bits (the sanitizer build stops on a signed overflow).
TEST_F(TileMapTest, TilesAtTheSizeCapGiveTheMapItsFullSize) {
    const std::string scratch = test::scratchDir() + "tilemap_wide/";
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch + "solid.png") << readFixture("solid.png");
    std::string cells;
    for (int i = 0; i < 40000; ++i)
        cells += i ? ",0" : "0";
    std::ofstream(scratch + "wide.tmx")
        << R"(<map orientation="orthogonal" width="40000" height="1" tilewidth="65536" tileheight="65536">)"
        << R"(<tileset firstgid="1" name="solid" tilewidth="8" tileheight="8"><image source="solid.png"/>)"
        << R"(</tileset><layer name="ground" width="40000" height="1"><data encoding="csv">)" << cells
        << "</data></layer></map>";
    TileMap* map = TileMap::create(scratch + "wide.tmx");
    ASSERT_NE(map, nullptr) << (logLines().empty() ? "" : logLines().back());
    EXPECT_FLOAT_EQ(map->getContentSize().width, 40000.0f * 65536);
    EXPECT_FLOAT_EQ(map->getContentSize().height, 65536);
    ASSERT_NE(map->layerNamed("ground"), nullptr);
    EXPECT_FLOAT_EQ(map->layerNamed("ground")->getContentSize().width, 40000.0f * 65536);
}

TEST_F(TileMapTest, BrokenMapsGiveNullAndOneLineNamingTheMap) {
    const std::string scratch = test::scratchDir() + "tilemap/";
    std::filesystem::create_directories(scratch);
    // A corrupt copy of the tileset picture beside a copy of the map and its tileset.
    std::ofstream(scratch + "map.tmx") << readFixture("map.tmx");
    std::ofstream(scratch + "tiles.tsx") << readFixture("tiles.tsx");
    std::ofstream(scratch + "solid.png") << readFixture("solid.png");
    std::ofstream(scratch + "tiles.png") << readFixture("tiles.png").substr(0, 40);
    std::string truncatedLayer = readFixture("map.tmx");
    truncatedLayer.replace(truncatedLayer.find("0,4,5,2"), 7, "0,4");
    std::ofstream(scratch + "short_layer.tmx") << truncatedLayer;

    struct Case {
        std::string path, mentions;
    } cases[] = {
        {kDir + "missing_picture.tmx", "no_such_tiles.png"},
        {kDir + "gid_past_picture.tmx", "gid 9"},
        {kDir + "no_such_map.tmx", "no_such_map.tmx"},
        {scratch + "map.tmx", "tiles.png"},
        {scratch + "short_layer.tmx", "ground"},
    };
    for (const Case& c : cases) {
        clearLogLines();
        TextureCache::instance().removeAllTextures();
        EXPECT_EQ(TileMap::create(c.path), nullptr) << c.path;
        ASSERT_EQ(logLines().size(), 1u) << c.path;
        const std::string line = logLines().front();
        const std::string file = std::filesystem::path(c.path).filename().string();
        EXPECT_NE(line.find(file), std::string::npos) << line;
        EXPECT_NE(line.find(c.mentions), std::string::npos) << line;
    }
}

} // namespace
} // namespace eng
