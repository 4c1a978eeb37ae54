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

} // namespace LibreriaDinamica
