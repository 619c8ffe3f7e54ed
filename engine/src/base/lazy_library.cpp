// Opening a shared library on first use (see lazy_library.h).
#include "base/lazy_library.h"

#include <dlfcn.h>

#include "engine/log.h"

namespace eng {

void LazyLibrary::open() {
    std::call_once(once_, [this] {
        // Local: its symbols stay out of the program's global scope, so nothing else binds to them. Lazy:
        // the functions of the library and of everything it pulls in are bound when first called, as
        // for a library linked up front, not all at once here.
        handle_ = dlopen(soname_, RTLD_LAZY | RTLD_LOCAL);
        if (!handle_.load()) {
            const char* error = dlerror();
            whyNot_ = std::string("cannot load ") + soname_ + ": " + (error ? error : "unknown error");
            log("%s: %s", what_, printable(whyNot_).c_str());
        }
    });
}

void* LazyLibrary::symbol(const char* name) {
    open();
    void* handle = handle_.load();
    if (!handle)
        return nullptr;
    void* address = dlsym(handle, name);
    if (!address)
        log("%s: %s has no %s", what_, soname_, name);
    return address;
}

bool LazyLibrary::available() {
    open();
    return handle_.load() != nullptr;
}

const std::string& LazyLibrary::whyNot() {
    open();
    return whyNot_;
}

bool LazyLibrary::isOpen() const {
    return handle_.load() != nullptr;
}

} // namespace eng
