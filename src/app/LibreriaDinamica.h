#pragma once
// The libraries the program loads by name when first needed (libpq, libcurl,
// libcups) rather than links: looking up one of their functions.
#include <dlfcn.h>

namespace LibreriaDinamica
{

// Sets `f` to the function `nome` of the loaded `libreria`; false when it has none.
template <typename F> bool cerca(void* libreria, const char* nome, F& f)
{
    f = reinterpret_cast<F>(::dlsym(libreria, nome));
    return f != nullptr;
}

// Loads `file` and fills a new `F` through `trova(libreria, f)`, which looks
// up each function it needs and says whether it found them all. Returns the
// functions, kept with the library for the whole run, or nullptr when the
// file cannot be loaded or lacks one of them (the library is let go then).
template <typename F, typename Trova> const F* carica(const char* file, Trova trova)
{
    void* l = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!l)
        return nullptr;
    F f;
    if (!trova(l, f)) {
        ::dlclose(l);
        return nullptr;
    }
    return new F(f);
}

} // namespace LibreriaDinamica
