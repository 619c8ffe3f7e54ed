// TMX maps: one small map in every data encoding, external tilesets, lookups outside the grid, and corrupt
// layer data.
#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/tmx.h"

namespace eng {
namespace {

// Builds small TMX maps as text, parses them and compares the result with the tile numbers that
// went in. dataElement() encodes a layer in one of five ways, mapXml() wraps two such layers in a
// fixed map with two tilesets, and parse() hands the text to parseTmx. Tests for bad input cut,
// replace or corrupt parts of that text and look for one log line naming the file. The external
// tileset test reads fixture files instead, and for that it changes the shared FileUtils settings
// for a while and puts them back.
constexpr int kW = 5, kH = 4;
const uint32_t H = kTmxFlipHorizontal, V = kTmxFlipVertical, D = kTmxFlipDiagonal;

// Two 5x4 layers as stored in the file, flip bits included.
// clang-format off
const std::vector<uint32_t> kGround = {
    1,  1,      2,     2,             3,
    4,  5 | H,  6,     6,             6,
    0,  0,      7 | V, 8,             9,
    10, 11,     12,    1 | H | V | D, 2,
};
// Uses tiles 13 to 16, from the second tileset, where the ground uses 1 to 12 from the first.
const std::vector<uint32_t> kDecor = {
    0,  0,      0,     0,             13,
    0,  14 | D, 0,     0,             0,
    0,  0,      0,     0,             0,
    15, 0,      0,     0,             16 | H,
};
// clang-format on

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size())
            n |= uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size())
            n |= bytes[i + 2];
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        // A missing second or third byte becomes '='. The single byte 1 gives n = 0x010000, whose
        // first two digits are 0 and 16, so the text is "AQ==".
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Writes four bytes per tile, lowest first, whatever the byte order of the machine: 13 becomes 0D
// 00 00 00. Flip bits end up at the top of the fourth byte.
std::vector<uint8_t> littleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> out;
    for (uint32_t g : gids)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(g >> (8 * i)));
    return out;
}

// windowBits 15 writes a zlib stream, 15 + 16 a gzip one.
std::vector<uint8_t> deflateWith(const std::vector<uint8_t>& in, int windowBits) {
    // Zeroed allocator fields make zlib use its own memory functions.
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflate is called once below and must finish in that call, so the buffer has to hold the
    // worst case from the start.
    std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(in.size())) + 32);
    // next_in may be declared without const, but deflate does not write through it.
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    // Drops the unused tail, which would otherwise be encoded as extra bytes after the end of the
    // stream.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// The order matters to a reader of failures: the trace prints the value as a number, 0 for Xml up
// to 4 for Gzip.
enum class Encoding { Xml, Csv, Base64, Zlib, Gzip };

std::string dataElement(const std::vector<uint32_t>& gids, Encoding e) {
    switch (e) {
    case Encoding::Xml: {
        std::string out = "<data>";
        for (uint32_t g : gids)
            out += "<tile gid=\"" + std::to_string(g) + "\"/>";
        return out + "</data>";
    }
    case Encoding::Csv: {
        std::string out = "<data encoding=\"csv\">\n";
        // Commas stand between numbers, with a line break after each row: index 4 gets a comma and
        // a break, while index 19, the last, gets the break alone. A comma at the end would leave
        // an empty field.
        for (size_t i = 0; i < gids.size(); ++i)
            out += std::to_string(gids[i]) + (i + 1 < gids.size() ? (i % kW == kW - 1 ? ",\n" : ",") : "\n");
        return out + "</data>";
    }
    case Encoding::Base64:
        // The spaces and line breaks around the digits are deliberate input: the parser has to
        // skip them.
        return "<data encoding=\"base64\">\n   " + base64(littleEndian(gids)) + "\n  </data>";
    case Encoding::Zlib:
        return "<data encoding=\"base64\" compression=\"zlib\">" +
               base64(deflateWith(littleEndian(gids), 15)) + "</data>";
    case Encoding::Gzip:
        return "<data encoding=\"base64\" compression=\"gzip\">" +
               base64(deflateWith(littleEndian(gids), 15 + 16)) + "</data>";
    }
    // Each encoding returns from its own case, so this is reached only by a value outside the
    // enum.
    return "";
}

