// The batch node: only checks what joins it; the queue already merges its sprites' quads into one run
// because they share the texture and are visited one after another.
#include "engine/sprite_batch_node.h"

#include <cstddef>

#include "engine/log.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace eng {

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode* SpriteBatchNode::create(const std::string& pictureName, size_t capacity) {
    Texture2D* texture = TextureCache::instance().addImage(pictureName);
    if (!texture)
        return nullptr; // the cache logged it
    return createWithTexture(texture, capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture) {
        log("sprite batch: no texture given");
        return nullptr;
    }
    return createNode<SpriteBatchNode>(texture, capacity);
}

bool SpriteBatchNode::init(Texture2D* texture, size_t capacity) {
    texture_ = texture;
    (void)capacity; // children are a plain list here; nothing to reserve
    return texture != nullptr;
}

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != texture_.get()) {
        log("sprite batch: only sprites of its own texture can be added");
        return;
    }
    Node::addChild(child, zOrder, tag);
}

} // namespace eng
