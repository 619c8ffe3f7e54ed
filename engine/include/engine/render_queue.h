// One frame's drawing, in draw order: textured quads in world (design) points. The render device sends
// each run of quads that share a texture and a blend mode in one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/geometry.h"

namespace eng {

class Texture2D;

enum class BlendMode : uint8_t { Alpha, Premultiplied, Additive, Opaque };

struct Vertex {
    Vec2 position; // world (design) points, y up
    Color4B color;
    float u = 0, v = 0; // texture coordinates, 0..1, v down
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

class RenderQueue {
public:
    struct Run {
        Texture2D* texture; // null = untextured (solid colour)
        BlendMode blend;
        uint32_t firstQuad, quadCount;
        int32_t clip = -1; // index into getClipRects(), -1 = not clipped
    };

    // Appends to the current run when texture and blend match, else starts a new run. Untextured quads
    // whose colour is fully opaque are queued as Opaque (a fill), whatever blend they were given.
    void addQuad(Texture2D* texture, BlendMode blend, const Quad& quad);
    void addQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count);
    // A textured quad written in place by the caller (a sprite's draw, thousands a frame): its slot at the
    // end of the queue, in the current run when texture and blend match. Null when the texture is null or
    // the current clip is empty (nothing to draw). The slot is valid until the next quad is added.
    Quad* addTexturedQuad(Texture2D* texture, BlendMode blend) {
        if (!runs_.empty() && clipStack_.empty()) {
            Run& last = runs_.back();
            if (last.texture == texture && last.blend == blend && last.clip == -1 && texture) {
                ++last.quadCount;
                return &quads_.emplace_back();
            }
        }
        return startTexturedQuad(texture, blend);
    }
    // Rectangular clip in world points for the quads added until popClip (scroll views).
    void pushClip(const Rect& worldRect);
    void popClip();
    void clear();

    const std::vector<Quad>& getQuads() const { return quads_; }
    const std::vector<Run>& getRuns() const { return runs_; }
    // Clip rectangles in world points (already intersected with the enclosing clips).
    const std::vector<Rect>& getClipRects() const { return clipRects_; }

private:
    Quad* startTexturedQuad(Texture2D* texture, BlendMode blend);
    void append(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count);

    std::vector<Quad> quads_;
    std::vector<Run> runs_;
    std::vector<Rect> clipRects_;
    std::vector<int32_t> clipStack_;
};

} // namespace eng
