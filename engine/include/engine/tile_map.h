// A node showing an orthogonal TMX tile map: one TileMapLayer child per tile layer in file order
// (z = its index, visibility and opacity from the file), content size = the map in points. The parsed
// map stays available for its object groups and properties.
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"
#include "engine/tile_map_layer.h"
#include "engine/tmx.h"

namespace eng {

class TileMap : public Node {
public:
    // Null (and one log line naming the file) when the map or one of its tileset pictures is missing or
    // corrupt, or a cell names a tile no tileset picture holds.
    static TileMap* create(const std::string& tmxName);

    // Columns x rows.
    Size getMapSize() const;
    // One cell in pixels, as the file gives it.
    Size getTileSize() const;
    // The tile layer of that name, or null.
    TileMapLayer* layerNamed(const std::string& name) const;
    const TmxObjectGroup* objectGroupNamed(const std::string& name) const { return map_.objectGroup(name); }
    const ValueMap& getProperties() const { return map_.properties; }
    const TmxMap& getMapData() const { return map_; }

    TileMap(); // public for createNode; use create()
    bool init(const std::string& tmxName);

protected:
    ~TileMap() override;

private:
    TmxMap map_;
};

} // namespace eng
