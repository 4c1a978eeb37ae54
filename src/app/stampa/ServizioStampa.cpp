#include "app/stampa/ServizioStampa.h"

#include "app/stampa/LibCups.h"

namespace ServizioStampa
{

namespace
{

// How often a wait on the server looks at the deadline.
constexpr double PassoAttesa = 0.2;

// Called by libcups each time a wait on the server has lasted PassoAttesa:
// it goes on waiting until the deadline, then gives up.
int ancora(LibCups::Http*, void* dati)
{
    return static_cast<const QDeadlineTimer*>(dati)->hasExpired() ? 0 : 1;
}

QString nomeServer(const LibCups::Funzioni& f)
{
    const QString server = QString::fromLocal8Bit(f.cupsServer());
    if (server.startsWith(QLatin1Char('/')))
        return server;
    return server + QLatin1Char(':') + QString::number(f.ippPort());
}

} // namespace

bool risponde(QDeadlineTimer limite, const std::function<void(const QString&)>& alServer)
{
    const LibCups::Funzioni* f = LibCups::funzioni();
    if (!f)
        return true;
    if (alServer)
        alServer(nomeServer(*f));
    const qint64 ms = limite.remainingTime();
    if (ms == 0)
        return false;
    // A connection of our own, so that every wait on it is bounded: the
    // toolkit's shared one is not touched. AF_UNSPEC, blocking.
    LibCups::Http* http = f->httpConnect2(f->cupsServer(), f->ippPort(), nullptr, 0, f->cupsEncryption(), 1,
                                          ms < 0 ? 5000 : int(ms), nullptr);
    if (!http) // refused (it answered) or not reached in time
        return !limite.hasExpired();
    f->httpSetTimeout(http, PassoAttesa, &ancora, &limite);
    LibCups::Destinazione* destinazioni = nullptr;
    const int n = f->cupsGetDests2(http, &destinazioni);
    f->cupsFreeDests(n, destinazioni);
    f->httpClose(http);
    return !limite.hasExpired();
}

QString rifiutoUltimoLavoro()
{
    const LibCups::Funzioni* f = LibCups::funzioni();
    if (!f)
        return {};
    const int stato = f->cupsLastError();
    if (stato < LibCups::PrimoErrore)
        return {};
    const QString motivo = QString::fromUtf8(f->cupsLastErrorString()).trimmed();
    return motivo.isEmpty() ? QStringLiteral("errore 0x%1 del servizio di stampa").arg(stato, 4, 16, QLatin1Char('0'))
                            : motivo;
}

} // namespace ServizioStampa
