// TMX maps through pugixml: the map header, tilesets (inline or external .tsx), tile layers and properties.
#include "engine/tmx.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "formats/tmx_data.h"

namespace eng {
namespace {

// Bigger grids are treated as hostile: 16M cells is already 64 MB of gids.
constexpr int64_t kMaxCells = int64_t{1} << 24;
// Ceiling for a tile count worked out from the image size; at 2^24 the capped value still fits an
// int.
constexpr int64_t kMaxTiles = kMaxCells;
// No picture or tile is wider than this; bigger sizes in a file are hostile.
constexpr int kMaxPixels = 1 << 16;

// The part before the last slash: "maps/town/a.tmx" gives "maps/town". A bare file name gives an
// empty string, which resolveBeside() takes as "no folder to add".
std::string folderOf(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// A name written inside a file, made relative to the folder that file sits in.
std::string resolveBeside(const std::string& folder, const std::string& relative) {
    // An empty name stays empty, so a tileset without an image does not end up with its folder as
    // the image path. A leading slash marks a path that needs no folder.
    if (relative.empty() || relative.front() == '/' || folder.empty())
        return relative;
    // Works on the text alone and never looks at the disk: "maps/town" with "../tiles/a.png" gives
    // "maps/tiles/a.png".
    return std::filesystem::path(folder + "/" + relative).lexically_normal().string();
}

// An owner without <properties> gives an empty map, since pugixml lets a null node be searched and
// iterated as if it had no children.
ValueMap readProperties(pugi::xml_node owner) {
    ValueMap out;
    for (pugi::xml_node p : owner.child("properties").children("property")) {
        // A missing type means string, and types without a branch below, such as "color" or
        // "file", keep their text unchanged.
        const std::string type = p.attribute("type").as_string("string");
        pugi::xml_attribute valueAttr = p.attribute("value");
        // Multi-line text properties keep their value as the element's text.
        const std::string text = valueAttr ? valueAttr.as_string() : p.child_value();
        Value v;
        if (type == "int")
            v = Value(static_cast<int64_t>(valueAttr.as_llong()));
        else if (type == "float")
            v = Value(valueAttr.as_double());
        else if (type == "bool")
            v = Value(text == "true" || text == "1");
        else
            v = Value(text);
        out.set(p.attribute("name").as_string(), std::move(v));
    }
    return out;
}

// Reads one map. The read...() methods append to the TmxMap passed in; on a bad element they log
// one line through fail() and return false, and read() then drops the whole map, so a caller never
// gets a half-filled one.
class Reader {
public:
    explicit Reader(const std::string& name) : name_(name), folder_(folderOf(name)) {}

    std::optional<TmxMap> read(const std::vector<uint8_t>& bytes) {
        // Owns the memory behind every node and attribute string used below, so whatever goes into
        // the map is copied into its own strings before this is destroyed on return.
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
        if (!parsed)
            return fail("is not valid XML (%s at byte %td)", parsed.description(), parsed.offset);
        pugi::xml_node m = doc.child("map");
        if (!m)
            return fail("has no <map> element");

        TmxMap map;
        // Attributes that are absent read as empty, 0 or false, so the checks below reject a
        // missing orientation or size along with a wrong one.
        map.orientation = m.attribute("orientation").as_string();
        if (map.orientation != "orthogonal")
            return fail("has orientation '%s'; only orthogonal maps are supported",
                        printable(map.orientation).c_str());
        if (m.attribute("infinite").as_bool())
            return fail("is an infinite map, which is not supported");
        map.width = m.attribute("width").as_int();
        map.height = m.attribute("height").as_int();
        map.tileWidth = m.attribute("tilewidth").as_int();
        map.tileHeight = m.attribute("tileheight").as_int();
        // Checked before any child is read, because a layer that states no size takes the map's.
        if (!gridOk(map.width, map.height))
            return fail("has a map size of %dx%d", map.width, map.height);
        // The same bound as a tileset's tiles: the map's own size in pixels is then well inside 64 bits.
        if (map.tileWidth <= 0 || map.tileHeight <= 0 || map.tileWidth > kMaxPixels ||
            map.tileHeight > kMaxPixels)
            return fail("has a tile size of %dx%d; tiles are 1..%d pixels on a side", map.tileWidth,
                        map.tileHeight, kMaxPixels);
        map.properties = readProperties(m);

        // Only direct children are visited, in file order, which is also the order of map.layers
        // and map.objectGroups. Other elements are passed over without a log line.
        for (pugi::xml_node child : m.children()) {
            const std::string kind = child.name();
            if (kind == "tileset") {
                if (!readTileset(child, map))
                    return std::nullopt;
            } else if (kind == "layer") {
                if (!readLayer(child, map))
                    return std::nullopt;
            } else if (kind == "objectgroup") {
                if (!readObjectGroup(child, map))
                    return std::nullopt;
            }
        }
        // tilesetForGid() needs ascending firstGid. With equal values the stable sort keeps file
        // order, and the later tileset wins the lookup.
        std::stable_sort(map.tilesets.begin(), map.tilesets.end(),
                         [](const TmxTileset& a, const TmxTileset& b) { return a.firstGid < b.firstGid; });
        return map;
    }

private:
    // Returns nullopt so that read() can log and leave in one statement; the bool methods call it
    // and return false themselves. The arguments go to a printf-style format, so strings must be
    // passed as c_str().
    template <typename... Args> std::nullopt_t fail(const char* format, Args... args) {
        // One line, always starting with the file's name.
        std::string f = "tmx: %s " + std::string(format);
        log(f.c_str(), printable(name_, 4096).c_str(), args...);
        return std::nullopt;
    }

    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. 4096 x
    // 4096 is exactly the limit and is accepted.
    static bool gridOk(int w, int h) { return w > 0 && h > 0 && int64_t{w} * h <= kMaxCells; }

    bool readTileset(pugi::xml_node node, TmxMap& map) {
        TmxTileset ts;
        // Must be read before node is pointed at an external document: firstgid belongs to the
        // map's own <tileset> element, not to the .tsx. Being positive, it converts to unsigned
        // unchanged in tilesetForGid().
        ts.firstGid = node.attribute("firstgid").as_int();
        if (ts.firstGid <= 0) {
            fail("has a tileset with firstgid %d", ts.firstGid);
            return false;
        }
        // An external tileset: its own document, and its image is relative to the .tsx file.
        pugi::xml_document external;
        std::string holderFolder = folder_;
        if (pugi::xml_attribute source = node.attribute("source")) {
            const std::string path = resolveBeside(folder_, source.as_string());
            // Checked first so a missing .tsx gives one line that names both files.
            FileUtils& files = FileUtils::instance();
            auto bytes = files.isFileExist(path) ? files.readData(path, kMapFileCap) : std::nullopt;
            if (!bytes) {
                fail("cannot read its tileset '%s'", printable(path, 4096).c_str());
                return false;
            }
            pugi::xml_parse_result parsed = external.load_buffer(bytes->data(), bytes->size());
            // From here node points into external, which is declared outside this block so that it
            // outlives the attribute reads further down.
            node = external.child("tileset");
            if (!parsed || !node) {
                fail("has a tileset '%s' that is not a valid .tsx file", printable(path, 4096).c_str());
                return false;
            }
            holderFolder = folderOf(path);
        }
        ts.name = node.attribute("name").as_string();
        ts.tileWidth = node.attribute("tilewidth").as_int();
        ts.tileHeight = node.attribute("tileheight").as_int();
        // Negative gaps become 0, which keeps the divisors below, tile size plus spacing, at 1 or
        // more.
        ts.spacing = std::max(0, node.attribute("spacing").as_int());
        ts.margin = std::max(0, node.attribute("margin").as_int());
        if (ts.tileWidth <= 0 || ts.tileHeight <= 0 || ts.tileWidth > kMaxPixels ||
            ts.tileHeight > kMaxPixels) {
            fail("has tileset '%s' with tile size %dx%d", printable(ts.name).c_str(), ts.tileWidth,
                 ts.tileHeight);
            return false;
        }
        // Bounds the other two terms of the column and row sums, so doubling the margin also stays
        // well inside an int.
        if (ts.spacing > kMaxPixels || ts.margin > kMaxPixels) {
            fail("has tileset '%s' with spacing %d and margin %d", printable(ts.name).c_str(), ts.spacing,
                 ts.margin);
            return false;
        }
        // Without an <image> the path is empty and the size 0, and the derived columns and rows
        // come out as 0.
        pugi::xml_node image = node.child("image");
        ts.image = image.attribute("source").as_string();
        ts.imagePath = resolveBeside(holderFolder, ts.image);
        // Sizes past any real picture are cut down, so the arithmetic below cannot overflow.
        ts.imageWidth = std::clamp(image.attribute("width").as_int(), 0, kMaxPixels);
        ts.imageHeight = std::clamp(image.attribute("height").as_int(), 0, kMaxPixels);
        // Older files leave out columns and tilecount; the image size gives them.
        ts.columns = node.attribute("columns").as_int(
            std::max(0, (ts.imageWidth - 2 * ts.margin + ts.spacing) / (ts.tileWidth + ts.spacing)));
        // The last tile has no gap after it, so one spacing is added before dividing. Height 66
        // with 32-pixel tiles, spacing 2 and margin 0 gives 68 / 34 = 2 rows; without the added 2
        // it would give 1.
        const int rows =
            std::max(0, (ts.imageHeight - 2 * ts.margin + ts.spacing) / (ts.tileHeight + ts.spacing));
        // 65536 columns by 65536 rows is 2^32, too big for an int, so the product is formed in 64
        // bits and cut to 2^24.
        const int64_t derivedCount = std::min<int64_t>(int64_t(ts.columns) * rows, kMaxTiles);
        // The derived count is only the default; a tilecount written in the file takes precedence.
        ts.tileCount = node.attribute("tilecount").as_int(static_cast<int>(derivedCount));
        ts.properties = readProperties(node);
        for (pugi::xml_node tile : node.children("tile")) {
            ValueMap props = readProperties(tile);
            // Keys are ids local to the tileset, that is, gid minus firstGid. Tiles without
            // properties get no entry, so a missing key means "none".
            if (!props.empty())
                ts.tileProperties[tile.attribute("id").as_int()] = std::move(props);
        }
        map.tilesets.push_back(std::move(ts));
        return true;
    }

    // Brings each supported encoding to one gid per cell, row by row, checks the count against the
    // layer's size, then splits the flip bits from the gids.
    bool readLayer(pugi::xml_node node, TmxMap& map) {
        TmxLayer layer;
        layer.name = node.attribute("name").as_string();
        layer.width = node.attribute("width").as_int(map.width);
        layer.height = node.attribute("height").as_int(map.height);
        layer.opacity = node.attribute("opacity").as_float(1.0f);
        layer.visible = node.attribute("visible").as_int(1) != 0;
        layer.properties = readProperties(node);
        // Kept in a variable because lname points into it until the method returns.
        const std::string shownName = printable(layer.name); // the name as log lines quote it
        const char* lname = shownName.c_str();
        if (!gridOk(layer.width, layer.height)) {
            fail("layer '%s' has a size of %dx%d", lname, layer.width, layer.height);
            return false;
        }
        // gridOk() has limited this to 2^24, so the cells * 4 bytes asked of the inflater are at
        // most 64 MB.
        const size_t cells = size_t(layer.width) * size_t(layer.height);

        pugi::xml_node data = node.child("data");
        if (!data) {
            fail("layer '%s' has no <data>", lname);
            return false;
        }
        // Chunks belong to infinite maps; this catches them even when the map header does not set
        // the infinite flag.
        if (data.child("chunk")) {
            fail("layer '%s' is stored in chunks, which is not supported", lname);
            return false;
        }
        const std::string encoding = data.attribute("encoding").as_string();
        const std::string compression = data.attribute("compression").as_string();
        std::string error;
        bool ok = true;
        // No encoding means one <tile> element per cell. The loop stops at one tile too many,
        // enough for the count check below to fail: a 2x2 layer with 1000 tiles stops at 5.
        if (encoding.empty()) {
            for (pugi::xml_node tile : data.children("tile")) {
                if (layer.gids.size() > cells)
                    break;
                layer.gids.push_back(tile.attribute("gid").as_uint());
            }
        } else if (encoding == "csv") {
            ok = tmx::parseCsv(data.child_value(), layer.gids, error);
        } else if (encoding == "base64") {
            std::vector<uint8_t> bytes;
            ok = tmx::decodeBase64(data.child_value(), bytes, error);
            if (ok && (compression == "zlib" || compression == "gzip")) {
                std::vector<uint8_t> inflated;
                // The layer's size fixes how much output is accepted, so the stream cannot decide
                // how much memory it fills.
                ok = tmx::inflateExactly(bytes, cells * 4, inflated, error);
                bytes = std::move(inflated);
            } else if (ok && !compression.empty()) {
                error = "compression '" + compression + "' is not supported";
                ok = false;
            }
            if (ok)
                ok = tmx::gidsFromBytes(bytes, layer.gids, error);
        } else {
            error = "encoding '" + encoding + "' is not supported";
            ok = false;
        }
        // The one length check shared by all encodings; csv and uncompressed base64 have no other.
        // After it, gids and flips have the same length and index.
        if (ok && layer.gids.size() != cells) {
            error = "holds " + std::to_string(layer.gids.size()) + " tiles, expected " +
                    std::to_string(cells) + " (" + std::to_string(layer.width) + "x" +
                    std::to_string(layer.height) + ")";
            ok = false;
        }
        if (!ok) {
            fail("layer '%s': %s", lname, printable(error).c_str());
            return false;
        }
        // The shift must come before the mask clears the bits. A raw gid of 0xA0000005 gives flips
        // 5 (binary 101): in TMX the top bit is the horizontal flip, the next vertical, the third
        // diagonal.
        layer.flips.resize(cells);
        for (size_t i = 0; i < cells; ++i) {
            layer.flips[i] = static_cast<uint8_t>(layer.gids[i] >> 29);
            layer.gids[i] &= ~kTmxFlipMask;
        }
        map.layers.push_back(std::move(layer));
        return true;
    }

    // One object with unreadable points fails the whole map, as a bad layer does. An object
    // without a polyline or polygon is kept with an empty point list.
    bool readObjectGroup(pugi::xml_node node, TmxMap& map) {
        TmxObjectGroup group;
        group.name = node.attribute("name").as_string();
        group.opacity = node.attribute("opacity").as_float(1.0f);
        group.visible = node.attribute("visible").as_int(1) != 0;
        group.properties = readProperties(node);
        for (pugi::xml_node o : node.children("object")) {
            TmxObject object;
            object.id = o.attribute("id").as_int();
            object.name = o.attribute("name").as_string();
            // Newer files call the type "class".
            object.type =
                o.attribute("type") ? o.attribute("type").as_string() : o.attribute("class").as_string();
            object.x = o.attribute("x").as_float();
            object.y = o.attribute("y").as_float();
            object.width = o.attribute("width").as_float();
            object.height = o.attribute("height").as_float();
            object.properties = readProperties(o);
            pugi::xml_node shape = o.child("polyline");
            if (!shape) {
                shape = o.child("polygon");
                // True only when a <polygon> was found; a polyline, or no shape at all, does not
                // set it.
                object.closed = static_cast<bool>(shape);
            }
            if (shape && !readPoints(shape.attribute("points").as_string(), object.points)) {
                fail("object group '%s' has object %d with bad points", printable(group.name).c_str(),
                     object.id);
                return false;
            }
            group.objects.push_back(std::move(object));
        }
        map.objectGroups.push_back(std::move(group));
        return true;
    }

    // "x,y x,y ..."
    static bool readPoints(const std::string& text, std::vector<Vec2>& out) {
        // Empty text succeeds with no points, and repeated or trailing spaces are skipped.
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos)
                end = text.size();
            if (end > at) {
                const std::string pair = text.substr(at, end - at);
                // parseVec2() is given the braced form, so "0,0 16,8" is parsed as "{0,0}" and
                // then "{16,8}".
                auto p = parseVec2("{" + pair + "}");
                if (!p)
                    return false;
                out.push_back(*p);
            }
            at = end + 1;
        }
        return true;
    }

