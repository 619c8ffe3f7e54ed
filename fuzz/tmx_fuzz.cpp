// TMX maps with their tilesets: the input is the map, beside it the test fixtures' external tileset and
// pictures, and the map is built into a tile-map node with its layers as the game would.
#include <cstddef>
#include <cstdint>

#include "engine/tile_map.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpTileMap("map.tmx");
    fuzz::writeResource("map.tmx", data, size);
    if (eng::TileMap* map = eng::TileMap::create("map.tmx")) {
        const eng::Size cells = map->getMapSize();
        for (const eng::TmxLayer& layer : map->getMapData().layers) {
            if (eng::TileMapLayer* node = map->layerNamed(layer.name))
                (void)node->getLayerSize();
            (void)map->getMapData().gidAt(layer.name, static_cast<int>(cells.width) - 1, 0);
        }
    }
    fuzz::endOfRun();
    return 0;
}
