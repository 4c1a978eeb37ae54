#pragma once
// The start-up check of the running version against the version offered on
// the support database (table `prodotti`). This is the part without windows:
// it reads the row and tells what the window side has to show.
#include <QString>
#include <QUrl>
#include <memory>

#include "support/AppoggioDbSupporto.h"
#include "support/LavoratoreSupporto.h"

// Lets the main window close without its quit confirmation; set just before
// the version check quits the program to let the user download an update.
inline bool ForzaQuit = false;

namespace ControlloVersione
{

enum class Esito {
    NessunaConnessione, // the server could not be reached or refused the login: show nothing
    ErroreLettura, // the select failed: show `errore`
    NonTrovata, // no row for the program's name
    Aggiornata, // the server offers the running version
    NuovaVersione, // the server offers another version: offer the download
};

struct Risultato {
    Esito esito = Esito::NessunaConnessione;
    QString errore; // ErroreLettura: the server's text
    VersioneRemota remota; // NuovaVersione and Aggiornata: the row read
};

// The running program's name: its executable's file name without extension.
QString nomeApplicazione();

// Reads the row of `nome` on the open connection `db` and compares its
// version with `versioneCorrente` (as below). Throws DbError when the select
// fails.
Risultato confronta(ConnessioneSupporto& db, const QString& nome, const QString& versioneCorrente);

// The job of the check: reads the row of `nome` into `r` on the worker's
// connection.
LavoratoreSupporto::Lavoro lavoro(const QString& nome, const QString& versioneCorrente, std::shared_ptr<Risultato> r);
// What the check came to, from the job's outcome and what it read.
Risultato esito(const EsitoRemoto& e, const Risultato& letto);

// The whole check on the calling thread, with the same client and limits as
// the window's one (tests): a fresh connection, the row of `nome`, its
// version compared with `versioneCorrente` as text, ignoring case; any
// difference, whichever is higher, counts as a new version. The connection is
// closed before returning.
Risultato controlla(const QString& nome, const QString& versioneCorrente);

// A download address is opened only when it is an http or https URL with a host.
bool indirizzoScaricabile(const QUrl& url);

// The texts of the check.
QString testoNuovaVersione(const QString& nome, const QString& versione);
QString testoPiuTardi(const QString& nome);
QString testoNonTrovata();
QString testoIndirizzoNonValido();
// Before the server's own text when the select failed; looked up as the
// support texts are (English by default, Italian where the Italian
// translation is installed).
QString testoErroreLettura(const QString& lingua = {});

} // namespace ControlloVersione
