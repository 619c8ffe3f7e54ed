// The pixman device against SDL's software device: one fixed scene (fills, sprites at fractional
// positions, flips, turned atlas frames, straight and premultiplied alpha, additive blending, opacity and
// tints, a tinted label, a tile map in both filters, a clip) drawn by both and compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/autorelease_pool.h"
#include "engine/label.h"
#include "engine/layer_color.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_test_support.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/texture_cache.h"
#include "engine/tile_map.h"
#include "engine/tile_map_layer.h"

namespace eng {
namespace {

constexpr int kW = 200, kH = 120;

// 48x32: an upright 16x16 frame at (0,0) with soft alpha edges in transparent black, a 16x8 frame stored
// turned (8 wide, 16 tall) at (16,0), and a gradient strip below.
Texture2D* atlas(const std::string& name) {
    std::string path = test::writePng(name, 48, 32, [](int x, int y) {
        if (x < 16 && y < 16) {
            int dx = x - 8, dy = y - 8;
            int a = std::clamp(255 - (dx * dx + dy * dy) * 4, 0, 255);
            if (a == 0) // transparent black around it, as pictures are usually saved
                return Color4B{0, 0, 0, 0};
            return Color4B{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 200,
                           static_cast<uint8_t>(a)};
        }
        if (x < 24 && y < 16)
            return y < 8 ? Color4B{255, 40, 40, 255} : Color4B{40, 40, 255, static_cast<uint8_t>(60 + x * 4)};
        return Color4B{static_cast<uint8_t>(x * 5), 255, static_cast<uint8_t>(y * 7),
                       static_cast<uint8_t>(y * 8)};
    });
    return TextureCache::instance().addImage(path);
}

Sprite* place(Node* root, Sprite* sprite, float x, float y) {
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(x, y);
    root->addChild(sprite);
    return sprite;
}

// The whole scene, built fresh for each device (each picture is uploaded to the device that draws it).
void buildScene(Node* root, RenderQueue& queue) {
    root->addChild(LayerColor::create(Color4B{40, 40, 60, 255}, kW, kH));       // opaque: a fill
    auto* veil = LayerColor::create(Color4B{200, 100, 50, 128}, 50.5f, 30.25f); // blended
    veil->setPosition(5.5f, 5.25f);
    root->addChild(veil);
    auto* bar = LayerColor::create(Color4B{250, 240, 20, 255}, 30.5f, 10.7f); // opaque: a fill, off the grid
    bar->setPosition(120.6f, 100.3f);
    root->addChild(bar);

    Texture2D* tex = atlas("parity_atlas.png");
    Texture2D* premultiplied = atlas("parity_atlas_pm.png");
    premultiplied->setPremultipliedAlpha(true);
    ASSERT_NE(tex, nullptr);
    Rect upright(0, 0, 16, 16);
    place(root, Sprite::createWithTexture(tex, upright), 10.3f, 60.7f);
    place(root, Sprite::createWithTexture(tex, upright), 30.6f, 60.2f)->setFlipX(true);
    place(root, Sprite::createWithTexture(tex, upright), 50.5f, 60.5f)->setFlipY(true);
    place(root, Sprite::createWithTexture(tex, upright), 14.9f, 40.1f)->setOpacity(100);
    place(root, Sprite::createWithTexture(tex, upright), 34.2f, 40.8f)->setColor(Color3B{255, 128, 64});
    Sprite* both = place(root, Sprite::createWithTexture(tex, upright), 8.f, 12.f);
    both->setColor(Color3B{90, 200, 255});
    both->setOpacity(170);
    place(root, Sprite::createWithTexture(tex, Rect(0, 16, 48, 16)), 60.25f, 90.75f)
        ->setBlendMode(BlendMode::Additive);
    place(root, Sprite::createWithTexture(premultiplied, upright), 70.4f, 40.4f)->setOpacity(200);

    // Scaled: the atlas filters smoothly unless told otherwise (a second picture, so both filters show).
    place(root, Sprite::createWithTexture(tex, upright), 88.3f, 60.6f)->setScale(1.5f);
    Texture2D* crispTex = atlas("parity_atlas_crisp.png");
    crispTex->setAliasTexParameters();
    place(root, Sprite::createWithTexture(crispTex, upright), 88.8f, 85.1f)->setScale(2);
    SpriteFrame* turned = SpriteFrame::create(tex, Rect(16, 0, 16, 8), true, Vec2(), Size(16, 8));
    place(root, Sprite::createWithSpriteFrame(turned), 70.7f, 60.3f);
    Sprite* turnedFlipped = place(root, Sprite::createWithSpriteFrame(turned), 70.2f, 75.6f);
    turnedFlipped->setFlipX(true);
    turnedFlipped->setColor(Color3B{255, 255, 128});

    Label* label = Label::create("Parity 42", "DejaVu Sans", 14);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint({0, 0});
    label->setPosition(4.6f, 96.3f);
    label->setColor(Color3B{255, 220, 0});
    label->setOpacity(230);
    root->addChild(label);

    // The tile map twice its size, crisp (its default) and, beside it, switched to smooth.
    const std::string map = std::string(TD_FIXTURES_DIR) + "/tilemap/map.tmx";
    TileMap* crisp = TileMap::create(map);
    ASSERT_NE(crisp, nullptr);
    crisp->setScale(2);
    crisp->setPosition(110, 0);
    root->addChild(crisp);
    TileMap* smooth = TileMap::create(map);
    ASSERT_NE(smooth, nullptr);
    smooth->setPosition(110.5f, 60.5f);
    for (Node* child : smooth->getChildren())
        if (auto* layer = dynamic_cast<TileMapLayer*>(child))
            layer->getTexture()->setAntiAliasTexParameters();
    root->addChild(smooth);

    root->visit(queue, AffineTransform::identity());
    // A clipped sprite, as a scroll view clips its content.
    queue.pushClip(Rect(92.5f, 8.4f, 9.f, 10.f));
    Sprite* clipped = Sprite::createWithTexture(tex, upright);
    clipped->setAnchorPoint({0, 0});
    clipped->setPosition(88.f, 5.f);
    clipped->visit(queue, AffineTransform::identity());
    queue.popClip();
}

std::vector<uint8_t> drawWith(RendererKind kind, const std::string& shot, int width = kW, int height = kH,
                              const AffineTransform& toPixels = test::flipY(kH)) {
    auto device = RenderDevice::createHeadless(width, height, kind);
    EXPECT_NE(device, nullptr);
    if (!device)
        return {};
    RefPtr<Node> root = Node::create();
    RenderQueue queue;
    buildScene(root, queue);
    device->beginFrame(Color4B{10, 20, 30, 255});
    device->submit(queue, toPixels);
    device->saveScreenshot(test::scratchDir() + shot);
    auto pixels = device->readPixels();
    root = nullptr;
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
    return pixels;
}

// Both pictures are alike to 8-bit rounding (see below), and the scene covers much of the surface with
// more than the background fill, so equal pictures mean something.
void expectAlike(const std::vector<uint8_t>& sdl, const std::vector<uint8_t>& pixman, int width, int height) {
    ASSERT_EQ(sdl.size(), static_cast<size_t>(width) * height * 4);
    ASSERT_EQ(pixman.size(), sdl.size());
    int drawn = 0;
    for (size_t i = 0; i < sdl.size(); i += 4)
        drawn += sdl[i] != 40 || sdl[i + 1] != 40 || sdl[i + 2] != 60;
    EXPECT_GT(drawn, width * height / 5);

    // Both devices put every quad on the same whole pixels and sample the same texels; they differ only
    // in 8-bit arithmetic. SDL blends straight colour with its own rounding of x*a/255 (and a second
    // rounding when it applies a colour or opacity mod before blending); pixman keeps premultiplied
    // pixels, rounding once when a picture is uploaded and once per composite. Each rounding is off by
    // at most 1, and a tinted, faded texel goes through up to three of them on each side: 3 per channel.
    constexpr int kTolerance = 3;
    int worst = 0, worstAt = -1, over = 0;
    for (size_t i = 0; i < sdl.size(); ++i) {
        int d = std::abs(sdl[i] - pixman[i]);
        if (d > kTolerance)
            ++over;
        if (d > worst)
            worst = d, worstAt = static_cast<int>(i);
    }
    int pixel = worstAt / 4;
    EXPECT_LE(worst, kTolerance) << over << " channels differ by more; worst " << worst << " at ("
                                 << pixel % width << "," << pixel / width
                                 << ") from the top left; pictures in " << test::scratchDir();
}

TEST(DeviceParity, PixmanDrawsWhatSdlSoftwareDraws) {
    expectAlike(drawWith(RendererKind::SdlSoftware, "parity_sdl.png"),
                drawWith(RendererKind::Pixman, "parity_pixman.png"), kW, kH);
}

// A target smaller than the scene, the scene moved so it overhangs all four edges (as a design shown
// filled and cropped on a screen of another shape): both devices draw only the part on the target, the
// same way.
TEST(DeviceParity, ACroppedTargetShowsTheSamePartOfTheScene) {
    constexpr int kCropW = 150, kCropH = 80;
    const AffineTransform overhanging{1, 0, 0, -1, -20, 100}; // 20 px off the left, 20 off the bottom
    expectAlike(drawWith(RendererKind::SdlSoftware, "parity_cropped_sdl.png", kCropW, kCropH, overhanging),
                drawWith(RendererKind::Pixman, "parity_cropped_pixman.png", kCropW, kCropH, overhanging),
                kCropW, kCropH);
}

// Fills far larger than the target, off every edge and turned: only the target's pixels change (pixman
// writes a box wherever it lies, so an unclipped one would write outside the frame's buffer).
TEST(DeviceParity, FillsFarOffTheTargetStayInsideIt) {
    constexpr int kSide = 1500;
    auto device = RenderDevice::createHeadless(kSide, kSide, RendererKind::Pixman);
    ASSERT_NE(device, nullptr);
    RefPtr<Node> root = Node::create();
    auto* huge = LayerColor::create(Color4B{0, 200, 0, 255}, 9 * kSide, 9 * kSide);
    huge->setPosition(-4 * kSide, -4 * kSide);
    root->addChild(huge);
    auto* turned = LayerColor::create(Color4B{200, 0, 0, 255}, 5 * kSide, 100);
    turned->setPosition(-kSide, kSide / 2.0f);
    turned->setRotation(10);
    root->addChild(turned);
    auto* far = LayerColor::create(Color4B{0, 0, 200, 255}, 1e9f, 1e9f); // nowhere near any pixel grid
    far->setPosition(-5e8f, 3 * kSide);
    root->addChild(far);
    RenderQueue queue;
    root->visit(queue, AffineTransform::identity());
    device->beginFrame(Color4B{10, 20, 30, 255});
    device->submit(queue, test::flipY(kSide));
    std::vector<uint8_t> px = device->readPixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(kSide) * kSide * 4);
    // The green fill covers the whole target and the red band crosses it; nothing else is left.
    int green = 0, red = 0, other = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        if (px[i] == 0 && px[i + 1] == 200 && px[i + 2] == 0)
            ++green;
        else if (px[i] == 200 && px[i + 1] == 0 && px[i + 2] == 0)
            ++red;
        else
            ++other;
    }
    EXPECT_GT(red, kSide * 50);
    EXPECT_EQ(green + red, kSide * kSide) << other << " pixels neither";
}

