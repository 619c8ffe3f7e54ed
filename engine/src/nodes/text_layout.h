// Text laid out for labels: lines broken by the Unicode rules within the label's width, and for right-to-left
// text (SDL_ttf shapes one direction per line) each line turned into the order it is drawn in, with Arabic
// letters joined, by fribidi. Numbers and Latin words inside stay left to right.
#pragma once

#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

namespace eng::textlayout {

// True when the UTF-8 text holds a right-to-left letter.
bool hasRightToLeft(const std::string& utf8);

// The text in lines no wider than maxWidth pixels in `font` (0: breaks only at newlines), broken by the
// Unicode line-breaking rules; right-to-left lines in drawing order with Arabic letters shaped.
std::vector<std::string> lines(TTF_Font* font, const std::string& utf8, int maxWidth);
// The same lines joined by '\n'.
std::string visualLines(TTF_Font* font, const std::string& utf8, int maxWidth);

// Distance from one line's top to the next: the font's own, plus a quarter for right-to-left text, whose
// marks above and below the letters would otherwise touch the next line.
int lineAdvance(TTF_Font* font, bool rightToLeft);

// The lines drawn white (straight alpha, RGBA32) one under the other `advance` pixels apart, each placed
// by `align` (-1 left, 0 centre, 1 right) within the widest; null when nothing could be drawn.
SDL_Surface* renderLines(TTF_Font* font, const std::vector<std::string>& lines, int align, int advance);

// The largest pixel size from pixelSize down to minPixelSize at which the text, broken into lines of
// boxW, fits boxH (and no line is wider than boxW): smaller text before clipped text. `fontAt` opens
// the face at a size. boxH 0: pixelSize.
int fittingPixelSize(const std::function<TTF_Font*(int)>& fontAt, const std::string& utf8, int boxW, int boxH,
                     int pixelSize, int minPixelSize);

} // namespace eng::textlayout
