#pragma once
// The notification e-mails of the ticket windows and the mail settings of
// the installation ("Mail/..." keys, no built-in values): the account the
// sender uses, and the sender and recipient ("Mail/Mittente",
// "Mail/Destinatario") copied into each message when it is built.
#include <QString>

#include "support/MessaggioEmail.h"

// The mail account the sender uses ("Mail/..." keys, no built-in values).
// It is read on the main thread when the mail worker starts and handed to it
// whole: the worker never reads the settings (they are not thread-safe).
struct AccountMail {
    QString server; // "Mail/Server": host of the SMTP server
    QString utente; // "Mail/Utente": the account's login
    QString password; // "Mail/Password"
    QString fileCA; // "Mail/FileCA": certificates that sign the server's one (system list when empty)

    // Main thread only.
    static AccountMail dalleImpostazioni();
};

// An address usable in a mail envelope and header: not empty, and without
// CR, LF, "<" or ">", which could add commands or headers.
bool indirizzoMailAccettabile(const QString& indirizzo);

namespace NotificaMail
{

// The file name of the running program's executable.
QString nomeEseguibile();
// What a new ticket stores as its version: "2022.12.1b139".
QString versioneTicket();
// "<operating system> - <its version>".
QString sistemaOperativo();

// The notification of a new ticket and of a new answer: one recipient, the
// sender, the header "X-Mailer: Corvale", the subject "Inserito nuovo ticket
// da <exe>" (or "Inserita nuova risposta a ticket da <exe>") and as body the
// subject, a space and the version.
MessaggioEmail nuovoTicket();
MessaggioEmail nuovaRisposta();

} // namespace NotificaMail
