// Cutting a shown text to its bytes and lines.
#include "promo/PromoText.h"

#include "engine/log.h"

namespace promo {

// Limits a text first by lines, then by bytes, and hands it back as it came, with no log line,
// when neither limit is passed.
std::string shownText(const std::string& text, size_t maxBytes, size_t maxLines, const std::string& what) {
    size_t cut = text.size();
    size_t lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        // With maxLines 3, four one-letter lines are cut at index 5, the third break.
        if (text[i] == '\n' && ++lines > maxLines) {
            cut = i;
            break;
        }
    }
    if (cut > maxBytes) {
        cut = maxBytes;
        // The byte at cut is the first one dropped; a continuation byte there means its character
        // began earlier.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 character
    }
    if (cut == text.size())
        return text;
    size_t allLines = 1;
    for (char c : text)
        allLines += c == '\n' ? 1 : 0;
    eng::log("MoreGame: %s is %zu bytes in %zu lines; shown cut to %zu bytes and %zu lines at most",
             what.c_str(), text.size(), allLines, maxBytes, maxLines);
    return text.substr(0, cut);
}

} // namespace promo
