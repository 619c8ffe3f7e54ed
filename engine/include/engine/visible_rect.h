// Placing nodes in the visible rectangle: the part of the design area that is on screen under the running
// resolution policy (all of it unless the frame is cropped). A control anchored to a screen edge keeps its
// distance to that edge of the visible rectangle, so on a cropped frame it moves inside and on an uncropped
// one it stays exactly where the design put it.
#pragma once

#include <string_view>

#include "engine/geometry.h"

namespace eng {

class Node;

// The edges a node keeps its distance to. Centre keeps the offset from the centre.
enum class ScreenAnchor {
    Centre,
    Left,
    Right,
    Bottom,
    Top,
    BottomLeft,
    BottomRight,
    TopLeft,
    TopRight,
};

// The anchor named in a scene file ("centre", "left", ..., "topLeft", "bottomRight"); false when unknown.
bool parseScreenAnchor(std::string_view name, ScreenAnchor& out);

// The visible rectangle in design points (the context's, engine/context.h).
Rect visibleRect();
// How far a point placed against the anchor's edges of the design area moves to keep its distance to the
// same edges of the visible rectangle. Zero on an uncropped frame.
Vec2 visibleShift(ScreenAnchor anchor);
// A point given in percent of the visible rectangle, in design points.
Vec2 visiblePercent(Vec2 percent);

// Moves the node by visibleShift(anchor), measured in its parent's space (so a scaled parent scales the
// shift back). Call it once, after the node has its design position.
void anchorToVisible(Node* node, ScreenAnchor anchor);
// Scales the node down (never up) about its position so that its box, as its parents place it, fits
// inside the visible rectangle inset by `margin` on every side, and then moves it inside when it sticks
// out: for dialogs and panels taller than a cropped screen (the margin leaves room for a close button
// that stands over the panel's corner).
void fitInVisible(Node* node, float margin = 0);

} // namespace eng
