// The software device that composites the render queue with pixman (SIMD compositing paths): off screen
// for tests and scripted play, or into a window that has no GPU renderer.
#pragma once

#include <SDL.h>
#include <pixman.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render_device.h"
#include "gfx/pixman/pixel_sample.h"

namespace eng {

struct Quad;
namespace pixman_geometry {
struct Affine;
struct Corners;
struct PlainCopy;
} // namespace pixman_geometry

class PixmanRenderDevice : public RenderDevice {
public:
    // window null: off screen. Otherwise the window (owned by the device) shows the picture on present().
    PixmanRenderDevice(int width, int height, SDL_Window* window);
    ~PixmanRenderDevice() override;
    bool valid() const { return target_ != nullptr; }

    Size getPixelSize() const override;
    void beginFrame(const Color4B& clear) override;
    void submit(const RenderQueue& queue, const AffineTransform& designToPixels) override;
    void present() override;
    std::vector<uint8_t> readPixels() override;
    void* getNativeWindow() const override { return window_; }
    DeviceTexture* createTexture(int width, int height, const uint8_t* rgba) override;
    void destroyTexture(DeviceTexture* texture) override;
    void setTextureSmooth(DeviceTexture* texture, bool smooth) override;

    // A device texture: the picture with premultiplied alpha in the device's format, as pixman composites
    // it; for SDL-style stretching it reads the texture's own straight RGBA pixels, which outlive it.
    struct Picture : DeviceTexture {
        ~Picture() override;
        int width = 0, height = 0;
        std::vector<uint32_t> bits;
        const uint8_t* straight = nullptr; // the uploaded pixels (the texture's), not a copy
        pixman_image_t* image = nullptr;
        bool smooth = true;
        bool opaque = false; // every texel has alpha 255: filtering straight or premultiplied is the same
        uint64_t serial = 0; // which upload this is (a picture made later at the same address is another)
    };

private:
    bool resize(int width, int height);
    void setClip(int clip, const RenderQueue& queue, const AffineTransform& designToPixels);
    void fillQuad(const Quad& quad, pixman_op_t op, const AffineTransform& m);
    void drawQuad(const Quad& quad, Picture& picture, pixman_op_t op, const AffineTransform& m);
    void drawPlain(const pixman_geometry::PlainCopy& plain, Picture& picture, pixman_op_t op,
                   const Color4B& color);
    // The index of the queue's first quad that reaches the target when it overwrites every pixel of it (an
    // opaque map or backdrop), so the frame's clear would be drawn over unseen; -1 when there is none.
    int coveringQuad(const RenderQueue& queue, const AffineTransform& m);
    void clearIfPending();
    // The frame's covering quad: drawn whole, or where the target still holds the last frame's same
    // backdrop, only over the tiles drawn on since.
    void drawBackdrop(const Quad& quad, Picture& picture, const AffineTransform& m);
    // Notes the tiles a quad may draw on, or a box of target pixels.
    void markDrawn(const pixman_geometry::Corners& corners);
    void markBox(int x0, int y0, int x1, int y1);
    void drawTurned(const pixman_geometry::Corners& corners, const Quad& quad, Picture& picture,
                    pixman_op_t op);
    pixman_image_t* alphaMask(uint8_t alpha);
    // Blends (over, through an opacity) or copies (src, at full opacity) a w x h block of premultiplied words
    // onto the target at (x, y) inside the current clip, with the device's own rows; false when the block
    // is left to pixman (another operation, or a machine without the rows).
    bool blitRows(const uint32_t* src, int stride, int x, int y, int w, int h, pixman_op_t op,
                  uint8_t opacity);
    // Draws the target box [x0, x1) x [y0, y1) inside the current clip from `texels` seen through `toView`
    // (target pixels to texels) with the device's own rows: sampled as pixman samples, modulated and
    // premultiplied by `straight` when the texels are a stretch's straight ones, then blended (over, through
    // an opacity) or copied (src, at full opacity). False when left to pixman (another operation, a map
    // beyond pixman's fixed point, or a machine without the rows).
    bool sampleRows(const pixel_sample::Texels& texels, const pixman_geometry::Affine& toView,
                    pixel_sample::Filter filter, pixel_sample::Edge edge, int x0, int y0, int x1, int y1,
                    pixman_op_t op, uint8_t opacity, const Color4B* straight);
    // A premultiplied tinted copy of a picture's w x h area at (x, y), in the scratch buffer.
    pixman_image_t* tinted(Picture& picture, int x, int y, int w, int h, const Color4B& color);

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    // The current clip in target pixels (the whole target when the run has none), for the device's own rows.
    pixman_box32_t clip_{};
    pixman_image_t* target_ = nullptr;
    // beginFrame's clear, made when the frame's first drawing needs it (not when an opaque picture
    // covering the whole target is drawn first).
    bool clearPending_ = false;
    pixman_color_t clearColor_{};
    SDL_Window* window_;
    // One solid mask per opacity, made on first use.
    std::array<pixman_image_t*, 256> alphaMasks_{};
    // A 1x1 opaque picture: untextured quads that are not upright rectangles are drawn through it.
    uint32_t unitBits_ = 0xffffffffu;
    pixman_image_t* unit_ = nullptr;
    std::vector<uint32_t> scratch_;
    std::vector<uint32_t> stretched_;
    std::vector<uint32_t> row_; // one sampled row of the device's own rows
    pixel_sample::RowSampler sampler_;
    // The opaque picture that covered the whole target first last frame (a map, a backdrop) and the texel
    // at the target's corner; the target holds it but for the tiles drawn on since. Most of a battle's
    // frame is its map, unchanged under the sprites: it is not copied whole again.
    struct Backdrop {
        const Picture* picture = nullptr;
        uint64_t serial = 0;
        int sx = 0, sy = 0;
        bool operator==(const Backdrop&) const = default;
    };
    static constexpr int kTile = 16;
    Backdrop backdrop_;
    int tilesX_ = 0, tilesY_ = 0;
    std::vector<uint8_t> drawn_; // per tile, row by row: drawn on since the backdrop was laid
    uint64_t uploads_ = 0;
};

} // namespace eng
