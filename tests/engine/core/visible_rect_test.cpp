// Placing nodes in the visible rectangle: the shift of every anchor on a cropped and an uncropped frame,
// shifts under a scaled parent, percent points, and panels shrunk and moved to fit a cropped screen.
#include "engine/visible_rect.h"

#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/node.h"

namespace eng {
namespace {

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y";
}

Rect worldBox(Node* node) {
    Rect box = node->boundingBox();
    return node->getParent() ? node->getParent()->nodeToWorldTransform().applyToRect(box) : box;
}

// A design area of 1024x768 seen through a visible rectangle, restored afterwards.
class VisibleRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSize_ = Context::instance().getWinSize();
        savedRect_ = Context::instance().getVisibleRect();
        Context::instance().setWinSize(Size(1024, 768));
    }
    void TearDown() override {
        Context::instance().setWinSize(savedSize_);
        Context::instance().setVisibleRect(savedRect_);
    }
    static void see(const Rect& visible) { Context::instance().setVisibleRect(visible); }

private:
    Size savedSize_;
    Rect savedRect_;
};

TEST_F(VisibleRectTest, EachAnchorKeepsItsDistanceToItsEdges) {
    struct Case {
        const char* name;
        Rect visible;
        ScreenAnchor anchor;
        Vec2 shift;
    };
    // A 2400x1080 frame crops 1024x768 to the band y 153.6..614.4; a 4:3 frame narrower than the design
    // (here 1024x768 seen through 900 x 768) crops the sides.
    const Rect band{0, 153.6f, 1024, 460.8f};
    const Rect sides{62, 0, 900, 768};
    const Rect whole{0, 0, 1024, 768};
    const Case cases[] = {
        {"band top left", band, ScreenAnchor::TopLeft, {0, -153.6f}},
        {"band top right", band, ScreenAnchor::TopRight, {0, -153.6f}},
        {"band top", band, ScreenAnchor::Top, {0, -153.6f}},
        {"band bottom left", band, ScreenAnchor::BottomLeft, {0, 153.6f}},
        {"band bottom", band, ScreenAnchor::Bottom, {0, 153.6f}},
        {"band left edge stays centred", band, ScreenAnchor::Left, {0, 0}},
        {"band centre", band, ScreenAnchor::Centre, {0, 0}},
        {"sides left", sides, ScreenAnchor::Left, {62, 0}},
        {"sides right", sides, ScreenAnchor::Right, {-62, 0}},
        {"sides bottom right", sides, ScreenAnchor::BottomRight, {-62, 0}},
        {"sides top left", sides, ScreenAnchor::TopLeft, {62, 0}},
        {"whole top right", whole, ScreenAnchor::TopRight, {0, 0}},
        {"whole bottom left", whole, ScreenAnchor::BottomLeft, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        see(c.visible);
        expectNear(visibleShift(c.anchor), c.shift);
        // A node at the design's corner of that anchor ends on the visible rectangle's corner.
        RefPtr<Node> node = Node::create();
        node->setPosition(1000, 740);
        anchorToVisible(node.get(), c.anchor);
        expectNear(node->getPosition(), Vec2(1000, 740) + c.shift);
    }
}

TEST_F(VisibleRectTest, ShiftsAreMeasuredInTheParentsSpace) {
    see(Rect(0, 153.6f, 1024, 460.8f));
    RefPtr<Node> parent = Node::create();
    parent->setScale(2);
    parent->setPosition(100, 50);
    Node* child = Node::create();
    parent->addChild(child);
    child->setPosition(400, 300); // world (900, 650)
    anchorToVisible(child, ScreenAnchor::TopRight);
    expectNear(parent->convertToWorldSpace(child->getPosition()), Vec2(900, 650 - 153.6f));
}

TEST_F(VisibleRectTest, PercentPointsFillTheVisibleRectangle) {
    see(Rect(0, 96, 1024, 576));
    expectNear(visiblePercent(Vec2(0, 0)), Vec2(0, 96));
    expectNear(visiblePercent(Vec2(50, 50)), Vec2(512, 384));
    expectNear(visiblePercent(Vec2(100, 26.5f)), Vec2(1024, 96 + 0.265f * 576));
}

TEST_F(VisibleRectTest, AnchorNamesOfSceneFiles) {
    ScreenAnchor a = ScreenAnchor::Centre;
    EXPECT_TRUE(parseScreenAnchor("bottomRight", a));
    EXPECT_EQ(a, ScreenAnchor::BottomRight);
    EXPECT_TRUE(parseScreenAnchor("top", a));
    EXPECT_EQ(a, ScreenAnchor::Top);
    EXPECT_TRUE(parseScreenAnchor("centre", a));
    EXPECT_EQ(a, ScreenAnchor::Centre);
    EXPECT_FALSE(parseScreenAnchor("TopLeft", a));
    EXPECT_FALSE(parseScreenAnchor("", a));
    EXPECT_EQ(a, ScreenAnchor::Centre) << "a refused name leaves the value";
}

TEST_F(VisibleRectTest, PanelsTallerThanTheScreenShrinkInsideIt) {
    struct Case {
        const char* name;
        Rect visible;
        Vec2 position, anchor;
        float parentScale;
        float scale; // expected own scale after the fit
    };
    const Rect band{0, 153.6f, 1024, 460.8f};
    const Rect whole{0, 0, 1024, 768};
    const Case cases[] = {
        // The shop's 760x560 panel, centred: shrinks to the band's height about its centre.
        {"centred panel in the band", band, {512, 384}, {0.5f, 0.5f}, 1, 460.8f / 560},
        // A panel that fits stays exactly as it was.
        {"fits already", whole, {512, 384}, {0.5f, 0.5f}, 1, 1},
        // Anchored at its bottom-left corner low on the screen: shrinks, then moves up inside.
        {"corner anchored, low", band, {100, 60}, {0, 0}, 1, 460.8f / 560},
        // Under a parent drawn at half size the panel already fits (280 high).
        {"half-size parent", band, {512, 384}, {0.5f, 0.5f}, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        see(c.visible);
        RefPtr<Node> parent = Node::create();
        parent->setScale(c.parentScale);
        parent->setPosition(512 * (1 - c.parentScale), 384 * (1 - c.parentScale));
        Node* panel = Node::create();
        parent->addChild(panel);
        panel->setContentSize(Size(760, 560));
        panel->setAnchorPoint(c.anchor);
        panel->setPosition(c.position);
        const Vec2 before = panel->getPosition();
        fitInVisible(panel);
        EXPECT_NEAR(panel->getScaleX(), c.scale, 1e-4f);
        EXPECT_NEAR(panel->getScaleY(), c.scale, 1e-4f);
        Rect box = worldBox(panel);
        EXPECT_GE(box.minX(), c.visible.minX() - 1e-3f);
        EXPECT_LE(box.maxX(), c.visible.maxX() + 1e-3f);
        EXPECT_GE(box.minY(), c.visible.minY() - 1e-3f);
        EXPECT_LE(box.maxY(), c.visible.maxY() + 1e-3f);
        if (c.anchor == Vec2(0.5f, 0.5f))
            expectNear(panel->getPosition(), before);
    }
}

TEST_F(VisibleRectTest, AMarginKeepsRoomAroundTheFittedPanel) {
    see(Rect(0, 153.6f, 1024, 460.8f));
    RefPtr<Node> panel = Node::create();
    panel->setContentSize(Size(600, 460));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(512, 384);
    fitInVisible(panel.get()); // 460 fits in 460.8: untouched
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1);
    fitInVisible(panel.get(), 8);
    EXPECT_NEAR(panel->getScaleY(), 444.8f / 460, 1e-4f);
    Rect box = worldBox(panel.get());
    EXPECT_NEAR(box.maxY(), 614.4f - 8, 1e-3f);
}

} // namespace
} // namespace eng
