// Linked into Brivon's own main for the quit test of the import: with
// BRIVON_PILOTA_IMPORTAZIONE set to "lettura" or "archiviazione" and
// BRIVON_PILOTA_FILE to an import file, once the main window is up it opens
// the F23 import window and either reads the file through a read that never
// returns (a share that stopped answering) or stores its rows with the store
// held after its first row; while that work runs it chooses "Quit!" in the
// quit question. Just before pressing "Quit!" it writes on standard output
// the work under way ("lettura" or "archiviazione") and
// "uscita <CLOCK_MONOTONIC in ns>".
#include <QApplication>
#include <QTimer>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "app/appoggioSQLite.h"
#include "common/Pilota.h"
#include "import/Importazione.h"
#include "import/LettoreImportazione.h"
#include "import/ui/FinestraImportazione.h"
#include "navigation/ui/FinestraPrincipale.h"

namespace
{

using Pilota::esci;
using Pilota::quando;

std::atomic<bool> g_inLettura{false};
std::atomic<bool> g_trattenuta{false};

// Blocks the calling worker for good.
void maiPiu()
{
    static std::mutex m;
    static std::condition_variable mai;
    std::unique_lock<std::mutex> blocca(m);
    mai.wait(blocca, [] { return false; });
}

void pilota()
{
    FinestraPrincipale* principale = FinestraPrincipale::aperta();
    if (!principale || !principale->isVisible() || !appoggioSQLite::db().isOpen()) {
        QTimer::singleShot(50, qApp, &pilota);
        return;
    }
    const QString modo = qEnvironmentVariable("BRIVON_PILOTA_IMPORTAZIONE");
    const QString file = qEnvironmentVariable("BRIVON_PILOTA_FILE");
    FinestraImportazione* w = FinestraImportazione::istanza();
    w->show();
    if (modo == QLatin1String("lettura")) {
        // The read never returns.
        LettoreImportazione::impostaLetturaDiProva([](int, char*, unsigned long) -> long {
            g_inLettura = true;
            maiPiu();
            return 0;
        });
        w->leggi(file);
        quando([] { return g_inLettura.load(); }, [] {
            std::printf("lettura\n");
            std::fflush(stdout);
            esci();
        });
        return;
    }
    w->leggi(file);
    quando([w] { return !w->inLettura(); }, [w] {
        Importazione::impostaPassoDiProva([](int) {
            g_trattenuta = true;
            maiPiu();
        });
        w->PushButton1_Action();
        quando([w] { return w->inArchiviazione() && g_trattenuta.load(); }, [] {
            std::printf("archiviazione\n");
            std::fflush(stdout);
            esci();
        });
    });
}

void installa()
{
    if (qEnvironmentVariableIsSet("BRIVON_PILOTA_IMPORTAZIONE"))
        QTimer::singleShot(0, qApp, &pilota);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
