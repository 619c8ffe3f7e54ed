// Whole frames through the software renderer, read back: a coloured layer, textured sprites (tinted,
// faded, rotated, flipped), labels and digit strips land where they must with the right colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/autorelease_pool.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/layer_color.h"
#include "engine/log.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_test_support.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"

namespace eng {
namespace {

constexpr int kW = 96, kH = 64;

class HeadlessFrame : public ::testing::Test {
protected:
    void SetUp() override {
        device = RenderDevice::createHeadless(kW, kH);
        ASSERT_NE(device, nullptr);
        root = Node::create();
        root->retain();
    }
    void TearDown() override {
        root->release();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    std::vector<uint8_t> draw(Color4B clear = {0, 0, 0, 255}) {
        RenderQueue queue;
        root->visit(queue, AffineTransform::identity());
        device->beginFrame(clear);
        device->submit(queue, test::flipY(kH));
        drawCalls = device->getLastDrawCalls();
        return device->readPixels();
    }
    // Pixel at design point (x, y), y up.
    static Color4B at(const std::vector<uint8_t>& px, int x, int y) {
        return test::pixelAt(px, kW, x, kH - 1 - y);
    }

    std::unique_ptr<RenderDevice> device;
    Node* root = nullptr;
    int drawCalls = 0;
};

#define EXPECT_COLOR(px, x, y, want)                                                                         \
    EXPECT_TRUE(test::near(at(px, x, y), want))                                                              \
        << "at (" << (x) << "," << (y) << "): " << test::show(at(px, x, y))

// Left half red, right half green, top row of each half lighter so flips show.
Texture2D* halves() {
    std::string path = test::writePng("halves.png", 16, 8, [](int x, int y) {
        return x < 8 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255};
    });
    return TextureCache::instance().addImage(path);
}

TEST_F(HeadlessFrame, LayerSpritesTintAndOpacity) {
    root->addChild(LayerColor::create(Color4B{0, 0, 255, 255}, 40, 30));
    Texture2D* tex = halves();
    ASSERT_NE(tex, nullptr);
    Sprite* plain = Sprite::createWithTexture(tex);
    plain->setAnchorPoint({0, 0});
    plain->setPosition(50, 40);
    root->addChild(plain);
    Sprite* faded = Sprite::createWithTexture(tex); // half opacity over the blue layer
    faded->setAnchorPoint({0, 0});
    faded->setPosition(4, 4);
    faded->setOpacity(128);
    root->addChild(faded);
    Sprite* tinted = Sprite::createWithTexture(tex);
    tinted->setAnchorPoint({0, 0});
    tinted->setPosition(70, 4);
    tinted->setColor(Color3B{128, 128, 255});
    root->addChild(tinted);
    Sprite* flipped = Sprite::createWithTexture(tex);
    flipped->setAnchorPoint({0, 0});
    flipped->setPosition(70, 20);
    flipped->setFlipX(true);
    root->addChild(flipped);

    auto px = draw();
    EXPECT_COLOR(px, 20, 20, (Color4B{0, 0, 255, 255})); // layer
    EXPECT_COLOR(px, 60, 20, (Color4B{0, 0, 0, 255}));   // clear colour outside everything
    EXPECT_COLOR(px, 52, 44, (Color4B{255, 0, 0, 255})); // sprite left half
    EXPECT_COLOR(px, 63, 44, (Color4B{0, 255, 0, 255})); // sprite right half
    EXPECT_COLOR(px, 6, 8, (Color4B{128, 0, 127, 255})); // red at half alpha over blue
    EXPECT_COLOR(px, 72, 8, (Color4B{128, 0, 0, 255}));  // red tinted by (128,128,255)
    EXPECT_COLOR(px, 84, 8, (Color4B{0, 128, 0, 255}));
    EXPECT_COLOR(px, 72, 24, (Color4B{0, 255, 0, 255})); // flipped: green on the left
    EXPECT_COLOR(px, 84, 24, (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(drawCalls, 2); // the layer, then every sprite of the one texture

    std::string shot = test::scratchDir() + "frame.png";
    ASSERT_TRUE(device->saveScreenshot(shot));
    Texture2D* back = TextureCache::instance().addImage(shot);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getPixelsWide(), kW);
    EXPECT_EQ(back->getPixels(), px);
}

TEST_F(HeadlessFrame, RotatedSpritesAfterAxisAlignedOnesKeepTheirColour) {
    // Axis-aligned quads go through the renderer's copy path, which changes the texture's colour mod;
    // a rotated quad of the same texture drawn afterwards must not inherit that tint.
    Texture2D* tex = halves();
    Sprite* dim = Sprite::createWithTexture(tex);
    dim->setPosition(10, 10);
    dim->setColor(Color3B{60, 60, 60});
    root->addChild(dim);
    Sprite* turned = Sprite::createWithTexture(tex);
    turned->setPosition(48, 32);
    turned->setScale(3);
    turned->setRotation(90); // clockwise: the red left half ends on top
    root->addChild(turned);
    auto px = draw();
    EXPECT_COLOR(px, 48, 40, (Color4B{255, 0, 0, 255}));
    EXPECT_COLOR(px, 48, 24, (Color4B{0, 255, 0, 255}));
    EXPECT_COLOR(px, 8, 10, (Color4B{60, 0, 0, 255}));
}

// A frame stored turned a quarter clockwise in its atlas must come out upright. The software renderer
// draws rectangular quads as plain copies, which can mirror a picture but not turn it.
TEST_F(HeadlessFrame, QuarterTurnedAtlasFramesComeOutUpright) {
    // Stored 8 wide, 16 tall: the picture's left half is the top half, its top rows the right columns.
    std::string path = test::writePng("turned.png", 8, 16, [](int x, int y) {
        if (y < 8)
            return x < 4 ? Color4B{255, 0, 0, 255} : Color4B{255, 255, 0, 255};
        return x < 4 ? Color4B{0, 255, 0, 255} : Color4B{0, 0, 255, 255};
    });
    Texture2D* tex = TextureCache::instance().addImage(path);
    ASSERT_NE(tex, nullptr);
    SpriteFrame* frame = SpriteFrame::create(tex, Rect(0, 0, 16, 8), true, Vec2(), Size(16, 8));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(10, 10);
    root->addChild(sprite);
    auto px = draw();
    EXPECT_COLOR(px, 13, 16, (Color4B{255, 255, 0, 255})); // top left
    EXPECT_COLOR(px, 13, 11, (Color4B{255, 0, 0, 255}));   // bottom left
    EXPECT_COLOR(px, 22, 16, (Color4B{0, 0, 255, 255}));   // top right
    EXPECT_COLOR(px, 22, 11, (Color4B{0, 255, 0, 255}));   // bottom right
}

// A node turned an eighth: its frame of a three-colour atlas lands as a diamond, its neighbours in the
// atlas never show in the bounding box around it, and both filters keep to the frame.
TEST_F(HeadlessFrame, TurnedNodesDrawOnlyTheirFrame) {
    std::string path = test::writePng("strip.png", 30, 10, [](int x, int) {
        return x < 10 ? Color4B{255, 0, 0, 255} : x < 20 ? Color4B{0, 255, 0, 255} : Color4B{0, 0, 255, 255};
    });
    Texture2D* tex = TextureCache::instance().addImage(path);
    ASSERT_NE(tex, nullptr);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "linear" : "nearest");
        smooth ? tex->setAntiAliasTexParameters() : tex->setAliasTexParameters();
        root->removeAllChildren();
        Sprite* turned = Sprite::createWithTexture(tex, Rect(10, 0, 10, 10)); // the green middle cell
        turned->setPosition(48, 32);
        turned->setScale(3);
        turned->setRotation(45);
        root->addChild(turned);
        auto px = draw();
        EXPECT_COLOR(px, 48, 32, (Color4B{0, 255, 0, 255}));
        // Near the top corner of the diamond (a smooth edge is soft over half a texel, a pixel or two here).
        EXPECT_COLOR(px, 48, smooth ? 48 : 50, (Color4B{0, 255, 0, 255}));
        for (auto [x, y] : {std::pair{33, 17}, {63, 17}, {33, 47}, {63, 47}}) // the box's corners: background
            EXPECT_COLOR(px, x, y, (Color4B{0, 0, 0, 255}));
        int red = 0, blue = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            red += px[i] > 40, blue += px[i + 2] > 40;
        EXPECT_EQ(red + blue, 0) << "a neighbouring frame showed";
    }
}

TEST_F(HeadlessFrame, ClipRectsCutQuads) {
    LayerColor* layer = LayerColor::create(Color4B{255, 255, 255, 255}, kW, kH);
    RenderQueue queue;
    queue.pushClip(Rect(10, 10, 20, 20));
    layer->visit(queue, AffineTransform::identity());
    queue.popClip();
    device->beginFrame(Color4B{0, 0, 0, 255});
    device->submit(queue, test::flipY(kH));
    auto px = device->readPixels();
    EXPECT_COLOR(px, 15, 15, (Color4B{255, 255, 255, 255}));
    EXPECT_COLOR(px, 35, 15, (Color4B{0, 0, 0, 255}));
    EXPECT_COLOR(px, 15, 5, (Color4B{0, 0, 0, 255}));
}

int litPixels(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test::pixelAt(px, kW, x, kH - 1 - y).r > 100;
    return n;
}

TEST_F(HeadlessFrame, LabelsDrawTheirTextInTheirColour) {
    Label* label = Label::create("Hi", "DejaVu Sans", 20);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0, 0});
    label->setPosition(2, 2);
    label->setColor(Color3B{255, 255, 0});
    root->addChild(label);
    auto px = draw();
    Size size = label->getContentSize();
    EXPECT_GT(litPixels(px, 2, 2, 2 + static_cast<int>(size.width), 2 + static_cast<int>(size.height)), 20);
    EXPECT_EQ(litPixels(px, 50, 0, kW, kH), 0);
    bool yellow = false;
    for (int y = 2; y < 2 + size.height; ++y)
        for (int x = 2; x < 2 + size.width; ++x)
            yellow |= test::near(at(px, x, y), Color4B{255, 255, 0, 255}, 30);
    EXPECT_TRUE(yellow);
}

