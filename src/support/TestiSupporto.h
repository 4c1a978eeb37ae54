#pragma once
// The sentences of the support windows beside the support texts: what
// failed, said before the server's own words (TestiErrore::conMotivo), and
// the warning after a request or an answer that may have been stored. All
// are looked up as the support texts are, under keys of their own.
#include <QString>

#include "support/LavoratoreSupporto.h"
#include "support/LinguaSupporto.h"

namespace TestiSupporto
{

// What failed, in the language of the window that shows it.
inline QString letturaRichieste(const QString& lingua = {})
{
    return LinguaSupporto::testo("TestiSupporto.letturaRichieste",
        QStringLiteral("Could not read the support requests:"), lingua);
}
inline QString letturaRichiesta(const QString& lingua = {})
{
    return LinguaSupporto::testo("TestiSupporto.letturaRichiesta",
        QStringLiteral("Could not read the support request:"), lingua);
}
inline QString segnaLetto(const QString& lingua = {})
{
    return LinguaSupporto::testo("TestiSupporto.segnaLetto",
        QStringLiteral("Could not mark the message as read:"), lingua);
}
inline QString invioRichiesta(const QString& lingua = {})
{
    return LinguaSupporto::testo("TestiSupporto.invioRichiesta", QStringLiteral("Could not send the request:"), lingua);
}
inline QString invioRisposta(const QString& lingua = {})
{
    return LinguaSupporto::testo("TestiSupporto.invioRisposta", QStringLiteral("Could not send the answer:"), lingua);
}

// Said after the connection message when the server was lost after the
// request or the answer had been sent: it may be stored. Looked up as the
// support texts are, so that it reads in the same language as the message
// before it.
inline QString forseRegistrata(const QString& lingua = {})
{
    return LinguaSupporto::testo("TestiSupporto.forseRegistrata",
        QStringLiteral("The request may have been stored: check the list before sending it again."), lingua);
}

// The connection message; after a request or an answer that was sent and
// never confirmed, the warning on a line of its own.
inline QString nonConnesso(bool forseInviata)
{
    QString t = LinguaSupporto::f_ImpossibileConnettere();
    if (forseInviata)
        t += QLatin1Char('\n') + forseRegistrata();
    return t;
}

// The connection message of a job that did not connect or lost its server:
// with the reason on a line of its own when libpq could not be loaded.
inline QString nonConnesso(const EsitoRemoto& e)
{
    if (e.libreriaAssente)
        return LinguaSupporto::f_ImpossibileConnettere() + QLatin1Char('\n') + LinguaSupporto::f_LibreriaNonDisponibile();
    return nonConnesso(e.scritturaIncerta);
}

} // namespace TestiSupporto
