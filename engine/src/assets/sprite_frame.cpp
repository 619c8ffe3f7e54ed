// Sprite frames: a texture region with its trim, in pixels, read back in points on request.
#include "engine/sprite_frame.h"

#include "engine/context.h"

namespace eng {
namespace {
// Pixels per point, asked for afresh on each read, so a changed content scale shows in the next
// getter call without touching the stored frames.
float scale() {
    return Context::instance().getContentScaleFactor();
}
} // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    if (!texture)
        return nullptr;
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offsetInPixels;
    // A size with either side at zero or below counts as not given, and the frame is taken as
    // untrimmed: a 40x30 rect with a 0x0 original gets 40x30.
    frame->originalSize_ = (originalSizeInPixels.width > 0 && originalSizeInPixels.height > 0)
                               ? originalSizeInPixels
                               : rectInPixels.size;
    return autoreleased(frame);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    return create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                static_cast<float>(texture->getPixelsHigh())));
}

// At a scale of 2, a 64x32 pixel rect at x 128 reads back as 32x16 at x 64; the stored pixels stay
// as they are.
Rect SpriteFrame::getRect() const {
    float s = scale();
    return Rect(rect_.origin.x / s, rect_.origin.y / s, rect_.size.width / s, rect_.size.height / s);
}
Vec2 SpriteFrame::getOffset() const {
    return offset_ / scale();
}
Size SpriteFrame::getOriginalSize() const {
    float s = scale();
    return Size(originalSize_.width / s, originalSize_.height / s);
}

} // namespace eng
