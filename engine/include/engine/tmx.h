// Tile maps in the TMX layout (XML): map size, tilesets, tile layers and properties. Parsed data only;
// drawing is the tile map node's job.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/value.h"

namespace eng {

// The high bits of a stored gid: horizontal, vertical and diagonal flips.
constexpr uint32_t kTmxFlipHorizontal = 0x80000000u;
constexpr uint32_t kTmxFlipVertical = 0x40000000u;
constexpr uint32_t kTmxFlipDiagonal = 0x20000000u;
constexpr uint32_t kTmxFlipMask = kTmxFlipHorizontal | kTmxFlipVertical | kTmxFlipDiagonal;

struct TmxTileset {
    int firstGid = 1;
    std::string name;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int columns = 0, tileCount = 0;
    std::string image;     // as written in the file holding the tileset
    std::string imagePath; // the same joined to the folder of that file: a name for FileUtils
    int imageWidth = 0, imageHeight = 0;
    ValueMap properties;
    std::map<int, ValueMap> tileProperties; // by local tile id (gid - firstGid)

    bool containsGid(uint32_t gid) const {
        return gid >= static_cast<uint32_t>(firstGid) &&
               gid - static_cast<uint32_t>(firstGid) < static_cast<uint32_t>(tileCount);
    }
};

struct TmxLayer {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> gids; // row-major from the top-left, flip bits masked off; 0 = no tile
    std::vector<uint8_t> flips; // the masked flip bits of each tile, shifted down (bit 2 = horizontal)
    float opacity = 1;
    bool visible = true;
    ValueMap properties;

    // Row counted from the top; 0 (no tile) outside the grid.
    uint32_t gidAt(int col, int row) const;
    uint8_t flipsAt(int col, int row) const;
};

// A shape from an object group, in map pixels with y down as the file writes it.
struct TmxObject {
    int id = 0;
    std::string name, type;
    float x = 0, y = 0, width = 0, height = 0;
    std::vector<Vec2> points; // polyline or polygon points, relative to (x, y)
    bool closed = false;      // the points form a polygon
    ValueMap properties;
};

struct TmxObjectGroup {
    std::string name;
    std::vector<TmxObject> objects;
    float opacity = 1;
    bool visible = true;
    ValueMap properties;
};

struct TmxMap {
    std::string orientation; // always "orthogonal" for a parsed map
    int width = 0, height = 0;
    int tileWidth = 0, tileHeight = 0;
    std::vector<TmxTileset> tilesets; // ordered by firstGid
    std::vector<TmxLayer> layers;     // in drawing order
    std::vector<TmxObjectGroup> objectGroups;
    ValueMap properties;

    const TmxLayer* layer(const std::string& name) const;
    const TmxObjectGroup* objectGroup(const std::string& name) const;
    // 0 when the layer is unknown or the cell is outside the grid.
    uint32_t gidAt(const std::string& layerName, int col, int row) const;
    // The tileset a (masked) gid belongs to, or null.
    const TmxTileset* tilesetForGid(uint32_t gid) const;
};

// Orthogonal maps only; object groups are kept, image layers skipped. Layer data as XML tiles, csv, base64,
// base64+zlib or base64+gzip. External tilesets
// (.tsx) are read through FileUtils relative to the folder of `nameForLog`. Anything wrong gives one log line
// naming the file (and the layer, for layer data) and nullopt.
std::optional<TmxMap> parseTmx(const std::vector<uint8_t>& bytes, const std::string& nameForLog);
std::optional<TmxMap> readTmxFile(const std::string& name);

} // namespace eng