    std::string name_;
    std::string folder_;
};

} // namespace

// Returns 0, the gid of an empty cell, for positions outside the layer, so callers may probe
// neighbours at the edges. In a layer 10 wide, column 3 of row 2 is index 23.
uint32_t TmxLayer::gidAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= width || row >= height)
        return 0;
    const size_t i = size_t(row) * size_t(width) + size_t(col);
    // Nothing in the type ties width and height to the vector's length, so a layer not filled by
    // the reader may be shorter.
    return i < gids.size() ? gids[i] : 0;
}

// Same index as gidAt(), so the two describe the same cell; 0 also means "not flipped".
uint8_t TmxLayer::flipsAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= width || row >= height)
        return 0;
    const size_t i = size_t(row) * size_t(width) + size_t(col);
    return i < flips.size() ? flips[i] : 0;
}

// The first layer with the name wins. The pointer refers into layers and is valid only while the
// map lives and that vector is unchanged.
const TmxLayer* TmxMap::layer(const std::string& name) const {
    for (const TmxLayer& l : layers)
        if (l.name == name)
            return &l;
    return nullptr;
}

const TmxObjectGroup* TmxMap::objectGroup(const std::string& name) const {
    for (const TmxObjectGroup& g : objectGroups)
        if (g.name == name)
            return &g;
    return nullptr;
}

