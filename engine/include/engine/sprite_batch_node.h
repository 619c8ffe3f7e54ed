// A parent for many sprites of one texture: its subtree is drawn as one run of quads. Children that are
// not sprites of its texture are refused (one log line), so the batch cannot silently split.
#pragma once

#include <cstddef>
#include <string>

#include "engine/node.h"
#include "engine/ref_ptr.h"
#include "engine/texture.h"

namespace eng {

class SpriteBatchNode : public Node {
public:
    static constexpr size_t kDefaultCapacity = 29;
    // Null (and one log line) when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& pictureName, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = kDefaultCapacity);

    bool init(Texture2D* texture, size_t capacity);
    Texture2D* getTexture() const { return texture_.get(); }

    void addChild(Node* child) override { addChild(child, child ? child->getZOrder() : 0); }
    void addChild(Node* child, int zOrder) override {
        addChild(child, zOrder, child ? child->getTag() : kInvalidTag);
    }
    void addChild(Node* child, int zOrder, int tag) override;

    SpriteBatchNode(); // public for createNode; use create()

private:
    RefPtr<Texture2D> texture_;
};

} // namespace eng
