// System fonts for labels: family names to font files through fontconfig, and opened SDL_ttf fonts
// cached per file, face index and pixel size. A "fonts/fonts.conf" among the resources is added to
// fontconfig's own configuration before the first lookup, so the game can ship its font substitutes.
#pragma once

#include <SDL_ttf.h>

#include <string>

namespace eng::fonts {

struct FontFile {
    std::string path;
    int index = 0;   // face inside a collection (.ttc)
    int weight = -1; // fontconfig's weight of the face (FC_WEIGHT_REGULAR 80, FC_WEIGHT_BOLD 200); -1 unknown
};

// The file fontconfig matches for the family (its best substitute when the family is not installed).
// Empty path when fontconfig finds nothing.
FontFile match(const std::string& family);
// A font that covers Chinese, Japanese and Korean text, of the weight nearest to `weight` (a FontFile's;
// -1: the regular face), so a bold label's Chinese is bold like its Latin letters.
FontFile matchCjk(int weight = -1);
// The font fontconfig finds for the family that has a glyph for every character of the text (the
// family's own face when it has them all); empty when fontconfig finds nothing.
FontFile matchCovering(const std::string& family, const std::string& utf8);
// True when the font has a glyph for every character of the UTF-8 text but spaces and line breaks.
bool covers(TTF_Font* font, const std::string& utf8);
// Opened once per file+index+size; null (and one log line) when the file cannot be opened.
TTF_Font* open(const FontFile& file, int pixelSize);
// True when every CJK character of the UTF-8 text has a glyph in the font; also reports whether the text
// holds any CJK character at all.
bool coversCjk(TTF_Font* font, const std::string& utf8, bool& hasCjk);

} // namespace eng::fonts
