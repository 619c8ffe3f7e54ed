// Placing nodes in the visible rectangle: shifts by the edges' displacement, percent points, and the fit
// of panels larger than the visible part.
#include "engine/visible_rect.h"

#include <algorithm>
#include <utility>

#include "engine/context.h"
#include "engine/node.h"

namespace eng {

namespace {
// A world displacement expressed in the parent's space (its linear part only).
Vec2 shiftInParent(const Node* node, Vec2 worldShift) {
    const Node* parent = node->getParent();
    // A node without a parent already lives in world space, and a zero shift is zero in any space,
    // so both skip the conversions.
    if (!parent || worldShift == Vec2())
        return worldShift;
    // Converting a point also applies the parent's translation. Subtracting the converted origin
    // cancels it and leaves rotation and scale. With a parent at (100, 0) scaled by 2, a shift of
    // (10, 0) gives (-45, 0) - (-50, 0) = (5, 0).
    return parent->convertToNodeSpace(worldShift) - parent->convertToNodeSpace(Vec2());
}

Rect worldBox(const Node* node) {
    Rect box = node->boundingBox();
    // boundingBox is taken in the parent's space, so the parent's transform is applied here; the
    // node's own would count twice.
    if (const Node* parent = node->getParent())
        box = parent->nodeToWorldTransform().applyToRect(box);
    return box;
}
} // namespace

bool parseScreenAnchor(std::string_view name, ScreenAnchor& out) {
    static constexpr std::pair<std::string_view, ScreenAnchor> kNames[] = {
        {"centre", ScreenAnchor::Centre},
        {"left", ScreenAnchor::Left},
        {"right", ScreenAnchor::Right},
        {"bottom", ScreenAnchor::Bottom},
        {"top", ScreenAnchor::Top},
        {"bottomLeft", ScreenAnchor::BottomLeft},
        {"bottomRight", ScreenAnchor::BottomRight},
        {"topLeft", ScreenAnchor::TopLeft},
        {"topRight", ScreenAnchor::TopRight},
    };
    // The match is exact and case-sensitive, and out keeps its old value when no name fits.
    for (const auto& [text, anchor] : kNames) {
        if (text == name) {
            out = anchor;
            return true;
        }
    }
    return false;
}

Rect visibleRect() {
    return Context::instance().getVisibleRect();
}

Vec2 visibleShift(ScreenAnchor anchor) {
    const Size design = Context::instance().getWinSize();
    const Rect visible = visibleRect();
    const float left = visible.minX();
    // Each edge is measured against the same edge of the design area. With a design width of 960
    // and x visible from -40 to 1000, left is -40, right is 40 and midX is 0.
    const float right = visible.maxX() - design.width;
    const float bottom = visible.minY();
    const float top = visible.maxY() - design.height;
    const float midX = visible.midX() - design.width / 2;
    const float midY = visible.midY() - design.height / 2;
    switch (anchor) {
    case ScreenAnchor::Centre:
        return {midX, midY};
    case ScreenAnchor::Left:
        return {left, midY};
    case ScreenAnchor::Right:
        return {right, midY};
    case ScreenAnchor::Bottom:
        return {midX, bottom};
    case ScreenAnchor::Top:
        return {midX, top};
    case ScreenAnchor::BottomLeft:
        return {left, bottom};
    case ScreenAnchor::BottomRight:
        return {right, bottom};
    case ScreenAnchor::TopLeft:
        return {left, top};
    case ScreenAnchor::TopRight:
        return {right, top};
    }
    return {};
}

// Percentages count from the lower visible corner and are not clamped. With x visible from -40 to
// 1000, 25 gives -40 + 25 * 1040 / 100 = 220.
Vec2 visiblePercent(Vec2 percent) {
    const Rect visible = visibleRect();
    return {visible.minX() + percent.x * visible.size.width / 100,
            visible.minY() + percent.y * visible.size.height / 100};
}

void anchorToVisible(Node* node, ScreenAnchor anchor) {
    // The shift is added to the current position, so a second call moves the node again.
    if (node)
        node->setPosition(node->getPosition() + shiftInParent(node, visibleShift(anchor)));
}

void fitInVisible(Node* node, float margin) {
    if (!node)
        return;
    Rect visible = visibleRect();
    // Capping the margin at a quarter of the shorter side leaves at least half of each side for
    // the node. For 1040x640 the cap is 160, which leaves 720x320.
    margin = std::clamp(margin, 0.0f, std::min(visible.size.width, visible.size.height) / 4);
    visible = Rect(visible.minX() + margin, visible.minY() + margin, visible.size.width - 2 * margin,
                   visible.size.height - 2 * margin);
    Rect box = worldBox(node);
    if (box.size.width > visible.size.width || box.size.height > visible.size.height) {
        // One factor for both axes keeps the proportions, and the tighter axis decides. A 1600x400
        // box in 800x600 gets min(0.5, 1.5) = 0.5.
        const float f = std::min(visible.size.width / box.size.width, visible.size.height / box.size.height);
        node->setScale(node->getScaleX() * f, node->getScaleY() * f);
        // Scaling moves the edges, so the box must be measured again before the shift is worked
        // out.
        box = worldBox(node);
    }
    // Whatever still sticks out over one edge moves in (a box as large as the visible part fills it).
    auto inside = [](float lo, float hi, float visibleLo, float visibleHi) {
        if (lo < visibleLo)
            return visibleLo - lo;
        // The two candidates differ by the visible length minus the box length. The second wins
        // only if the box is still longer, for instance through rounding, and then the low edges
        // line up.
        if (hi > visibleHi)
            return std::max(visibleHi - hi, visibleLo - lo);
        return 0.0f;
    };
    Vec2 shift(inside(box.minX(), box.maxX(), visible.minX(), visible.maxX()),
               inside(box.minY(), box.maxY(), visible.minY(), visible.maxY()));
    node->setPosition(node->getPosition() + shiftInParent(node, shift));
}

} // namespace eng
