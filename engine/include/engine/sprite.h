// A node that draws one textured quad: a whole picture, a frame of an atlas (rotated and trimmed frames
// included) or a rectangle of a texture, tinted by the node's displayed colour and opacity.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/render_queue.h"
#include "engine/sprite_frame.h"
#include "engine/texture.h"

namespace eng {

class Sprite : public Node {
public:
    // Null (and one log line) when the picture or frame cannot be found.
    static Sprite* create(const std::string& pictureName);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // `rect` in points of the texture (top-left origin); an empty rect takes the whole texture.
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect = Rect());
    static Sprite* create();

    bool init() override { return true; }
    bool init(SpriteFrame* frame);

    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Whether the sprite shows exactly `frame` (same texture, rectangle and rotation).
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A rectangle of the current texture, in points (top-left origin); the content size follows it.
    void setTextureRect(const Rect& rect);
    Texture2D* getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }
    void setTexture(Texture2D* texture);

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;
    // The quad as queued for `toWorld` (tests compare its corners with the node's transform).
    Quad quadFor(const AffineTransform& toWorld) const;

    Sprite(); // public for createNode; use create()

protected:
    ~Sprite() override;
    // Recomputes the content-space corners and texture coordinates after a frame or flip change.
    void updateLocalQuad();
    // Shows nothing until the next frame is set.
    void clearSpriteFrame() {
        frame_.reset();
        texture_ = nullptr;
    }

    // What draw() reads first, right after the node's own: the texture, the blend, the corners.
    Texture2D* texture_ = nullptr; // frame_'s (kept by it), read without a trip through the frame each draw
    BlendMode blend_ = BlendMode::Alpha;
    bool flipX_ = false, flipY_ = false;
    // Content-space corners (bl, br, tl, tr) and their texture coordinates, kept between frames.
    Vec2 corner_[4];
    float u_[4] = {}, v_[4] = {};
    RefPtr<SpriteFrame> frame_;
};

} // namespace eng
