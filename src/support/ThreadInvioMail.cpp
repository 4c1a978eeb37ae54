#include "support/ThreadInvioMail.h"

#include "support/InvioMailGlob.h"

ThreadInvioMail::ThreadInvioMail(QObject* parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("ThreadInvioMail"));
}

ThreadInvioMail::~ThreadInvioMail()
{
    wait();
}

bool ThreadInvioMail::avviaSeLibero()
{
    if (InvioMailGlob::InvioInCorso || isRunning())
        return false;
    start(QThread::NormalPriority);
    return true;
}

void ThreadInvioMail::run()
{
    InvioMailGlob::InvioMailOk();
}
