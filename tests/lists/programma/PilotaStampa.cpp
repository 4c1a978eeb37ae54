// Linked into Brivon's own main for the quit test of printing: with
// BRIVON_PILOTA_STAMPA set (and CUPS_SERVER naming a print server that never
// answers), once the main window is up it chooses "Formato di stampa"; while
// the check of the print server runs (the busy cursor is up) it writes
// "verifica" on standard output and chooses "Quit!" in the quit question,
// writing "uscita <CLOCK_MONOTONIC in ns>" just before the click.
#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <cstdio>

#include "app/appoggioSQLite.h"
#include "applicazione/ui/App.h"
#include "common/Pilota.h"
#include "navigation/ui/FinestraPrincipale.h"

namespace
{

void pilota()
{
    FinestraPrincipale* principale = FinestraPrincipale::aperta();
    if (!principale || !principale->isVisible() || !appoggioSQLite::db().isOpen()) {
        QTimer::singleShot(50, qApp, &pilota);
        return;
    }
    // Runs inside the check's own loop.
    Pilota::quando([] { return QGuiApplication::overrideCursor() != nullptr; }, [] {
        std::printf("verifica\n");
        std::fflush(stdout);
        Pilota::esci();
    });
    App::istanza()->_ArchivioFormatodistampa_Action();
}

void installa()
{
    if (qEnvironmentVariableIsSet("BRIVON_PILOTA_STAMPA"))
        QTimer::singleShot(0, qApp, &pilota);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
