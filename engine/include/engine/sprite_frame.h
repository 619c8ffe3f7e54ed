// One picture inside a texture: its pixel rectangle in the atlas (top-left origin, unrotated size),
// whether it is stored turned 90 degrees clockwise, and the trim (offset of the kept part's centre from
// the original's centre, y up, and the original untrimmed size).
#pragma once

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/ref_ptr.h"
#include "engine/texture.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // All sizes in pixels of the texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated = false,
                               const Vec2& offsetInPixels = Vec2(),
                               const Size& originalSizeInPixels = Size());
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }
    // The same in points (pixels / the content scale factor).
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;

    SpriteFrame() = default; // public for create helpers; use create()

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

} // namespace eng
