// A layer filled with one colour (no texture); its opacity and colour cascade like any node's.
#pragma once

#include "engine/color.h"
#include "engine/layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // Sized to the design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override { return init(Color4B{0, 0, 0, 0}); }
    bool init(const Color4B& color);
    bool init(const Color4B& color, float width, float height);

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

    LayerColor(); // public for createNode; use create()
};

} // namespace eng
