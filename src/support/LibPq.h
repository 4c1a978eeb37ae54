#pragma once
// libpq, loaded when the support client first connects (on the worker thread
// of the first support job, usually the version check) rather than when the
// program starts: the library and what it pulls in (Kerberos, LDAP, SASL,
// TLS...) would otherwise be loaded and bound before the main window can
// show. Without it the program starts and works; only the support database
// cannot be reached.
#include <QByteArray>
#include <libpq-fe.h>

namespace LibPq
{

// The library's functions in use.
struct Funzioni {
    decltype(&::PQconnectStartParams) connectStartParams = nullptr;
    decltype(&::PQconnectPoll) connectPoll = nullptr;
    decltype(&::PQstatus) status = nullptr;
    decltype(&::PQerrorMessage) errorMessage = nullptr;
    decltype(&::PQsocket) socket = nullptr;
    decltype(&::PQsetnonblocking) setnonblocking = nullptr;
    decltype(&::PQfinish) finish = nullptr;
    decltype(&::PQsendQueryParams) sendQueryParams = nullptr;
    decltype(&::PQflush) flush = nullptr;
    decltype(&::PQconsumeInput) consumeInput = nullptr;
    decltype(&::PQisBusy) isBusy = nullptr;
    decltype(&::PQgetResult) getResult = nullptr;
    decltype(&::PQresultStatus) resultStatus = nullptr;
    decltype(&::PQntuples) ntuples = nullptr;
    decltype(&::PQnfields) nfields = nullptr;
    decltype(&::PQgetisnull) getisnull = nullptr;
    decltype(&::PQgetvalue) getvalue = nullptr;
    decltype(&::PQgetlength) getlength = nullptr;
    decltype(&::PQcmdTuples) cmdTuples = nullptr;
    decltype(&::PQresultErrorField) resultErrorField = nullptr;
    decltype(&::PQresultErrorMessage) resultErrorMessage = nullptr;
    decltype(&::PQclear) clear = nullptr;
};

// Loads the library once per process (from any thread, the first caller
// loads it) with every function above: nullptr when it cannot be loaded or
// lacks one of them, for the rest of the run.
const Funzioni* funzioni();

// For tests: funzioni() loads the library `nome` (a file name or a path, each
// name once per process) in place of the program's own, whether or not that
// one is loaded already; an empty name gives the program's own back.
void impostaNomeDiProva(const QByteArray& nome);

} // namespace LibPq