TEST_F(HeadlessFrame, CjkLabelsFallBackToACjkFont) {
    Label* label = Label::create("中文", "DejaVu Sans", 24);
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->getUsedFontFile().find("CJK"), std::string::npos) << label->getUsedFontFile();
    label->setAnchorPoint({0, 0});
    root->addChild(label);
    auto px = draw();
    EXPECT_GT(litPixels(px, 0, 0, static_cast<int>(label->getContentSize().width),
                        static_cast<int>(label->getContentSize().height)),
              40);
}

// A bold family's Chinese comes from the CJK font's bold face, as its Latin letters from the family's:
// another file, and thicker strokes (more ink) than the regular label's.
TEST_F(HeadlessFrame, ABoldLabelsChineseIsBoldToo) {
    Label* regular = Label::create("中文字", "DejaVu Sans", 20);
    Label* bold = Label::create("中文字", "DejaVu Sans:bold", 20);
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(bold->getUsedFontFile().find("CJK"), std::string::npos) << bold->getUsedFontFile();
    EXPECT_NE(bold->getUsedFontFile(), regular->getUsedFontFile());
    regular->setAnchorPoint({0, 0});
    bold->setAnchorPoint({0, 0});
    bold->setPosition(0, 32);
    root->addChild(regular);
    root->addChild(bold);
    auto px = draw();
    const int w = static_cast<int>(std::max(regular->getContentSize().width, bold->getContentSize().width));
    ASSERT_LE(regular->getContentSize().height, 32);
    const int thin = litPixels(px, 0, 0, w, 32), thick = litPixels(px, 0, 32, w, kH);
    EXPECT_GT(thin, 40);
    EXPECT_GT(thick, thin * 11 / 10) << "regular " << thin << " lit pixels, bold " << thick;
}

