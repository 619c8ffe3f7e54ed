// Property lists (XML and binary) into Value trees, corrupt input, and the frame-list brace texts.
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <random>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"

namespace eng {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Uses EXPECT_TRUE because ASSERT macros only compile in functions returning void. A failed read
// therefore gives an empty vector and the calling test goes on.
std::vector<uint8_t> fixture() {
    auto data = FileUtils::instance().readData(TD_FIXTURES_DIR "/formats/frames.plist");
    EXPECT_TRUE(data);
    return data.value_or(std::vector<uint8_t>{});
}

// The same document in libplist's binary form, to check both readers give the same tree.
std::vector<uint8_t> toBinary(const std::vector<uint8_t>& xml) {
    plist_t root = nullptr;
    plist_from_xml(reinterpret_cast<const char*>(xml.data()), static_cast<uint32_t>(xml.size()), &root);
    EXPECT_NE(root, nullptr);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // Copies the buffer before it is released: both the text from plist_to_bin and the node tree
    // belong to libplist's allocator and go back through its own free functions.
    std::vector<uint8_t> out(bin, bin + length);
    plist_to_bin_free(bin);
    plist_free(root);
    return out;
}

// Keeps the map's iteration order, so comparing the result with a list checks the order of the
// keys as well as their names.
std::vector<std::string> keysOf(const ValueMap& m) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : m)
        keys.push_back(k);
    return keys;
}

// The ASSERT lines in here leave only this helper; the calling test carries on after a failure.
void expectFrameDocument(const Value& doc) {
    ASSERT_TRUE(doc.isMap());
    const ValueMap& top = doc.asMap();
    EXPECT_EQ(keysOf(top), (std::vector<std::string>{"frames", "metadata"}));
    const ValueMap& frames = top.find("frames")->asMap();
    // Document order, not sorted order.
    EXPECT_EQ(keysOf(frames), (std::vector<std::string>{"tower_b.png", "tower_a.png"}));
    const ValueMap& b = frames.find("tower_b.png")->asMap();
    EXPECT_EQ(keysOf(b), (std::vector<std::string>{"frame", "offset", "rotated", "sourceSize"}));
    // An optional without a value never equals a Rect, so a text that fails to parse fails this
    // check too.
    EXPECT_EQ(parseRect(b.find("frame")->asString()), Rect(2, 40, 30, 32));
    EXPECT_TRUE(b.find("rotated")->asBool());
    EXPECT_FALSE(frames.find("tower_a.png")->asMap().find("rotated")->asBool());

    const ValueMap& meta = top.find("metadata")->asMap();
    // The type is checked apart from the number, so an integer that came back as a real, or the
    // reverse, is caught in either form of the list.
    EXPECT_EQ(meta.find("format")->getType(), Value::Type::Integer);
    EXPECT_EQ(meta.find("format")->asInt(), 2);
    EXPECT_EQ(meta.find("scale")->getType(), Value::Type::Real);
    EXPECT_DOUBLE_EQ(meta.find("scale")->asDouble(), 0.5);
    EXPECT_EQ(meta.find("textureFileName")->asString(), "towers & walls.png");
    EXPECT_EQ(meta.find("negative")->asInt(), -7);
    // The explicit length 4 is needed: the bytes start with a NUL, and building the string from
    // the bare literal would give an empty one.
    EXPECT_EQ(meta.find("blob")->asString(), std::string("\x00\x01\x02\xff", 4));
    const ValueVector& waves = meta.find("waves")->asVector();
    // Stops here on a wrong size, since the lines below index up to element 2.
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(waves[0].asInt(), 3);
    EXPECT_EQ(waves[1].asString(), "five");
    EXPECT_TRUE(waves[2].isVector());
}

TEST(Plist, XmlAndBinaryGiveTheSameOrderedTree) {
    auto xml = fixture();
    auto fromXml = parsePlist(xml, "frames.plist");
    ASSERT_TRUE(fromXml);
    expectFrameDocument(*fromXml);
    auto fromBin = parsePlist(toBinary(xml), "frames.bplist");
    ASSERT_TRUE(fromBin);
    expectFrameDocument(*fromBin);
}

