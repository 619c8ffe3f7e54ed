// Tile layers: each non-empty cell becomes one content-space quad cut from its tileset picture (margin and
// spacing respected, flip bits applied to the texture corners), grouped in runs of one picture so the
// whole layer is queued with a call per run.
#include "engine/tile_map_layer.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/context.h"
#include "engine/log.h"

namespace eng {
namespace {

// Turns a grid of tile gids into textured quads in the layer's own space and queues them for
// drawing. init() copies the cells and flip bits and keeps a share of the tilesets; setTileGID()
// changes one cell and marks the cached geometry stale. The quads and their runs are built only
// when getQuadCount() or draw() finds dirty_ set. draw() then makes a world-space, tinted copy and
// queues it run by run. Edits and rebuilds look tiles up through the same two functions,
// tilesetIndexFor() and tileRect(), so a tile that an edit accepts is also one that rebuild() can
// cut.
float contentScale() {
    return Context::instance().getContentScaleFactor();
}

// The flip bits as the reader keeps them: shifted down by 29.
constexpr uint8_t kHorizontal = 4, kVertical = 2, kDiagonal = 1;

} // namespace

TileMapLayer::TileMapLayer() = default;
TileMapLayer::~TileMapLayer() = default;

TileMapLayer* TileMapLayer::create(const TmxLayer& layer, std::shared_ptr<const TileMapTilesets> tilesets,
                                   int tileWidth, int tileHeight, int mapRows) {
    return createNode<TileMapLayer>(layer, std::move(tilesets), tileWidth, tileHeight, mapRows);
}

bool TileMapLayer::init(const TmxLayer& layer, std::shared_ptr<const TileMapTilesets> tilesets, int tileWidth,
                        int tileHeight, int mapRows) {
    // The sign checks come before the casts to size_t, where a negative size would wrap.
    // Afterwards gids_ holds exactly cols_ * rows_ cells, which every index computed below relies
    // on.
    if (!tilesets || tileWidth <= 0 || tileHeight <= 0 || layer.width <= 0 || layer.height <= 0 ||
        layer.gids.size() != size_t(layer.width) * size_t(layer.height)) {
        log("tile map layer '%s': its grid or tile size is not valid", printable(layer.name).c_str());
        return false;
    }
    layerName_ = layer.name;
    setName(layer.name);
    properties_ = layer.properties;
    cols_ = layer.width;
    rows_ = layer.height;
    // Rows are placed from the top of the map, not of the layer: with a map of 10 rows, a layer of
    // 4 fills the upper four.
    mapRows_ = mapRows > 0 ? mapRows : layer.height;
    tileWidth_ = tileWidth;
    tileHeight_ = tileHeight;
    gids_ = layer.gids;
    flips_ = layer.flips;
    // Keeps flips_ parallel to gids_: cells without an entry count as not flipped.
    flips_.resize(gids_.size(), 0);
    tilesets_ = std::move(tilesets);
    float s = contentScale();
    setContentSize(Size(static_cast<float>(int64_t{cols_} * tileWidth_) / s,
                        static_cast<float>(int64_t{mapRows_} * tileHeight_) / s));
    return true;
}

// Takes the last tileset that starts at or below the gid, so the list must be in ascending
// firstGid order. With first gids 1 and 101, gid 100 gives index 0 and gid 101 gives index 1. The
// gid must come without flip bits. There is no upper limit here; tileRect() rejects an id past the
// end of the picture.
int TileMapLayer::tilesetIndexFor(const TileMapTilesets& tilesets, uint32_t gid) {
    int found = -1;
    for (size_t i = 0; i < tilesets.size(); ++i) {
        if (static_cast<uint32_t>(tilesets[i].info.firstGid) <= gid)
            found = static_cast<int>(i);
    }
    return gid == 0 ? -1 : found;
}

bool TileMapLayer::tileRect(const TileMapTileset& tileset, uint32_t localId, Rect& pixels) {
    const TmxTileset& ts = tileset.info;
    if (!tileset.texture || ts.tileWidth <= 0 || ts.tileHeight <= 0)
        return false;
    // The loaded picture decides what fits, whatever size the file claims.
    const int w = tileset.texture->getPixelsWide(), h = tileset.texture->getPixelsHigh();
    const int stepX = ts.tileWidth + ts.spacing, stepY = ts.tileHeight + ts.spacing;
    // The last tile needs no spacing after it, so one spacing is added back. A picture 68 wide
    // with margin 1, spacing 2 and tiles of 32 gives (68 - 2 + 2) / 34 = 2 columns; without the
    // addition it would be 1.
    const int fitCols = (w - 2 * ts.margin + ts.spacing) / stepX;
    const int fitRows = (h - 2 * ts.margin + ts.spacing) / stepY;
    const int cols = ts.columns > 0 ? std::min(ts.columns, fitCols) : fitCols;
    if (cols <= 0 || fitRows <= 0)
        return false;
    // Ids count along the rows from 0: with 2 columns, id 5 is column 1, row 2, which for margin 1
    // and a step of 34 starts at pixel (35, 69).
    const uint32_t col = localId % static_cast<uint32_t>(cols), row = localId / static_cast<uint32_t>(cols);
    if (row >= static_cast<uint32_t>(fitRows))
        return false;
    pixels = Rect(static_cast<float>(ts.margin + static_cast<int>(col) * stepX),
                  static_cast<float>(ts.margin + static_cast<int>(row) * stepY),
                  static_cast<float>(ts.tileWidth), static_cast<float>(ts.tileHeight));
    return true;
}

uint32_t TileMapLayer::tileGIDAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return 0;
    return gids_[size_t(row) * size_t(cols_) + size_t(col)];
}

