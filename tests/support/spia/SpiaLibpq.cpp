// A stand-in for libpq that the support client loads through its test seam
// for the library's name: every function the client uses is passed on to the
// real libpq, while the spy counts the results still alive, can make the
// reading of a value throw, and keeps the thread that loaded it.
#include <atomic>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <new>
#include <pthread.h>

namespace
{

std::atomic<long> g_vivi { 0 }; // results handed out and not yet cleared
std::atomic<int> g_guasto { 0 }; // the call of PQgetvalue that throws; 0 none
std::atomic<int> g_letture { 0 };
pthread_t g_caricatore {};

__attribute__((constructor)) void caricata()
{
    g_caricatore = pthread_self();
}

void* vera()
{
    static void* l = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    return l;
}

// The real function of the same name and type as `f`.
template <typename F> F originale(F, const char* nome)
{
    return reinterpret_cast<F>(::dlsym(vera(), nome));
}

} // namespace

extern "C" {

// The spy's own controls.
void spiaLibpqGuasto(int chiamata)
{
    g_letture = 0;
    g_guasto = chiamata;
}
long spiaLibpqRisultatiVivi()
{
    return g_vivi;
}
int spiaLibpqCaricataDa(pthread_t t)
{
    return pthread_equal(g_caricatore, t);
}

PGconn* PQconnectStartParams(const char* const* k, const char* const* v, int e)
{
    return originale(&PQconnectStartParams, "PQconnectStartParams")(k, v, e);
}
PostgresPollingStatusType PQconnectPoll(PGconn* c)
{
    return originale(&PQconnectPoll, "PQconnectPoll")(c);
}
ConnStatusType PQstatus(const PGconn* c)
{
    return originale(&PQstatus, "PQstatus")(c);
}
char* PQerrorMessage(const PGconn* c)
{
    return originale(&PQerrorMessage, "PQerrorMessage")(c);
}
int PQsocket(const PGconn* c)
{
    return originale(&PQsocket, "PQsocket")(c);
}
int PQsetnonblocking(PGconn* c, int a)
{
    return originale(&PQsetnonblocking, "PQsetnonblocking")(c, a);
}
void PQfinish(PGconn* c)
{
    originale(&PQfinish, "PQfinish")(c);
}
int PQsendQueryParams(PGconn* c, const char* q, int n, const Oid* t, const char* const* v, const int* l,
    const int* f, int r)
{
    return originale(&PQsendQueryParams, "PQsendQueryParams")(c, q, n, t, v, l, f, r);
}
int PQflush(PGconn* c)
{
    return originale(&PQflush, "PQflush")(c);
}
int PQconsumeInput(PGconn* c)
{
    return originale(&PQconsumeInput, "PQconsumeInput")(c);
}
int PQisBusy(PGconn* c)
{
    return originale(&PQisBusy, "PQisBusy")(c);
}
PGresult* PQgetResult(PGconn* c)
{
    PGresult* r = originale(&PQgetResult, "PQgetResult")(c);
    if (r)
        ++g_vivi;
    return r;
}
ExecStatusType PQresultStatus(const PGresult* r)
{
    return originale(&PQresultStatus, "PQresultStatus")(r);
}
int PQntuples(const PGresult* r)
{
    return originale(&PQntuples, "PQntuples")(r);
}
int PQnfields(const PGresult* r)
{
    return originale(&PQnfields, "PQnfields")(r);
}
int PQgetisnull(const PGresult* r, int i, int c)
{
    return originale(&PQgetisnull, "PQgetisnull")(r, i, c);
}
char* PQgetvalue(const PGresult* r, int i, int c)
{
    if (++g_letture == g_guasto)
        throw std::bad_alloc(); // as the copy of a value that finds no memory
    return originale(&PQgetvalue, "PQgetvalue")(r, i, c);
}
int PQgetlength(const PGresult* r, int i, int c)
{
    return originale(&PQgetlength, "PQgetlength")(r, i, c);
}
char* PQcmdTuples(PGresult* r)
{
    return originale(&PQcmdTuples, "PQcmdTuples")(r);
}
char* PQresultErrorField(const PGresult* r, int f)
{
    return originale(&PQresultErrorField, "PQresultErrorField")(r, f);
}
char* PQresultErrorMessage(const PGresult* r)
{
    return originale(&PQresultErrorMessage, "PQresultErrorMessage")(r);
}
void PQclear(PGresult* r)
{
    if (r)
        --g_vivi;
    originale(&PQclear, "PQclear")(r);
}

} // extern "C"
