// Lines are broken where the Unicode rules allow (nodes/line_break.h) in reading order, measured in their
// drawn (shaped) form, so a line never grows past the width once shaped.
#include "nodes/text_layout.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "nodes/line_break.h"

namespace eng::textlayout {
namespace {

std::vector<FriBidiChar> toUnicode(const std::string& utf8) {
    // A code point takes at least one byte, so the byte count is enough room; the vector is then
    // cut to the number really converted.
    std::vector<FriBidiChar> out(utf8.size() + 1);
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()), out.data());
    out.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return out;
}

std::string toUtf8(const std::vector<FriBidiChar>& text) {
    if (text.empty())
        return {};
    // UTF-8 needs at most four bytes per code point, and one more is left for the terminating
    // zero.
    std::string out(text.size() * 4 + 1, '\0');
    FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                   static_cast<FriBidiStrIndex>(text.size()), out.data());
    out.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return out;
}

// The direction of a paragraph: that of its first strong letter (left to right when it has none).
FriBidiParType paragraphDirection(const std::string& utf8) {
    for (FriBidiChar c : toUnicode(utf8)) {
        FriBidiCharType type = fribidi_get_bidi_type(c);
        // Digits, spaces and punctuation are passed over, so "12. " followed by a Hebrew word
        // counts as right to left.
        if (FRIBIDI_IS_LETTER(type) || FRIBIDI_IS_STRONG(type))
            return FRIBIDI_IS_RTL(type) ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    }
    return FRIBIDI_PAR_LTR;
}

// One line in drawing order, Arabic joined, in the direction of the paragraph it belongs to (so a line of
// an Arabic text that holds only "300." still reads right to left).
std::string visualLine(const std::string& logical, FriBidiParType direction = FRIBIDI_PAR_ON) {
    std::vector<FriBidiChar> text = toUnicode(logical);
    if (text.empty())
        return {};
    std::vector<FriBidiChar> visual(text.size() + 1);
    // fribidi writes the direction it resolved back through this pointer, hence a local copy.
    FriBidiParType base = direction;
    if (!fribidi_log2vis(text.data(), static_cast<FriBidiStrIndex>(text.size()), &base, visual.data(),
                         nullptr, nullptr, nullptr))
        return logical;
    // Reordering and joining give one output element per input element, so only the spare one is
    // cut off.
    visual.resize(text.size());
    return toUtf8(visual);
}

// A failed measurement counts as width 0, so such a line passes as fitting rather than stopping
// the layout.
int widthOf(TTF_Font* font, const std::string& utf8) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

} // namespace

bool hasRightToLeft(const std::string& utf8) {
    for (FriBidiChar c : toUnicode(utf8)) {
        if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(c)))
            return true;
    }
    return false;
}

// Right-to-left results come back already in drawing order, so callers measure and render them as
// they are; a second pass through visualLine() would reorder them again.
std::vector<std::string> lines(TTF_Font* font, const std::string& utf8, int maxWidth) {
    if (!hasRightToLeft(utf8))
        return linebreak::breakLines(utf8, maxWidth,
                                     [&](const std::string& line) { return widthOf(font, line); });
    // Split at newlines first, because each paragraph has its own direction: an English paragraph
    // between two Arabic ones stays left to right.
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = utf8.find('\n', start);
        const bool last = end == std::string::npos;
        const std::string paragraph = utf8.substr(start, last ? std::string::npos : end - start);
        const FriBidiParType direction = paragraphDirection(paragraph);
        // Breaking works on the stored order and each finished line is reordered afterwards.
        // Reordering the whole paragraph first would put its last words on the first line.
        for (const std::string& line : linebreak::breakLines(paragraph, maxWidth, [&](const std::string& l) {
                 return widthOf(font, visualLine(l, direction));
             }))
            out.push_back(visualLine(line, direction));
        if (last)
            break;
        // After a trailing newline start equals the text's size, which substr() accepts, giving an
        // empty last paragraph.
        start = end + 1;
    }
    return out;
}

// For text with right-to-left letters the result must not go through lines() again, which would
// reorder it a second time.
std::string visualLines(TTF_Font* font, const std::string& utf8, int maxWidth) {
    std::string out;
    const std::vector<std::string> laid = lines(font, utf8, maxWidth);
    for (size_t i = 0; i < laid.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += laid[i];
    }
    return out;
}

