// The libcurl entry points this program calls, defined here and forwarded to libcurl opened on first use
// (base/lazy_library.h): the HTTP client, the asset updater and the game's package download call
// libcurl as usual, and a run that never goes on line never loads it. A new libcurl function used anywhere
// needs its forward here (the link fails without one). Without libcurl a transfer fails to start, with
// one log line saying why.
#define CURL_DISABLE_TYPECHECK // the type-checking macros would rename the definitions below
#include <curl/curl.h>

#include <cstdarg>

#include "base/lazy_library.h"

#ifndef TD_CURL_SONAME
#define TD_CURL_SONAME "libcurl.so.4"
#endif

namespace {

eng::LazyLibrary& curlLibrary() {
    static eng::LazyLibrary library(TD_CURL_SONAME, "HTTP");
    return library;
}

} // namespace

// The real function, looked up once per entry point.
#define TD_REAL(name) static const auto real = eng::lazySymbol<decltype(&::name)>(curlLibrary(), #name)

// curl.h fixes the enum before each "...". Such an enum is int-sized, so nothing is promoted and va_start
// is well defined; clang warns about enum parameters before "..." on principle.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int));
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
    TD_REAL(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init(void) {
    TD_REAL(curl_easy_init);
    return real ? real() : nullptr;
}

// The one argument after the option is a long, an object pointer, a function pointer, a curl_off_t or a
// blob pointer, as the option's number range says; it is passed on as that type.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    TD_REAL(curl_easy_setopt);
    if (!real)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        code = real(curl, option, va_arg(args, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        code = real(curl, option, va_arg(args, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        using Function = void (*)();
        code = real(curl, option, va_arg(args, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        code = real(curl, option, va_arg(args, curl_off_t));
    } else {
        code = real(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return code;
}

CURLcode curl_easy_perform(CURL* curl) {
    TD_REAL(curl_easy_perform);
    return real ? real(curl) : CURLE_FAILED_INIT;
}

// Every kind of information is written through one pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    TD_REAL(curl_easy_getinfo);
    if (!real)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return real(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    TD_REAL(curl_easy_strerror);
    return real ? real(code) : "libcurl is not available";
}

void curl_easy_cleanup(CURL* curl) {
    TD_REAL(curl_easy_cleanup);
    if (real)
        real(curl);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    TD_REAL(curl_slist_append);
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    TD_REAL(curl_slist_free_all);
    if (real)
        real(list);
}

CURLU* curl_url(void) {
    TD_REAL(curl_url);
    return real ? real() : nullptr;
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags) {
    TD_REAL(curl_url_set);
    return real ? real(url, part, text, flags) : CURLUE_OUT_OF_MEMORY;
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags) {
    TD_REAL(curl_url_get);
    return real ? real(url, part, text, flags) : CURLUE_OUT_OF_MEMORY;
}

void curl_url_cleanup(CURLU* url) {
    TD_REAL(curl_url_cleanup);
    if (real)
        real(url);
}

void curl_free(void* p) {
    TD_REAL(curl_free);
    if (real)
        real(p);
}

} // extern "C"
