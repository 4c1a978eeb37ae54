#pragma once
// The start-up check of the running version against the version offered on
// the support database (table `prodotti`). This is the part without windows:
// it reads the row and tells what the window side has to show.
#include <QString>
#include <QUrl>

#include "support/AppoggioDbSupporto.h"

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

// Sets up a fresh support connection, connects, reads the row of `nome` and
// compares its version with `versioneCorrente` as text, ignoring case; any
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

} // namespace ControlloVersione
