/*
 * Resolves the libcups functions by name at run time and keeps the resulting table for the whole
 * process.
 */
#include "app/stampa/LibCups.h"


#include "app/LibreriaDinamica.h"

namespace LibCups
{

namespace
{

using LibreriaDinamica::cerca;

const Funzioni* carica(const char* file)
{
    return LibreriaDinamica::carica<Funzioni>(file, [](void* l, Funzioni& f) {
        // The chain stops at the first missing symbol and the result is then false, so a partly
        // filled table never counts as loaded.
        return cerca(l, "cupsServer", f.cupsServer) && cerca(l, "ippPort", f.ippPort)
            && cerca(l, "cupsEncryption", f.cupsEncryption) && cerca(l, "httpConnect2", f.httpConnect2)
            && cerca(l, "httpSetTimeout", f.httpSetTimeout) && cerca(l, "httpClose", f.httpClose)
            && cerca(l, "cupsGetDests2", f.cupsGetDests2) && cerca(l, "cupsFreeDests", f.cupsFreeDests)
            && cerca(l, "cupsLastError", f.cupsLastError) && cerca(l, "cupsLastErrorString", f.cupsLastErrorString)
            && cerca(l, "cupsSetServer", f.cupsSetServer);
    });
}

} // namespace

const Funzioni* funzioni()
{
    // A static local is initialised once even with concurrent callers, and a null result is kept
    // too, so a failed load is not retried.
    static const Funzioni* const f = carica("libcups.so.2");
    return f;
}

} // namespace LibCups