uint32_t TileMapLayer::tileFlipsAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_)
        return 0;
    // Moves the stored bits back to the top of the word, where setTileGID() expects them, so this
    // value combined with tileGIDAt() can be passed to it.
    return static_cast<uint32_t>(flips_[size_t(row) * size_t(cols_) + size_t(col)]) << 29;
}

bool TileMapLayer::setTileGID(uint32_t gid, int col, int row) {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) {
        log("tile map layer '%s': cell (%d, %d) is outside its %dx%d grid", printable(layerName_).c_str(),
            col, row, cols_, rows_);
        return false;
    }
    // The lookup compares plain gids, so the flip bits have to go first. A gid of 0 skips the
    // lookup and empties the cell.
    const uint32_t bare = gid & ~kTmxFlipMask;
    if (bare != 0) {
        int index = tilesetIndexFor(*tilesets_, bare);
        Rect unused;
        if (index < 0 ||
            !tileRect((*tilesets_)[size_t(index)],
                      bare - static_cast<uint32_t>((*tilesets_)[size_t(index)].info.firstGid), unused)) {
            log("tile map layer '%s': gid %u is in no tileset picture", printable(layerName_).c_str(), bare);
            return false;
        }
    }
    const size_t i = size_t(row) * size_t(cols_) + size_t(col);
    // Gid and flips change together, and an emptied cell loses its flips. Only the flag is set
    // here, so many edits between two draws cost one rebuild.
    gids_[i] = bare;
    flips_[i] = static_cast<uint8_t>(bare ? gid >> 29 : 0);
    dirty_ = true;
    return true;
}

// The picture of the first cell, in row order, that belongs to a tileset; a layer without one
// falls back to the first tileset. The pointer is borrowed from tilesets_.
Texture2D* TileMapLayer::getTexture() const {
    for (uint32_t gid : gids_) {
        int index = gid ? tilesetIndexFor(*tilesets_, gid) : -1;
        if (index >= 0)
            return (*tilesets_)[size_t(index)].texture.get();
    }
    return tilesets_->empty() ? nullptr : tilesets_->front().texture.get();
}

