#pragma once
// What the program itself asks the print server (through libcups, loaded
// when first needed): whether it answers, before the toolkit is let ask it
// anything, and how it took the last job handed to it.
#include <QDeadlineTimer>
#include <QString>
#include <functional>

namespace ServizioStampa
{

// Asks the print server that this thread's libcups names (CUPS_SERVER, the
// client configuration, or the local default) for its list of destinations,
// the toolkit's own first question, on the calling thread and never past
// `limite`: to be run on a worker. `alServer` gets the server's name (a
// socket path, or host:port) before anything is sent. Returns true when the
// server answered, or refused the connection, before `limite`; false when it
// held the exchange until then. Without libcups there is nothing to ask and
// the answer is true.
bool risponde(QDeadlineTimer limite, const std::function<void(const QString&)>& alServer = {});

// The print server's reason for refusing the last job handed to it on this
// thread (the toolkit submits a job on the thread that ends its painter);
// empty when it took the job, or when libcups is not there to tell.
QString rifiutoUltimoLavoro();

} // namespace ServizioStampa