int lineAdvance(TTF_Font* font, bool rightToLeft) {
    const int skip = TTF_FontLineSkip(font);
    // Integer division: a skip of 30 becomes 37.
    return rightToLeft ? skip + skip / 4 : skip;
}

// The caller owns the returned surface and must free it. A line that fails to render leaves its
// row blank and the others are still drawn.
SDL_Surface* renderLines(TTF_Font* font, const std::vector<std::string>& lines, int align, int advance) {
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, widthOf(font, line));
    const int lineHeight = TTF_FontHeight(font);
    const int count = static_cast<int>(lines.size());
    // The last line takes the font's height, not a full advance: three lines with an advance of 40
    // and a height of 36 need 2 * 40 + 36 = 116. An empty list gives 0 and so no surface.
    const int height = count > 0 ? (count - 1) * advance + lineHeight : 0;
    widest = std::max(widest, 1); // blank lines still take their height
    if (height <= 0)
        return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, widest, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out)
        return nullptr;
    // Transparent but white: the copy below writes only alpha, so the letters take their colour
    // from this fill.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    for (int i = 0; i < count; ++i) {
        // SDL_ttf refuses text of zero width; the row is still kept, since positions come from the
        // index.
        if (lines[i].empty())
            continue;
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
        // Converted so that alpha is the fourth byte of each pixel in memory, as the copy below
        // expects.
        SDL_Surface* line = drawn ? SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (drawn)
            SDL_FreeSurface(drawn);
        if (!line)
            continue;
        // For a line of 120 in a widest of 200, x0 is 40 centred, 80 at the right and 0 at the
        // left.
        const int x0 = align == 0 ? (widest - line->w) / 2 : align > 0 ? widest - line->w : 0;
        const int y0 = i * advance;
        // White on white: only the coverage adds up, so lines that overlap keep both their letters.
        for (int y = 0; y < line->h && y0 + y < height; ++y) {
            // Rows are found by pitch, since a surface may pad them beyond four bytes per pixel.
            const auto* src =
                static_cast<const uint8_t*>(line->pixels) + static_cast<size_t>(y) * line->pitch;
            auto* dst = static_cast<uint8_t*>(out->pixels) + static_cast<size_t>(y0 + y) * out->pitch;
            for (int x = 0; x < line->w && x0 + x < widest; ++x) {
                // A line rendered wider than it was measured gets a negative x0 when centred or
                // right-aligned; the part outside is cut off.
                if (x0 + x < 0)
                    continue;
                uint8_t& a = dst[(x0 + x) * 4 + 3];
                a = std::max(a, src[x * 4 + 3]);
            }
        }
        SDL_FreeSurface(line);
    }
    return out;
}

int fittingPixelSize(const std::function<TTF_Font*(int)>& fontAt, const std::string& utf8, int boxW, int boxH,
                     int pixelSize, int minPixelSize) {
    if (boxH <= 0 || minPixelSize >= pixelSize)
        return pixelSize;
    // Going down from the largest size makes the first fit the answer. minPixelSize itself is
    // never tried, so text returned at that size may still overflow the box.
    for (int size = pixelSize; size > minPixelSize; --size) {
        TTF_Font* font = fontAt(size);
        if (!font)
            return pixelSize;
        // Laid out anew at each size, since smaller letters move the breaks and can reduce the
        // number of lines.
        const std::vector<std::string> laid = lines(font, utf8, boxW);
        int widest = 0;
        for (const std::string& line : laid)
            widest = std::max(widest, widthOf(font, line));
        // Counts a full advance for the last line too, so this is usually a little more than
        // renderLines() uses: 120 rather than 116 for three lines with an advance of 40 and a
        // height of 36.
        const int height = lineAdvance(font, hasRightToLeft(utf8)) * static_cast<int>(laid.size());
        // Width is tested as well, because text without a place to break can stay wider than boxW.
        if (height <= boxH && (boxW <= 0 || widest <= boxW))
            return size;
    }
    return minPixelSize;
}

} // namespace eng::textlayout