TEST(Plist, ReadsThroughFileUtils) {
    auto doc = readPlistFile(TD_FIXTURES_DIR "/formats/frames.plist");
    ASSERT_TRUE(doc);
    expectFrameDocument(*doc);
    ValueMap top = readPlistDictionary(TD_FIXTURES_DIR "/formats/frames.plist");
    EXPECT_EQ(top.size(), 2u);
}

TEST(Plist, BadInputLogsOneLineNamingTheFile) {
    const std::string cases[] = {
        "",
        "not a plist at all",
        "<plist><dict><key>a</key>", // cut short
        "<plist><dict><key>a</key><integer>1</integer></plist>",
        "bplist00\x01\x02\x03",
    };
    for (const std::string& text : cases) {
        // Cleared for each text, so the count of one covers this parse alone.
        clearLogLines();
        EXPECT_EQ(parsePlist(bytesOf(text), "bad.plist"), std::nullopt) << text;
        EXPECT_EQ(logLines().size(), 1u) << text;
        EXPECT_TRUE(logContains("bad.plist")) << text;
    }

    clearLogLines();
    EXPECT_EQ(readPlistFile("no/such/file.plist"), std::nullopt);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(logContains("no/such/file.plist"));

    // A top that is not a dictionary: empty map and a line saying so.
    auto arrayDoc = bytesOf("<plist><array><integer>1</integer></array></plist>");
    // parsePlist takes an array at the top as well and hands it back as a vector.
    auto parsed = parsePlist(arrayDoc, "array.plist");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->isVector());
}

TEST(Plist, RandomTruncationsAndFlipsNeverCrash) {
    setLogEcho(false);
    const auto xml = fixture();
    const auto bin = toBinary(xml);
    // A fixed seed repeats the same damage on each run with a given standard library.
    std::mt19937 rng(7);
    for (const auto* source : {&xml, &bin}) {
        for (int i = 0; i < 300; ++i) {
            std::vector<uint8_t> bytes(*source);
            // The new length may be anything from 0 to the full size, so some inputs stay uncut
            // and some are empty.
            bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size())(rng));
            // Even rounds only truncate; odd ones also change one byte. The XOR value lies in
            // 1..255, so the byte really differs, and the empty check avoids a modulo by zero.
            if (!bytes.empty() && i % 2)
                bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
            (void)parsePlist(bytes, "fuzz.plist");
        }
    }
    setLogEcho(true);
}

TEST(PlistGeometry, BraceTexts) {
    EXPECT_EQ(parseVec2("{3,4}"), Vec2(3, 4));
    EXPECT_EQ(parseVec2(" { -1.5 , 2e1 } "), Vec2(-1.5f, 20));
    EXPECT_EQ(parseSize("{30,32}"), Size(30, 32));
    EXPECT_EQ(parseRect("{{2,40},{30,32}}"), Rect(2, 40, 30, 32));
    EXPECT_EQ(parseRect("{ {0, 0} , {1.5, 2} }"), Rect(0, 0, 1.5f, 2));
    for (const char* bad : {"", "{}", "{1}", "{1,}", "{1,2", "1,2", "{1,2}x", "{1,2,3}", "{a,b}", "{nan,1}",
                            "{{1,2},{3}}", "{{1,2},{3,4}", "{{1,2}{3,4}}"}) {
        EXPECT_EQ(parseVec2(bad), std::nullopt) << bad;
        EXPECT_EQ(parseRect(bad), std::nullopt) << bad;
    }
    // Each of these is well formed for the other parser, so they stand outside the loop, whose
    // texts both must refuse.
    EXPECT_EQ(parseVec2("{{1,2},{3,4}}"), std::nullopt);
    EXPECT_EQ(parseRect("{1,2}"), std::nullopt);
}

} // namespace
} // namespace eng
