// One tile layer of a tile map: its grid of gids (row 0 at the top) drawn as one quad per non-empty cell
// from the tileset pictures. The quads are built in content space when the grid changes; draw() only
// transforms them, so a still map costs one pass over its quads per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/render_queue.h"
#include "engine/texture.h"
#include "engine/tmx.h"

namespace eng {

// A tileset with its picture loaded; shared by the layers of one map.
struct TileMapTileset {
    TmxTileset info;
    RefPtr<Texture2D> texture;
};
using TileMapTilesets = std::vector<TileMapTileset>;

class TileMapLayer : public Node {
public:
    // `tilesets` ordered by firstGid, every picture loaded; `mapRows` places row 0 at the map's top edge.
    static TileMapLayer* create(const TmxLayer& layer, std::shared_ptr<const TileMapTilesets> tilesets,
                                int tileWidth, int tileHeight, int mapRows);

    // The gid at a cell, row counted from the top, flip bits masked off; 0 = no tile (also outside the grid).
    uint32_t tileGIDAt(int col, int row) const;
    // The flip bits of a cell as the map stores them (kTmxFlipHorizontal...); 0 outside the grid.
    uint32_t tileFlipsAt(int col, int row) const;
    // `gid` may carry flip bits; 0 removes the tile. False (and a log line) outside the grid or for a gid
    // no tileset picture holds.
    bool setTileGID(uint32_t gid, int col, int row);
    void removeTileAt(int col, int row) { setTileGID(0, col, row); }

    // Columns x rows.
    Size getLayerSize() const { return Size(static_cast<float>(cols_), static_cast<float>(rows_)); }
    const std::string& getLayerName() const { return layerName_; }
    const ValueMap& getProperties() const { return properties_; }
    // The picture of the tileset of the layer's first tile (the map's first tileset for an empty layer).
    Texture2D* getTexture() const;
    // Quads of the current grid (empty cells and cells without a picture make none).
    size_t getQuadCount() const;

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

    // The tileset index holding `gid` (the last one whose firstGid <= gid), or -1.
    static int tilesetIndexFor(const TileMapTilesets& tilesets, uint32_t gid);
    // The pixel rectangle (top-left origin) of a tileset's local tile in its picture; false when the
    // picture does not hold that tile.
    static bool tileRect(const TileMapTileset& tileset, uint32_t localId, Rect& pixels);

    TileMapLayer(); // public for createNode; use create()
    bool init(const TmxLayer& layer, std::shared_ptr<const TileMapTilesets> tilesets, int tileWidth,
              int tileHeight, int mapRows);

protected:
    ~TileMapLayer() override;

private:
    struct Run {
        Texture2D* texture;
        uint32_t first, count;
    };
    void rebuild() const;

    std::string layerName_;
    ValueMap properties_;
    int cols_ = 0, rows_ = 0, mapRows_ = 0;
    int tileWidth_ = 0, tileHeight_ = 0; // map cell size in pixels
    std::vector<uint32_t> gids_;
    std::vector<uint8_t> flips_;
    std::shared_ptr<const TileMapTilesets> tilesets_;

    // Content-space quads (colour filled in at draw time) and their runs of one texture, in cell order.
    mutable std::vector<Quad> local_;
    mutable std::vector<Run> runs_;
    mutable bool dirty_ = true;
    std::vector<Quad> scratch_;
};

} // namespace eng
