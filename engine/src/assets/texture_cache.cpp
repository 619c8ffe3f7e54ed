// The picture cache: names resolve to full paths through FileUtils, bytes decode through SDL_image (or the
// PVR reader), and the pixels stay in each Texture2D so the cache can re-upload after a new surface.
#include "engine/texture_cache.h"

#include <vector>

#include "engine/context.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/render_device.h"

namespace eng {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

// A name that resolves to no file is its own key, which lets pictures made from pixels share the
// map with files.
std::string TextureCache::keyFor(const std::string& name) const {
    std::string full = FileUtils::instance().fullPathForFilename(name);
    return full.empty() ? name : full;
}

// The map is searched before the file system, so a picture already held is returned even if its
// file has gone. Two names that resolve to the same full path share one texture.
Texture2D* TextureCache::addImage(const std::string& name, const std::string& requester) {
    const std::string who = requester.empty() ? "texture cache" : requester;
    if (name.empty()) {
        log("%s: an empty picture name was asked for", printable(who).c_str());
        return nullptr;
    }
    std::string key = keyFor(name);
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second.get();
    if (!FileUtils::instance().isFileExist(name)) {
        log("%s: picture \"%s\" was not found", printable(who).c_str(), printable(name).c_str());
        return nullptr;
    }
    auto data = FileUtils::instance().readData(name, kPictureFileCap);
    if (!data)
        return nullptr; // readData logged it
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The name stays last so a ".pvr" picture still decodes as PVR.
    if (!decodeImage(requester.empty() ? name : requester + ": " + name, *data, w, h, rgba))
        return nullptr;
    Texture2D* texture = Texture2D::createWithPixels(w, h, std::move(rgba));
    if (!texture)
        return nullptr;
    // Stored only after decoding and creation succeed, so a failed picture leaves no entry and the
    // next request tries again.
    textures_[key] = texture;
    return texture;
}

// The key is used as given, without path resolution, and an entry already under it is replaced.
Texture2D* TextureCache::addImageFromPixels(const std::string& key, int width, int height,
                                            std::vector<uint8_t> rgba) {
    Texture2D* texture = Texture2D::createWithPixels(width, height, std::move(rgba));
    if (!texture) {
        log("texture cache: pixels for \"%s\" were not kept", printable(key).c_str());
        return nullptr;
    }
    textures_[key] = texture;
    return texture;
}

// The exact key comes first because pixel pictures are stored that way; files are stored under
// their full path, which the second search tries.
Texture2D* TextureCache::textureForKey(const std::string& key) const {
    if (auto it = textures_.find(key); it != textures_.end())
        return it->second.get();
    if (auto it = textures_.find(keyFor(key)); it != textures_.end())
        return it->second.get();
    return nullptr;
}

// Searches by pointer, as the map is ordered by name and not by texture. Erasing invalidates the
// iterator, so the loop must end there. A texture that is not held changes neither the map nor the
// count.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            ++removals_;
            return;
        }
    }
}

// The resolved path is tried only when the exact key removed nothing, so one call drops at most
// one entry.
void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) == 0)
        textures_.erase(keyFor(key));
    ++removals_;
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    ++removals_;
}

// The Texture2D objects stay in place and only their device copies are renewed, so pointers handed
// out earlier remain usable. Without a device the old copies are still released, and no new handle
// is requested here.
void TextureCache::reloadAllTextures() {
    RenderDevice* device = Context::instance().getRenderDevice();
    for (auto& [key, texture] : textures_) {
        texture->releaseDeviceCopy();
        if (device)
            texture->handleFor(device);
    }
}

} // namespace eng
