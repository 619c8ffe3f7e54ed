// A solid colour layer: one untextured quad over its content size.
#include "engine/layer_color.h"

#include "engine/context.h"
#include "engine/render_queue.h"

namespace eng {

// Fills a rectangle with one colour, blended by its alpha. Both init forms end in the sized one,
// which splits the given colour into the node's colour and opacity; draw then uses the displayed
// values of both.
LayerColor::LayerColor() = default;

LayerColor* LayerColor::create(const Color4B& color) {
    return createNode<LayerColor>(color);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createNode<LayerColor>(color, width, height);
}

bool LayerColor::init(const Color4B& color) {
    Size win = Context::instance().getWinSize();
    return init(color, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    // Must follow Layer::init, which sets the size to the whole window.
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    // An invisible or empty rectangle queues nothing.
    if (displayedOpacity_ == 0 || size_.width <= 0 || size_.height <= 0)
        return;
    Color4B c{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_};
    Quad q;
    // The corners are transformed one by one, so a rotated or skewed layer keeps its shape.
    q.bl = {toWorld.apply(Vec2(0, 0)), c};
    q.br = {toWorld.apply(Vec2(size_.width, 0)), c};
    q.tl = {toWorld.apply(Vec2(0, size_.height)), c};
    q.tr = {toWorld.apply(Vec2(size_.width, size_.height)), c};
    queue.addQuad(nullptr, BlendMode::Alpha, q);
}

} // namespace eng
