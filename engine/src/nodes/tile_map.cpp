// Tile maps: the TMX file read through the format reader, every tileset picture loaded (crisp filtering,
// so neighbouring tiles never bleed into each other until the game asks for smooth) - also those no cell
// uses yet, since the game may paint their tiles later - every cell checked against its tileset, then one
// layer node per tile layer.
#include "engine/tile_map.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

namespace eng {
namespace {

// The picture through the texture cache, with one log line naming the map when it is missing or corrupt.
Texture2D* loadPicture(const std::string& mapName, const TmxTileset& ts) {
    return TextureCache::instance().addImage(ts.imagePath,
                                             "tile map " + mapName + ", tileset '" + ts.name + "'");
}

} // namespace

TileMap::TileMap() = default;
TileMap::~TileMap() = default;

TileMap* TileMap::create(const std::string& tmxName) {
    return createNode<TileMap>(tmxName);
}

bool TileMap::init(const std::string& tmxName) {
    std::optional<TmxMap> parsed = readTmxFile(tmxName);
    if (!parsed)
        return false; // the reader logged it
    map_ = std::move(*parsed);

    auto tilesets = std::make_shared<TileMapTilesets>();
    for (const TmxTileset& ts : map_.tilesets)
        tilesets->push_back({ts, nullptr});
    for (size_t i = 0; i < tilesets->size(); ++i) {
        Texture2D* texture = loadPicture(tmxName, (*tilesets)[i].info);
        if (!texture)
            return false;
        texture->setAliasTexParameters();
        (*tilesets)[i].texture = texture;
    }
    for (const TmxLayer& layer : map_.layers) {
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            const uint32_t gid = layer.gids[i];
            if (!gid)
                continue;
            const int index = TileMapLayer::tilesetIndexFor(*tilesets, gid);
            Rect unused;
            if (index < 0 ||
                !TileMapLayer::tileRect((*tilesets)[size_t(index)],
                                        gid - static_cast<uint32_t>((*tilesets)[size_t(index)].info.firstGid),
                                        unused)) {
                log("tile map: %s: layer '%s' cell (%zu, %zu) has gid %u, which no tileset picture holds",
                    printable(tmxName, 4096).c_str(), printable(layer.name).c_str(), i % size_t(layer.width),
                    i / size_t(layer.width), gid);
                return false;
            }
        }
    }

    float s = Context::instance().getContentScaleFactor();
    // In 64 bits: cells (up to 2^24) times tile pixels (up to 2^16) pass the range of int.
    setContentSize(Size(static_cast<float>(int64_t{map_.width} * map_.tileWidth) / s,
                        static_cast<float>(int64_t{map_.height} * map_.tileHeight) / s));
    std::shared_ptr<const TileMapTilesets> shared = tilesets;
    int z = 0;
    for (const TmxLayer& layer : map_.layers) {
        TileMapLayer* node =
            TileMapLayer::create(layer, shared, map_.tileWidth, map_.tileHeight, map_.height);
        if (!node)
            return false; // the layer logged it
        node->setVisible(layer.visible);
        node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255)));
        addChild(node, z++);
    }
    return true;
}

Size TileMap::getMapSize() const {
    return Size(static_cast<float>(map_.width), static_cast<float>(map_.height));
}

Size TileMap::getTileSize() const {
    return Size(static_cast<float>(map_.tileWidth), static_cast<float>(map_.tileHeight));
}

TileMapLayer* TileMap::layerNamed(const std::string& name) const {
    for (Node* child : getChildren()) {
        auto* layer = dynamic_cast<TileMapLayer*>(child);
        if (layer && layer->getLayerName() == name)
            return layer;
    }
    return nullptr;
}

} // namespace eng
