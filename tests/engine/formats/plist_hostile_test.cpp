// Hostile property lists are refused with one log line before libplist builds anything from them: a NUL
// in a string or key (libplist asserts on those), nesting past the cap (libplist recurses per level, and
// its free of a deep tree overflowed the stack), binary lists that name an object inside itself or share
// objects into an enormous tree. Lists just inside the caps still read.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/hostile_fixture.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "formats/plist_guard.h"

namespace eng {
namespace {

std::vector<uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// A binary list of `count` arrays, object i holding the references `refs(i)`, with
// 4-byte offsets and references.
std::vector<uint8_t> binaryArrays(uint32_t count,
                                  const std::function<std::vector<uint32_t>(uint32_t)>& refs) {
    std::vector<uint8_t> b = bytesOf("bplist00");
    std::vector<uint64_t> offsets;
    auto be = [&](uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (uint32_t i = 0; i < count; ++i) {
        offsets.push_back(b.size());
        const std::vector<uint32_t> r = refs(i);
        b.push_back(static_cast<uint8_t>(0xa0 | r.size())); // fewer than 15 elements in these lists
        for (uint32_t ref : r)
            be(ref, 4);
    }
    const uint64_t table = b.size();
    for (uint64_t o : offsets)
        be(o, 4);
    b.insert(b.end(), 6, 0);
    b.push_back(4); // offset size
    b.push_back(4); // reference size
    be(count, 8);
    be(0, 8); // top object
    be(table, 8);
    return b;
}

class PlistHostileTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        clearLogLines();
    }
    void TearDown() override { setLogEcho(true); }
};

TEST_F(PlistHostileTest, RefusedWithOneLineNamingTheFile) {
    const int deep = 200000; // about 1.2 MB of XML; libplist's recursion overflowed the stack on it
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        // 18 bytes that aborted the game inside libplist.
        {"nul_string.plist", hostileFixture("nul_string.plist"), "NUL"},
        {"nul_key.plist", hostileFixture("nul_key.plist"), "NUL"},
        {"nul_string.bplist", hostileFixture("nul_string.bplist"), "NUL"},
        {"nul_key.bplist", hostileFixture("nul_key.bplist"), "NUL"}, // a UTF-16 key
        {"deep.plist", bytesOf(repeat("<array>", deep) + repeat("</array>", deep)), "deeper than 256"},
        {"deep_dicts.plist",
         bytesOf("<plist>" + repeat("<dict><key>k</key>", 300) + "<true/>" + repeat("</dict>", 300) +
                 "</plist>"),
         "deeper than 256"},
        {"deep.bplist",
         binaryArrays(deep,
                      [&](uint32_t i) {
                          return i + 1 < deep ? std::vector<uint32_t>{i + 1} : std::vector<uint32_t>{};
                      }),
         "deeper than 256"},
        // Every array names the next one twice: 2^40 objects for libplist to copy out.
        {"shared.bplist",
         binaryArrays(40,
                      [](uint32_t i) {
                          return i + 1 < 40 ? std::vector<uint32_t>{i + 1, i + 1} : std::vector<uint32_t>{};
                      }),
         "more than 100000 objects"},
        {"cycle.bplist", binaryArrays(3, [](uint32_t i) { return std::vector<uint32_t>{(i + 1) % 3}; }),
         "contains itself"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLogLines();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(parsePlist(c.bytes, c.name), std::nullopt);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find(c.name), std::string::npos) << logLines()[0];
        EXPECT_NE(logLines()[0].find(c.logged), std::string::npos) << logLines()[0];
    }
}

TEST_F(PlistHostileTest, ListsInsideTheCapsStillRead) {
    // 254 arrays inside <plist> around a string, 256 elements deep: the deepest an XML list may nest. The
    // comment and the CDATA hold tags that are not elements.
    auto xml = bytesOf("<?xml version=\"1.0\"?><!-- <array> --><plist>" + repeat("<array>", 254) +
                       "<string><![CDATA[<array>]]></string><dict/>" + repeat("</array>", 254) + "</plist>");
    EXPECT_TRUE(parsePlist(xml, "ok.plist"));
    // Binary, 256 levels, the inner ones shared: a small tree.
    auto bin = binaryArrays(
        256, [](uint32_t i) { return i + 1 < 256 ? std::vector<uint32_t>{i + 1} : std::vector<uint32_t>{}; });
    EXPECT_TRUE(parsePlist(bin, "ok.bplist"));
    auto shared = binaryArrays(12, [](uint32_t i) {
        return i + 1 < 12 ? std::vector<uint32_t>{i + 1, i + 1} : std::vector<uint32_t>{};
    });
    auto tree = parsePlist(shared, "shared.bplist");
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->asVector().size(), 2u);
    // A string holding only text reads with its full length.
    auto text = parsePlist(bytesOf("<string>coins &amp; gems</string>"), "text.plist");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->asString(), "coins & gems");
    EXPECT_TRUE(logLines().empty());
}

} // namespace
} // namespace eng
