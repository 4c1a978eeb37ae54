#pragma once
// libcurl, loaded the first time a mail goes out rather than when the
// program starts: the library and what it pulls in (TLS, Kerberos, LDAP...)
// would otherwise be loaded and initialised before the main window can show.
#include <curl/curl.h>

namespace LibCurl
{

// The library's functions in use.
struct Funzioni {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// Loads the library once (from any thread) and runs curl_global_init:
// nullptr when it cannot be loaded or initialised.
const Funzioni* funzioni();

} // namespace LibCurl
