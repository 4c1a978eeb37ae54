#pragma once
// What the main thread does with the reports of the mail sending: it moves
// the sending-status window's bar, ends the sending with a beep, shows a
// refusal of the server, or shows the warning line after a failed connection
// (whose messages are already back in the queue). A report of a sending that
// the user has cancelled, or that a newer one has replaced, is ignored.
#include <QString>
#include <QtGlobal>

namespace EventiInvioMail
{

// Puts the SMTP sender in place and links the reports to the handlers below
// (once; later calls do nothing).
void collega();

void Event_MessageSent(quint64 lotto);
void Event_MailSent(quint64 lotto);
void Event_ServerError(quint64 lotto, const QString& testo);
void Event_Error(quint64 lotto, int codice);

} // namespace EventiInvioMail
