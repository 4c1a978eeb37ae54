// "Stampa tutti" of 100 stored ordinary F24 forms from their list, timed as
// the user waits: from the press of the button to "Stampe completate", one
// print job per form through the program's own print job, each written to a
// PDF file (the page images decoded once for the batch, as the program does).
// The floor does the same work the simplest fast way: the 100 rows read in
// one query on the program's warm connection, the three page images decoded
// once, and one PDF per form with the same pages and the same texts at the
// same places, shaped into glyph runs inside its clock. The two sides
// alternate; the medians are printed, and last "rapporto <batch over floor>".
//
//   ./bench_stampa_tutti [rounds, default 3]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "StampaProva.h"
#include "app/Impostazioni.h"
#include "lists/ui/FinestraElencoModuli.h"

namespace
{
constexpr int Moduli = 100;
}

int main(int argc, char** argv)
{
    QTemporaryDir cartella;
    StampaProva::ambiente(cartella);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int volte = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    Impostazioni::ricarica();
    StampaProva::RisposteStampa* risposte = StampaProva::rispondi();
    const qint64 id
        = appoggioSQLite::creaDatabase() ? StampaProva::registraModuli(Moduli, QStringLiteral("16062024")) : -1;
    if (!StampaProva::prontoPerStampare(id))
        return 1;
    FinestraElencoF24* w = FinestraElencoF24::istanza();
    w->show();
    w->activateWindow();
    QApplication::processEvents();
    auto* stampaTutti = w->findChild<QPushButton*>(QStringLiteral("BottoneVedi11"));
    int lavori = 0;
    // Each job of the batch goes to its own PDF file (the program's job as
    // the print dialog would send it to a file).
    w->esecutoreStampa = [&](const LavoroStampa::Lavoro& l, const LavoroStampa::Opzioni& o) {
        LavoroStampa::Opzioni suFile = o;
        suFile.filePdf = cartella.filePath(QStringLiteral("lotto_%1.pdf").arg(lavori++));
        return LavoroStampa::esegui(l, suFile);
    };
    const StampaProva::Pavimento pavimento;

    const StampaProva::Mediane m = StampaProva::alterna(
        volte,
        [&] {
            lavori = 0;
            risposte->messaggi = 0;
            QElapsedTimer t;
            t.start();
            stampaTutti->click();
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (lavori != Moduli || risposte->messaggi != 1
                || risposte->ultimoMessaggio != QLatin1String("Stampe completate")
                || !QFile::exists(cartella.filePath(QStringLiteral("lotto_%1.pdf").arg(Moduli - 1)))) {
                std::fprintf(stderr, "stampa non riuscita (%d lavori): %s\n", lavori,
                    qPrintable(risposte->ultimoMessaggio));
                return -1.0;
            }
            return ms;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            QSqlQuery q(appoggioSQLite::db());
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("select * from deleghef24 d join intestazioni i on i.id = d.idintestazione "
                                       "order by d.id")))
                return -1.0;
            const StampaProva::Pagine pagine = StampaProva::decodificaPagine();
            int n = 0;
            while (q.next()) {
                const QSqlRecord riga = q.record(); // every value of the form, read
                if (riga.isEmpty() || !pavimento.stampa(cartella.filePath(QStringLiteral("pavimento_%1.pdf").arg(n++)), pagine))
                    return -1.0;
            }
            const double ms = double(t.nsecsElapsed()) / 1e6;
            return n == Moduli ? ms : -1.0;
        });
    w->close();
    if (m.a <= 0 || m.b <= 0)
        return 1;
    std::printf("\"Stampa tutti\" di %d F24 archiviati dal loro elenco, un lavoro per modulo in PDF: %.0f ms "
                "(%.1f moduli/s); le stesse righe lette in una query e gli stessi %d PDF scritti nel modo piu' "
                "semplice: %.0f ms; mediane di %d prove alternate\n",
        Moduli, m.a, Moduli * 1000.0 / m.a, Moduli, m.b, volte);
    std::printf("rapporto %.2f\n", m.a / m.b);
    return 0;
}
