// The queue's runs: which quads share a draw call, and how clips split and nest.
#include "engine/render_queue.h"

#include <gtest/gtest.h>

#include "engine/render_device.h"
#include "engine/texture.h"

namespace eng {
namespace {

Texture2D* tex(int w) {
    return Texture2D::createWithPixels(w, 1, std::vector<uint8_t>(w * 4, 255));
}

TEST(RenderQueue, MergesOnlyConsecutiveQuadsOfSameTextureAndBlend) {
    Texture2D* a = tex(1);
    Texture2D* b = tex(2);
    RenderQueue q;
    Quad quad;
    q.addQuad(a, BlendMode::Alpha, quad);
    q.addQuad(a, BlendMode::Alpha, quad);
    q.addQuad(a, BlendMode::Additive, quad); // blend change splits
    q.addQuad(b, BlendMode::Additive, quad); // texture change splits
    q.addQuad(nullptr, BlendMode::Additive, quad);
    q.addQuad(a, BlendMode::Alpha, quad); // back to the first kind: a new run, order is kept
    ASSERT_EQ(q.getRuns().size(), 5u);
    EXPECT_EQ(q.getRuns()[0].quadCount, 2u);
    EXPECT_EQ(q.getRuns()[4].firstQuad, 5u);
    EXPECT_EQ(q.getQuads().size(), 6u);

    auto device = RenderDevice::createNull(10, 10);
    device->submit(q, AffineTransform::identity());
    EXPECT_EQ(device->getLastDrawCalls(), 5);
    q.clear();
    EXPECT_TRUE(q.getRuns().empty());
    EXPECT_TRUE(q.getQuads().empty());
}

TEST(RenderQueue, OpaqueUntexturedQuadsBecomeFills) {
    Quad solid, seeThrough;
    seeThrough.tr.color.a = 254; // one corner is enough to need blending
    Texture2D* a = tex(1);
    RenderQueue q;
    const Quad mixed[] = {solid, solid, seeThrough, solid};
    q.addQuads(nullptr, BlendMode::Alpha, mixed, 4);     // split where opacity changes, order kept
    q.addQuad(nullptr, BlendMode::Premultiplied, solid); // joins the last fill
    q.addQuad(nullptr, BlendMode::Additive, solid);      // adds to what is below: stays
    q.addQuad(a, BlendMode::Alpha, solid);               // a picture has its own alpha: stays
    ASSERT_EQ(q.getRuns().size(), 5u);
    const BlendMode want[] = {BlendMode::Opaque, BlendMode::Alpha, BlendMode::Opaque, BlendMode::Additive,
                              BlendMode::Alpha};
    const uint32_t counts[] = {2, 1, 2, 1, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(q.getRuns()[i].blend, want[i]) << "run " << i;
        EXPECT_EQ(q.getRuns()[i].quadCount, counts[i]) << "run " << i;
    }
    EXPECT_EQ(q.getQuads()[2].tr.color.a, 254);
}

TEST(RenderQueue, ClipsSplitRunsAndNestByIntersection) {
    Texture2D* a = tex(1);
    RenderQueue q;
    Quad quad;
    q.addQuad(a, BlendMode::Alpha, quad);
    q.pushClip(Rect(0, 0, 100, 100));
    q.addQuad(a, BlendMode::Alpha, quad);
    q.pushClip(Rect(50, -20, 100, 40));
    q.addQuad(a, BlendMode::Alpha, quad);
    q.popClip();
    q.addQuad(a, BlendMode::Alpha, quad);
    q.popClip();
    q.addQuad(a, BlendMode::Alpha, quad);
    ASSERT_EQ(q.getRuns().size(), 5u);
    EXPECT_EQ(q.getRuns()[0].clip, -1);
    EXPECT_EQ(q.getClipRects()[q.getRuns()[2].clip], Rect(50, 0, 50, 20));
    EXPECT_EQ(q.getRuns()[1].clip, q.getRuns()[3].clip);
    EXPECT_EQ(q.getRuns()[4].clip, -1);

    // A clip that leaves nothing drops the quads inside it, whichever side is empty.
    struct Empty {
        const char* name;
        Rect outer, inner;
    };
    const Empty empties[] = {
        {"apart both ways", Rect(500, 500, 10, 10), Rect(0, 0, 10, 10)},
        {"apart vertically only", Rect(0, 500, 10, 10), Rect(0, 0, 10, 10)},
        {"apart horizontally only", Rect(500, 0, 10, 10), Rect(0, 0, 10, 10)},
        {"no height", Rect(0, 0, 100, 100), Rect(0, 10, 50, 0)},
    };
    for (const Empty& e : empties) {
        SCOPED_TRACE(e.name);
        size_t before = q.getQuads().size();
        q.pushClip(e.outer);
        q.pushClip(e.inner);
        q.addQuad(a, BlendMode::Alpha, quad);
        EXPECT_EQ(q.getQuads().size(), before);
        q.popClip();
        q.popClip();
    }
    q.popClip(); // one pop too many is harmless
}

// A sprite's quad written in place lands where addQuad would put it: the same runs, clips and quads, for
// the same sequence of textures, blends and clips (an empty clip and a null texture give no slot).
TEST(RenderQueue, AQuadWrittenInPlaceGoesWhereAnAddedOneGoes) {
    Texture2D* a = tex(1);
    Texture2D* b = tex(2);
    struct Step {
        enum { Add, Push, Pop } kind;
        Texture2D* texture;
        BlendMode blend;
        Rect clip;
    };
    const Step steps[] = {
        {Step::Add, a, BlendMode::Alpha, {}},
        {Step::Add, a, BlendMode::Alpha, {}},
        {Step::Add, a, BlendMode::Additive, {}},
        {Step::Add, b, BlendMode::Additive, {}},
        {Step::Push, nullptr, BlendMode::Alpha, Rect(0, 0, 10, 10)},
        {Step::Add, b, BlendMode::Additive, {}}, // same texture and blend, but clipped: a new run
        {Step::Add, b, BlendMode::Additive, {}},
        {Step::Push, nullptr, BlendMode::Alpha, Rect(20, 20, 5, 5)}, // nothing left of the clip
        {Step::Add, a, BlendMode::Alpha, {}},
        {Step::Pop, nullptr, BlendMode::Alpha, {}},
        {Step::Pop, nullptr, BlendMode::Alpha, {}},
        {Step::Add, nullptr, BlendMode::Alpha, {}}, // untextured: no slot (its colour decides its run)
        {Step::Add, b, BlendMode::Additive, {}},
        {Step::Add, a, BlendMode::Premultiplied, {}},
    };
    RenderQueue added, inPlace;
    float x = 0;
    for (const Step& step : steps) {
        for (RenderQueue* q : {&added, &inPlace}) {
            if (step.kind == Step::Push)
                q->pushClip(step.clip);
            else if (step.kind == Step::Pop)
                q->popClip();
        }
        if (step.kind != Step::Add)
            continue;
        Quad quad;
        quad.bl.position = Vec2(x, 1), quad.tr.u = x / 100, quad.br.color.g = 7;
        x += 1;
        if (step.texture)
            added.addQuad(step.texture, step.blend, quad);
        Quad* slot = inPlace.addTexturedQuad(step.texture, step.blend);
        const bool dropped = !step.texture || added.getQuads().empty() ||
                             added.getQuads().back().bl.position.x != quad.bl.position.x;
        EXPECT_EQ(slot == nullptr, dropped) << "quad " << x;
        if (slot)
            *slot = quad;
    }
    ASSERT_EQ(inPlace.getRuns().size(), added.getRuns().size());
    for (size_t i = 0; i < added.getRuns().size(); ++i) {
        const auto &want = added.getRuns()[i], &got = inPlace.getRuns()[i];
        EXPECT_EQ(got.texture, want.texture) << "run " << i;
        EXPECT_EQ(got.blend, want.blend) << "run " << i;
        EXPECT_EQ(got.firstQuad, want.firstQuad) << "run " << i;
        EXPECT_EQ(got.quadCount, want.quadCount) << "run " << i;
        EXPECT_EQ(got.clip, want.clip) << "run " << i;
    }
    EXPECT_EQ(added.getRuns().size(), 6u);
    ASSERT_EQ(inPlace.getQuads().size(), added.getQuads().size());
    for (size_t i = 0; i < added.getQuads().size(); ++i) {
        EXPECT_EQ(inPlace.getQuads()[i].bl.position, added.getQuads()[i].bl.position) << "quad " << i;
        EXPECT_EQ(inPlace.getQuads()[i].tr.u, added.getQuads()[i].tr.u) << "quad " << i;
        EXPECT_EQ(inPlace.getQuads()[i].br.color, added.getQuads()[i].br.color) << "quad " << i;
    }
}

} // namespace
} // namespace eng
