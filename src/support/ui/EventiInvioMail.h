#pragma once
// What the main thread does with the reports of the mail sending: it moves
// the sending-status window's bar, ends the sending with a beep, shows a
// message the server refused for good (the sending goes on), or shows the
// warning line after a failed connection or a refusal of the session (whose
// messages are already back in the queue, to be sent again after a wait). A
// report of a sending that the user has cancelled, or that a newer one has
// replaced, is ignored.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace EventiInvioMail
{

// Puts the SMTP sender in place and links the reports to the handlers below
// (once; later calls only change `avviaInvio`). `avviaInvio` starts the mail
// worker as the mail timer's tick does: it runs when the wait after a failed
// sending has passed. The window that owns the worker passes it; without it
// only the mail timer sends again.
void collega(std::function<void()> avviaInvio = nullptr);

void Event_MessageSent(quint64 lotto);
void Event_MailSent(quint64 lotto);
void Event_ServerError(quint64 lotto, const QString& testo);
void Event_MessaggioRifiutato(quint64 lotto, const QString& testo, const QString& oggetto);

// A server's reply as a tooltip shown as plain text, never as rich text.
QString suggerimentoTestoSemplice(const QString& testo);
void Event_Error(quint64 lotto, int codice);

} // namespace EventiInvioMail
