// System-font labels: the text is rendered white by SDL_ttf into straight-alpha RGBA, laid into a box as
// wide as the label's dimensions (so alignment is within that width), and shown as the sprite's picture.
#include "engine/label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/context.h"
#include "engine/log.h"
#include "nodes/font_library.h"
#include "nodes/text_layout.h"

namespace eng {

Label::Label() = default;

Label* Label::create(const std::string& text, const std::string& fontFamily, float fontSize,
                     const Size& dimensions, TextAlignment hAlign) {
    return createNode<Label>(text, fontFamily, fontSize, dimensions, hAlign);
}

bool Label::init(const std::string& text, const std::string& fontFamily, float fontSize,
                 const Size& dimensions, TextAlignment hAlign) {
    text_ = text;
    family_ = fontFamily;
    fontSize_ = fontSize > 0 ? fontSize : 12;
    dimensions_ = dimensions;
    align_ = hAlign;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    render();
}

void Label::setFontName(const std::string& family) {
    if (family == family_)
        return;
    family_ = family;
    render();
}

void Label::setFontSize(float size) {
    if (size <= 0 || size == fontSize_)
        return;
    fontSize_ = size;
    render();
}

void Label::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_)
        return;
    dimensions_ = dimensions;
    render();
}

void Label::setHorizontalAlignment(TextAlignment align) {
    if (align == align_)
        return;
    align_ = align;
    render();
}

void Label::render() {
    ++renders_;
    lines_.clear();
    textSize_ = Size();
    float scale = Context::instance().getContentScaleFactor();
    auto boxW = static_cast<int>(std::lround(dimensions_.width * scale));
    auto boxH = static_cast<int>(std::lround(dimensions_.height * scale));
    if (text_.empty()) {
        frame_.reset();
        setContentSize(dimensions_);
        return;
    }
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    fonts::FontFile file = fonts::match(family_);
    TTF_Font* font = fonts::open(file, pixelSize);
    bool hasCjk = false;
    if (font && !fonts::coversCjk(font, text_, hasCjk) && hasCjk) {
        fonts::FontFile cjk = fonts::matchCjk();
        if (TTF_Font* cjkFont = fonts::open(cjk, pixelSize)) {
            font = cjkFont;
            file = cjk;
        }
    }
    if (font && !fonts::covers(font, text_)) {
        // Letters the family lacks (Cyrillic, Arabic, ...): a face that has them all.
        fonts::FontFile covering = fonts::matchCovering(family_, text_);
        if (TTF_Font* coveringFont =
                covering.path == file.path ? nullptr : fonts::open(covering, pixelSize)) {
            font = coveringFont;
            file = covering;
        }
    }
    if (!font) {
        log("label: no font to draw \"%s\" in family \"%s\"", text_.c_str(), family_.c_str());
        frame_.reset();
        return;
    }
    usedFontFile_ = file.path;
    // A text taller than a box of fixed height is drawn smaller first (down to a half) and only then cut.
    const int fitted = textlayout::fittingPixelSize([&](int size) { return fonts::open(file, size); }, text_,
                                                    boxW, boxH, pixelSize, (pixelSize + 1) / 2);
    if (fitted != pixelSize) {
        if (TTF_Font* smaller = fonts::open(file, fitted))
            font = smaller;
    }
    shownPixelSize_ = fitted;
    // Lines are broken here by the Unicode rules and drawn as given; right-to-left lines are in drawing
    // order and start at the right, so "left" alignment (the start of the line) lays them against the
    // right edge.
    const bool rightToLeft = textlayout::hasRightToLeft(text_);
    lines_ = textlayout::lines(font, text_, boxW);
    TextAlignment align = align_;
    if (rightToLeft && align == TextAlignment::Left)
        align = TextAlignment::Right;
    SDL_Surface* rgbaSurface = textlayout::renderLines(font, lines_,
                                                       align == TextAlignment::Center  ? 0
                                                       : align == TextAlignment::Right ? 1
                                                                                       : -1,
                                                       textlayout::lineAdvance(font, rightToLeft));
    if (!rgbaSurface) {
        log("label: \"%s\" could not be rendered: %s", text_.c_str(), TTF_GetError());
        frame_.reset();
        return;
    }
    textSize_ = Size(rgbaSurface->w / scale, rgbaSurface->h / scale);
    int w = std::max(boxW, rgbaSurface->w), h = std::max(boxH, rgbaSurface->h);
    int x0 = align == TextAlignment::Center  ? (w - rgbaSurface->w) / 2
             : align == TextAlignment::Right ? w - rgbaSurface->w
                                             : 0;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
    SDL_LockSurface(rgbaSurface);
    for (int y = 0; y < rgbaSurface->h; ++y) {
        std::memcpy(&pixels[(static_cast<size_t>(y) * w + x0) * 4],
                    static_cast<const uint8_t*>(rgbaSurface->pixels) +
                        static_cast<size_t>(y) * rgbaSurface->pitch,
                    static_cast<size_t>(rgbaSurface->w) * 4);
    }
    SDL_UnlockSurface(rgbaSurface);
    SDL_FreeSurface(rgbaSurface);
    if (texture_) {
        texture_->updatePixels(w, h, std::move(pixels));
    } else {
        texture_ = Texture2D::createWithPixels(w, h, std::move(pixels));
    }
    if (texture_)
        setSpriteFrame(SpriteFrame::createWithTexture(texture_.get()));
}

} // namespace eng
