// A picture ready to draw: its pixel size, filtering and the device texture behind it. The decoded pixels
// are kept so the picture can be uploaded when a device appears or re-uploaded to a new one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace eng {

class RenderDevice;
struct DeviceTexture;

class Texture2D : public Ref {
public:
    // The largest texture side the phones the game runs on accept: what the layer makes itself (labels)
    // is measured against it before its pixels are allocated.
    static constexpr int kMaxSide = 4096;

    // Straight-alpha RGBA8888 pixels, top row first; null when the size or the data is wrong.
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Size in points: pixels / the context's content scale factor.
    Size getContentSize() const;
    // Pixels are kept with straight alpha (premultiplied sources are converted on load), so this is false
    // unless the picture is flagged otherwise.
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool premultiplied) { premultiplied_ = premultiplied; }
    // Linear filtering (smooth when scaled) / nearest filtering (crisp pixels).
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isSmooth() const { return smooth_; }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    // Replaces the picture (labels re-rendering their text); the device copy is refreshed on next use.
    bool updatePixels(int width, int height, std::vector<uint8_t> rgba);

    // The device texture for `device`, uploaded on first use; null when the upload fails.
    DeviceTexture* handleFor(RenderDevice* device);
    // Drops the device copy; it is uploaded again on next use.
    void releaseDeviceCopy();
    // Called by a device before it goes away: every texture frees the copy it held there.
    static void forgetDevice(RenderDevice* device);

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    bool premultiplied_ = false;
    bool smooth_ = true;
    DeviceTexture* handle_ = nullptr;
    RenderDevice* device_ = nullptr;
    uint64_t deviceSerial_ = 0;
    bool uploadFailed_ = false;
};

} // namespace eng