// An unknown layer reads as 0, just like an empty cell. The name is searched for on every call, so
// a loop over cells does better with the pointer from layer().
uint32_t TmxMap::gidAt(const std::string& layerName, int col, int row) const {
    const TmxLayer* l = layer(layerName);
    return l ? l->gidAt(col, row) : 0;
}

// Picks the last tileset whose firstGid is not above gid. With firstGids 1 and 101, gid 100
// belongs to the first and 101 to the second; 5000 also gives the second, as tileCount is not
// consulted. Flip bits must already be removed, or the gid would look huge.
const TmxTileset* TmxMap::tilesetForGid(uint32_t gid) const {
    const TmxTileset* found = nullptr;
    for (const TmxTileset& ts : tilesets)
        if (gid >= static_cast<uint32_t>(ts.firstGid))
            found = &ts;
    return gid == 0 ? nullptr : found;
}

// The name is more than a log label: its folder is the base for the map's tileset and image paths.
std::optional<TmxMap> parseTmx(const std::vector<uint8_t>& bytes, const std::string& nameForLog) {
    return Reader(nameForLog).read(bytes);
}

std::optional<TmxMap> readTmxFile(const std::string& name) {
    auto bytes = FileUtils::instance().readData(name, kMapFileCap); // logs a missing file itself
    if (!bytes)
        return std::nullopt;
    return parseTmx(*bytes, name);
}

} // namespace eng
