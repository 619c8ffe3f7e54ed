// The SDL_Renderer device. The whole queue is turned into one vertex array per frame (reused buffers) and
// each run is one SDL_RenderGeometry call over its slice of it.
//
// The software renderer redraws axis-aligned, evenly coloured quads as plain copies: it takes whole-pixel
// source rectangles and sets the texture's colour and alpha mods to the vertex colour without putting them
// back, so every textured call starts from neutral mods. It also rejects texture coordinates outside 0..1
// (the whole call draws nothing), which is why coordinates are passed exactly as the nodes computed them.
#include "gfx/sdl/sdl_render_device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/log.h"
#include "engine/render_queue.h"
#include "engine/texture.h"

namespace eng {

namespace {
struct SdlTexture : DeviceTexture {
    explicit SdlTexture(SDL_Texture* t) : texture(t) {}
    ~SdlTexture() override { SDL_DestroyTexture(texture); }
    SDL_Texture* texture;
};

SDL_Texture* sdlTexture(DeviceTexture* texture) {
    return texture ? static_cast<SdlTexture*>(texture)->texture : nullptr;
}

SDL_BlendMode sdlBlend(BlendMode mode, SDL_BlendMode premultiplied) {
    switch (mode) {
    case BlendMode::Alpha:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Premultiplied:
        return premultiplied;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque:
        return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

SDL_Color sdlColor(const Color4B& c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

} // namespace

std::unique_ptr<RenderDevice> SdlRenderDevice::createOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("render: off-screen surface %dx%d could not be made: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("render: software renderer could not be made: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(nullptr, surface, renderer);
}

std::unique_ptr<RenderDevice> SdlRenderDevice::createForWindow(SDL_Window* window, bool accelerated) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, accelerated ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return nullptr;
    return std::make_unique<SdlRenderDevice>(window, nullptr, renderer);
}

SdlRenderDevice::SdlRenderDevice(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer)
    : window_(window), surface_(surface), renderer_(renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (surface_)
        software_ = true;
    premultipliedMode_ = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // The software renderer knows only the fixed modes; textures hold straight alpha there anyway.
    premultipliedSupported_ = !software_ && SDL_SetRenderDrawBlendMode(renderer_, premultipliedMode_) == 0;
    if (!premultipliedSupported_)
        premultipliedMode_ = SDL_BLENDMODE_BLEND;
}

SdlRenderDevice::~SdlRenderDevice() {
    Texture2D::forgetDevice(this);
    SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Size SdlRenderDevice::getPixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlRenderDevice::beginFrame(const Color4B& clear) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    drawCalls_ = 0;
}

void SdlRenderDevice::applyClip(int clip, const RenderQueue& queue, const AffineTransform& designToPixels) {
    if (clip < 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    Rect r = designToPixels.applyToRect(queue.getClipRects()[clip]);
    SDL_Rect pixels{static_cast<int>(SDL_floorf(r.minX() + 0.5f)),
                    static_cast<int>(SDL_floorf(r.minY() + 0.5f)), 0, 0};
    pixels.w = static_cast<int>(SDL_floorf(r.maxX() + 0.5f)) - pixels.x;
    pixels.h = static_cast<int>(SDL_floorf(r.maxY() + 0.5f)) - pixels.y;
    SDL_RenderSetClipRect(renderer_, &pixels);
}

void SdlRenderDevice::submit(const RenderQueue& queue, const AffineTransform& m) {
    drawCalls_ = 0;
    const auto& quads = queue.getQuads();
    if (quads.empty())
        return;
    vertices_.resize(quads.size() * 4);
    if (indices_.size() < quads.size() * 6) {
        size_t from = indices_.size() / 6;
        indices_.resize(quads.size() * 6);
        for (size_t q = from; q < quads.size(); ++q) {
            int v = static_cast<int>(q * 4);
            int* i = &indices_[q * 6];
            i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v + 1, i[4] = v + 3, i[5] = v + 2;
        }
    }
    auto put = [&m](SDL_Vertex& out, const Vertex& in) {
        out.position.x = m.a * in.position.x + m.c * in.position.y + m.tx;
        out.position.y = m.b * in.position.x + m.d * in.position.y + m.ty;
        out.color = sdlColor(in.color);
        out.tex_coord.x = in.u;
        out.tex_coord.y = in.v;
    };
    int lastClip = -1;
    SDL_RenderSetClipRect(renderer_, nullptr);
    for (const auto& run : queue.getRuns()) {
        SDL_Texture* texture = nullptr;
        if (run.texture) {
            texture = sdlTexture(run.texture->handleFor(this));
            if (!texture)
                continue;
        }
        for (uint32_t q = run.firstQuad; q < run.firstQuad + run.quadCount; ++q) {
            const Quad& quad = quads[q];
            SDL_Vertex* v = &vertices_[q * 4];
            put(v[0], quad.bl);
            put(v[1], quad.br);
            put(v[2], quad.tl);
            put(v[3], quad.tr);
            // SDL draws a quad whose corners and texture corners are both axis-aligned rectangles as a
            // plain copy, which can mirror a picture but not turn it. A turned picture (a frame stored
            // rotated in its atlas, a diagonally flipped tile) has its texture running up the quad's
            // bottom edge; moving one corner a hair off the rectangle sends it down the triangle path.
            if (std::fabs(quad.br.u - quad.bl.u) < std::fabs(quad.br.v - quad.bl.v))
                v[2].position.x += 1.0f / 4096;
        }
        if (run.clip != lastClip) {
            applyClip(run.clip, queue, m);
            lastClip = run.clip;
        }
        SDL_BlendMode mode = sdlBlend(run.blend, premultipliedMode_);
        if (!texture && run.blend == BlendMode::Opaque &&
            fillRects(&vertices_[run.firstQuad * 4], run.quadCount)) {
            ++drawCalls_;
            continue;
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, mode);
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, mode);
        }
        SDL_RenderGeometry(renderer_, texture, &vertices_[run.firstQuad * 4],
                           static_cast<int>(run.quadCount * 4), indices_.data(),
                           static_cast<int>(run.quadCount * 6));
        ++drawCalls_;
    }
    if (lastClip != -1)
        SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlRenderDevice::fillRects(const SDL_Vertex* v, uint32_t quads) {
    // SDL's software renderer draws untextured geometry with blending forced on, even for an opaque
    // colour; upright rectangles of one colour go through its plain fill instead.
    rects_.clear();
    const SDL_Color c = v[0].color;
    for (uint32_t q = 0; q < quads; ++q, v += 4) {
        const SDL_FPoint &bl = v[0].position, &br = v[1].position, &tl = v[2].position, &tr = v[3].position;
        bool upright = bl.y == br.y && tl.y == tr.y && bl.x == tl.x && br.x == tr.x;
        bool sameColour =
            std::memcmp(&v[0].color, &c, sizeof c) == 0 && std::memcmp(&v[1].color, &c, sizeof c) == 0 &&
            std::memcmp(&v[2].color, &c, sizeof c) == 0 && std::memcmp(&v[3].color, &c, sizeof c) == 0;
        if (!upright || !sameColour)
            return false;
        float x0 = std::min(bl.x, br.x), y0 = std::min(bl.y, tl.y);
        rects_.push_back(SDL_FRect{x0, y0, std::fabs(br.x - bl.x), std::fabs(tl.y - bl.y)});
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectsF(renderer_, rects_.data(), static_cast<int>(rects_.size()));
    return true;
}

void SdlRenderDevice::present() {
    SDL_RenderPresent(renderer_);
}

std::vector<uint8_t> SdlRenderDevice::readPixels() {
    Size size = getPixelSize();
    int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    if (out.empty())
        return out;
    SDL_RenderFlush(renderer_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), w * 4) != 0) {
        log("render: pixels could not be read back: %s", SDL_GetError());
        return {};
    }
    return out;
}

DeviceTexture* SdlRenderDevice::createTexture(int width, int height, const uint8_t* rgba) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        log("render: %dx%d texture could not be made: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(texture, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return new SdlTexture(texture);
}

void SdlRenderDevice::destroyTexture(DeviceTexture* texture) {
    delete texture;
}

void SdlRenderDevice::setTextureSmooth(DeviceTexture* texture, bool smooth) {
    SDL_SetTextureScaleMode(sdlTexture(texture), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

} // namespace eng
