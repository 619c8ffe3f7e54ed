// The frame's quad list and its runs: consecutive quads with the same texture, blend mode and clip share a
// run, so the device draws each run in one call.
#include "engine/render_queue.h"

#include <algorithm>
#include <cstddef>

namespace eng {

void RenderQueue::addQuad(Texture2D* texture, BlendMode blend, const Quad& quad) {
    addQuads(texture, blend, &quad, 1);
}

namespace {
// Colours are blended between the corners, so a single corner below 255 makes part of the quad
// translucent.
bool opaque(const Quad& q) {
    return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
}
} // namespace

// Textured quads keep their blend, since texels may be translucent whatever the colour. So do
// additive ones, which add to what lies beneath even at full alpha.
void RenderQueue::addQuads(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) {
    if (count == 0)
        return;
    // A fully opaque colour blends to itself: drawn as a plain fill, which every device does far faster.
    if (!texture && (blend == BlendMode::Alpha || blend == BlendMode::Premultiplied)) {
        size_t from = 0;
        for (size_t i = 1; i <= count; ++i) {
            // Cuts the list wherever opacity changes, keeping the drawing order: opaque, opaque,
            // translucent, opaque becomes pieces of 2, 1 and 1. Testing i == count first closes
            // the last piece without reading past the end.
            if (i == count || opaque(quads[i]) != opaque(quads[from])) {
                append(nullptr, opaque(quads[from]) ? BlendMode::Opaque : blend, quads + from, i - from);
                from = i;
            }
        }
        return;
    }
    append(texture, blend, quads, count);
}

void RenderQueue::append(Texture2D* texture, BlendMode blend, const Quad* quads, size_t count) {
    int32_t clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (clip != -1 && (clipRects_[clip].size.width <= 0 || clipRects_[clip].size.height <= 0))
        return; // fully clipped away
    // Taken before the quads go in, so it is the index of the first new one.
    auto first = static_cast<uint32_t>(quads_.size());
    if (count == 1) // most quads come one at a time (a sprite's)
        quads_.push_back(*quads);
    else
        quads_.insert(quads_.end(), quads, quads + count);
    if (!runs_.empty()) {
        Run& last = runs_.back();
        // Only the last run may grow: joining an earlier one would change the drawing order. Clips
        // compare by index, so pushing the same rectangle twice still splits runs.
        if (last.texture == texture && last.blend == blend && last.clip == clip) {
            last.quadCount += static_cast<uint32_t>(count);
            return;
        }
    }
    runs_.push_back(Run{texture, blend, first, static_cast<uint32_t>(count), clip});
}

// The caller fills in the returned quad, already counted in its run. The pointer holds only until
// the next quad is added, which may move the storage.
Quad* RenderQueue::startTexturedQuad(Texture2D* texture, BlendMode blend) {
    if (!texture)
        return nullptr;
    int32_t clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (clip != -1 && (clipRects_[clip].size.width <= 0 || clipRects_[clip].size.height <= 0))
        return nullptr; // fully clipped away
    auto first = static_cast<uint32_t>(quads_.size());
    Run* last = runs_.empty() ? nullptr : &runs_.back();
    if (last && last->texture == texture && last->blend == blend && last->clip == clip)
        ++last->quadCount;
    else
        runs_.push_back(Run{texture, blend, first, 1, clip});
    return &quads_.emplace_back();
}

void RenderQueue::pushClip(const Rect& worldRect) {
    Rect r = worldRect;
    // Turns a negative extent round: x 100 with width -30 becomes x 70 with width 30.
    if (r.size.width < 0)
        r = Rect(r.origin.x + r.size.width, r.origin.y, -r.size.width, r.size.height);
    if (r.size.height < 0)
        r = Rect(r.origin.x, r.origin.y + r.size.height, r.size.width, -r.size.height);
    if (!clipStack_.empty()) {
        // The enclosing clip is already cut to those around it, so one intersection is enough.
        // Within 0..100, a clip of 80..150 keeps width 20; one of 120..150 would get -20, is held
        // at 0, and its quads are dropped.
        const Rect& outer = clipRects_[clipStack_.back()];
        float x0 = std::max(r.minX(), outer.minX()), y0 = std::max(r.minY(), outer.minY());
        float x1 = std::min(r.maxX(), outer.maxX()), y1 = std::min(r.maxY(), outer.maxY());
        r = Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }
    // Rectangles outlive their pop, because runs refer to them by index until the queue is
    // cleared.
    clipRects_.push_back(r);
    clipStack_.push_back(static_cast<int32_t>(clipRects_.size() - 1));
}

// A pop with no clip open does nothing.
void RenderQueue::popClip() {
    if (!clipStack_.empty())
        clipStack_.pop_back();
}

// Runs and the clip stack hold indexes into the other lists, so all four are emptied together.
// Clips still open are dropped too.
void RenderQueue::clear() {
    quads_.clear();
    runs_.clear();
    clipRects_.clear();
    clipStack_.clear();
}

} // namespace eng
