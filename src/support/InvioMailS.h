#pragma once
// The SMTP sender of the notification mail, on libcurl. One call sends one
// batch over one connection, on the calling thread (the mail worker), with
// the account it is handed (it never reads the settings): the connection to
// port 587 is switched to TLS with STARTTLS before anything else, the
// server's certificate is verified, and only then does the client log in.
// Each accepted message, the end of the batch, a refusal by the server and a
// failed connection are reported through InvioMailGlob's signals, tagged with
// the batch's number. After a failed connection the messages the server has
// not accepted go back into the queue; a message the server accepted is never
// sent again. A server that does not answer a command (the greeting, any
// step of the session, the end of the data) within the reply limit of 30
// seconds fails the sending then. A sending told to stop ends within about a
// second, as a failed connection does. A batch the server accepted whole ends with the usual
// goodbye (QUIT); a failed or stopped one closes its connection without it,
// so that the call never waits on a server that may no longer answer. The
// account's password never reaches a log or a message.
#include <QByteArray>
#include <QDateTime>
#include <QList>

#include "support/InvioMailGlob.h"
#include "support/MessaggioEmail.h"

namespace InvioMailS
{

constexpr int Porta = 587;
// Codes reported with InvioMailGlob::Segnali::errore.
constexpr int CodiceConnessionePersa = 102; // the connection dropped
constexpr int CodiceImpostazioni = 900; // the mail settings are missing or unusable
// Any other failure: 1000 plus libcurl's own code (1028 no reply in time,
// 1060 certificate not verified, 1064 no STARTTLS, 1007 no connection).
constexpr int BaseCodiciCurl = 1000;

// Sends `lotto` as batch `invio.numero` and returns when the sending has
// ended.
void invia(const QList<MessaggioEmail>& lotto, const InvioMailGlob::Invio& invio);

// The message as it goes on the wire (headers and body, CRLF line ends).
QByteArray testoMessaggio(const MessaggioEmail& m, const QDateTime& data);

// Tests only: the port to use instead of 587 (0 restores it) and the seconds
// to wait for a reply of the server (0 restores the default of 30).
void portaPerProve(int porta);
void attesaRispostaPerProve(int secondi);

} // namespace InvioMailS
