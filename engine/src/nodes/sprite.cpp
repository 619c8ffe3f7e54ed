// Sprites: the frame's trimmed rectangle placed inside the original size by its offset, with texture
// coordinates turned for frames stored rotated, computed once per frame change; draw() only transforms
// the four corners and applies the displayed colour.
#include "engine/sprite.h"

#include <utility>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"

namespace eng {
namespace {
float contentScale() {
    return Context::instance().getContentScaleFactor();
}
} // namespace

Sprite::Sprite() {
    anchor_ = Vec2(0.5f, 0.5f);
}
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    return createNode<Sprite>();
}

Sprite* Sprite::create(const std::string& pictureName) {
    Texture2D* texture = TextureCache::instance().addImage(pictureName);
    if (!texture)
        return nullptr; // the cache logged it
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("sprite: no frame to show");
        return nullptr;
    }
    return createNode<Sprite>(frame);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture) {
        log("sprite: no texture to show");
        return nullptr;
    }
    Sprite* sprite = createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
    if (sprite && rect.size.width > 0 && rect.size.height > 0)
        sprite->setTextureRect(rect);
    return sprite;
}

bool Sprite::init(SpriteFrame* frame) {
    setSpriteFrame(frame);
    return frame != nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame_ = frame;
    // The two alpha modes follow the texture both ways (a straight frame after a premultiplied one must
    // not keep the premultiplied blend); additive and opaque are the game's own choice and stay.
    Texture2D* texture = frame->getTexture();
    texture_ = texture;
    if (texture && (blend_ == BlendMode::Alpha || blend_ == BlendMode::Premultiplied))
        blend_ = texture->hasPremultipliedAlpha() ? BlendMode::Premultiplied : BlendMode::Alpha;
    setContentSize(frame->getOriginalSize());
    updateLocalQuad();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame || !frame_)
        return false;
    return frame == frame_.get() || (frame->getTexture() == frame_->getTexture() &&
                                     frame->getRectInPixels() == frame_->getRectInPixels() &&
                                     frame->isRotated() == frame_->isRotated() &&
                                     frame->getOffsetInPixels() == frame_->getOffsetInPixels());
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture || (frame_ && frame_->getTexture() == texture))
        return;
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setTextureRect(const Rect& rect) {
    Texture2D* texture = getTexture();
    if (!texture)
        return;
    float s = contentScale();
    Rect pixels(rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s);
    setSpriteFrame(SpriteFrame::create(texture, pixels));
}

void Sprite::setFlipX(bool flip) {
    if (flip == flipX_)
        return;
    flipX_ = flip;
    updateLocalQuad();
}

void Sprite::setFlipY(bool flip) {
    if (flip == flipY_)
        return;
    flipY_ = flip;
    updateLocalQuad();
}

void Sprite::updateLocalQuad() {
    if (!frame_ || !frame_->getTexture())
        return;
    float s = contentScale();
    const Rect& r = frame_->getRectInPixels();
    Size orig = frame_->getOriginalSizeInPixels();
    Vec2 offset = frame_->getOffsetInPixels();
    if (flipX_)
        offset.x = -offset.x;
    if (flipY_)
        offset.y = -offset.y;
    float x0 = ((orig.width - r.size.width) / 2 + offset.x) / s;
    float y0 = ((orig.height - r.size.height) / 2 + offset.y) / s;
    float x1 = x0 + r.size.width / s, y1 = y0 + r.size.height / s;
    corner_[0] = {x0, y0};
    corner_[1] = {x1, y0};
    corner_[2] = {x0, y1};
    corner_[3] = {x1, y1};

    auto W = static_cast<float>(frame_->getTexture()->getPixelsWide());
    auto H = static_cast<float>(frame_->getTexture()->getPixelsHigh());
    // Atlas corners of the region as (u,v): left/right/top/bottom of what is stored.
    float atlasW = frame_->isRotated() ? r.size.height : r.size.width;
    float atlasH = frame_->isRotated() ? r.size.width : r.size.height;
    float left = r.origin.x / W, right = (r.origin.x + atlasW) / W;
    float top = r.origin.y / H, bottom = (r.origin.y + atlasH) / H;
    // Picture corners bl, br, tl, tr before flipping.
    float u[4], v[4];
    if (frame_->isRotated()) {
        // Stored turned clockwise: the picture's left edge is the stored top edge, read right to left.
        u[0] = left, v[0] = top;     // bl
        u[1] = left, v[1] = bottom;  // br
        u[2] = right, v[2] = top;    // tl
        u[3] = right, v[3] = bottom; // tr
    } else {
        u[0] = left, v[0] = bottom;
        u[1] = right, v[1] = bottom;
        u[2] = left, v[2] = top;
        u[3] = right, v[3] = top;
    }
    if (flipX_) {
        std::swap(u[0], u[1]), std::swap(v[0], v[1]);
        std::swap(u[2], u[3]), std::swap(v[2], v[3]);
    }
    if (flipY_) {
        std::swap(u[0], u[2]), std::swap(v[0], v[2]);
        std::swap(u[1], u[3]), std::swap(v[1], v[3]);
    }
    for (int i = 0; i < 4; ++i)
        u_[i] = u[i], v_[i] = v[i];
}

namespace {
void writeQuad(Quad& q, const AffineTransform& toWorld, const Vec2* corner, const float* u, const float* v,
               Color4B color) {
    Vertex* out[4] = {&q.bl, &q.br, &q.tl, &q.tr};
    for (int i = 0; i < 4; ++i) {
        out[i]->position = toWorld.apply(corner[i]);
        out[i]->color = color;
        out[i]->u = u[i];
        out[i]->v = v[i];
    }
}
} // namespace

Quad Sprite::quadFor(const AffineTransform& toWorld) const {
    Quad q;
    writeQuad(q, toWorld, corner_, u_, v_,
              Color4B{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_});
    return q;
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (!texture_ || displayedOpacity_ == 0)
        return;
    // Written straight into the queue: thousands of sprites a frame, no quad copied on the way.
    if (Quad* q = queue.addTexturedQuad(texture_, blend_))
        writeQuad(*q, toWorld, corner_, u_, v_,
                  Color4B{displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_});
}

} // namespace eng
