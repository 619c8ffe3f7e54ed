// Lines are broken between words in reading order, measured in their drawn (shaped) form, so a line never
// grows past the width once shaped.
#include "nodes/text_layout.h"

#include <fribidi.h>

#include <vector>

namespace eng::textlayout {
namespace {

std::vector<FriBidiChar> toUnicode(const std::string& utf8) {
    std::vector<FriBidiChar> out(utf8.size() + 1);
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                   static_cast<FriBidiStrIndex>(utf8.size()), out.data());
    out.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return out;
}

std::string toUtf8(const std::vector<FriBidiChar>& text) {
    if (text.empty())
        return {};
    std::string out(text.size() * 4 + 1, '\0');
    FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, text.data(),
                                                   static_cast<FriBidiStrIndex>(text.size()), out.data());
    out.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return out;
}

// One line in drawing order, Arabic joined (the paragraph direction follows its first strong letter).
std::string visualLine(const std::string& logical) {
    std::vector<FriBidiChar> text = toUnicode(logical);
    if (text.empty())
        return {};
    std::vector<FriBidiChar> visual(text.size() + 1);
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_log2vis(text.data(), static_cast<FriBidiStrIndex>(text.size()), &base, visual.data(),
                         nullptr, nullptr, nullptr))
        return logical;
    visual.resize(text.size());
    return toUtf8(visual);
}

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

std::string visualLines(TTF_Font* font, const std::string& utf8, int maxWidth) {
    std::string out;
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string::npos)
            end = utf8.size();
        const std::string paragraph = utf8.substr(start, end - start);
        // Greedy by words; a word wider than the line stands alone.
        std::string line;
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            if (space == std::string::npos)
                space = paragraph.size();
            const std::string word = paragraph.substr(pos, space - pos);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (maxWidth > 0 && !line.empty() && widthOf(font, visualLine(candidate)) > maxWidth) {
                out += visualLine(line) + "\n";
                line = word;
            } else {
                line = candidate;
            }
            pos = space + 1;
        }
        out += visualLine(line);
        if (end < utf8.size())
            out += "\n";
        start = end + 1;
    }
    return out;
}

} // namespace eng::textlayout
