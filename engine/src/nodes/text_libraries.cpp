// The text stack's entry points the labels call, defined here and forwarded to the libraries opened when
// the first label is laid out (base/lazy_library.h): SDL_ttf (with FreeType and HarfBuzz), fontconfig,
// FriBidi and libunibreak are a dozen libraries that a screen without text never needs. A new function of
// theirs used anywhere needs its forward here (the link fails without one). Without one of them a label
// is not drawn, with one log line saying why, as for any other failure to render text.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <linebreak.h>

#include <cstring>

#include "base/lazy_library.h"

#ifndef TD_TTF_SONAME
#define TD_TTF_SONAME "libSDL2_ttf-2.0.so.0"
#endif
#ifndef TD_FONTCONFIG_SONAME
#define TD_FONTCONFIG_SONAME "libfontconfig.so.1"
#endif
#ifndef TD_FRIBIDI_SONAME
#define TD_FRIBIDI_SONAME "libfribidi.so.0"
#endif
#ifndef TD_UNIBREAK_SONAME
#define TD_UNIBREAK_SONAME "libunibreak.so.1"
#endif

namespace {

eng::LazyLibrary& ttfLibrary() {
    static eng::LazyLibrary library(TD_TTF_SONAME, "label");
    return library;
}
eng::LazyLibrary& fontconfigLibrary() {
    static eng::LazyLibrary library(TD_FONTCONFIG_SONAME, "label");
    return library;
}
eng::LazyLibrary& fribidiLibrary() {
    static eng::LazyLibrary library(TD_FRIBIDI_SONAME, "label");
    return library;
}
eng::LazyLibrary& unibreakLibrary() {
    static eng::LazyLibrary library(TD_UNIBREAK_SONAME, "label");
    return library;
}

} // namespace

extern "C" {

// SDL_ttf. Its errors are SDL's, so a missing library is reported where TTF_GetError is read.
int TTF_Init(void) {
    static const auto real = eng::lazySymbol<decltype(&::TTF_Init)>(ttfLibrary(), "TTF_Init");
    if (!real)
        return SDL_SetError("%s", ttfLibrary().whyNot().c_str());
    return real();
}
TD_LAZY_FORWARD_IF_OPEN(ttfLibrary, int, TTF_WasInit, 0, (void), ())
TD_LAZY_FORWARD(ttfLibrary, TTF_Font*, TTF_OpenFontIndex, nullptr, (const char* file, int size, long index),
                (file, size, index))
TD_LAZY_FORWARD_VOID_IF_OPEN(ttfLibrary, TTF_CloseFont, (TTF_Font * font), (font))
TD_LAZY_FORWARD(ttfLibrary, int, TTF_GlyphIsProvided32, 0, (TTF_Font * font, Uint32 c), (font, c))
TD_LAZY_FORWARD(ttfLibrary, int, TTF_SizeUTF8, -1, (TTF_Font * font, const char* text, int* w, int* h),
                (font, text, w, h))
TD_LAZY_FORWARD(ttfLibrary, int, TTF_FontHeight, 0, (const TTF_Font* font), (font))
TD_LAZY_FORWARD(ttfLibrary, int, TTF_FontLineSkip, 0, (const TTF_Font* font), (font))
TD_LAZY_FORWARD(ttfLibrary, SDL_Surface*, TTF_RenderUTF8_Blended, nullptr,
                (TTF_Font * font, const char* text, SDL_Color color), (font, text, color))

// fontconfig: without it no family is found, so labels log that their font is missing.
TD_LAZY_FORWARD(fontconfigLibrary, FcConfig*, FcConfigGetCurrent, nullptr, (void), ())
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcConfigParseAndLoadFromMemory, FcFalse,
                (FcConfig * config, const FcChar8* buffer, FcBool complain), (config, buffer, complain))
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcConfigSubstitute, FcFalse,
                (FcConfig * config, FcPattern* pattern, FcMatchKind kind), (config, pattern, kind))
