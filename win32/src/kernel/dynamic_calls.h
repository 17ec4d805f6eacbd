// Libraries the layer opens only when it first needs them (FreeType,
// fontconfig, libpng), and the calls it looks up in them.
#pragma once

#include <dlfcn.h>
#include <stdio.h>

namespace w32 {

// The library, or null after saying on stderr why `unavailable` is so.
inline void *OpenLibrary(const char *file, int mode, const char *unavailable) {
    void *library = dlopen(file, mode | RTLD_LOCAL);
    if (library == nullptr) fprintf(stderr, "%s: %s\n", unavailable, dlerror());
    return library;
}

// Points `call` at the library's function `name`; false when it has none.
template <typename F>
bool Bind(void *library, const char *name, F &call) {
    call = reinterpret_cast<F>(dlsym(library, name));
    return call != nullptr;
}

}  // namespace w32

// A library's calls are written once, as a list macro `LIST(X)` holding
// X(name) for each: LIST(W32_CALL_POINTER) declares a pointer of each
// call's own type under its name, and LIST(W32_BIND_CALL) points each at
// the library's function of that name, with `library`, `calls` and a
// bool `ok` in scope (ok turns false at the first call missing).
#define W32_CALL_POINTER(name) decltype(&::name) name = nullptr;
#define W32_BIND_CALL(name) ok = ok && ::w32::Bind(library, #name, calls.name);