size_t TileMapLayer::getQuadCount() const {
    if (dirty_)
        rebuild();
    return local_.size();
}

void TileMapLayer::rebuild() const {
    dirty_ = false;
    local_.clear();
    runs_.clear();
    const float s = contentScale();
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            const size_t i = size_t(row) * size_t(cols_) + size_t(col);
            const uint32_t gid = gids_[i];
            const int index = gid ? tilesetIndexFor(*tilesets_, gid) : -1;
            if (index < 0)
                continue;
            const TileMapTileset& ts = (*tilesets_)[size_t(index)];
            Rect px;
            if (!tileRect(ts, gid - static_cast<uint32_t>(ts.info.firstGid), px))
                continue;
            const uint8_t flips = flips_[i];
            // A tile sits on the bottom edge of its cell (taller tiles reach up); a diagonal flip turns it.
            float w = px.size.width / s, h = px.size.height / s;
            if (flips & kDiagonal)
                std::swap(w, h);
            // In 64 bits, as the content size: cells times tile pixels pass the range of int.
            const float x0 = static_cast<float>(int64_t{col} * tileWidth_) / s;
            // Row 0 is the top row while y grows upwards: with 10 map rows of 32 pixels at scale
            // 1, row 0 starts at y = 288.
            const float y0 = static_cast<float>((int64_t{mapRows_} - 1 - row) * tileHeight_) / s;

            // Each corner at (px, py) of the quad (py = 0 at the top) samples the picture at (sx, sy):
            // the vertical flip applies first, then the horizontal one, then the diagonal swap.
            const float W = static_cast<float>(ts.texture->getPixelsWide());
            const float H = static_cast<float>(ts.texture->getPixelsHigh());
            // With the diagonal bit alone, the top right corner (1, 0) samples (0, 1), the
            // picture's bottom left, while the top left stays put: the tile is mirrored along its
            // diagonal.
            auto corner = [&](Vertex& v, float cx, float cy) {
                float sx = cx, sy = cy;
                if (flips & kVertical)
                    sy = 1 - sy;
                if (flips & kHorizontal)
                    sx = 1 - sx;
                if (flips & kDiagonal)
                    std::swap(sx, sy);
                v.position = Vec2(x0 + cx * w, y0 + (1 - cy) * h);
                v.u = (px.origin.x + sx * px.size.width) / W;
                v.v = (px.origin.y + sy * px.size.height) / H;
            };
            Quad q;
            corner(q.bl, 0, 1);
            corner(q.br, 1, 1);
            corner(q.tl, 0, 0);
            corner(q.tr, 1, 0);
            Texture2D* texture = ts.texture.get();
            // A run grows only while neighbouring quads share a picture; pictures A, B, A make
            // three runs, which keeps the cell order. The run's start is taken before the quad is
            // pushed, so it is that quad's own index.
            if (runs_.empty() || runs_.back().texture != texture)
                runs_.push_back({texture, static_cast<uint32_t>(local_.size()), 0});
            ++runs_.back().count;
            local_.push_back(q);
        }
    }
}

void TileMapLayer::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (displayedOpacity_ == 0)
        return;
    if (dirty_)
        rebuild();
    const Color4B color{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    // local_ stays in layer space so that each draw can apply the current transform and colour
    // afresh. The copy has the same indexes, which lets a run's first and count address it
    // directly.
    scratch_.resize(local_.size());
    for (size_t i = 0; i < local_.size(); ++i) {
        const Quad& from = local_[i];
        Quad& to = scratch_[i];
        to = from;
        for (Vertex* v : {&to.bl, &to.br, &to.tl, &to.tr}) {
            v->position = toWorld.apply(v->position);
            v->color = color;
        }
    }
    for (const Run& run : runs_) {
        Texture2D* texture = run.texture;
        BlendMode blend = texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Alpha;
        queue.addQuads(texture, blend, scratch_.data() + run.first, run.count);
    }
}

} // namespace eng
