/*
 * Starts runs of the mail worker and keeps a handle on the latest one. Its flag stops that run or
 * tells whether it has ended, while a process-wide count covers runs started by other objects too.
 */
#include "support/AvvioInvioMail.h"

#include <QDeadlineTimer>
#include <QThread>
#include <atomic>

#include "support/InvioMailGlob.h"
#include "support/NotificaMail.h"

namespace
{
std::atomic<int> g_attivi { 0 };
} // namespace

AvvioInvioMail::AvvioInvioMail(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("AvvioInvioMail"));
}

AvvioInvioMail::~AvvioInvioMail()
{
    ferma();
}

bool AvvioInvioMail::avviaSeLibero()
{
    // The count is tested as well because annullaInvio() clears InvioInCorso while the cancelled
    // run's thread may still be going.
    if (InvioMailGlob::InvioInCorso || attivi() > 0 || !InvioMailGlob::ritentoConsentito())
        return false;
    // Read here, on the main thread: the worker never touches the settings.
    const AccountMail account = AccountMail::dalleImpostazioni();
    m_corsa = LavoroInSfondo::avvia(
        [account](LavoroInSfondo::Segnale& s) {
            InvioMailGlob::InvioMailOk(account, [&s] { return s.annullato(); });
        },
        nullptr, {}, g_attivi);
    return true;
}

bool AvvioInvioMail::isRunning() const
{
    return m_corsa && !m_corsa->finito();
}

void AvvioInvioMail::ferma()
{
    // Null until the first run starts; a finished run's handle stays here until the next start.
    if (m_corsa)
        m_corsa->annulla();
}

int AvvioInvioMail::attivi()
{
    return g_attivi.load();
}

bool AvvioInvioMail::attendiFinePerProve(int ms) const
{
    const QDeadlineTimer scadenza(ms);
    while (isRunning()) {
        if (scadenza.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}
