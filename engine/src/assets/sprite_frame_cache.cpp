// Frame lists: a property list with "frames" (name -> frame, offset, rotated, sourceSize) and "metadata"
// (format, textureFileName, size). The whole list is checked before any frame is added, so a corrupt
// list leaves the cache as it was.
#include "engine/sprite_frame_cache.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/texture_cache.h"

namespace eng {
namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/menu.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Swaps the extension, or adds one where there is none. A dot before the last slash belongs to a
// directory: "ui/menu.plist" becomes "ui/menu.png", but "v1.2/menu" becomes "v1.2/menu.png".
std::string withPng(const std::string& name) {
    size_t dot = name.find_last_of('.');
    size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ".png";
    return name.substr(0, dot) + ".png";
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addFrames(plistName, nullptr);
}

// The given name goes to the texture cache as it stands: it is not joined to the list's directory,
// and the list's metadata is not read.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, const std::string& textureName) {
    return addFrames(plistName, &textureName);
}

// Works in passes: parse every entry into a local list, load the atlas, check every rectangle
// against it, and only then write to frames_. Each early return must stay ahead of that last loop,
// or a bad list would leave some of its frames behind.
bool SpriteFrameCache::addFrames(const std::string& plistName, const std::string* textureName) {
    std::optional<Value> doc = readPlistFile(plistName);
    if (!doc)
        return false; // the reader logged it
    if (!doc->isMap()) {
        log("sprite frames: \"%s\" is not a dictionary", printable(plistName, 4096).c_str());
        return false;
    }
    const ValueMap& root = doc->asMap();
    const Value* frames = root.find("frames");
    if (!frames || !frames->isMap()) {
        log("sprite frames: \"%s\" has no \"frames\" dictionary", printable(plistName, 4096).c_str());
        return false;
    }
    std::string atlas;
    if (textureName) {
        atlas = *textureName;
    } else {
        // The metadata name is relative to the list, so "ui/hud.plist" naming "a.png" gives
        // "ui/a.png". A name that is missing, empty or not a string falls back to the list's own
        // path with .png.
        const Value* meta = root.find("metadata");
        const Value* file = meta && meta->isMap() ? meta->asMap().find("textureFileName") : nullptr;
        atlas = file && file->isString() && !file->asString().empty()
                    ? directoryOf(plistName) + file->asString()
                    : withPng(plistName);
    }

    struct Parsed {
        std::string name;
        Rect rect;
        bool rotated;
        Vec2 offset;
        Size original;
    };
    std::vector<Parsed> parsed;
    for (const auto& [name, entry] : frames->asMap()) {
        const ValueMap& f = entry.asMap();
        const Value* frameText = entry.isMap() ? f.find("frame") : nullptr;
        std::optional<Rect> rect = frameText ? parseRect(frameText->asString()) : std::nullopt;
        if (!rect || rect->size.width <= 0 || rect->size.height <= 0) {
            log("sprite frames: \"%s\": frame \"%s\" has no usable \"frame\" rectangle",
                printable(plistName, 4096).c_str(), printable(name).c_str());
            return false;
        }
        // Only "frame" is required. Without the other keys the frame is unrotated, has no offset,
        // and its original size equals its rectangle, as for an untrimmed picture.
        Parsed p{name, *rect, false, Vec2(), rect->size};
        if (const Value* v = f.find("rotated"))
            p.rotated = v->asBool();
        if (const Value* v = f.find("offset")) {
            auto offset = parseVec2(v->asString());
            if (!offset) {
                log("sprite frames: \"%s\": frame \"%s\" has a bad offset",
                    printable(plistName, 4096).c_str(), printable(name).c_str());
                return false;
            }
            p.offset = *offset;
        }
        // A zero size is refused here because SpriteFrame::create would quietly replace it with
        // the rectangle's size.
        if (const Value* v = f.find("sourceSize")) {
            auto size = parseSize(v->asString());
            if (!size || size->width <= 0 || size->height <= 0) {
                log("sprite frames: \"%s\": frame \"%s\" has a bad sourceSize",
                    printable(plistName, 4096).c_str(), printable(name).c_str());
                return false;
            }
            p.original = *size;
        }
        parsed.push_back(p);
    }

    // Checked ahead of addImage so that the log line names the list as well as the missing atlas.
    if (!FileUtils::instance().isFileExist(atlas)) {
        log("sprite frames: \"%s\": its atlas \"%s\" was not found", printable(plistName, 4096).c_str(),
            printable(atlas).c_str());
        return false;
    }
    Texture2D* texture = TextureCache::instance().addImage(atlas);
    if (!texture)
        return false; // the cache logged the corrupt atlas
    // This needs a second pass, since the atlas size is known only once the picture is loaded.
    for (const Parsed& p : parsed) {
        // A rotated frame lies on its side in the atlas while its rectangle keeps the upright
        // size, so the sides swap for this check: a rotated 30x50 frame at (100, 0) reaches x 150
        // and y 30.
        float w = p.rotated ? p.rect.size.height : p.rect.size.width;
        float h = p.rotated ? p.rect.size.width : p.rect.size.height;
        if (p.rect.origin.x < 0 || p.rect.origin.y < 0 || p.rect.origin.x + w > texture->getPixelsWide() ||
            p.rect.origin.y + h > texture->getPixelsHigh()) {
            log("sprite frames: \"%s\": frame \"%s\" lies outside its %dx%d atlas \"%s\"",
                printable(plistName, 4096).c_str(), printable(p.name).c_str(), texture->getPixelsWide(),
                texture->getPixelsHigh(), printable(atlas).c_str());
            return false;
        }
    }
    // A name already in the cache, from this list or an earlier one, now points to the new frame;
    // other names stay.
    for (const Parsed& p : parsed) {
        frames_[p.name] = SpriteFrame::create(texture, p.rect, p.rotated, p.offset, p.original);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame)
        frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("sprite frames: no frame named \"%s\"", printable(name).c_str());
        return nullptr;
    }
    return it->second.get();
}

// The count goes up even if the map was already empty; replacing a frame by adding one of the same
// name does not change it.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    ++removals_;
}

} // namespace eng
