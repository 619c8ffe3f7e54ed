// External tilesets: the input is the ".tsx" file a fixed map names (beside it the test fixtures' pictures),
// and the map is built into a tile-map node with its layers as the game would.
#include <cstddef>
#include <cstdint>

#include "engine/tile_map.h"
#include "engine/tile_map_layer.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpTileMap("tiles.tsx");
    fuzz::writeResource("tiles.tsx", data, size);
    if (eng::TileMap* map = eng::TileMap::create("map.tmx")) {
        const eng::Size cells = map->getMapSize();
        for (const eng::TmxLayer& layer : map->getMapData().layers) {
            if (eng::TileMapLayer* node = map->layerNamed(layer.name)) {
                for (int row = 0; row < static_cast<int>(cells.height); ++row)
                    for (int col = 0; col < static_cast<int>(cells.width); ++col)
                        (void)node->tileGIDAt(col, row);
            }
        }
    }
    fuzz::endOfRun();
    return 0;
}
