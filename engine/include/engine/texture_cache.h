// The process's pictures by name: decoded once (PNG, JPG, PVR), kept until removed, and re-uploaded
// when the drawing surface is recreated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/ref_ptr.h"
#include "engine/texture.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();

    // The picture found through the search paths, cached by its full path. Null (and one log line naming
    // the file, and `requester` when given, e.g. the map that wants it) when it is missing or cannot be
    // decoded.
    Texture2D* addImage(const std::string& name, const std::string& requester = {});
    // A picture made in memory (labels, tests), cached under `key`; replaces an earlier one of that key.
    Texture2D* addImageFromPixels(const std::string& key, int width, int height, std::vector<uint8_t> rgba);
    // By name as given to addImage (resolved to its full path) or by key; null when not cached.
    Texture2D* textureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Uploads every cached picture to the current device (after the surface was recreated).
    void reloadAllTextures();
    size_t getCount() const { return textures_.size(); }
    // Counts the removals: whoever keeps nodes built over cached pictures must drop them after one (the
    // name now reads a new picture, which a batch of the old one refuses).
    unsigned removals() const { return removals_; }

private:
    std::string keyFor(const std::string& name) const;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    unsigned removals_ = 0;
};

// Decodes a picture file's bytes (PNG/JPG, or PVR when the name ends in ".pvr") to straight-alpha RGBA.
// False (and one log line naming `name`) when the data is not a picture.
bool decodeImage(const std::string& name, const std::vector<uint8_t>& data, int& width, int& height,
                 std::vector<uint8_t>& rgba);

} // namespace eng
