/*
 * Fills a table of libpq function pointers by name and hands it out through funzioni(). Two caches
 * lie behind it: a static pointer for the program's own library, and a map by file name used while
 * a test name is set. One mutex guards both the test name and the map.
 */
#include "support/LibPq.h"

#include <map>
#include <mutex>

#include "app/LibreriaDinamica.h"

namespace LibPq
{

namespace
{

using LibreriaDinamica::cerca;

const Funzioni* carica(const char* file)
{
    return LibreriaDinamica::carica<Funzioni>(file, [](void* l, Funzioni& f) {
        return cerca(l, "PQconnectStartParams", f.connectStartParams) && cerca(l, "PQconnectPoll", f.connectPoll)
            && cerca(l, "PQstatus", f.status) && cerca(l, "PQerrorMessage", f.errorMessage)
            && cerca(l, "PQsocket", f.socket) && cerca(l, "PQsetnonblocking", f.setnonblocking)
            && cerca(l, "PQfinish", f.finish) && cerca(l, "PQsendQueryParams", f.sendQueryParams)
            && cerca(l, "PQflush", f.flush) && cerca(l, "PQconsumeInput", f.consumeInput)
            && cerca(l, "PQisBusy", f.isBusy) && cerca(l, "PQgetResult", f.getResult)
            && cerca(l, "PQresultStatus", f.resultStatus) && cerca(l, "PQntuples", f.ntuples)
            && cerca(l, "PQnfields", f.nfields) && cerca(l, "PQgetisnull", f.getisnull)
            && cerca(l, "PQgetvalue", f.getvalue) && cerca(l, "PQgetlength", f.getlength)
            && cerca(l, "PQcmdTuples", f.cmdTuples) && cerca(l, "PQresultErrorField", f.resultErrorField)
            && cerca(l, "PQresultErrorMessage", f.resultErrorMessage) && cerca(l, "PQclear", f.clear);
    });
}

std::mutex g_provaMutex;
QByteArray g_nomeDiProva;

} // namespace

const Funzioni* funzioni()
{
    {
        const std::lock_guard<std::mutex> blocca(g_provaMutex);
        if (!g_nomeDiProva.isEmpty()) {
            static std::map<QByteArray, const Funzioni*> caricate;
            // try_emplace adds a nullptr entry only for a name not met before. A name whose
            // loading failed therefore stays in the map as nullptr and is not tried again.
            const auto [i, nuova] = caricate.try_emplace(g_nomeDiProva, nullptr);
            if (nuova)
                i->second = carica(g_nomeDiProva.constData());
            return i->second;
        }
    }
    // Reached only with an empty test name, and outside the mutex: the static initialisation
    // itself makes concurrent first callers wait for one load.
    static const Funzioni* const f = carica("libpq.so.5");
    return f;
}

void impostaNomeDiProva(const QByteArray& nome)
{
    const std::lock_guard<std::mutex> blocca(g_provaMutex);
    g_nomeDiProva = nome;
}

} // namespace LibPq
