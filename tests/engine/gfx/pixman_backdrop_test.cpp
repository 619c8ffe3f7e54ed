// The pixman device lays a frame's covering backdrop (an opaque map larger than the screen) again only
// where the last frame drew over it: a run of frames drawn by one device gives, frame by frame, the very
// bytes a new device gives for that frame alone, while sprites move, turn, stretch, fade, vanish and come
// back, a fill and a clipped sprite move, the map moves by a pixel, a frame has no map (the clear shows)
// and the map's picture is uploaded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/autorelease_pool.h"
#include "engine/layer_color.h"
#include "engine/render_device.h"
#include "engine/render_queue.h"
#include "engine/render_test_support.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"

namespace eng {
namespace {

constexpr int kW = 200, kH = 130;

struct Pictures {
    Texture2D* map;   // opaque, larger than the target
    Texture2D* soft;  // soft alpha edges
    Texture2D* other; // a small opaque one
};

// `shade` changes the map's colours (a picture made anew under the same name).
Pictures makePictures(int shade) {
    std::string map =
        test::writePng("backdrop_map" + std::to_string(shade) + ".png", 230, 170, [shade](int x, int y) {
            return Color4B{static_cast<uint8_t>(x + shade), static_cast<uint8_t>(y),
                           static_cast<uint8_t>((x * y) & 255), 255};
        });
    std::string soft = test::writePng("backdrop_soft.png", 24, 20, [](int x, int y) {
        int dx = x - 12, dy = y - 10;
        int a = std::max(0, 255 - (dx * dx + dy * dy) * 3);
        return Color4B{static_cast<uint8_t>(x * 10), 200, static_cast<uint8_t>(y * 12),
                       static_cast<uint8_t>(a)};
    });
    std::string other = test::writePng("backdrop_other.png", 8, 8, [](int x, int) {
        return Color4B{255, static_cast<uint8_t>(x * 30), 0, 255};
    });
    auto& cache = TextureCache::instance();
    return Pictures{cache.addImage(map), cache.addImage(soft), cache.addImage(other)};
}

Sprite* add(Node* root, Texture2D* texture, float x, float y) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(x, y);
    root->addChild(sprite);
    return sprite;
}

// Frame f of the run.
void buildFrame(const Pictures& p, int f, Node* root, RenderQueue& queue) {
    const float t = static_cast<float>(f);
    // Far off the target first: the covering quad is not the queue's first.
    add(root, p.other, -500, -500);
    if (f != 6) {                              // frame 6 has no map: the clear shows under the sprites
        const float mapX = f == 4 ? -19 : -20; // moved by a pixel in frame 4 only
        add(root, p.map, mapX, -30);
    }
    add(root, p.soft, 10 + 9 * t, 20 + 3 * t);
    Sprite* turned = add(root, p.soft, 60, 40 - 2 * t);
    turned->setRotation(17 * t + 5);
    Sprite* stretched = add(root, p.soft, 100 - 4 * t, 10);
    stretched->setScale(1.3f + 0.1f * t);
    Sprite* fading = add(root, p.soft, 30, 60);
    fading->setOpacity(static_cast<uint8_t>(250 - 30 * f));
    Sprite* tinted = add(root, p.soft, 120, 70 - 5 * t);
    tinted->setColor(Color3B{255, 120, 40});
    if (f % 3 == 0) // there in some frames only: where it was must become map again
        add(root, p.other, 75 + t, 80);
    // A fill alone in its tiles: nothing else there marks them drawn on.
    auto* veil = LayerColor::create(Color4B{20, 30, 200, 100}, 30, 12);
    veil->setPosition(165 - 3 * t, 2);
    root->addChild(veil);
    root->visit(queue, AffineTransform::identity());
    queue.pushClip(Rect(40, 5, 20 + t, 15));
    Sprite* clipped = Sprite::createWithTexture(p.soft);
    clipped->setPosition(45 + t, 12);
    clipped->visit(queue, AffineTransform::identity());
    queue.popClip();
}

std::vector<uint8_t> drawOn(RenderDevice& device, const Pictures& p, int f) {
    RefPtr<Node> root = Node::create();
    RenderQueue queue;
    buildFrame(p, f, root, queue);
    device.beginFrame(Color4B{10, 20, 30, 255});
    device.submit(queue, test::flipY(kH));
    auto pixels = device.readPixels();
    root = nullptr;
    AutoreleasePool::instance().drain();
    return pixels;
}

TEST(PixmanBackdrop, EachFrameIsWhatANewDeviceDrawsForItAlone) {
    constexpr int kFrames = 11;
    auto shadeOf = [](int f) { return f >= 9 ? 90 : 0; };
    // One device draws the run (a picture keeps one device copy, so the new devices draw afterwards).
    std::vector<std::vector<uint8_t>> run;
    {
        Pictures p = makePictures(0);
        auto kept = RenderDevice::createHeadless(kW, kH, RendererKind::Pixman);
        ASSERT_NE(kept, nullptr);
        for (int f = 0; f < kFrames; ++f) {
            if (f == 8) { // the pictures uploaded anew (as after the host recreated its surface)
                for (Texture2D* texture : {p.map, p.soft, p.other})
                    texture->releaseDeviceCopy();
            }
            if (shadeOf(f) != shadeOf(f - 1)) { // other pictures in place of the old ones: a new map
                TextureCache::instance().removeAllTextures();
                AutoreleasePool::instance().drain();
                p = makePictures(shadeOf(f));
            }
            run.push_back(drawOn(*kept, p, f));
        }
    }
    TextureCache::instance().removeAllTextures();
    AutoreleasePool::instance().drain();
    for (int f = 0; f < kFrames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        Pictures p = makePictures(shadeOf(f));
        auto fresh = RenderDevice::createHeadless(kW, kH, RendererKind::Pixman);
        ASSERT_NE(fresh, nullptr);
        const std::vector<uint8_t> want = drawOn(*fresh, p, f);
        const std::vector<uint8_t>& got = run[static_cast<size_t>(f)];
        ASSERT_EQ(got.size(), want.size());
        int differ = 0, first = -1;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i] != want[i] && differ++ == 0)
                first = static_cast<int>(i / 4);
        }
        EXPECT_EQ(differ, 0) << "first at (" << first % kW << "," << first / kW << ") from the top left";
        // The map shows (and in frame 6 the clear does), so the comparison means something.
        const Color4B corner = test::pixelAt(got, kW, kW - 1, 0);
        if (f == 6)
            EXPECT_TRUE(test::near(corner, Color4B{10, 20, 30, 255}, 0)) << test::show(corner);
        else
            EXPECT_FALSE(test::near(corner, Color4B{10, 20, 30, 255}, 0)) << test::show(corner);
        fresh.reset();
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
}

} // namespace
} // namespace eng
