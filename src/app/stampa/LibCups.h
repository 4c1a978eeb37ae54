#pragma once
// libcups, loaded when the program first asks the print server something of
// its own (whether it answers, how it took a job) rather than when the
// program starts. The toolkit's print plugin brings the same library in when
// it first prints; loading it by name gives that same copy, with the same
// per-thread state (the server named, the last error).
//
// Only the few calls in use are declared here, with the library's own
// signatures; its structures stay opaque.

namespace LibCups
{

struct Http; // http_t
struct Destinazione; // cups_dest_t

// The library's functions in use.
struct Funzioni {
    const char* (*cupsServer)() = nullptr;
    int (*ippPort)() = nullptr;
    int (*cupsEncryption)() = nullptr; // http_encryption_t
    Http* (*httpConnect2)(const char* host, int port, void* addrlist, int family, int encryption, int blocking,
                          int msec, int* cancel)
        = nullptr;
    void (*httpSetTimeout)(Http* http, double timeout, int (*cb)(Http*, void*), void* user_data) = nullptr;
    void (*httpClose)(Http* http) = nullptr;
    int (*cupsGetDests2)(Http* http, Destinazione** dests) = nullptr;
    void (*cupsFreeDests)(int num_dests, Destinazione* dests) = nullptr;
    int (*cupsLastError)() = nullptr; // ipp_status_t
    const char* (*cupsLastErrorString)() = nullptr;
    void (*cupsSetServer)(const char* server) = nullptr;
};

// The first status of ipp_status_t that is an error (client-error-bad-request).
constexpr int PrimoErrore = 0x0400;

// Loads the library once per process (from any thread, the first caller
// loads it) with every function above: nullptr when it cannot be loaded or
// lacks one of them, for the rest of the run.
const Funzioni* funzioni();

} // namespace LibCups