// Width and height are plain text here and must agree with kW and kH. Other tests search this text
// for exact tags and replace them by length, so a change in spelling or spacing here has to be
// repeated there.
std::string mapXml(const std::string& groundData, const std::string& decorData,
                   const std::string& orientation = "orthogonal") {
    // An XML declaration must be the very first thing in a document, so the literal begins right
    // after its opening bracket.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation=")" +
           orientation + R"(" width="5" height="4" tilewidth="32" tileheight="32">
 <properties><property name="lives" type="int" value="20"/></properties>
 <tileset firstgid="1" name="terrain" tilewidth="32" tileheight="32" tilecount="12" columns="4">
  <image source="terrain.png" width="128" height="96"/>
 </tileset>
 <tileset firstgid="13" name="props" tilewidth="32" tileheight="32" tilecount="4" columns="2">
  <image source="props.png" width="64" height="64"/>
 </tileset>
 <layer id="1" name="ground" width="5" height="4">)" +
           groundData + R"(</layer>
 <objectgroup name="paths"/>
 <layer id="2" name="decor" width="5" height="4">)" +
           decorData + R"(</layer>
</map>)";
}

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

std::optional<TmxMap> parse(const std::string& xml) {
    // The map comes from memory. The path serves as the name that the tests for bad maps look for
    // in the log.
    return parseTmx(bytesOf(xml), "maps/test.tmx");
}

// The ASSERT lines leave this helper but not the test that called it, so a layer of the wrong size
// is reported and the caller goes on.
void expectLayerMatches(const TmxLayer& layer, const std::vector<uint32_t>& stored) {
    ASSERT_EQ(layer.width, kW);
    ASSERT_EQ(layer.height, kH);
    for (int row = 0; row < kH; ++row) {
        for (int col = 0; col < kW; ++col) {
            const uint32_t raw = stored[size_t(row * kW + col)];
            // Checks both halves of a stored number apart: 5 | H must give tile 5 here, and on the
            // next check the top three bits moved down to the range 0 to 7.
            EXPECT_EQ(layer.gidAt(col, row), raw & ~kTmxFlipMask) << layer.name << " " << col << "," << row;
            EXPECT_EQ(layer.flipsAt(col, row), raw >> 29) << layer.name << " " << col << "," << row;
        }
    }
}

TEST(Tmx, EveryEncodingGivesTheSameTiles) {
    for (Encoding e : {Encoding::Xml, Encoding::Csv, Encoding::Base64, Encoding::Zlib, Encoding::Gzip}) {
        SCOPED_TRACE(static_cast<int>(e));
        // Without this, the message below could show a line left by an earlier encoding.
        clearLogLines();
        auto map = parse(mapXml(dataElement(kGround, e), dataElement(kDecor, e)));
        ASSERT_TRUE(map) << (logLines().empty() ? "" : logLines().back());
        EXPECT_EQ(map->orientation, "orthogonal");
        EXPECT_EQ(map->width, kW);
        EXPECT_EQ(map->tileHeight, 32);
        EXPECT_EQ(map->properties.find("lives")->asInt(), 20);
        ASSERT_EQ(map->layers.size(), 2u);
        EXPECT_EQ(map->layers[0].name, "ground");
        EXPECT_EQ(map->layers[1].name, "decor");
        expectLayerMatches(*map->layer("ground"), kGround);
        expectLayerMatches(*map->layer("decor"), kDecor);
        EXPECT_EQ(map->gidAt("ground", 1, 1), 5u); // row 1 from the top, flip masked off
        EXPECT_EQ(map->gidAt("decor", 4, 3), 16u);
    }
}

TEST(Tmx, OutsideTheGridAndUnknownLayersHaveNoTile) {
    auto map = parse(mapXml(dataElement(kGround, Encoding::Csv), dataElement(kDecor, Encoding::Csv)));
    ASSERT_TRUE(map);
    // The first pair is spelled out to fix the type of the rest. Column kW in row 0 would be index
    // 5, a real tile of row 1, so checking the index alone is not enough; 1 << 30 makes row times
    // width overflow an int.
    for (auto [col, row] : {std::pair{-1, 0}, {0, -1}, {kW, 0}, {0, kH}, {kW, kH}, {1 << 30, 1 << 30}}) {
        EXPECT_EQ(map->gidAt("ground", col, row), 0u) << col << "," << row;
        EXPECT_EQ(map->layer("ground")->flipsAt(col, row), 0u);
    }
    EXPECT_EQ(map->gidAt("no such layer", 0, 0), 0u);
    EXPECT_EQ(map->layer("no such layer"), nullptr);

    EXPECT_EQ(map->tilesetForGid(0), nullptr);
    EXPECT_EQ(map->tilesetForGid(12)->name, "terrain");
    EXPECT_EQ(map->tilesetForGid(13)->name, "props");
    // Finding a tileset does not mean it has the tile. The props start at 13 and hold 4 tiles, so
    // 16 is the last; 17 is still looked up in a tileset, and containsGid has to turn it down.
    EXPECT_TRUE(map->tilesetForGid(16)->containsGid(16));
    EXPECT_FALSE(map->tilesetForGid(17)->containsGid(17)); // past the last tileset's tiles
}

