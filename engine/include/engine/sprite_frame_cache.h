// Named sprite frames, loaded from frame-list property lists ("frames" + "metadata" with the atlas name).
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/ref_ptr.h"
#include "engine/sprite_frame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds every frame of the list; the atlas is metadata/textureFileName beside the list (or the list's
    // name with ".png"). False, no frames added and one log line naming the file when the list or its
    // atlas is missing or corrupt.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Same with the atlas given.
    bool addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null (and one log line) when no frame has that name.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void removeSpriteFrameByName(const std::string& name) {
        frames_.erase(name);
        ++removals_;
    }
    void removeSpriteFrames();
    size_t getCount() const { return frames_.size(); }
    // Counts the removals: whoever remembers which lists it loaded must load them again after one.
    unsigned removals() const { return removals_; }

private:
    bool addFrames(const std::string& plistName, const std::string* textureName);
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    unsigned removals_ = 0;
};

} // namespace eng
