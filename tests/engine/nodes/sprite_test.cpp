// Sprite geometry: quad corners follow the node's transform for anchored, scaled and rotated sprites;
// rotated and trimmed frames map to the right atlas texels; batches keep one run per texture.
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render_device.h"
#include "engine/sprite_batch_node.h"
#include "gfx/null/null_render_device.h"

namespace eng {
namespace {

Texture2D* tex(int w, int h) {
    return Texture2D::createWithPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
}

void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << "want (" << want.x << "," << want.y << ")";
    EXPECT_NEAR(got.y, want.y, 1e-3) << "want (" << want.x << "," << want.y << ")";
}

TEST(Sprite, CornersFollowTheNodeTransform) {
    struct Case {
        Vec2 anchor;
        float sx, sy, rotation;
        Vec2 position;
    } cases[] = {
        {{0.5f, 0.5f}, 1, 1, 0, {100, 50}},
        {{0, 0}, 2, 3, 0, {10, 20}},
        {{1, 0.25f}, 1.5f, 0.5f, 30, {-5, 7}},
        {{0.5f, 0.5f}, -1, 1, 90, {0, 0}},
    };
    Node* parent = Node::create();
    parent->setPosition(3, 4);
    parent->setRotation(-15);
    for (const Case& c : cases) {
        Sprite* s = Sprite::createWithTexture(tex(40, 20));
        ASSERT_NE(s, nullptr);
        parent->addChild(s);
        s->setAnchorPoint(c.anchor);
        s->setScale(c.sx, c.sy);
        s->setRotation(c.rotation);
        s->setPosition(c.position);
        EXPECT_EQ(s->getContentSize(), Size(40, 20));
        AffineTransform world = s->nodeToWorldTransform();
        RenderQueue queue;
        parent->visit(queue, AffineTransform::identity());
        ASSERT_EQ(queue.getQuads().size(), 1u);
        const Quad& q = queue.getQuads()[0];
        expectNear(q.bl.position, world.apply({0, 0}));
        expectNear(q.br.position, world.apply({40, 0}));
        expectNear(q.tl.position, world.apply({0, 20}));
        expectNear(q.tr.position, world.apply({40, 20}));
        parent->removeChild(s);
    }
}

TEST(Sprite, RotationIsClockwise) {
    Sprite* s = Sprite::createWithTexture(tex(40, 20));
    s->setPosition(100, 100);
    s->setRotation(90);
    Quad q = s->quadFor(s->nodeToWorldTransform());
    // Turned a quarter clockwise the bottom-right corner goes to the bottom-left: (90,80).
    expectNear(q.br.position, {90, 80});
    expectNear(q.tl.position, {110, 120});
}

TEST(Sprite, RotatedAndTrimmedFramesMapToTheirAtlasTexels) {
    Texture2D* atlas = tex(100, 50);
    // Stored turned clockwise at (10,5): 20 wide x 30 tall in the atlas for a 30x20 picture.
    SpriteFrame* rotated = SpriteFrame::create(atlas, Rect(10, 5, 30, 20), true, Vec2(), Size(30, 20));
    Sprite* s = Sprite::createWithSpriteFrame(rotated);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    Quad q = s->quadFor(AffineTransform::identity());
    // The picture's left edge is the stored top edge; its top edge is the stored right edge.
    const float want[4][2] = {{0.1f, 0.1f}, {0.1f, 0.7f}, {0.3f, 0.1f}, {0.3f, 0.7f}}; // bl, br, tl, tr
    const Vertex* got[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(got[i]->u, want[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(got[i]->v, want[i][1]) << "corner " << i;
    }

    // Trimmed: a 10x10 kept part of a 40x30 original, its centre 5 right and 3 up from the original's.
    SpriteFrame* trimmed = SpriteFrame::create(atlas, Rect(0, 0, 10, 10), false, Vec2(5, 3), Size(40, 30));
    s->setSpriteFrame(trimmed);
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    q = s->quadFor(AffineTransform::identity());
    expectNear(q.bl.position, {20, 13});
    expectNear(q.tr.position, {30, 23});
    // Flipping mirrors the trim and swaps the texture coordinates.
    s->setFlipX(true);
    q = s->quadFor(AffineTransform::identity());
    expectNear(q.bl.position, {10, 13});
    EXPECT_FLOAT_EQ(q.bl.u, 0.1f);
    EXPECT_FLOAT_EQ(q.br.u, 0.0f);
    s->setFlipY(true);
    q = s->quadFor(AffineTransform::identity());
    expectNear(q.bl.position, {10, 7});
    EXPECT_FLOAT_EQ(q.bl.v, 0.0f);
    EXPECT_FLOAT_EQ(q.tl.v, 0.2f);
}

TEST(Sprite, DisplayedColourAndOpacityReachTheVertices) {
    Node* parent = Node::create();
    parent->setOpacity(128);
    parent->setColor(Color3B{255, 0, 255});
    Sprite* s = Sprite::createWithTexture(tex(4, 4));
    s->setColor(Color3B{255, 128, 255});
    s->setOpacity(128);
    parent->addChild(s);
    RenderQueue queue;
    parent->visit(queue, AffineTransform::identity());
    ASSERT_EQ(queue.getQuads().size(), 1u);
    Color4B c = queue.getQuads()[0].tl.color;
    EXPECT_NEAR(c.a, 64, 1);
    EXPECT_NEAR(c.g, 0, 1);
    EXPECT_NEAR(c.r, 255, 1);
    s->setOpacity(0);
    queue.clear();
    parent->visit(queue, AffineTransform::identity());
    EXPECT_TRUE(queue.getQuads().empty());
}

TEST(Sprite, BlendFollowsTheFramesAlphaUnlessChosenOtherwise) {
    Texture2D* straight = tex(4, 4);
    Texture2D* premultiplied = tex(4, 4);
    premultiplied->setPremultipliedAlpha(true);
    Sprite* s = Sprite::createWithTexture(straight);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getBlendMode(), BlendMode::Alpha);
    s->setSpriteFrame(SpriteFrame::createWithTexture(premultiplied));
    EXPECT_EQ(s->getBlendMode(), BlendMode::Premultiplied);
    // Back to a straight-alpha frame: drawing it premultiplied would darken its edges.
    s->setSpriteFrame(SpriteFrame::createWithTexture(straight));
    EXPECT_EQ(s->getBlendMode(), BlendMode::Alpha);
    // A mode the game picked on purpose survives frame changes either way.
    for (BlendMode chosen : {BlendMode::Additive, BlendMode::Opaque}) {
        s->setBlendMode(chosen);
        s->setSpriteFrame(SpriteFrame::createWithTexture(premultiplied));
        EXPECT_EQ(s->getBlendMode(), chosen);
        s->setSpriteFrame(SpriteFrame::createWithTexture(straight));
        EXPECT_EQ(s->getBlendMode(), chosen);
    }
}

TEST(SpriteBatchNode, OneAtlasIsOneDrawCallAlternatingTexturesAreMany) {
    Texture2D* atlas = tex(64, 64);
    Texture2D* other = tex(8, 8);
    NullRenderDevice device(64, 64);

    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(atlas, 100);
    for (int i = 0; i < 100; ++i) {
        Sprite* s = Sprite::createWithTexture(atlas, Rect(static_cast<float>(i % 8) * 8, 0, 8, 8));
        s->setPosition(static_cast<float>(i), static_cast<float>(i));
        batch->addChild(s, i % 3);
    }
    clearLogLines();
    batch->addChild(Sprite::createWithTexture(other)); // refused: another texture
    EXPECT_TRUE(logContains("sprite batch"));
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 100u);
    RenderQueue queue;
    batch->visit(queue, AffineTransform::identity());
    device.submit(queue, AffineTransform::identity());
    EXPECT_EQ(queue.getQuads().size(), 100u);
    EXPECT_EQ(device.getLastDrawCalls(), 1);

    Node* mixed = Node::create();
    for (int i = 0; i < 6; ++i)
        mixed->addChild(Sprite::createWithTexture(i % 2 ? atlas : other));
    queue.clear();
    mixed->visit(queue, AffineTransform::identity());
    device.submit(queue, AffineTransform::identity());
    EXPECT_EQ(device.getLastDrawCalls(), 6);
    EXPECT_EQ(device.liveTextures(), 2); // each texture uploaded once
}

TEST(Sprite, ContentScaleTurnsPixelsIntoPoints) {
    Director::instance().setContentScaleFactor(2);
    Sprite* s = Sprite::createWithTexture(tex(40, 20));
    Director::instance().setContentScaleFactor(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
}

} // namespace
} // namespace eng
