// Linked into Brivon's own main for the quit tests:
// - with BRIVON_PILOTA_USCITA set, once the main window is up it opens the
//   ticket history and sends a new request (both held by a server that does
//   not answer), then chooses "Quit!" in the quit question;
// - with BRIVON_PILOTA_POSTA set to the port of a listener of the misbehaving
//   SMTP server (BRIVON_TEST_SMTP_GUASTO_PORT its control port), once the
//   data file is open it leaves a transaction open holding one new bank
//   ("Banca in sospeso all'uscita"), queues a notification and starts its
//   sending; once the server has the message's end of data it writes "dati"
//   and chooses "Quit!";
// - with BRIVON_PILOTA_APERTURA set it writes "aperto" once the main window
//   is up with its data file open, and ends the program; a box shown instead
//   is written as "messaggio <text>" and answered.
// Just before pressing "Quit!" it writes on standard output "stallo <ms>"
// (the longest gap of a 5 ms timer while the support jobs are held, up to the
// quit question) and "uscita <CLOCK_MONOTONIC in ns>".
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <functional>

#include "app/appoggioSQLite.h"
#include "support/ControlloServizi.h"
#include "common/Pilota.h"
#include "navigation/FGSourceListItem.h"
#include "navigation/ui/FinestraPrincipale.h"
#include "support/InvioMailGlob.h"
#include "support/InvioMailS.h"
#include "support/NotificaMail.h"
#include "support/ui/FinestraFeedback.h"
#include "support/ui/FinestraNuovoFeedback.h"

namespace
{

using Pilota::quando;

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

bool finestraConDati()
{
    const FinestraPrincipale* principale = FinestraPrincipale::aperta();
    return principale && principale->isVisible() && appoggioSQLite::db().isOpen();
}

void pilotaPosta()
{
    const int porta = qEnvironmentVariableIntValue("BRIVON_PILOTA_POSTA");
    quando(&finestraConDati, [porta] {
        InvioMailS::portaPerProve(porta);
        QSqlDatabase db = appoggioSQLite::db();
        db.transaction();
        QSqlQuery q(db);
        q.exec(QStringLiteral("INSERT INTO banche (nome) VALUES ('Banca in sospeso all''uscita')"));
        InvioMailGlob::accoda(NotificaMail::nuovoTicket());
        FinestraPrincipale::aperta()->TimerInvioMail_Action();
        quando([porta] { return vistoDalServerGuasto(porta, "data") >= 1; }, [] {
            std::printf("dati\n");
            std::fflush(stdout);
            Pilota::esci();
        });
    });
}

void pilotaApertura()
{
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        std::printf("messaggio %s\n", qPrintable(box->text().replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
        if (!box->buttons().isEmpty())
            box->buttons().constFirst()->click();
    } else if (finestraConDati()) {
        std::printf("aperto\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
        return;
    }
    QTimer::singleShot(50, qApp, &pilotaApertura);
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
        Pilota::esci([] {
            std::printf("stallo %lld\n", static_cast<long long>(g_stallo));
            std::fflush(stdout);
        });
    });
}

void installa()
{
    if (qEnvironmentVariableIsSet("BRIVON_PILOTA_USCITA"))
        QTimer::singleShot(0, qApp, &pilota);
    if (qEnvironmentVariableIsSet("BRIVON_PILOTA_POSTA"))
        QTimer::singleShot(0, qApp, &pilotaPosta);
    if (qEnvironmentVariableIsSet("BRIVON_PILOTA_APERTURA"))
        QTimer::singleShot(0, qApp, &pilotaApertura);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installa)
