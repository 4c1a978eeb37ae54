// Linked into Brivon's own main for the quit test: with BRIVON_PILOTA_USCITA
// set, once the main window is up it opens the ticket history and sends a new
// request (both held by a server that does not answer), then chooses "Quit!"
// in the quit question. Just before pressing "Quit!" it writes on standard
// output "stallo <ms>" (the longest gap of a 5 ms timer while the jobs are
// held, up to the quit question) and "uscita <CLOCK_MONOTONIC in ns>".
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <ctime>

#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/ui/FinestraFeedback.h"
#include "support/ui/FinestraNuovoFeedback.h"

namespace
{

qint64 g_ultimo = 0, g_stallo = 0;
QElapsedTimer g_orologio;

bool g_misura = true;

void battito()
{
    if (!g_misura)
        return;
    const qint64 ora = g_orologio.elapsed();
    g_stallo = std::max(g_stallo, ora - g_ultimo);
    g_ultimo = ora;
}

void premiQuit()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(20, qApp, &premiQuit);
        return;
    }
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == QStringLiteral("Quit!")) {
            timespec t {};
            clock_gettime(CLOCK_MONOTONIC, &t);
            std::printf("stallo %lld\nuscita %lld\n", static_cast<long long>(g_stallo),
                static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
            std::fflush(stdout);
            b->click();
            return;
        }
    }
}

void pilota()
{
    FinestraPrincipale* principale = FinestraPrincipale::aperta();
    if (!principale || !principale->isVisible()) {
        QTimer::singleShot(50, qApp, &pilota);
        return;
    }
    g_orologio.start();
    auto* t = new QTimer(qApp);
    t->setTimerType(Qt::PreciseTimer);
    QObject::connect(t, &QTimer::timeout, qApp, &battito);
    t->start(5);

    FGSourceListItem voce;
    voce.Tag = qint64(FinestraPrincipale::Assistenza);
    principale->MenuPrincipale_SelectedItem(&voce);
    FinestraNuovoFeedback* n = FinestraNuovoFeedback::istanza();
    n->show();
    n->RichiestaIniziale->setPlainText(QStringLiteral("richiesta in sospeso"));
    n->BevelButton1->click();
    // from here on the window only waits: the stall is measured from now
    g_ultimo = g_orologio.elapsed();
    g_stallo = 0;
    // the jobs are held by the server; the user quits
    QTimer::singleShot(800, qApp, [] {
        battito();
        g_misura = false;
        QTimer::singleShot(20, qApp, &premiQuit);
        FinestraPrincipale::esci();
    });
}

void installa()
{
    if (qEnvironmentVariableIsSet("BRIVON_PILOTA_USCITA"))
        QTimer::singleShot(0, qApp, &pilota);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