TEST(Tmx, ExternalTilesetIsReadBesideTheMap) {
    FileUtils& fu = FileUtils::instance();
    // FileUtils is one shared instance, so its settings are kept here for the tests that run
    // afterwards.
    const std::string savedRoot = fu.getResourceRoot();
    const auto savedPaths = fu.getSearchPaths();
    fu.setResourceRoot(TD_FIXTURES_DIR "/formats");
    fu.setSearchPaths({});
    clearLogLines();
    auto map = readTmxFile("maps/level.tmx");
    // Restored before the first ASSERT, since a failure there leaves the test at once and would
    // skip anything below.
    fu.setResourceRoot(savedRoot);
    fu.setSearchPaths(savedPaths);
    ASSERT_TRUE(map) << (logLines().empty() ? "" : logLines().back());

    ASSERT_EQ(map->tilesets.size(), 2u);
    const TmxTileset& terrain = map->tilesets[0];
    EXPECT_EQ(terrain.name, "terrain");
    EXPECT_EQ(terrain.firstGid, 1);
    EXPECT_EQ(terrain.spacing, 2);
    EXPECT_EQ(terrain.margin, 1);
    EXPECT_EQ(terrain.columns, 4);
    EXPECT_EQ(terrain.tileCount, 12);
    // The name stays as the tileset file spells it, while imagePath below is joined to that file's
    // folder and has the ".." worked out.
    EXPECT_EQ(terrain.image, "../images/terrain.png");
    EXPECT_EQ(terrain.imagePath, "images/terrain.png"); // relative to the .tsx, not the map
    EXPECT_EQ(terrain.imageWidth, 138);
    EXPECT_EQ(terrain.properties.find("kind")->asString(), "ground");
    // Must stop the test if the entry is missing, because at(5) would throw.
    ASSERT_TRUE(terrain.tileProperties.count(5));
    EXPECT_TRUE(terrain.tileProperties.at(5).find("buildable")->asBool());
    EXPECT_EQ(terrain.tileProperties.at(5).find("cost")->asInt(), 40);

    // Inline tileset without columns/tilecount: derived from the image.
    const TmxTileset& props = map->tilesets[1];
    EXPECT_EQ(props.imagePath, "maps/props.png");
    EXPECT_EQ(props.columns, 4);
    // Eight tiles in four columns, so two rows were counted from the picture's height.
    EXPECT_EQ(props.tileCount, 8);

    const ValueMap& p = map->properties;
    EXPECT_EQ(p.find("waves")->getType(), Value::Type::Integer);
    EXPECT_EQ(p.find("waves")->asInt(), 12);
    EXPECT_DOUBLE_EQ(p.find("speed")->asDouble(), 1.5);
    EXPECT_EQ(p.find("title")->asString(), "Meadow");
    EXPECT_EQ(p.find("note")->asString(), "two\nlines");

    const TmxLayer& ground = map->layers.at(0);
    EXPECT_FLOAT_EQ(ground.opacity, 0.5f);
    EXPECT_FALSE(ground.visible);
    // The numbers are kept without flip bits: the next check finds the tile at 1,1 flipped, yet
    // its number is plain in this list.
    EXPECT_EQ(ground.gids, (std::vector<uint32_t>{1, 2, 6, 13, 2, 20}));
    EXPECT_EQ(ground.flipsAt(1, 1), kTmxFlipHorizontal >> 29);
    EXPECT_EQ(map->tilesetForGid(20)->name, "props");

    const TmxObjectGroup* paths = map->objectGroup("paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_FALSE(paths->visible);
    ASSERT_EQ(paths->objects.size(), 3u);
    const TmxObject& route = paths->objects[0];
    EXPECT_EQ(route.name, "route");
    EXPECT_EQ(route.type, "path");
    EXPECT_EQ(route.x, 16);
    EXPECT_EQ(route.y, 48);
    EXPECT_FALSE(route.closed);
    // Points are relative to the object: the first is 0,0 although the object lies at 16,48.
    EXPECT_EQ(route.points, (std::vector<Vec2>{{0, 0}, {64, 0}, {64, -32.5f}}));
    EXPECT_DOUBLE_EQ(route.properties.find("speed")->asDouble(), 2.5);
    const TmxObject& spot = paths->objects[1];
    EXPECT_EQ(spot.type, "tower");
    EXPECT_EQ(spot.width, 32);
    EXPECT_EQ(spot.height, 24);
    EXPECT_TRUE(spot.points.empty());
    EXPECT_TRUE(paths->objects[2].closed);
    EXPECT_EQ(paths->objects[2].points.size(), 3u);
    EXPECT_EQ(map->objectGroup("nothing"), nullptr);

    // The same file by an absolute name resolves the tileset the same way.
    auto absolute = readTmxFile(TD_FIXTURES_DIR "/formats/maps/level.tmx");
    // The saved root and search paths are back in force by now, so the file is found by its
    // absolute name alone. Resolved image paths then carry the same absolute start.
    ASSERT_TRUE(absolute);
    EXPECT_EQ(absolute->tilesets[0].imagePath, TD_FIXTURES_DIR "/formats/images/terrain.png");
}

TEST(Tmx, BadMapsLogOneLineNamingFileAndLayer) {
    const std::string good = dataElement(kGround, Encoding::Csv);
    std::vector<uint32_t> shortGids(kGround.begin(), kGround.end() - 1);
    auto zlib = deflateWith(littleEndian(kGround), 15);
    // Half of a valid stream, so inflating runs out of input before the end marker.
    std::vector<uint8_t> truncatedZlib(zlib.begin(), zlib.begin() + static_cast<long>(zlib.size() / 2));
    std::vector<uint8_t> corruptZlib = zlib;
    // Changes four bits of one byte in the middle. Damage like this can surface as different zlib
    // errors, so its case asks only for the layer's name.
    corruptZlib[zlib.size() / 2] ^= 0x55;
    std::vector<uint32_t> longGids = kGround;
    longGids.push_back(1);

    // The second tileset's header made hostile.
    const auto hostileProps = [&](const std::string& header) {
        // Swaps the opening tag alone, leaving the image and closing tag in place so that the XML
        // stays well formed. If mapXml spelled the tag differently, find would fail and replace
        // would throw.
        std::string xml = mapXml(good, good);
        const std::string props =
            R"(<tileset firstgid="13" name="props" tilewidth="32" tileheight="32" tilecount="4" columns="2">)";
        xml.replace(xml.find(props), props.size(), header);
        return xml;
    };

    std::string badPoints = mapXml(good, good);
    // 27 is the length of the empty objectgroup tag being replaced. The new object has one good
    // point and one whose x is not a number.
    badPoints.replace(badPoints.find("<objectgroup name=\"paths\"/>"), 27,
                      "<objectgroup name=\"paths\"><object id=\"7\"><polyline points=\"0,0 x,1\"/></object>"
                      "</objectgroup>");

    struct Case {
        const char* what;
        std::string xml;
        const char* logPart;
    };
    // Layer faults sit in the decor layer behind a good ground layer, so a message has to name the
    // right one. Some values lie just past a limit: 4294967296 is 2^32, one more than 32 bits
    // hold, and "AAAAAAA=" decodes to 5 bytes, which is no whole number of 4-byte tiles.
    const Case cases[] = {
        {"not xml", "<map", "not valid XML"},
        {"no map", "<other/>", "no <map>"},
        {"isometric", mapXml(good, good, "isometric"), "isometric"},
        {"bad base64", mapXml(good, "<data encoding=\"base64\">AAAA*AAA</data>"), "layer 'decor'"},
        {"base64 padding in the middle", mapXml(good, "<data encoding=\"base64\">AA==AAAA</data>"),
         "padding"},
        {"truncated zlib",
         mapXml(good, "<data encoding=\"base64\" compression=\"zlib\">" + base64(truncatedZlib) + "</data>"),
         "truncated"},
        {"corrupt zlib",
         mapXml(good, "<data encoding=\"base64\" compression=\"zlib\">" + base64(corruptZlib) + "</data>"),
         "layer 'decor'"},
        {"zlib too long",
         mapXml(good, "<data encoding=\"base64\" compression=\"zlib\">" +
                          base64(deflateWith(littleEndian(longGids), 15)) + "</data>"),
         "more than"},
        {"zstd", mapXml(good, "<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"), "zstd"},
        {"csv short", mapXml(good, dataElement(shortGids, Encoding::Csv)), "19 tiles, expected 20"},
        {"csv long", mapXml(good, dataElement(longGids, Encoding::Csv)), "21 tiles, expected 20"},
        {"csv junk", mapXml(good, "<data encoding=\"csv\">1,2,x</data>"), "bad csv number"},
        {"csv empty field", mapXml(good, "<data encoding=\"csv\">1,,2</data>"), "empty csv field"},
        {"csv too big", mapXml(good, "<data encoding=\"csv\">4294967296</data>"), "bad csv number"},
        {"base64 short", mapXml(good, dataElement(shortGids, Encoding::Base64)), "19 tiles"},
        {"base64 odd bytes", mapXml(good, "<data encoding=\"base64\">AAAAAAA=</data>"), "whole number"},
        {"xml tiles short", mapXml(good, dataElement(shortGids, Encoding::Xml)), "19 tiles"},
        {"unknown encoding", mapXml(good, "<data encoding=\"hex\">00</data>"), "hex"},
        {"no data", mapXml(good, ""), "no <data>"},
        {"bad object points", badPoints, "object 7 with bad points"},
        {"huge tiles",
         hostileProps(R"(<tileset firstgid="13" name="props" tilewidth="2147483647" tileheight="32">)"),
         "tile size"},
        // The map's own tile size: it used to have no bound, and cells times pixels overflowed an int.
        {"huge map tiles",
         [&] {
             std::string xml = mapXml(good, good);
             // The first match is the map's own tag, because the tilesets come after it; 14 is the
             // length of the matched text.
             xml.replace(xml.find("tilewidth=\"32\""), 14, "tilewidth=\"2147483647\"");
             return xml;
         }(),
         "tile size of 2147483647x32"},
        {"huge margin",
         hostileProps(
             R"(<tileset firstgid="13" name="props" tilewidth="32" tileheight="32" margin="2147483647">)"),
         "margin"},
    };
    for (const Case& c : cases) {
        clearLogLines();
        EXPECT_FALSE(parse(c.xml)) << c.what;
        ASSERT_EQ(logLines().size(), 1u) << c.what;
        EXPECT_TRUE(logContains("maps/test.tmx")) << c.what << ": " << logLines()[0];
        EXPECT_TRUE(logContains(c.logPart)) << c.what << ": " << logLines()[0];
    }

    // A picture size past any real one is cut down before the tile count is worked out from it.
    std::string hugePicture = mapXml(good, good);
    const std::string propsImage = R"(<image source="props.png" width="64" height="64"/>)";
    hugePicture.replace(hugePicture.find(propsImage), propsImage.size(),
                        R"(<image source="props.png" width="2147483647" height="2147483647"/>)");
    // Removes both counts, 26 characters with the leading space, so that they must be derived from
    // the picture.
    hugePicture.replace(hugePicture.find(R"( tilecount="4" columns="2")"), 26, "");
    auto clamped = parse(hugePicture);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->tilesets[1].columns, 2048); // 65536 pixels of 32-pixel tiles
    EXPECT_EQ(clamped->tilesets[1].tileCount, 2048 * 2048);

    // Hostile header sizes are refused before anything is allocated.
    std::string huge = mapXml(good, good);
    // Searching on into tilewidth picks the map's tag, since the layers have the same width and
    // height text. Only the first 20 characters are replaced, so tilewidth stays.
    huge.replace(huge.find("width=\"5\" height=\"4\" tilewidth"), 20, "width=\"100000\" height=\"100000\"");
    clearLogLines();
    EXPECT_FALSE(parse(huge));
    EXPECT_TRUE(logContains("map size of 100000x100000"));

    clearLogLines();
    EXPECT_FALSE(readTmxFile(TD_FIXTURES_DIR "/formats/maps/missing_tileset.tmx"));
    // One line has to name both the map and the tileset it could not read, so an outer failure
    // must not log a second line.
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(logContains("missing_tileset.tmx"));
    EXPECT_TRUE(logContains("nowhere.tsx"));
}

TEST(Tmx, RandomTruncationsOfCompressedMapsNeverCrash) {
    setLogEcho(false);
    const std::string xml = mapXml(dataElement(kGround, Encoding::Gzip), dataElement(kDecor, Encoding::Zlib));
    std::mt19937 rng(3);
    for (int i = 0; i < 400; ++i) {
        std::string bytes = xml.substr(0, std::uniform_int_distribution<size_t>(0, xml.size())(rng));
        // Odd rounds also overwrite one byte anywhere in what is left, which can hit the markup as
        // well as the compressed data.
        if (!bytes.empty() && i % 2)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        auto map = parse(bytes);
        // A damaged map may still parse, but then each layer must hold exactly width times height
        // tiles, as lookups by column and row rely on it.
        if (map) {
            for (const TmxLayer& l : map->layers)
                EXPECT_EQ(l.gids.size(), size_t(l.width) * l.height);
        }
    }
    setLogEcho(true);
}

} // namespace
} // namespace eng