// Turned nodes: SDL draws two triangles from corners truncated to whole pixels and samples the nearest
// texel; the pixman device composites the quad through its exact mapping with the picture's filter. So
// their edges may differ by a pixel (truncation) and a smooth picture's fringe by another (half a texel at
// scale 2), and inside, a pixel may show a neighbouring texel (the mapping is shifted by less than a pixel)
// or a blend of neighbours (filtered): never a colour that SDL's picture does not show right there.
TEST(DeviceParity, TurnedNodesDifferOnlyAtTheirEdgesAndByANeighbouringTexel) {
    struct Turn {
        float x, y, angle, scale;
        bool smooth;
        Color3B color;
        uint8_t opacity;
    };
    const Turn turns[] = {{30, 30, 30, 1, true, {255, 255, 255}, 255},
                          {90.3f, 29.6f, 45, 1, true, {255, 255, 255}, 255},
                          {150.7f, 30.2f, 17, 1.5f, true, {255, 200, 100}, 255},
                          {40, 90, -60, 2, false, {255, 255, 255}, 255},
                          {110.5f, 90.5f, 135, 1, true, {255, 255, 255}, 200},
                          {165.2f, 88.9f, 200, 1.3f, false, {120, 255, 255}, 160}};
    auto draw = [&](RendererKind kind) {
        auto device = RenderDevice::createHeadless(kW, kH, kind);
        EXPECT_NE(device, nullptr);
        Texture2D* tex = atlas("parity_turns.png");
        RefPtr<Node> root = Node::create();
        for (const Turn& t : turns) {
            Texture2D* picture = tex;
            t.smooth ? picture->setAntiAliasTexParameters() : picture->setAliasTexParameters();
            Sprite* s = Sprite::createWithTexture(picture, Rect(0, 16, 40, 16)); // the gradient strip
            s->setPosition(t.x, t.y);
            s->setRotation(t.angle);
            s->setScale(t.scale);
            s->setColor(t.color);
            s->setOpacity(t.opacity);
            root->addChild(s);
        }
        RenderQueue queue;
        root->visit(queue, AffineTransform::identity());
        device->beginFrame(Color4B{10, 20, 30, 255});
        device->submit(queue, test::flipY(kH));
        auto pixels = device->readPixels();
        root = nullptr;
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
        return pixels;
    };
    std::vector<uint8_t> sdl = draw(RendererKind::SdlSoftware), pixman = draw(RendererKind::Pixman);
    ASSERT_EQ(sdl.size(), pixman.size());
    auto background = [](const std::vector<uint8_t>& px, int x, int y) {
        size_t i = (static_cast<size_t>(y) * kW + x) * 4;
        return px[i] == 10 && px[i + 1] == 20 && px[i + 2] == 30;
    };
    // Whether some pixel within `reach` of (x, y) is background in both pictures (want true) or drawn in
    // both (want false).
    auto near = [&](int x, int y, int reach, bool want) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= kW || ny >= kH)
                    continue;
                if (background(sdl, nx, ny) == want && background(pixman, nx, ny) == want)
                    return true;
            }
        }
        return false;
    };
    int drawn = 0, inside = 0, offEdge = 0, foreign = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            bool bs = background(sdl, x, y), bp = background(pixman, x, y);
            drawn += !bs;
            if (bs != bp) {
                offEdge += !(near(x, y, 2, true) && near(x, y, 2, false)); // not on an edge
                continue;
            }
            if (bs || near(x, y, 2, true) || x == 0 || y == 0 || x == kW - 1 || y == kH - 1)
                continue; // background, or too near an edge for a neighbourhood of SDL's own pixels
            ++inside;
            // Each channel within the range of SDL's pixels around it, give or take rounding.
            size_t i = (static_cast<size_t>(y) * kW + x) * 4;
            for (int c = 0; c < 3; ++c) {
                int lo = 255, hi = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int v = sdl[(static_cast<size_t>(y + dy) * kW + x + dx) * 4 + c];
                        lo = std::min(lo, v), hi = std::max(hi, v);
                    }
                }
                if (pixman[i + c] < lo - 3 || pixman[i + c] > hi + 3) {
                    ++foreign;
                    break;
                }
            }
        }
    }
    EXPECT_GT(drawn, 3000);
    EXPECT_GT(inside, drawn / 2) << "the comparison must reach inside the quads";
    EXPECT_EQ(offEdge, 0) << "pixels drawn by one device only, away from every edge";
    EXPECT_EQ(foreign, 0) << foreign << " of " << inside
                          << " inside pixels show a colour SDL does not show there";
}

} // namespace
} // namespace eng
