// Right-to-left text for labels: SDL_ttf shapes one direction per line, so Arabic (and Hebrew) text is
// broken into lines in reading order first and each line is then turned into the order it is drawn in,
// with Arabic letters joined, by fribidi. Numbers and Latin words inside stay left to right.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace eng::textlayout {

// True when the UTF-8 text holds a right-to-left letter.
bool hasRightToLeft(const std::string& utf8);

// The text in lines no wider than maxWidth pixels in `font` (0: breaks only at newlines), each line in
// drawing order with Arabic letters shaped, joined by '\n'.
std::string visualLines(TTF_Font* font, const std::string& utf8, int maxWidth);

} // namespace eng::textlayout
