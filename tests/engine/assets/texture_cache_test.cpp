// The picture cache and frame lists: hits, bad files (one log line naming the file, null, nothing lost),
// and re-uploading to a new device.
#include "engine/texture_cache.h"

#include <gtest/gtest.h>

#include "engine/autorelease_pool.h"
#include "engine/log.h"
#include "engine/render_test_support.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "gfx/null/null_render_device.h"

namespace eng {
namespace {

// Counts lines, not occurrences: a line that holds the needle twice adds one. It sees what was
// logged since the last clearLogLines.
int linesMentioning(const std::string& needle) {
    int n = 0;
    for (const auto& line : logLines())
        n += line.find(needle) != std::string::npos;
    return n;
}

// The caches, the pool and the log are shared by the whole process. Each test therefore starts
// with empty caches and log, and leaves nothing behind for the next.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEcho(false);
        clearLogLines();
        TextureCache::instance().removeAllTextures();
        SpriteFrameCache::instance().removeSpriteFrames();
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        SpriteFrameCache::instance().removeSpriteFrames();
        // Comes after the caches have let go, so that objects whose last reference sits in the
        // pool are freed here and not in a later test.
        AutoreleasePool::instance().drain();
        setLogEcho(true);
    }
};

TEST_F(TextureCacheTest, DecodesOnceAndHitsAfterwards) {
    std::string path = test::writePng("grad.png", 6, 3, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 80), 7, 200};
    });
    Texture2D* t = TextureCache::instance().addImage(path);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getPixelsWide(), 6);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    // Top row first, straight alpha.
    EXPECT_EQ(t->getPixels()[(1 * 6 + 2) * 4 + 0], 80);
    // Pixel (2, 1) starts at byte (6 + 2) * 4 = 32, and its green is 1 * 80. Colour multiplied by
    // the alpha of 200 would give about 63 instead.
    EXPECT_EQ(t->getPixels()[(1 * 6 + 2) * 4 + 1], 80);
    EXPECT_EQ(t->getPixels()[3], 200);
    // The same pointer shows that the second call found the cached texture and made no new one.
    EXPECT_EQ(TextureCache::instance().addImage(path), t);
    EXPECT_EQ(TextureCache::instance().textureForKey(path), t);
    EXPECT_EQ(TextureCache::instance().getCount(), 1u);
    // From here on t may be gone, so only the key is looked up.
    TextureCache::instance().removeTexture(t);
    EXPECT_EQ(TextureCache::instance().textureForKey(path), nullptr);
}

// The three files fail at different points: content after a valid signature, no content, and no
// file.
TEST_F(TextureCacheTest, BadPicturesLogOnceNamingTheFile) {
    std::string corrupt = test::writeFile("corrupt.png", "\x89PNG\r\n\x1a\n this is not the rest of a png");
    std::string empty = test::writeFile("empty.png", "");
    std::string missing = test::scratchDir() + "nowhere.png";
    for (const std::string& path : {corrupt, empty, missing}) {
        clearLogLines();
        EXPECT_EQ(TextureCache::instance().addImage(path), nullptr) << path;
        // Together with the next check this means exactly one line, and that line names the file.
        EXPECT_EQ(logLines().size(), 1u) << path;
        EXPECT_EQ(linesMentioning(path), 1) << path;
        EXPECT_EQ(Sprite::create(path), nullptr);
    }
    // A failed load must leave no entry, or a later lookup would find a broken picture.
    EXPECT_EQ(TextureCache::instance().getCount(), 0u);
    // The sprite attempts above may have logged, so the count starts afresh.
    clearLogLines();
    // 2x2 pixels of four bytes need 16 bytes, and 3 are given.
    EXPECT_EQ(Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(3)), nullptr);
    EXPECT_EQ(logLines().size(), 1u);
}

// The texture outlives its first device, so it must forget that device's handle and upload its
// pixels again for the next one.
TEST_F(TextureCacheTest, ReuploadsToANewDevice) {
    Texture2D* t = TextureCache::instance().addImageFromPixels("px", 2, 2, std::vector<uint8_t>(16, 9));
    ASSERT_NE(t, nullptr);
    auto first = std::make_unique<NullRenderDevice>(8, 8);
    void* h1 = t->handleFor(first.get());
    ASSERT_NE(h1, nullptr);
    // A second request for the same device returns the first handle, and the live count stays at
    // one.
    EXPECT_EQ(t->handleFor(first.get()), h1);
    EXPECT_EQ(first->liveTextures(), 1);
    first.reset(); // the device takes its copy back as it goes
    auto second = std::make_unique<NullRenderDevice>(8, 8);
    // Not compared with h1, since a new device may well hand out the same address again.
    EXPECT_NE(t->handleFor(second.get()), nullptr);
    EXPECT_EQ(second->liveTextures(), 1);
    // The second device must still be alive here, as it is asked for its count afterwards.
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain(); // the last reference: the copy goes with it
    EXPECT_EQ(second->liveTextures(), 0);
}

