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
#include "engine/texture.h"
#include "nodes/font_library.h"
#include "nodes/text_layout.h"

namespace eng {
namespace {

// A label's text and font size are bounded: far above the game's own (its longest text is under 2 kB, its
// largest font 48 points), low enough that one label cannot take seconds to lay out or gigabytes of glyphs.
constexpr size_t kMaxTextBytes = 16 * 1024;
constexpr float kMaxFontSize = 256;

// The text cut to the cap, at a character boundary.
std::string cappedText(const std::string& text) {
    if (text.size() <= kMaxTextBytes)
        return text;
    size_t end = kMaxTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    log("label: a text of %zu bytes is cut to its first %zu (the cap is %zu): \"%s\"", text.size(), end,
        kMaxTextBytes, printable(text, 40).c_str());
    return text.substr(0, end);
}

float cappedFontSize(float size) {
    if (size > kMaxFontSize) {
        log("label: font size %g is drawn at %g, the largest a label takes", static_cast<double>(size),
            static_cast<double>(kMaxFontSize));
        return kMaxFontSize;
    }
    return size;
}

} // namespace

Label::Label() = default;

Label* Label::create(const std::string& text, const std::string& fontFamily, float fontSize,
                     const Size& dimensions, TextAlignment hAlign) {
    return createNode<Label>(text, fontFamily, fontSize, dimensions, hAlign);
}

bool Label::init(const std::string& text, const std::string& fontFamily, float fontSize,
                 const Size& dimensions, TextAlignment hAlign) {
    text_ = cappedText(text);
    family_ = fontFamily;
    fontSize_ = fontSize > 0 ? cappedFontSize(fontSize) : 12;
    dimensions_ = dimensions;
    align_ = hAlign;
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    std::string capped = cappedText(text);
    if (capped == text_)
        return;
    text_ = std::move(capped);
    render();
}

void Label::setFontName(const std::string& family) {
    if (family == family_)
        return;
    family_ = family;
    render();
}

void Label::setFontSize(float size) {
    if (!(size > 0))
        return;
    size = cappedFontSize(size);
    if (size == fontSize_)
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
    // The picture is measured before anything is drawn or allocated: past the largest texture side it is
    // refused (the box from the label's dimensions here, the drawn lines below).
    auto refuse = [&](double w, double h) {
        log("label: \"%s\" would be a %.0fx%.0f picture, more than %d pixels a side",
            printable(text_, 40).c_str(), w, h, Texture2D::kMaxSide);
        clearSpriteFrame();
        lines_.clear();
        setContentSize(dimensions_);
    };
    const double boxWide = std::round(static_cast<double>(dimensions_.width) * scale);
    const double boxHigh = std::round(static_cast<double>(dimensions_.height) * scale);
    if (!(boxWide <= Texture2D::kMaxSide && boxHigh <= Texture2D::kMaxSide)) {
        refuse(boxWide, boxHigh);
        return;
    }
    const int boxW = std::max(0, static_cast<int>(boxWide)), boxH = std::max(0, static_cast<int>(boxHigh));
    if (text_.empty()) {
        clearSpriteFrame();
        setContentSize(dimensions_);
        return;
    }
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    fonts::FontFile file = fonts::match(family_);
    TTF_Font* font = fonts::open(file, pixelSize);
    bool hasCjk = false;
    if (font && !fonts::coversCjk(font, text_, hasCjk) && hasCjk) {
        fonts::FontFile cjk = fonts::matchCjk(file.weight); // as bold as the family's own face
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
        log("label: no font to draw \"%s\" in family \"%s\"", printable(text_).c_str(),
            printable(family_).c_str());
        clearSpriteFrame();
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
    const int advance = textlayout::lineAdvance(font, rightToLeft);
    long long widest = 0;
    for (const std::string& line : lines_) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0)
            widest = std::max<long long>(widest, w);
    }
    const long long high =
        lines_.empty() ? 0 : static_cast<long long>(lines_.size() - 1) * advance + TTF_FontHeight(font);
    if (std::max<long long>(widest, boxW) > Texture2D::kMaxSide ||
        std::max<long long>(high, boxH) > Texture2D::kMaxSide) {
        refuse(static_cast<double>(std::max<long long>(widest, boxW)),
               static_cast<double>(std::max<long long>(high, boxH)));
        return;
    }
    SDL_Surface* rgbaSurface = textlayout::renderLines(font, lines_,
                                                       align == TextAlignment::Center  ? 0
                                                       : align == TextAlignment::Right ? 1
                                                                                       : -1,
                                                       advance);
    if (!rgbaSurface) {
        log("label: \"%s\" could not be rendered: %s", printable(text_).c_str(), TTF_GetError());
        clearSpriteFrame();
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
