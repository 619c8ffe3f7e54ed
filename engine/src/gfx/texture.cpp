// Texture2D: decoded pixels plus a lazily uploaded device copy. Every live texture is listed so a device
// that goes away can take its copies back first.
#include "engine/texture.h"

#include <cstddef>
#include <unordered_set>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/render_device.h"

namespace eng {
namespace {
// The decoded pixels stay in memory after an upload, so handleFor can build a device copy on first
// use and again after updatePixels or a change of device. A copy is tied to the device pointer and
// its serial together. Every path that drops one goes through releaseDeviceCopy, which calls that
// device, so forgetDevice must run while the device can still destroy textures.
std::unordered_set<Texture2D*>& liveTextures() {
    static std::unordered_set<Texture2D*> set;
    return set;
}
} // namespace

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Four bytes per pixel, so 2x3 needs exactly 24. The signs are tested first, and the cast
    // makes the product size_t rather than int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        log("texture: %dx%d picture with %zu bytes of pixels is not valid", width, height, rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    liveTextures().insert(texture);
    return autoreleased(texture);
}

Texture2D::~Texture2D() {
    releaseDeviceCopy();
    liveTextures().erase(this);
}

Size Texture2D::getContentSize() const {
    float scale = Context::instance().getContentScaleFactor();
    return Size(static_cast<float>(width_) / scale, static_cast<float>(height_) / scale);
}

void Texture2D::setAntiAliasTexParameters() {
    smooth_ = true;
    // Without a device copy only the flag changes; handleFor applies it after the upload.
    if (handle_)
        device_->setTextureSmooth(handle_, true);
}

void Texture2D::setAliasTexParameters() {
    smooth_ = false;
    if (handle_)
        device_->setTextureSmooth(handle_, false);
}

bool Texture2D::updatePixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        log("texture: %dx%d update with %zu bytes of pixels is not valid", width, height, rgba.size());
        return false;
    }
    // Dropping the old copy makes the next handleFor upload the new pixels; a rejected update
    // returns earlier and keeps both.
    releaseDeviceCopy();
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    uploadFailed_ = false;
    return true;
}

DeviceTexture* Texture2D::handleFor(RenderDevice* device) {
    if (!device)
        return nullptr;
    // The serial tells apart two devices that happen to occupy the same address.
    if (handle_ && device_ == device && deviceSerial_ == device->getSerial())
        return handle_;
    if (handle_)
        releaseDeviceCopy();
    // A failed upload is not retried on each call, only after new pixels or for another device.
    if (uploadFailed_ && device_ == device && deviceSerial_ == device->getSerial())
        return nullptr;
    device_ = device;
    deviceSerial_ = device->getSerial();
    handle_ = device->createTexture(width_, height_, pixels_.data());
    uploadFailed_ = handle_ == nullptr;
    if (handle_)
        device->setTextureSmooth(handle_, smooth_);
    return handle_;
}

void Texture2D::releaseDeviceCopy() {
    if (handle_ && device_)
        device_->destroyTexture(handle_);
    handle_ = nullptr;
    device_ = nullptr;
    deviceSerial_ = 0;
    uploadFailed_ = false;
}

void Texture2D::forgetDevice(RenderDevice* device) {
    for (Texture2D* texture : liveTextures()) {
        // This also matches textures whose upload failed, since they keep device_ without a
        // handle.
        if (texture->device_ == device)
            texture->releaseDeviceCopy();
    }
}

} // namespace eng