TD_LAZY_FORWARD_VOID(fontconfigLibrary, FcDefaultSubstitute, (FcPattern * pattern), (pattern))
TD_LAZY_FORWARD_VOID_IF_OPEN(fontconfigLibrary, FcFini, (void), ())
TD_LAZY_FORWARD(fontconfigLibrary, FcPattern*, FcFontMatch, nullptr,
                (FcConfig * config, FcPattern* pattern, FcResult* result), (config, pattern, result))
TD_LAZY_FORWARD(fontconfigLibrary, FcPattern*, FcNameParse, nullptr, (const FcChar8* name), (name))
TD_LAZY_FORWARD_VOID(fontconfigLibrary, FcPatternDestroy, (FcPattern * pattern), (pattern))
TD_LAZY_FORWARD(fontconfigLibrary, FcResult, FcPatternGetString, FcResultNoMatch,
                (const FcPattern* pattern, const char* object, int n, FcChar8** s), (pattern, object, n, s))
TD_LAZY_FORWARD(fontconfigLibrary, FcResult, FcPatternGetInteger, FcResultNoMatch,
                (const FcPattern* pattern, const char* object, int n, int* i), (pattern, object, n, i))
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcPatternAddInteger, FcFalse,
                (FcPattern * pattern, const char* object, int i), (pattern, object, i))
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcPatternAddCharSet, FcFalse,
                (FcPattern * pattern, const char* object, const FcCharSet* chars), (pattern, object, chars))
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcPatternAddLangSet, FcFalse,
                (FcPattern * pattern, const char* object, const FcLangSet* langs), (pattern, object, langs))
TD_LAZY_FORWARD(fontconfigLibrary, FcCharSet*, FcCharSetCreate, nullptr, (void), ())
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcCharSetAddChar, FcFalse, (FcCharSet * chars, FcChar32 c),
                (chars, c))
TD_LAZY_FORWARD_VOID(fontconfigLibrary, FcCharSetDestroy, (FcCharSet * chars), (chars))
TD_LAZY_FORWARD(fontconfigLibrary, FcLangSet*, FcLangSetCreate, nullptr, (void), ())
TD_LAZY_FORWARD(fontconfigLibrary, FcBool, FcLangSetAdd, FcFalse, (FcLangSet * langs, const FcChar8* lang),
                (langs, lang))
TD_LAZY_FORWARD_VOID(fontconfigLibrary, FcLangSetDestroy, (FcLangSet * langs), (langs))

// FriBidi: without it a text converts to nothing and a right-to-left line keeps its stored order.
TD_LAZY_FORWARD(fribidiLibrary, FriBidiStrIndex, fribidi_charset_to_unicode, 0,
                (FriBidiCharSet set, const char* s, FriBidiStrIndex length, FriBidiChar* us),
                (set, s, length, us))
TD_LAZY_FORWARD(fribidiLibrary, FriBidiStrIndex, fribidi_unicode_to_charset, 0,
                (FriBidiCharSet set, const FriBidiChar* us, FriBidiStrIndex length, char* s),
                (set, us, length, s))
TD_LAZY_FORWARD(fribidiLibrary, FriBidiCharType, fribidi_get_bidi_type, FRIBIDI_TYPE_LTR, (FriBidiChar c),
                (c))
TD_LAZY_FORWARD(fribidiLibrary, FriBidiLevel, fribidi_log2vis, 0,
                (const FriBidiChar* text, const FriBidiStrIndex length, FriBidiParType* base,
                 FriBidiChar* visual, FriBidiStrIndex* toVisual, FriBidiStrIndex* toLogical,
                 FriBidiLevel* levels),
                (text, length, base, visual, toVisual, toLogical, levels))

// libunibreak: without it no line is broken (a long one is drawn whole, or smaller where it must fit).
TD_LAZY_FORWARD_VOID(unibreakLibrary, init_linebreak, (void), ())
void set_linebreaks_utf8(const utf8_t* s, size_t length, const char* lang, char* breaks) {
    static const auto real =
        eng::lazySymbol<decltype(&::set_linebreaks_utf8)>(unibreakLibrary(), "set_linebreaks_utf8");
    if (real)
        real(s, length, lang, breaks);
    else
        std::memset(breaks, LINEBREAK_NOBREAK, length);
}

} // extern "C"
