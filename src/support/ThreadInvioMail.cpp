#include "support/ThreadInvioMail.h"

#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"

ThreadInvioMail::ThreadInvioMail(QObject* parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("ThreadInvioMail"));
}

ThreadInvioMail::~ThreadInvioMail()
{
    // Quitting does not wait for a server: a sending under way stops at once.
    InvioMailS::interrompi(true);
    wait();
    InvioMailS::interrompi(false);
}

bool ThreadInvioMail::avviaSeLibero()
{
    if (InvioMailGlob::InvioInCorso || isRunning() || !InvioMailGlob::ritentoConsentito())
        return false;
    start(QThread::NormalPriority);
    return true;
}

void ThreadInvioMail::run()
{
    InvioMailGlob::InvioMailOk();
}
