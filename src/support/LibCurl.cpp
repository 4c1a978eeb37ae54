/*
 * Opens libcurl at run time and fills one table of function pointers from it. funzioni() hands
 * callers that table, or nullptr, and carica() does the loading behind it a single time.
 */
#include "support/LibCurl.h"

#include <dlfcn.h>

#include "app/LibreriaDinamica.h"

namespace LibCurl
{

namespace
{

using LibreriaDinamica::cerca;

Funzioni* carica()
{
    void* l = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!l)
        return nullptr;
    static Funzioni f;
    const bool tutte = cerca(l, "curl_global_init", f.global_init) && cerca(l, "curl_easy_init", f.easy_init)
        && cerca(l, "curl_easy_cleanup", f.easy_cleanup) && cerca(l, "curl_easy_setopt", f.easy_setopt)
        && cerca(l, "curl_easy_perform", f.easy_perform) && cerca(l, "curl_easy_getinfo", f.easy_getinfo)
        && cerca(l, "curl_slist_append", f.slist_append) && cerca(l, "curl_slist_free_all", f.slist_free_all);
    // Once loaded the library stays for the whole run.
    if (!tutte || f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &f;
}

} // namespace

const Funzioni* funzioni()
{
    // A static local is initialised under a lock in C++, so threads that arrive together wait for
    // one carica(). A nullptr is kept as well: after a failure no later call tries again.
    static const Funzioni* f = carica();
    return f;
}

} // namespace LibCurl