// A printf format whose one %s takes the atlas name, so a literal percent sign added here must be
// doubled. Both frames fit a 16x8 atlas: b.png ends at 8 + 6 = 14 across.
const char* kFrameList = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>frames</key><dict>
  <key>a.png</key><dict><key>frame</key><string>{{0,0},{8,4}}</string><key>offset</key><string>{0,0}</string>
    <key>rotated</key><false/><key>sourceSize</key><string>{8,4}</string></dict>
  <key>b.png</key><dict><key>frame</key><string>{{8,0},{6,4}}</string><key>offset</key><string>{1,-1}</string>
    <key>rotated</key><true/><key>sourceSize</key><string>{10,8}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer>
  <key>textureFileName</key><string>%s</string><key>size</key><string>{16,8}</string></dict>
</dict></plist>
)";

// Returns the path of the written list. snprintf cuts the text at 2047 characters, which leaves
// ample room for a short atlas name.
std::string frameList(const std::string& name, const std::string& atlas) {
    char buf[2048];
    std::snprintf(buf, sizeof buf, kFrameList, atlas.c_str());
    return test::writeFile(name, buf);
}

// The list gives a bare file name for its atlas, and the texture is expected under the scratch
// folder's full path, so the name is resolved beside the list.
TEST_F(TextureCacheTest, FrameListsLoadFramesNextToTheirAtlas) {
    test::writePng("atlas.png", 16, 8, [](int, int) { return Color4B{1, 2, 3, 255}; });
    std::string plist = frameList("atlas.plist", "atlas.png");
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(plist));
    SpriteFrame* b = SpriteFrameCache::instance().spriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isRotated());
    EXPECT_EQ(b->getRectInPixels(), Rect(8, 0, 6, 4));
    EXPECT_EQ(b->getOffsetInPixels(), Vec2(1, -1));
    EXPECT_EQ(b->getOriginalSizeInPixels(), Size(10, 8));
    EXPECT_EQ(b->getTexture(), TextureCache::instance().textureForKey(test::scratchDir() + "atlas.png"));
    Sprite* s = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(s, nullptr);
    // Frame a.png is untrimmed, its source size equal to its 8x4 rectangle, so the sprite has that
    // size as well.
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    clearLogLines();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("zzz.png"), nullptr);
    // An unknown frame name gives null and one line with the name, just as a bad picture does.
    EXPECT_EQ(linesMentioning("zzz.png"), 1);
}

TEST_F(TextureCacheTest, BadFrameListsAddNothingAndLogOnce) {
    test::writePng("small.png", 4, 4, [](int, int) { return Color4B{}; });
    test::writeFile("corrupt_atlas.png", "not a picture at all");
    // path is the list to load. named is the text the log line must hold: the atlas when the
    // picture is at fault, otherwise the list itself.
    struct Case {
        std::string path, named;
    } cases[] = {
        {test::scratchDir() + "absent.plist", "absent.plist"},
        {test::writeFile("junk.plist", "<plist><dict><key>frames</key><dict>"), "junk.plist"},
        {frameList("noatlas.plist", "missing_atlas.png"), "missing_atlas.png"},
        {frameList("corruptatlas.plist", "corrupt_atlas.png"), "corrupt_atlas.png"},
        {frameList("toosmall.plist", "small.png"), "toosmall.plist"}, // frames lie outside the 4x4 atlas
        {test::writeFile("badrect.plist", "<plist><dict><key>frames</key><dict><key>x</key><dict><key>frame"
                                          "</key><string>{{0,0}}</string></dict></dict></dict></plist>"),
         "badrect.plist"},
    };
    // The files were all written while the array was built, so each round only loads.
    for (const Case& c : cases) {
        clearLogLines();
        EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(c.path)) << c.path;
        EXPECT_GE(linesMentioning(c.named), 1) << c.path;
        EXPECT_EQ(logLines().size(), 1u) << c.path;
        // Checked after every case, so a list that fails partway must not leave some of its frames
        // behind. In toosmall.plist, a.png is 8 wide against an atlas of 4.
        EXPECT_EQ(SpriteFrameCache::instance().getCount(), 0u) << c.path;
    }
}

} // namespace
} // namespace eng
