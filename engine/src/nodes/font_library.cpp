// Font lookup and the open-font cache. fontconfig is asked once per family name; fonts stay open for the
// process's life (a game uses a handful of families and sizes).
#include "nodes/font_library.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <tuple>

#include "engine/file_utils.h"
#include "engine/log.h"

namespace eng::fonts {
namespace {

std::map<std::tuple<std::string, int, int>, TTF_Font*>& openFonts() {
    static std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    return fonts;
}

// Fonts stay open for the process's life; they are closed at exit so leak checkers see a clean end.
void closeAll() {
    for (auto& [key, font] : openFonts()) {
        if (font)
            TTF_CloseFont(font);
    }
    openFonts().clear();
    FcFini();
}

bool ensureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) {
            openFonts(); // built before the exit handler is registered, so it outlives it
            std::atexit(closeAll);
            return true;
        }
        log("label: the font renderer could not start: %s", TTF_GetError());
        return false;
    }();
    return ok;
}

// The game's own substitutes ("fonts/fonts.conf" in the resources), added once to fontconfig's setup.
void loadGameConfig() {
    static bool done = [] {
        const std::string path = FileUtils::instance().fullPathForFilename("fonts/fonts.conf");
        if (path.empty())
            return true;
        // Read here, bounded, and handed to fontconfig as text: it would follow whatever the file names
        // (an include of a device never ends), and the substitutes need no other file.
        auto text = FileUtils::instance().readText(path, kFontSetupCap);
        if (!text)
            return true; // readText logged it
        for (const char* names : {"<include", "<dir", "<cachedir"}) {
            if (text->find(names) != std::string::npos) {
                log("label: the font setup \"%s\" names other files or folders (%s>), so it is not used",
                    printable(path, 4096).c_str(), names);
                return true;
            }
        }
        if (!FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                            reinterpret_cast<const FcChar8*>(text->c_str()), FcTrue))
            log("label: the font setup \"%s\" could not be read", printable(path, 4096).c_str());
        return true;
    }();
    (void)done;
}

FontFile matchPattern(FcPattern* pattern) {
    loadGameConfig();
    FontFile out;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    if (found) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
            out.path = reinterpret_cast<const char*>(file);
        }
        int index = 0;
        if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch)
            out.index = index;
        int weight = 0;
        if (FcPatternGetInteger(found, FC_WEIGHT, 0, &weight) == FcResultMatch)
            out.weight = weight;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return out;
}

bool isCjk(uint32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Next code point of UTF-8 text; malformed bytes are skipped one at a time.
bool nextCodePoint(const std::string& s, size_t& i, uint32_t& out) {
    if (i >= s.size())
        return false;
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        out = 0xFFFD;
        return true;
    }
    out = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
        out = (out << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += extra + 1;
    return true;
}

} // namespace

FontFile match(const std::string& family) {
    static std::map<std::string, FontFile> cache;
    if (auto it = cache.find(family); it != cache.end())
        return it->second;
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>(family.empty() ? "sans" : family.c_str()));
    FontFile file = pattern ? matchPattern(pattern) : FontFile{};
    if (file.path.empty())
        log("label: fontconfig has no font for \"%s\"", printable(family).c_str());
    cache[family] = file;
    return file;
}

FontFile matchCjk(int weight) {
    static std::map<int, FontFile> cache;
    if (auto it = cache.find(weight); it != cache.end())
        return it->second;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Noto Sans CJK SC"));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    if (weight >= 0)
        FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FontFile f = matchPattern(pattern);
    if (f.path.empty())
        log("label: fontconfig has no CJK font");
    cache[weight] = f;
    return f;
}

FontFile matchCovering(const std::string& family, const std::string& utf8) {
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>(family.empty() ? "sans" : family.c_str()));
    if (!pattern)
        return {};
    // Fontconfig ranks covering the characters above the family name.
    FcCharSet* chars = FcCharSetCreate();
    size_t i = 0;
    uint32_t c = 0;
    while (nextCodePoint(utf8, i, c)) {
        if (c > ' ')
            FcCharSetAddChar(chars, c);
    }
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    FcCharSetDestroy(chars);
    return matchPattern(pattern);
}

bool covers(TTF_Font* font, const std::string& utf8) {
    size_t i = 0;
    uint32_t c = 0;
    while (nextCodePoint(utf8, i, c)) {
        if (c > ' ' && !TTF_GlyphIsProvided32(font, c))
            return false;
    }
    return true;
}

TTF_Font* open(const FontFile& file, int pixelSize) {
    if (file.path.empty() || pixelSize <= 0 || !ensureTtf())
        return nullptr;
    auto& cache = openFonts();
    auto key = std::make_tuple(file.path, file.index, pixelSize);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), pixelSize, file.index);
    if (!font)
        log("label: font \"%s\" could not be opened: %s", printable(file.path, 4096).c_str(),
            printable(TTF_GetError()).c_str());
    cache[key] = font;
    return font;
}

bool coversCjk(TTF_Font* font, const std::string& utf8, bool& hasCjk) {
    hasCjk = false;
    bool covered = true;
    size_t i = 0;
    uint32_t c = 0;
    while (nextCodePoint(utf8, i, c)) {
        if (!isCjk(c))
            continue;
        hasCjk = true;
        if (!TTF_GlyphIsProvided32(font, c))
            covered = false;
    }
    return covered;
}

} // namespace eng::fonts