TEST(Label, WrapsWithinItsWidthAndRendersOnlyOnChange) {
    const char* text = "the quick brown fox jumps over the lazy dog again and again";
    Label* line = Label::create(text, "DejaVu Sans", 16);
    Label* wrapped = Label::create(text, "DejaVu Sans", 16, Size(120, 0), TextAlignment::Center);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(line->getContentSize().width, 120);
    EXPECT_EQ(wrapped->getContentSize().width, 120);
    EXPECT_GE(wrapped->getContentSize().height, 3 * line->getContentSize().height);
    int renders = wrapped->getRenderCount();
    wrapped->setString(text);
    wrapped->setColor(Color3B{1, 2, 3});
    EXPECT_EQ(wrapped->getRenderCount(), renders);
    wrapped->setString("short");
    EXPECT_EQ(wrapped->getRenderCount(), renders + 1);
    EXPECT_EQ(wrapped->getContentSize().width, 120);
}

TEST_F(HeadlessFrame, DigitStripDrawsOneCellPerCharacter) {
    // Ten 4x6 cells in two rows of five; cell i has red level 20*(i+1).
    std::string strip = test::writePng("digits.png", 20, 12, [](int x, int y) {
        int cell = (y / 6) * 5 + x / 4;
        return Color4B{static_cast<uint8_t>(20 * (cell + 1)), 0, 0, 255};
    });
    LabelAtlas* digits = LabelAtlas::create("07x9", strip, 4, 6, '0');
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getContentSize(), Size(16, 6));
    digits->setScale(2);
    digits->setAnchorPoint({0, 0});
    digits->setPosition(0, 0);
    root->addChild(digits);
    auto px = draw();
    EXPECT_EQ(at(px, 3, 5).r, 20);   // '0'
    EXPECT_EQ(at(px, 11, 5).r, 160); // '7': second row
    EXPECT_EQ(at(px, 19, 5).r, 0);   // 'x' is outside the strip: empty
    EXPECT_EQ(at(px, 27, 5).r, 200); // '9'
    EXPECT_EQ(drawCalls, 1);
    digits->setString("1");
    EXPECT_EQ(digits->getContentSize(), Size(4, 6));

    setLogEcho(false);
    clearLogLines();
    EXPECT_EQ(LabelAtlas::create("1", strip, 40, 6, '0'), nullptr);
    EXPECT_TRUE(logContains("digits.png"));
    setLogEcho(true);
}

} // namespace
} // namespace eng
