// A shared library opened on first use instead of at start-up: the HTTP stack (with its TLS, Kerberos,
// LDAP and SSH libraries) and the sound mixer (with its synthesiser and sound-server back ends) are a third
// of what the program would otherwise load before main, for features a run may never touch. The first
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
