// A shared library opened on first use instead of at start-up: the HTTP stack (with its TLS, Kerberos,
// LDAP and SSH libraries), the sound mixer (with its synthesiser and sound-server back ends), the sound
// decoders, the text stack (fonts, shaping, bidi, line breaks) and the package reader (with its crypto
// library) are more than half of what the program would otherwise load before main, for features a first
// frame never touches. The first
// symbol asked for opens the library (once, from any thread); a library that cannot be opened gives null
// symbols and one log line, and callers report failure as they do for any other error of that library.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace eng {

class LazyLibrary {
public:
    // `soname`: the file to open ("libcurl.so.4"); `what`: the feature it serves, for the log line.
    LazyLibrary(const char* soname, const char* what) : soname_(soname), what_(what) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The symbol's address, or null (the library or the symbol is missing; logged once per library).
    void* symbol(const char* name);
    // Whether the library is open (opening it now if it was not tried yet).
    bool available();
    // Why the library is not available ("" while it is).
    const std::string& whyNot();
    // Whether this process opened it yet (it is never opened by asking this).
    bool isOpen() const;

private:
    void open();

    const char* soname_;
    const char* what_;
    std::once_flag once_;
    std::atomic<void*> handle_{nullptr};
    std::string whyNot_;
};

// `name` in `library` as a function pointer of type F (null when missing).
template <typename F> F lazySymbol(LazyLibrary& library, const char* name) {
    return reinterpret_cast<F>(library.symbol(name));
}

} // namespace eng

// A forward: defines the C function `name` with the signature its header gives it, calling the same
// function of the library `library()` returns (looked up once); `fallback` is the answer without it.
#define TD_LAZY_FORWARD(library, type, name, fallback, params, args)                                         \
    type name params {                                                                                       \
        static const auto real = ::eng::lazySymbol<decltype(&::name)>(library(), #name);                     \
        return real ? real args : fallback;                                                                  \
    }
#define TD_LAZY_FORWARD_VOID(library, name, params, args)                                                    \
    void name params {                                                                                       \
        static const auto real = ::eng::lazySymbol<decltype(&::name)>(library(), #name);                     \
        if (real)                                                                                            \
            real args;                                                                                       \
    }
// For teardown and state queries: a library not opened yet is not opened by them (they answer `fallback`).
#define TD_LAZY_FORWARD_IF_OPEN(library, type, name, fallback, params, args)                                 \
    type name params {                                                                                       \
        if (!library().isOpen())                                                                             \
            return fallback;                                                                                 \
        static const auto real = ::eng::lazySymbol<decltype(&::name)>(library(), #name);                     \
        return real ? real args : fallback;                                                                  \
    }
#define TD_LAZY_FORWARD_VOID_IF_OPEN(library, name, params, args)                                            \
    void name params {                                                                                       \
        if (!library().isOpen())                                                                             \
            return;                                                                                          \
        static const auto real = ::eng::lazySymbol<decltype(&::name)>(library(), #name);                     \
        if (real)                                                                                            \
            real args;                                                                                       \
    }
